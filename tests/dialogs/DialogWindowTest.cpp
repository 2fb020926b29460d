// The speech bubble, the tooltip box and the plain frame: their sizes,
// fades, the atlas pieces they draw, and a missing atlas.
#include "DialogFixture.h"
#include "foundation/FormattedText.h"
#include "widgets/DialogWindow.h"

namespace {

// An expected quad: its bounds before the world transform and the span of the atlas it shows. A
// piece with u0 greater than u1 is drawn mirrored.
struct Piece {
    Rect rect;
    float u0, u1, v0, v1;
};

class DialogWindowTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        atlas = AddTexture("RamkaDialog", 256, 256);
    }
    // Only the size is set. The widgets are given a pointer to the result, so the tests keep it in
    // a local variable.
    static FormattedText Text(int w, int h)
    {
        FormattedText t;
        t.width = w;
        t.height = h;
        return t;
    }
    // Every recorded quad against the expected pieces, in drawing order.
    void ExpectPieces(const std::vector<Piece>& pieces, const char* what)
    {
        // A differing count stops here, before the loop could index past the shorter list. ASSERT
        // returns only from this helper, so the calling test goes on.
        ASSERT_EQ(rec->draws.size(), pieces.size()) << what;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const auto& d = rec->draws[i];
            const Piece& p = pieces[i];
            EXPECT_EQ(Bounds(d), p.rect) << what << " piece " << i;
            EXPECT_FLOAT_EQ(d.vertices[0].u, p.u0) << what << " piece " << i;
            EXPECT_FLOAT_EQ(d.vertices[3].u, p.u1) << what << " piece " << i;
            EXPECT_FLOAT_EQ(d.vertices[0].v, p.v0) << what << " piece " << i;
            EXPECT_FLOAT_EQ(d.vertices[3].v, p.v1) << what << " piece " << i;
        }
    }
    Texture* atlas = nullptr;
};

TEST_F(DialogWindowTest, WindowSizeFollowsTextMinimumWidthAndHeight)
{
    // minBefore is set before the text and minAfter after it, where 0 means no second call. The
    // width is the larger of text and minimum, the height the larger of text and 32: text 80 x 50
    // with a later minimum of 150 gives 150 x 50.
    struct Case {
        int textW, textH, minBefore, minAfter;
        int width, height;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 32},         // an empty text
        {0, 0, 120, 0, 120, 32},     // the minimum width holds for a later text
        {200, 20, 120, 0, 200, 32},  // a wider text wins
        {80, 50, 0, 150, 150, 50},   // a later minimum widens at once
    };
    for (const Case& c : cases) {
        DialogWindow w;
        w.SetMinWidth(c.minBefore);
        FormattedText t = Text(c.textW, c.textH);
        // Set ahead of SetText, so the zero expected below proves that the text clears it.
        w.SetButtonRoom(40);
        w.SetText(&t);
        if (c.minAfter)
            w.SetMinWidth(c.minAfter);
        EXPECT_EQ(w.GetWidth(), c.width) << c.textW << "x" << c.textH;
        EXPECT_EQ(w.height, c.height) << c.textW << "x" << c.textH;
        EXPECT_EQ(w.buttonRoom, 0) << "a new text drops the button room";
    }
    EXPECT_TRUE(atlas->linearFilter);
    EXPECT_EQ(atlas->clamp, 1);
}

TEST_F(DialogWindowTest, WindowFadesInWithOvershootAndOut)
{
    enum Op { Show, Hide, Update, Reset };
    // The state numbers run 0 hidden, 1 appearing, 2 shown, 3 disappearing. dt counts only for
    // Update.
    struct Step {
        Op op;
        float dt;
        int state;
        int alpha;
        std::vector<std::string> sounds;
    };
    // At speed 4 a fade takes 0.25 s, so 0.125 s reaches half and alpha 127. On the way out 0.2 s
    // uses up 0.8 and leaves 0.2 of 255, which is 51. Reset hides at once but leaves the alpha at
    // 102.
    const Step steps[] = {
        {Hide, 0, 0, 0, {}},
        {Show, 0, 1, 0, {"DialogWindow"}},
        {Hide, 0, 1, 0, {}},  // still appearing: not hidden
        {Update, 0.125f, 1, 127, {}},
        {Show, 0, 1, 127, {}},
        {Update, 0.125f, 2, 255, {}},
        {Hide, 0, 3, 255, {}},
        {Update, 0.2f, 3, 51, {}},
        {Update, 0.2f, 0, 0, {}},
        {Show, 0, 1, 0, {"DialogWindow"}},
        {Update, 0.1f, 1, 102, {}},
        {Reset, 0, 0, 102, {}},
    };
    DialogWindow w;
    FormattedText t = Text(100, 40);
    w.SetText(&t);
    w.SetSpeed(4.0f);
    int i = 0;
    for (const Step& s : steps) {
        switch (s.op) {
        case Show: w.Show(); break;
        case Hide: w.Hide(); break;
        case Update: w.Update(s.dt); break;
        case Reset: w.Reset(); break;
        }
        EXPECT_EQ(w.state, s.state) << "step " << i;
        EXPECT_NEAR(w.colour.a, s.alpha, 1) << "step " << i;
        // TakeSounds empties the record, so each step sees just its own. The sound belongs to a
        // Show from hidden; a Show while appearing stays silent.
        EXPECT_EQ(TakeSounds(), s.sounds) << "step " << i;
        ++i;
    }
    EXPECT_EQ(w.text, nullptr);
    EXPECT_EQ(w.GetScale(), 0.0f);

    // The scale passes above 1 on the way in and settles at exactly 1.
    w.Show();
    // Small steps are needed to sample the peak; a single long update would land on the settled
    // value and miss it.
    float highest = 0;
    for (int k = 0; k < 40; ++k) {
        w.Update(0.01f);
        highest = std::max(highest, w.GetScale());
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_EQ(w.state, DialogWindow::Shown);
    EXPECT_EQ(w.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(w.GetAlpha(), 1.0f);
}

TEST_F(DialogWindowTest, WindowDrawsNinePiecesTowardsTheTail)
{
    // Text 100 wide makes the middle column 100 wide. tailLeft mirrors the pieces about x = 0 and
    // swaps their u values: the corner at -262, 64 wide, moves to 198. The tail piece is 80 high,
    // 48 outside the body and 32 beside it, so a body of 40 + 10 = 50 leaves an edge of 18 and one
    // of 32 leaves none.
    struct Case {
        const char* what;
        bool tailLeft;
        int textH, room;
        float worldX, worldY;
        std::vector<Piece> pieces;
    };
    const std::vector<Case> cases = {
        {"tail right, 32 high: no edge above the tail",
         false,
         20,
         0,
         385,
         306,
         {{{-262, -64, 64, 48}, 0, 0.25f, 0.3125f, 0.5f},
          {{-262, 16, 64, 64}, 0, 0.25f, 0.75f, 1},
          {{-98, -64, 128, 80}, 0.5f, 1, 0.3125f, 0.625f},
          {{-98, 16, 64, 64}, 0.5f, 0.75f, 0.75f, 1},
          {{-198, -64, 100, 48}, 0.25f, 0.5f, 0.3125f, 0.5f},
          {{-198, 16, 100, 64}, 0.25f, 0.5f, 0.75f, 1},
          {{-262, -16, 64, 32}, 0, 0.25f, 0.5f, 0.75f},
          {{-198, -16, 100, 32}, 0.25f, 0.5f, 0.5f, 0.75f}}},
        {"tail left, 40 high with 10 of button room",
         true,
         40,
         10,
         415,
         315,
         {{{-30, -73, 128, 80}, 1, 0.5f, 0.3125f, 0.625f},
          {{34, 25, 64, 64}, 0.75f, 0.5f, 0.75f, 1},
          {{198, -73, 64, 48}, 0.25f, 0, 0.3125f, 0.5f},
          {{198, 25, 64, 64}, 0.25f, 0, 0.75f, 1},
          {{98, -73, 100, 48}, 0.5f, 0.25f, 0.3125f, 0.5f},
          {{98, 25, 100, 64}, 0.5f, 0.25f, 0.75f, 1},
          {{198, -25, 64, 50}, 0.25f, 0, 0.5f, 0.75f},
          {{34, 7, 64, 18}, 0.75f, 0.5f, 0.625f, 0.75f},
          {{98, -25, 100, 50}, 0.5f, 0.25f, 0.5f, 0.75f}}},
    };
    for (const Case& c : cases) {
        DialogWindow w;
        FormattedText t = Text(100, c.textH);
        w.SetText(&t);
        w.SetButtonRoom(c.room);
        w.SetOrientation(c.tailLeft);
        w.SetPosition(Point(400, 300));
        w.Show();
        w.Update(1.0f);
        rec->draws.clear();
        const size_t depth = renderDevice.StackDepth(RenderDevice::kWorldMatrix);
        w.Draw();
        ExpectPieces(c.pieces, c.what);
        ASSERT_FALSE(rec->draws.empty());
        const auto& world = rec->draws[0].state.world.m;
        EXPECT_FLOAT_EQ(world[3][0], c.worldX) << c.what;
        EXPECT_FLOAT_EQ(world[3][1], c.worldY) << c.what;
        EXPECT_EQ(renderDevice.StackDepth(RenderDevice::kWorldMatrix), depth) << c.what;
        EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu) << c.what;
    }
    DialogWindow hidden;
    rec->draws.clear();
    hidden.Draw();
    EXPECT_TRUE(rec->draws.empty());
}

TEST_F(DialogWindowTest, BoxKeepsOnScreenAndFadesBackWhenHiddenEarly)
{
    // The limit covers the framed box, 54 wider and 46 higher than its text, in an 800 x 600
    // window. Text 100 wide at x 700 moves to 800 - 100 - 54 = 646. The result may be negative:
    // text 600 high ends at y -46.
    struct Place {
        Point at;
        int w, h;
        Point expected;
    };
    const Place places[] = {
        {{700, 100}, 100, 20, {646, 100}},
        {{0, 0}, 50, 600, {0, -46}},
        {{746, 554}, 0, 0, {746, 554}},
        {{100, 100}, 50, 50, {100, 100}},
    };
    for (const Place& p : places) {
        FramedTextBox box;
        FormattedText t = Text(p.w, p.h);
        box.SetText(&t);
        box.SetPosition(p.at);
        EXPECT_EQ(Point(box.x, box.y), p.expected) << p.at.x << "," << p.at.y;
    }

    FramedTextBox box;
    EXPECT_FALSE(box.isVisible());
    box.Show();
    box.Update(0.3f);
    EXPECT_NEAR(box.colour.a, 76, 1);
    // Hide turns the progress round to 1 - 0.3 = 0.7, because it now measures how much of the
    // fade-out is past. The alpha stays at 0.3 of 255, about 76, without a jump, and another 0.3 s
    // ends the fade.
    box.Hide();
    EXPECT_NEAR(box.progress, 0.7f, 1e-5f);
    box.Update(0);
    EXPECT_NEAR(box.colour.a, 76, 1) << "the fade-out continues from 30 percent";
    box.Update(0.3f);
    EXPECT_FALSE(box.isVisible());

    // Shown, the progress stays at 1; hiding then starts the fade-out from the start.
    box.Show();
    // The 2.1 s passed here must not pile up in the progress: from 2.1, Hide would start at -1.1
    // and the box would linger.
    box.Update(1.0f);
    box.Update(0.5f);
    box.Update(0.6f);
    EXPECT_EQ(box.state, FramedTextBox::Shown);
    EXPECT_FLOAT_EQ(box.progress, 1.0f);
    box.Hide();
    EXPECT_FLOAT_EQ(box.progress, 0.0f);
    box.Update(1.0f);
    EXPECT_FALSE(box.isVisible());

    // Hidden just after it finished appearing, the box fades out from fully shown.
    box.Show();
    box.Update(1.0f);
    EXPECT_EQ(box.state, FramedTextBox::Shown);
    box.Hide();
    box.Update(0);
    EXPECT_EQ(box.colour.a, 255);
    box.Update(0.5f);
    EXPECT_NEAR(box.colour.a, 128, 1);
}

TEST_F(DialogWindowTest, BoxAndPlainFrameDrawTheSmallPieces)
{
    // Column and row borders of the small frame in the 256 x 256 atlas: columns at 25, 61, 128 and
    // 155, rows at 5, 27, 46 and 70. The corners are therefore 36 or 27 wide and 22 or 24 high and
    // keep that size; the pieces between them stretch.
    const float c0 = 0.09765625f, c1 = 0.23828125f, c2 = 0.5f, c3 = 0.60546875f;
    const float r0 = 0.01953125f, r1 = 0.10546875f, r2 = 0.1796875f, r3 = 0.2734375f;

    FramedTextBox box;
    FormattedText t = Text(100, 60);
    box.SetText(&t);
    box.SetPosition(Point(50, 60));
    box.Show();
    box.Update(1.0f);
    rec->draws.clear();
    box.Draw(0.5f);  // folded to 30 high
    ExpectPieces({{{0, 0, 36, 22}, c0, c1, r0, r1},
                  {{127, 0, 27, 22}, c2, c3, r0, r1},
                  {{0, 52, 36, 24}, c0, c1, r2, r3},
                  {{127, 52, 27, 24}, c2, c3, r2, r3},
                  {{36, 0, 91, 22}, c1, c2, r0, r1},
                  {{36, 52, 91, 24}, c1, c2, r2, r3},
                  {{0, 22, 36, 30}, c0, c1, r1, r2},
                  {{127, 22, 27, 30}, c2, c3, r1, r2},
                  {{36, 22, 91, 30}, c1, c2, r1, r2}},
                 "folded box");
    EXPECT_FLOAT_EQ(rec->draws[0].state.world.m[3][0], 50);
    EXPECT_FLOAT_EQ(rec->draws[0].state.world.m[3][1], 60);
    EXPECT_EQ(box.height, 60);

    rec->draws.clear();
    renderDevice.ResetColor();
    // The frame reaches outside the rectangle, from 88 to 406 in x and from 197 to 307 in y. The
    // corners take 63 of the 318 wide, which leaves 255 for the middle.
    DrawFrame(Rect(100, 200, 300, 100));
    ExpectPieces({{{88, 197, 36, 22}, c0, c1, r0, r1},
                  {{379, 197, 27, 22}, c2, c3, r0, r1},
                  {{88, 283, 36, 24}, c0, c1, r2, r3},
                  {{379, 283, 27, 24}, c2, c3, r2, r3},
                  {{124, 197, 255, 22}, c1, c2, r0, r1},
                  {{124, 283, 255, 24}, c1, c2, r2, r3},
                  {{88, 219, 36, 64}, c0, c1, r1, r2},
                  {{379, 219, 27, 64}, c2, c3, r1, r2},
                  {{124, 219, 255, 64}, c1, c2, r1, r2}},
                 "plain frame");

    Texture* own = AddTexture("own", 64, 64);
    rec->draws.clear();
    DrawFrame(Rect(0, 0, 100, 100), own);
    EXPECT_EQ(rec->draws.size(), 9u);
    EXPECT_TRUE(own->linearFilter);
}

TEST_F(DialogWindowTest, MissingAtlasIsLoggedAndLeavesTheFrameOut)
{
    // Emptied before the widgets are built, as they look the atlas up and log its absence in their
    // constructors.
    resourceManager.Clear();
    DialogWindow w;
    FramedTextBox box;
    const std::string log = ReadLog();
    EXPECT_NE(log.find("RamkaDialog"), std::string::npos);
    FormattedText t = Text(100, 40);
    w.SetText(&t);
    box.SetText(&t);
    w.Show();
    w.Update(1.0f);
    box.Show();
    box.Update(1.0f);
    rec->draws.clear();
    w.Draw();
    box.Draw(1.0f);
    EXPECT_TRUE(rec->draws.empty());
}

}  // namespace
