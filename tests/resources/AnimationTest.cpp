// Frame animations read from their resource element: the eight playback
// modes, the range and cell layout, the time kept between updates, drawing
// through the recording device, and elements that could never play.
#include "tests/resources/ResourceTestSupport.h"

#include "foundation/Animation.h"
#include "foundation/Texture.h"

namespace resourcetest {
namespace {

// Writes a fresh atlas file for each test and builds animations over it from short attribute
// strings, so a test states only the attributes it is about.
class AnimationTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        Write("anim/atlas.png", SolidPng(256, 256));
    }
    // An animation over the 256 x 256 atlas with 64 x 64 cells.
    std::unique_ptr<FrameAnimation> Read(const std::string& frames, const std::string& playback)
    {
        // Both arguments are pasted in as raw attribute text, with values in single quotes. The
        // texture path uses a backslash, while the file was written with a forward slash; both
        // name the same file. The result is null when the element is refused.
        XmlElement e("<animation id='a' texture='anim\\atlas.png'><frames width='64' height='64' " + frames +
                     "/><playback " + playback + "/></animation>");
        return ReadFrameAnimation(e.get());
    }
};

TEST_F(AnimationTest, EightPlaybackModes)
{
    // Four cells 0..3 at 10 frames a second; each step is one frame time.
    // Listed: the cell after each step, "." once the animation has stopped.
    struct Mode {
        const char* playback;
        // A ping-pong does not show the end cell twice: forward it runs 0123210. Looped, it
        // repeats every six steps, as in 012321 012321.
        const char* cells;  // the cell before any step, then one per step
    } modes[] = {
        {"forward='true'", "0123...."},
        {"forward='false'", "3210...."},
        {"pingpong='1'", "0123210...."},
        {"forward='0' pingpong='true'", "3210123...."},
        {"loop='true'", "0123012301"},
        {"forward='false' loop='1'", "3210321032"},
        {"loop='true' pingpong='true'", "012321012321"},
        {"forward='no' loop='true' pingpong='1'", "321012321012"},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.playback);
        auto a = Read("count='4' last='3'", std::string("fps='10' ") + mode.playback);
        ASSERT_NE(a, nullptr);
        std::string cells = std::to_string(a->current);
        a->Update(0.5f);  // starts the clock; this time is not counted
        EXPECT_EQ(a->current, cells[0] - '0');
        // One less than the length, because the first character is the cell before any step.
        const size_t steps = std::string(mode.cells).size() - 1;
        for (size_t i = 0; i < steps; ++i) {
            // Slightly more than one frame, so that rounding cannot leave the clock just short of
            // the next cell. Over eleven steps the excess is about 0.001 s, far too little to add
            // a cell.
            a->Update(0.1f + 1e-4f);
            // The dot hides which cell a stopped animation rests on; the next test checks that.
            cells += a->playing ? char('0' + a->current) : '.';
        }
        EXPECT_EQ(cells, mode.cells);
    }
}

TEST_F(AnimationTest, StoppedAnimationKeepsItsLastCell)
{
    // Forward without loop stops on last; forward ping-pong ends on first.
    auto forward = Read("count='4' last='3'", "fps='10'");
    auto pingpong = Read("count='4' last='3'", "fps='10' pingpong='1'");
    for (auto* a : {forward.get(), pingpong.get()}) {
        // The first update only starts the clock, even with a time of 0. Without it the first step
        // below would be swallowed.
        a->Update(0);
        // Twenty steps are well beyond the four that the forward run needs and the seven of the
        // ping-pong.
        for (int i = 0; i < 20; ++i)
            a->Update(0.1001f);
        EXPECT_FALSE(a->playing);
    }
    EXPECT_EQ(forward->current, 3);
    EXPECT_EQ(pingpong->current, 0);
}

TEST_F(AnimationTest, RangeIsClampedToTheCells)
{
    struct Case {
        const char* frames;
        // A last that is negative or too large becomes count - 1, and a negative first becomes 0.
        // A first beyond last, as with 9 against the default of 0, also falls back to 0. Playback
        // begins on first.
        int first, last, current;
    } cases[] = {
        {"count='8' last='20'", 0, 7, 0},
        {"count='8' last='-3' first='-1'", 0, 7, 0},
        {"count='8' last='5' first='2'", 2, 5, 2},
        {"count='8' first='9'", 0, 0, 0},
        {"count='8'", 0, 0, 0},  // no last: only cell 0 shows
        {"last='6' count='8'", 0, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        auto a = Read(c.frames, "fps='10' loop='1'");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->first, c.first);
        EXPECT_EQ(a->last, c.last);
        EXPECT_EQ(a->current, c.current);
        a->Update(0);
        // Five steps take the range 2 to 5 past its end and round again: 3, 4, 5, 2, 3. A loop
        // that restarted at 0 would leave the range.
        for (int i = 0; i < 5; ++i)
            a->Update(0.1001f);
        EXPECT_GE(a->current, c.first);
        EXPECT_LE(a->current, c.last);
    }
}

TEST_F(AnimationTest, TimeLeftOverIsKeptForTheNextCell)
{
    auto a = Read("count='8' last='7'", "fps='10' loop='1'");
    ASSERT_NE(a, nullptr);
    a->Update(5.0f);
    EXPECT_EQ(a->current, 0);
    // At 0.1 s a cell, 0.25 s moves on two cells and leaves 0.05 s. The next 0.0501 s completes
    // the third cell only because that rest was kept.
    a->Update(0.25f);
    EXPECT_EQ(a->current, 2);
    EXPECT_NEAR(a->accumulator, 0.05f, 1e-5f);
    a->Update(0.0501f);
    EXPECT_EQ(a->current, 3);

    // Not playing: time does not pass at all.
    auto paused = Read("count='8' last='7'", "fps='10' play='false'");
    paused->Update(0);
    paused->Update(1.0f);
    EXPECT_EQ(paused->current, 0);
    // -1 marks a clock that has not started. A paused animation does not even use up its starting
    // update.
    EXPECT_EQ(paused->accumulator, -1.0f);
}

TEST_F(AnimationTest, CellsAreLaidOutFromTheTopLeftOfThePaddedAtlas)
{
    // 200 x 100 picture padded to 256 x 128: three 64-pixel cells a row.
    Write("anim/wide.png", SolidPng(200, 100));
    // Columns are counted over the picture's own width: 200 / 64 gives 3, although the padded 256
    // would hold 4. Cell 3 therefore starts the second row. The texture coordinates are fractions
    // of the padded size, so a cell measures 64 / 256 = 0.25 by 32 / 128 = 0.25.
    XmlElement e("<animation texture='anim\\wide.png'><frames width='64' height='32' count='9' last='8'/>"
                 "<playback fps='1'/></animation>");
    auto a = ReadFrameAnimation(e.get());
    ASSERT_NE(a, nullptr);
    struct Case {
        int cell;
        // v is 1 at the top of the atlas and falls with each row. Cell 8 is column 2, row 2, so
        // its top is 1 - 2 x 0.25 = 0.5.
        float uLeft, uRight, vTop, vBottom;
    } cases[] = {
        {0, 0.0f, 0.25f, 1.0f, 0.75f},
        {2, 0.5f, 0.75f, 1.0f, 0.75f},
        {3, 0.0f, 0.25f, 0.75f, 0.5f},
        {8, 0.5f, 0.75f, 0.5f, 0.25f},
        {9, 0.0f, 0.25f, 1.0f, 0.75f},  // beyond last: first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        a->SetFrame(c.cell);
        EXPECT_FLOAT_EQ(a->uLeft, c.uLeft);
        EXPECT_FLOAT_EQ(a->uRight, c.uRight);
        EXPECT_FLOAT_EQ(a->vTop, c.vTop);
        EXPECT_FLOAT_EQ(a->vBottom, c.vBottom);
    }

    // 64 x 64 cells on a 256 x 256 atlas: cell 5 is column 1, row 1.
    auto square = Read("count='8' last='7'", "fps='10'");
    square->SetFrame(5);
    EXPECT_FLOAT_EQ(square->uLeft, 0.25f);
    EXPECT_FLOAT_EQ(square->uRight, 0.5f);
    EXPECT_FLOAT_EQ(square->vTop, 0.75f);
    EXPECT_FLOAT_EQ(square->vBottom, 0.5f);
}

TEST_F(AnimationTest, DrawsTheCurrentCellWithItsAtlas)
{
    auto a = Read("count='8' last='7'", "fps='10'");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->GetTexture()->IsUploaded());  // an atlas given by path is uploaded at once
    a->SetFrame(5);
    rec->ClearLog();
    // Draw uses the device's current colour, and one left transparent would suppress the quad.
    renderDevice.ResetColor();
    a->Bind();
    a->Draw(Point(100, 50));
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& draw = rec->draws[0];
    EXPECT_EQ(draw.state.texture0, a->GetTexture()->deviceTexture);
    // The limits start outside the possible values, so the first vertex replaces them. Only the
    // extent of the quad is compared, not the order of its corners.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minU = 2, maxU = -1, minV = 2, maxV = -1;
    for (const RenderVertex& v : draw.vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        minU = std::min(minU, v.u), maxU = std::max(maxU, v.u);
        minV = std::min(minV, v.v), maxV = std::max(maxV, v.v);
    }
    EXPECT_FLOAT_EQ(minX, 100);
    EXPECT_FLOAT_EQ(maxX, 164);
    EXPECT_FLOAT_EQ(minY, 50);
    EXPECT_FLOAT_EQ(maxY, 114);
    EXPECT_FLOAT_EQ(minU, 0.25f);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
    EXPECT_FLOAT_EQ(minV, 0.5f);
    EXPECT_FLOAT_EQ(maxV, 0.75f);

    // A colour of alpha 0 draws nothing.
    renderDevice.SetAlpha(0);
    a->Draw(Point(0, 0));
    EXPECT_EQ(rec->draws.size(), 1u);
    // The device is shared between tests, and an alpha of 0 left behind would make later draws
    // vanish.
    renderDevice.ResetColor();
}

TEST_F(AnimationTest, AnimationsThatCouldNeverPlayAreRefusedWithALogLine)
{
    struct Case {
        const char* element;
        // The text that must appear in the log. A missing, zero or negative fps gives the same
        // message.
        const char* logged;
    } cases[] = {
        {"<animation id='noFps' texture='anim\\atlas.png'><frames width='64' height='64' count='4' last='3'/>"
         "<playback loop='1'/></animation>",
         "noFps: не задан fps"},
        {"<animation id='zeroFps' texture='anim\\atlas.png'><frames width='64' height='64'/>"
         "<playback fps='0'/></animation>",
         "zeroFps: не задан fps"},
        {"<animation id='negativeFps' texture='anim\\atlas.png'><frames width='64' height='64'/>"
         "<playback fps='-5' loop='1'/></animation>",
         "negativeFps: не задан fps"},
        {"<animation id='noSize' texture='anim\\atlas.png'><frames count='4'/><playback fps='5'/></animation>",
         "noSize: не задан размер кадра"},
        {"<animation id='noAtlas'><frames width='64' height='64'/><playback fps='5'/></animation>",
         "noAtlas: нет атрибута texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        XmlElement e(c.element);
        EXPECT_EQ(ReadFrameAnimation(e.get()), nullptr);
        // Searches the log for the text as a part of it. Each case has its own id in front, so a
        // line left by an earlier case cannot match.
        EXPECT_NE(LogText().find(c.logged), std::string::npos);
    }
}

}  // namespace
}  // namespace resourcetest
