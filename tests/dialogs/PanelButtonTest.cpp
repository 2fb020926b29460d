// Buttons owned by another widget: the message and sound protocol of mouse
// events, where a drawn button lands in the owner's mouse space, and the
// set that dispatches to them.
#include "DialogFixture.h"
#include "widgets/PanelButton.h"

namespace {

// A button centred at (50, 40) of 40 x 20 with its left 10 columns
// transparent, drawn by an owner at origin (100, 200): the screen
// rectangle is (130, 230, 40, 20).
const Point kOrigin(100, 200);
const Point kOver(150, 240);
// Inside the screen rectangle but in image column 5, which is one of the ten transparent ones.
const Point kTransparent(135, 240);
const Point kOutside(10, 10);

class PanelButtonTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        n = AddTexture("n", 40, 20, 10);
        a = AddTexture("a", 40, 20);
        p = AddTexture("p", 40, 20);
    }
    std::unique_ptr<PanelButton> MakeButton(const std::string& name = "Ok")
    {
        auto b = std::make_unique<PanelButton>(name, nullptr, 50, 40, n, a, p);
        // Draw stores the screen rectangle that mouse points are tested against, so the button is
        // drawn once before it gets events.
        b->Draw(kOrigin, 1.0f);
        return b;
    }
    Texture *n = nullptr, *a = nullptr, *p = nullptr;
};

TEST_F(PanelButtonTest, DrawPlacesTheFaceAndTheScreenRectangle)
{
    auto b = MakeButton();
    EXPECT_TRUE(n->linearFilter && a->linearFilter && p->linearFilter);
    // Origin plus centre less half the size: 100 + 50 - 20 = 130 and 200 + 40 - 10 = 230. At scale
    // 2 the centre offset grows as well: 100 + 100 - 40 = 160.
    EXPECT_EQ(b->screenRect, Rect(130, 230, 40, 20));
    b->Draw(kOrigin, 2.0f);
    EXPECT_EQ(b->screenRect, Rect(160, 260, 80, 40));
    rec->draws.clear();
    b->alpha = 0.5f;
    b->Draw(kOrigin, 2.0f);
    ASSERT_EQ(rec->draws.size(), 1u);
    // The quad stays in the owner's unscaled coordinates, 50 - 20 = 30 and 40 - 10 = 30; only the
    // screen rectangle takes in origin and scale.
    EXPECT_EQ(Bounds(rec->draws[0]).x, 30);
    EXPECT_EQ(Bounds(rec->draws[0]).y, 30);
    EXPECT_EQ(int(rec->draws[0].vertices[0].color >> 24), 127);

    // Odd sizes and negative corners truncate toward zero.
    Texture* odd = AddTexture("odd", 41, 21);
    PanelButton c("c", nullptr, 0, 0, odd, odd, odd);
    // 41 x 21 at 1.5 is 61.5 x 31.5, cut to 61 x 31; the corner at -30.75 becomes -30, not -31.
    c.Draw(Point(0, 0), 1.5f);
    EXPECT_EQ(c.screenRect, Rect(-30, -15, 61, 31));

    // Without pictures the button has no area and takes no press.
    PanelButton bare("bare", nullptr, 50, 40, nullptr, nullptr, nullptr);
    rec->draws.clear();
    bare.Draw(kOrigin, 1.0f);
    bare.MouseMove(Point(150, 240));
    EXPECT_TRUE(rec->draws.empty());
    EXPECT_FALSE(bare.MouseDown(Point(150, 240)));

    b->visible = false;
    rec->draws.clear();
    b->Draw(kOrigin, 2.0f);
    EXPECT_TRUE(rec->draws.empty());
    // Drawing while hidden empties the rectangle, so the old area cannot be hit.
    EXPECT_EQ(b->screenRect, Rect(0, 0, 0, 0));
}

TEST_F(PanelButtonTest, MouseEventsPostMessagesAndPlaySounds)
{
    enum Ev { Move, Down, Up, RightDown, Hide, ShowAgain };
    // messages and sounds are what this one step must cause, in order; taken is the result of
    // MouseDown and stays false for other events.
    struct Step {
        Ev ev;
        Point at;
        std::vector<std::string> messages;
        std::vector<std::string> sounds;
        bool taken;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Texture* shown;  // the image the face ends on
    };
    const std::vector<Case> cases = {
        {"a click",
         {{Move, kOver, {}, {"ButtonOnMouse"}, false},
          {Down, kOver, {"Ok:down"}, {"ButtonClick"}, true},
          {Up, kOver, {"Ok:press", "Ok:up"}, {}, false}},
         a},
        {"a press without a move since it showed does nothing",
         {{Down, kOver, {}, {}, false}, {Up, kOver, {}, {}, false}},
         n},
        {"a transparent pixel is not over it",
         {{Move, kTransparent, {}, {}, false}, {Down, kTransparent, {}, {}, false}},
         n},
        {"the press trusts the last move, not the point",
         {{Move, kOver, {}, {"ButtonOnMouse"}, false}, {Down, kOutside, {"Ok:down"}, {"ButtonClick"}, true}},
         p},
        {"the right button never presses",
         {{Move, kOver, {}, {"ButtonOnMouse"}, false}, {RightDown, kOver, {}, {}, false}},
         a},
        {"released away posts nothing and leaving does not sound again on return while pressed",
         {{Move, kOver, {}, {"ButtonOnMouse"}, false},
          {Down, kOver, {"Ok:down"}, {"ButtonClick"}, true},
          {Move, kOutside, {}, {}, false},
          {Move, kOver, {}, {}, false},
          {Move, kOutside, {}, {}, false},
          {Up, kOutside, {}, {}, false}},
         n},
        {"a hidden button keeps its press until shown and released",
         {{Move, kOver, {}, {"ButtonOnMouse"}, false},
          {Down, kOver, {"Ok:down"}, {"ButtonClick"}, true},
          {Hide, kOver, {}, {}, false},
          {Up, kOver, {}, {}, false},
          {Move, kOver, {}, {}, false},
          {Down, kOver, {}, {}, false},
          {ShowAgain, kOver, {}, {}, false},
          {Up, kOver, {"Ok:press", "Ok:up"}, {}, false}},
         a},
    };
    for (const Case& c : cases) {
        auto b = MakeButton();
        for (const Step& s : c.steps) {
            bool taken = false;
            // MouseDown has no argument for the mouse button; it goes by this shared input state,
            // which is set anew at each step so a right press does not linger.
            input.rightButton = s.ev == RightDown;
            switch (s.ev) {
            case Move: b->MouseMove(s.at); break;
            case Down:
            case RightDown: taken = b->MouseDown(s.at); break;
            case Up: b->MouseUp(s.at); break;
            case Hide: b->visible = false; break;
            // Set directly, since ButtonSet::Show would also clear the hover.
            case ShowAgain: b->visible = true; break;
            }
            EXPECT_EQ(taken, s.taken) << c.what;
            EXPECT_EQ(TakeMessages(), s.messages) << c.what;
            EXPECT_EQ(TakeSounds(), s.sounds) << c.what;
        }
        // Face changes wait in a queue; these long updates play it out, so the image compared is
        // the final one.
        for (int i = 0; i < 4; ++i)
            b->Update(10.0f);
        EXPECT_EQ(b->Face().Current().texture, c.shown) << c.what;
        EXPECT_TRUE(b->Face().Queue().empty()) << c.what;
    }
}

TEST_F(PanelButtonTest, CaptionIsCentredOnTheImageAndShrinksWhilePressed)
{
    auto b = MakeButton();
    b->MouseMove(kOver);
    // The caption drops the queued hover change. Its offset counts from the image's middle: 20 + 3
    // = 23 and 10 - 2 = 8.
    b->SetText(Point(3, -2), "Да", "ButtonNormal");
    EXPECT_EQ(b->Face().Current().texture, n) << "a new caption starts on the normal image";
    EXPECT_TRUE(b->Face().Queue().empty());
    EXPECT_EQ(b->Face().Current().textOffsetX, 23);
    EXPECT_EQ(b->Face().Current().textOffsetY, 8);
    EXPECT_EQ(b->Face().Current().text, "Да");
    b->MouseMove(kOver);
    b->MouseDown(kOver);
    ASSERT_EQ(b->Face().Queue().size(), 2u);
    EXPECT_EQ(b->Face().Queue().back().texture, p);
    EXPECT_FLOAT_EQ(b->Face().Queue().back().textScale, 0.97f);

    // New textures leave the face alone until the next change.
    Texture* other = AddTexture("other", 40, 20);
    // Changes already queued keep their textures; the release makes the first one with the new
    // set. The filter is left as it was, unlike in the constructor.
    b->SetTextures(other, other, other);
    EXPECT_EQ(b->Face().Queue().back().texture, p);
    EXPECT_FALSE(other->linearFilter);
    b->MouseUp(kOver);
    EXPECT_EQ(b->Face().Queue().back().texture, other);
}

TEST_F(PanelButtonTest, SetDispatchesInOrderAndShowsOrHidesByName)
{
    ButtonSet set;
    // Two overlapping buttons and a third of another name.
    for (const char* name : {"first", "second", "third"}) {
        set.Append(new PanelButton(name, nullptr, 50, 40, n, a, p));
        set[set.Size() - 1].Draw(kOrigin, 1.0f);
    }
    set.MouseMove(kOver);
    TakeSounds();
    // All three lie under the point; the first takes the press and ends the dispatch, so it alone
    // answers the release.
    EXPECT_TRUE(set.MouseDown(kOver));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"first:down"}) << "later buttons get nothing";
    set.MouseUp(kOver);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"first:press", "first:up"}));

    set.Hide("second");
    EXPECT_FALSE(set[1].visible);
    EXPECT_TRUE(set[0].visible && set[2].visible);
    set[1].Draw(kOrigin, 1.0f);
    // No Update runs before the second count, so an equal size means nothing was added.
    const size_t queued = set[1].Face().Queue().size();
    set.MouseMove(kOutside);
    set.MouseMove(kOver);
    EXPECT_EQ(set[1].Face().Queue().size(), queued) << "a hidden button ignores the mouse";
    // Its hover dates from the move before Hide; while hidden the button does not notice the mouse
    // leaving.
    EXPECT_TRUE(set[1].hover);
    for (int i = 0; i < 4; ++i)
        set.Update(10.0f);

    // Showing an already visible, hovered button puts it on its normal image at once.
    set.Show("first");
    // With the hover cleared the button needs a fresh move before it takes a press.
    EXPECT_FALSE(set[0].hover);
    EXPECT_EQ(set[0].Face().Current().texture, n);
    EXPECT_TRUE(set[0].Face().Queue().empty());
    set.Show("second");
    EXPECT_TRUE(set[1].visible);
    // The third button is still hovered and can take this press, since a press goes by the last
    // move and not by the point. The line checks only that the second is not the one pressed.
    EXPECT_FALSE(set.MouseDown(kOutside) && set[1].pressed);
}

}  // namespace
