/*
 * Checks the slider's two scales against each other: the knob's position in pixels along the
 * track, and the percentage it posts and answers with. Sliders are built from XML and driven by
 * mouse calls or SetPos, then judged by position, messages and draws. TakeMessages empties the
 * queue, so where it is called decides which action a message is matched with.
 */
#include "InputTestSupport.h"

#include "widgets/Slider.h"

namespace {

// Track and fill 200 x 10 (padded 256 x 16), knob 10 x 10; the slider at
// (100, 100) on the screen.
const char* kVolume =
    "<Slider name='vol'><position x='100' y='500'/>"
    "<state inactive='textures\\track.tga' active='textures\\fill.tga' manipulator='textures\\knob.tga'/>"
    "</Slider>";

}  // namespace

// The rows share one slider, so their order matters. A press on the bare track jumps there without
// starting a drag: x 150 is 50 pixels of 200, or 25 percent. A press on the knob posts nothing but
// keeps the grip: taken at 105 and moved to 255, the knob lands at 150, or 75 percent.
TEST_F(InputTest, SliderClicksAndDragsReportPercentages)
{
    auto s = Make<Slider>(kVolume);
    EXPECT_TRUE(s->fixed);
    EXPECT_EQ(s->trackLength, 200);
    EXPECT_EQ(s->fillWidth, 200);
    EXPECT_EQ(s->manipulatorSize, Point(10, 10));

    struct Step {
        const char* what;
        Point point;
        bool answer;      // for presses
        int position;     // afterwards
        std::vector<std::string> posted;
    };
    const Step steps[] = {
        {"press on the track", {150, 105}, true, 50, {"vol||25"}},
        {"release without a drag", {150, 105}, false, 50, {}},
        {"press on the track start", {100, 105}, true, 0, {"vol||0"}},
        {"move without a drag", {150, 105}, false, 0, {}},
        {"press on the knob starts a drag", {105, 110}, true, 0, {}},
        {"press again while dragging", {700, 500}, true, 0, {}},
        {"drag right", {255, 90}, false, 150, {"vol||75"}},
        {"drag past the end", {600, 105}, false, 200, {"vol||100"}},
        {"still past the end", {700, 105}, false, 200, {"vol||100"}},
        {"drag past the start", {0, 105}, false, 0, {"vol||0"}},
        {"release", {0, 105}, false, 0, {"vol|up|0"}},
        {"release without a drag", {0, 105}, false, 0, {}},
        {"press above the band", {150, 111}, false, 0, {}},
        {"press left of the track", {99, 105}, false, 0, {}},
    };
    // The label's first word chooses the call, and anything but press or release is a move, so
    // rewording a row can change what it tests.
    for (const Step& step : steps) {
        const std::string what = step.what;
        if (what.rfind("press", 0) == 0)
            EXPECT_EQ(s->MouseDown(step.point), step.answer) << what;
        else if (what.rfind("release", 0) == 0)
            s->MouseUp(step.point);
        else
            s->MouseMove(step.point);
        EXPECT_EQ(s->pos, step.position) << what;
        EXPECT_EQ(TakeMessages(), step.posted) << what;
    }
}

// SetPos drops the fraction and does not clamp, so 150 gives 299. GetPos rounds halves upwards,
// which hides the lost pixel: 99 of 200 is 49.5 and answers 50, while -19 is -9.5 and answers -9.
TEST_F(InputTest, SliderSetPosAndGetPos)
{
    auto s = Make<Slider>(kVolume);
    struct Case {
        const char* set;
        int position;
        const char* get;
    };
    // 0.01 is taken in single precision, so 50 % of 200 is 99 pixels.
    const Case cases[] = {{"50", 99, "50"}, {"100", 199, "100"}, {"0", 0, "0"},
                          {"150", 299, "150"}, {"-10", -19, "-9"}, {"33", 65, "33"}};
    for (const Case& c : cases) {
        s->AcceptMessage(Message("SetPos", c.set));
        EXPECT_EQ(s->pos, c.position) << c.set;
        const Message answer = s->QueryState(Message("GetPos"));
        EXPECT_EQ(answer.name, "vol");
        EXPECT_EQ(answer.data, c.get) << c.set;
    }
    EXPECT_TRUE(TakeMessages().empty()) << "SetPos posts nothing";
    EXPECT_EQ(s->QueryState(Message("Other")).name, "");

    // Beyond the end, the next drag clamps back onto the track.
    s->AcceptMessage(Message("SetPos", "150"));
    // The knob's left edge is at 399, so this grips it one pixel in. The move then asks for 300
    // and is clamped to 200.
    EXPECT_TRUE(s->MouseDown(Point(100 + 299 + 1, 105)));
    s->MouseMove(Point(401, 105));
    EXPECT_EQ(s->pos, 200);
}

// The result depends on which child is read first. After limits of 10 and 110, the image keeps the
// track at 100 and takes that as its fill width. With the image first, both are 200 and the limits
// then shorten only the track.
TEST_F(InputTest, SliderTrackFromLimitsAndImageInFileOrder)
{
    struct Case {
        const char* children;
        int trackLength, fillWidth, minOffset;
    };
    const Case cases[] = {
        {"<limitOffsets min='10' max='110'/><state inactive='textures\\track.tga'/>", 100, 100, 10},
        {"<state inactive='textures\\track.tga'/><limitOffsets min='10' max='110'/>", 100, 200, 10},
        {"<state inactive='textures\\track.tga'/>", 200, 200, 0},
        {"<limitOffsets max='50'/>", 50, 0, 0},
    };
    for (const Case& c : cases) {
        auto s = Make<Slider>(std::string("<Slider name='s'>") + c.children + "</Slider>");
        EXPECT_EQ(s->trackLength, c.trackLength) << c.children;
        EXPECT_EQ(s->fillWidth, c.fillWidth) << c.children;
        EXPECT_EQ(s->minOffset, c.minOffset) << c.children;
    }
    // The track starts min pixels right of x + ox: a press there is 0 %.
    auto s = Make<Slider>(
        "<Slider name='s'><manipulatorOffset><o x='5' y='2'/></manipulatorOffset>"
        "<limitOffsets min='10' max='110'/><state manipulator='textures\\knob.tga'/></Slider>");
    EXPECT_EQ(s->manipulatorOffset, Point(5, 2));
    EXPECT_FALSE(s->MouseDown(Point(14, 2)));
    // The track starts at 5 + 10 = 15, so x 65 is 50 pixels along its 100.
    EXPECT_TRUE(s->MouseDown(Point(65, 2)));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"s||50"});
}

TEST_F(InputTest, SliderDrawsTrackFilledPartAndKnob)
{
    auto s = Make<Slider>(kVolume);
    s->AcceptMessage(Message("SetPos", "50"));  // 99 pixels
    rec->ClearLog();
    s->Draw();
    ASSERT_EQ(rec->draws.size(), 3u);
    // Track in its padded size; the filled part cut to 99 / 200 of the picture.
    EXPECT_FLOAT_EQ(rec->draws[0].vertices[0].x, 100);
    float maxX = 0, maxU = 0;
    for (const auto& v : rec->draws[1].vertices) {
        maxX = std::max(maxX, v.x);
        maxU = std::max(maxU, v.u);
    }
    // The picture is 200 wide in a texture padded to 256, so u is measured against 256.
    EXPECT_FLOAT_EQ(maxU, 99.0f / 256.0f);
    EXPECT_FLOAT_EQ(maxX, 100 + 99);
    float knobLeft = 1e9f;
    for (const auto& v : rec->draws[2].vertices)
        knobLeft = std::min(knobLeft, v.x);
    // The position marks the knob's left edge, not its middle.
    EXPECT_FLOAT_EQ(knobLeft, 100 + 99);
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
}

// Both rows have a track of length 0: one lacks limits and an inactive image, the other has min
// equal to max. No percentage can be worked out from that, so positions, answers and messages must
// all be 0.
TEST_F(InputTest, SliderWithoutTrackLengthReportsZeroAndDrawsNoFill)
{
    struct Case {
        const char* file;
        size_t draws;  // the knob, where there is one
    };
    const Case cases[] = {
        {"<Slider name='flat'><state active='textures\\fill.tga'/></Slider>", 0},
        {"<Slider name='flat'><limitOffsets min='10' max='10'/>"
         "<state active='textures\\fill.tga' manipulator='textures\\knob.tga'/></Slider>", 1},
    };
    for (const Case& c : cases) {
        const char* file = c.file;
        auto s = Make<Slider>(file);
        s->AcceptMessage(Message("SetPos", "50"));
        EXPECT_EQ(s->pos, 0) << file;
        EXPECT_EQ(s->QueryState(Message("GetPos")).data, "0") << file;
        s->MouseDown(Point(10, 0));
        s->MouseMove(Point(200, 0));
        s->MouseUp(Point(200, 0));
        for (const std::string& m : TakeMessages())
            EXPECT_EQ(m.substr(m.rfind('|')), "|0") << file;
        rec->ClearLog();
        s->Draw();
        EXPECT_EQ(rec->draws.size(), c.draws) << "no filled part: " << file;
    }
    EXPECT_NE(LogText().find("flat"), std::string::npos);
}

TEST_F(InputTest, SliderWithMissingImagesIsReportedAndDrawnWithoutThem)
{
    // An unknown resource and a missing file each leave their image null, while the knob still
    // loads and is drawn.
    auto s = Make<Slider>(
        "<Slider name='broken'><state inactive='#NoSuchTrack' active='textures\\none.tga' "
        "manipulator='textures\\knob.tga'/></Slider>");
    EXPECT_EQ(s->inactiveImage, nullptr);
    EXPECT_EQ(s->activeImage, nullptr);
    ASSERT_NE(s->manipulatorImage, nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("broken"), std::string::npos);
    EXPECT_NE(log.find("inactive"), std::string::npos);
    EXPECT_NE(log.find("active"), std::string::npos);
    rec->ClearLog();
    s->Draw();
    EXPECT_EQ(rec->draws.size(), 1u) << "only the knob";
}
