// Check boxes: what the element sets, toggling by presses and messages,
// the state query, drawing the "on" image over the "off" one, and boxes
// without pictures.
#include <functional>

#include "ButtonFixture.h"
#include "widgets/CheckBox.h"

namespace {

class CheckBoxTest : public ButtonFixture {
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        off = AddTexture("off", 30, 20);
        onImage = AddTexture("on", 30, 20);
    }
    // The attributes go into the opening tag as written; without any the box starts off. It stands
    // at (100, 100), as y='500' is turned into 600 - 500, and measures 30 x 20.
    std::unique_ptr<CheckBox> MakeBox(const std::string& attributes = "")
    {
        return Make<CheckBox>("<CheckBox name='Sound' " + attributes +
                              "><position x='100' y='500'/><state on='#on' off='#off'/>"
                              "<font name='small' scale='0.5'/><textPosition x='40' y='3'/></CheckBox>");
    }
    std::string State(CheckBox& box)
    {
        // The answer carries the box's own name, with 1 for on and 0 for off as its data.
        const Message m = box.QueryState(Message("GetState"));
        EXPECT_EQ(m.name, "Sound");
        return m.data;
    }
    Texture *off = nullptr, *onImage = nullptr;
};

TEST_F(CheckBoxTest, TheElementSetsTheBox)
{
    auto box = MakeBox("startupState='true'");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->rect, Rect(100, 100, 30, 20));
    EXPECT_EQ(box->position, Point(100, 100));
    EXPECT_TRUE(box->on);
    EXPECT_EQ(box->font, "small");
    EXPECT_FLOAT_EQ(box->textScale, 0.5f);
    EXPECT_EQ(box->captionX, 40);
    EXPECT_EQ(box->captionY, 3);
    EXPECT_EQ(box->margin, 16);
    EXPECT_TRUE(box->fixed);
    EXPECT_FALSE(MakeBox("startupState='0'")->on);

    // Off alone; on draws the second image over the first.
    for (bool on : {false, true}) {
        box->on = on;
        rec->draws.clear();
        box->Draw();
        ASSERT_EQ(rec->draws.size(), on ? 2u : 1u);
        EXPECT_EQ(rec->draws[0].state.texture0, off->deviceTexture);
        if (on) {
            EXPECT_EQ(rec->draws[1].state.texture0, onImage->deviceTexture);
        }
        EXPECT_FLOAT_EQ(rec->draws[0].vertices[0].x, 100.0f);
    }
}

TEST_F(CheckBoxTest, PressesAndMessagesToggleIt)
{
    using Step = std::function<void(CheckBox&)>;
    auto press = [](int x, int y) { return [x, y](CheckBox& b) { b.MouseDown(Point(x, y)); }; };
    const Step down = press(110, 110);
    const Step up = [](CheckBox& b) { b.MouseUp(Point(110, 110)); };
    auto msg = [](const char* name, const char* data) {
        return [=](CheckBox& b) { b.AcceptMessage(Message(name, data)); };
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* state;
        int changes;
    };
    // A press toggles at once and posts Change; the next one counts only after a release. One
    // pixel in from an edge misses, two pixels in hits. The four rim presses have no release
    // between them, yet a single hit would already show as a change. SetState turns the box on
    // above zero and off at zero or below, and text that is no number leaves it alone; those cases
    // first send 2, as a new box is off already. Messages change the state without posting Change.
    const Case cases[] = {
        {"a click", {down, up}, "1", 1},
        {"a second press before the release", {down, down, up}, "1", 1},
        {"two clicks", {down, up, down, up}, "0", 2},
        {"on the rim, 2 pixels in", {press(101, 110), press(110, 101), press(129, 110), press(110, 119)}, "0", 0},
        {"just inside the rim", {press(102, 102)}, "1", 1},
        {"SetState 2", {msg("SetState", "2")}, "1", 0},
        {"SetState 0", {msg("SetState", "2"), msg("SetState", "0")}, "0", 0},
        {"SetState -3", {msg("SetState", "2"), msg("SetState", "-3")}, "0", 0},
        {"SetState without a number", {msg("SetState", "2"), msg("SetState", "yes")}, "1", 0},
        {"Switch", {msg("Switch", "")}, "1", 0},
        {"Switch twice", {msg("Switch", ""), msg("Switch", "")}, "0", 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new box, since the state and a press without a release would carry over
        // into the next one.
        auto box = MakeBox();
        for (const Step& s : c.steps)
            s(*box);
        EXPECT_EQ(State(*box), c.state) << c.what;
        EXPECT_EQ(TakeMessages(), std::vector<std::string>(c.changes, "Sound:Change")) << c.what;
    }
    auto box = MakeBox();
    // A query other than GetState is answered with a message that has an empty name.
    EXPECT_TRUE(box->QueryState(Message("State")).name.empty());
}

// The off image gives the box its size, so without it the width stays 0 and a press finds nothing
// to hit, even when the on image is there.
TEST_F(CheckBoxTest, BoxesWithoutPicturesCannotBePressed)
{
    auto bare = Make<CheckBox>("<CheckBox name='Bare'><position x='100' y='500'/><text>Звук</text></CheckBox>");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->width, 0);
    EXPECT_FALSE(bare->MouseDown(Point(100, 100)));
    bare->Draw();

    auto missing = Make<CheckBox>("<CheckBox name='Lost'><state off='#gone' on='#on'/></CheckBox>");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->width, 0);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Lost"), std::string::npos);
    EXPECT_NE(log.find("state/off"), std::string::npos);
    EXPECT_NE(log.find("font/name"), std::string::npos) << "the bare box's text has no font";
    // The missing off image is skipped without stopping the draw, so the one call recorded is the
    // on image.
    missing->on = true;
    rec->draws.clear();
    missing->Draw();
    EXPECT_EQ(rec->draws.size(), 1u) << "only the on image";
}

}  // namespace
