// Layer-file push buttons: what the element sets, the message and sound
// protocol of mouse events and "Active", the cross-fading face, the turned
// OldButton, and elements that name missing pictures.
#include <functional>

#include "ButtonFixture.h"
#include "widgets/Button.h"
#include "widgets/ButtonFace.h"

namespace {

// normal 40 x 20 (left 10 columns transparent), the other three plain.
const char* kButtonXml =
    "<Button name='Play'><position x='100' y='500'/>"
    "<state normal='#n' active='#a' pressed='#p' deactive='#d'/></Button>";

// Screen points against a button at (100, 100) of 40 x 20.
const Point kOpaque(120, 110);
const Point kTransparent(105, 110);
const Point kOutside(300, 300);

class ButtonTest : public ButtonFixture {
protected:
    // The base SetUp comes first because it registers the button types. The images must exist
    // before a test calls Make, since the elements name them as #n, #a, #p and #d.
    void SetUp() override
    {
        ButtonFixture::SetUp();
        n = AddTexture("n", 40, 20, 10);
        a = AddTexture("a", 40, 20);
        p = AddTexture("p", 40, 20);
        d = AddTexture("d", 40, 20);
    }
    Texture *n = nullptr, *a = nullptr, *p = nullptr, *d = nullptr;
};

// Runs each element through both button types, since they share the geometry rules checked here.
// An element's y counts from the opposite edge of a 600 high screen: y='500' gives 600 - 500 =
// 100, and y='1' gives 599.
TEST_F(ButtonTest, TheElementSetsGeometryCaptionAndTurns)
{
    GUI.strings["PLAY"] = "Играть";
    struct Case {
        const char* children;
        Rect rect;
        int captionX, captionY, turns;
        const char* text;
    };
    // Without a textPosition the caption point is half the size, in whole numbers: 40 x 20 gives
    // 20, 10 and 11 x 7 gives 5, 3. With only x given, y becomes 0. A quarter turn swaps the sides
    // of the rectangle, but the caption keeps the 20, 10 of the unturned picture. An angle of 45
    // after 270 leaves the three turns, and an unknown text key gives an empty caption.
    const Case cases[] = {
        {"<position x='100' y='500'/><state normal='#n'/>", Rect(100, 100, 40, 20), 20, 10, 0, ""},
        // The last of normal, active, pressed present gives the size.
        {"<state normal='#n' pressed='#big'/>", Rect(0, 0, 64, 30), 32, 15, 0, ""},
        {"<state normal='#n'/><rectangle x='5' y='5' width='11' height='7'/>", Rect(0, 0, 11, 7), 5, 3, 0, ""},
        {"<state normal='#n'/><textPosition x='3'/><text>#PLAY</text>", Rect(0, 0, 40, 20), 3, 0, 0, "Играть"},
        {"<state normal='#n'/><text>#NOSUCH</text>", Rect(0, 0, 40, 20), 20, 10, 0, ""},
        {"<state normal='#n'/><orient angle='90'/>", Rect(0, 0, 20, 40), 20, 10, 1, ""},
        {"<orient angle='270'/><orient angle='45'/><state normal='#n'/>", Rect(0, 0, 20, 40), 20, 10, 3, ""},
        // The rectangle moves with a later position and keeps its size.
        {"<state normal='#n'/><position x='7' y='1'/><text>Go</text>", Rect(7, 599, 40, 20), 20, 10, 0, "Go"},
    };
    AddTexture("big", 64, 30);
    for (const Case& c : cases) {
        for (const char* type : {"Button", "OldButton"}) {
            const std::string xml = std::string("<") + type + " name='B'>" + c.children + "</" + type + ">";
            auto b = Make<ButtonBase>(xml);
            ASSERT_TRUE(b) << xml;
            EXPECT_EQ(b->rect, c.rect) << xml;
            EXPECT_EQ(b->width, c.rect.width) << xml;
            EXPECT_EQ(b->height, c.rect.height) << xml;
            EXPECT_EQ(b->position, Point(c.rect.x, c.rect.y)) << xml;
            EXPECT_EQ(b->captionX, c.captionX) << xml;
            EXPECT_EQ(b->captionY, c.captionY) << xml;
            EXPECT_EQ(b->quarterTurns, c.turns) << xml;
            EXPECT_EQ(b->text, c.text) << xml;
            EXPECT_TRUE(b->fixed) << xml;
        }
    }
    GUI.strings.clear();
}

TEST_F(ButtonTest, MouseEventsPostAndPlayInOrder)
{
    using Step = std::function<void(ButtonBase&)>;
    const Step move = [](ButtonBase& b) { b.MouseMove(kOpaque); };
    const Step down = [](ButtonBase& b) { b.MouseDown(kOpaque); };
    const Step up = [](ButtonBase& b) { b.MouseUp(kOpaque); };
    const Step off = [](ButtonBase& b) { b.AcceptMessage(Message("Active", 0)); };
    // The flag lives in the shared input object, so it is put back at once; left set, it would
    // make later presses right-button ones too.
    const Step right = [](ButtonBase& b) {
        input.rightButton = true;
        EXPECT_FALSE(b.MouseDown(kOpaque));
        input.rightButton = false;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> messages;
        std::vector<std::string> buttonSounds;  // Button only; OldButton plays none
    };
    // The hover sound plays once on entry. The down message and the click sound belong to the
    // first press, so a repeated press before the release adds nothing. The press message needs a
    // press and a release that are both over the button: starting or ending at kOutside loses it.
    // A disabled button still posts press, but neither down nor the click sound.
    const Case cases[] = {
        {"a click", {move, down, up}, {"Play:down", "Play:press"}, {"ButtonOnMouse", "ButtonClick"}},
        {"a second press before the release", {move, down, down, up}, {"Play:down", "Play:press"},
         {"ButtonOnMouse", "ButtonClick"}},
        {"a release without a press", {move, up}, {}, {"ButtonOnMouse"}},
        {"the right button", {move, right, up}, {}, {"ButtonOnMouse"}},
        {"a disabled button", {off, move, down, up}, {"Play:press"}, {"ButtonOnMouse"}},
        {"pressed outside, released over it",
         {[](ButtonBase& b) { b.MouseDown(kOutside); }, move, up}, {}, {"ButtonOnMouse"}},
        {"released outside",
         {move, down, [](ButtonBase& b) { b.MouseMove(kOutside); b.MouseUp(kOutside); }}, {"Play:down"},
         {"ButtonOnMouse", "ButtonClick"}},
    };
    for (const char* type : {"Button", "OldButton"}) {
        for (const Case& c : cases) {
            std::string xml = kButtonXml;
            // Button has six letters and stands at index 1. The closing tag ends in Button and one
            // more character, so its name starts seven from the end; the size is read again there,
            // as the first replacement may have lengthened the text by three.
            xml.replace(1, 6, type);
            xml.replace(xml.size() - 7, 6, type);
            auto b = Make<ButtonBase>(xml);
            ASSERT_TRUE(b);
            sounds.clear();
            for (const Step& s : c.steps)
                s(*b);
            EXPECT_EQ(TakeMessages(), c.messages) << type << ": " << c.what;
            const bool plays = std::string(type) == "Button";
            EXPECT_EQ(sounds, plays ? c.buttonSounds : std::vector<std::string>{}) << type << ": " << c.what;
        }
    }
}

// The point is in column 5 of the picture, inside the rectangle but among the ten clear columns,
// so the hit test must look at the picture and not just at the rectangle.
TEST_F(ButtonTest, TransparentPixelsOfTheImageAreNotTheButton)
{
    auto b = Make<Button>(kButtonXml);
    b->MouseMove(kTransparent);
    b->MouseDown(kTransparent);
    b->MouseUp(kTransparent);
    EXPECT_FALSE(b->mouseOver);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ButtonTest, TheFaceFollowsTheStateAndActiveWaitsForTheMouse)
{
    auto b = Make<Button>(kButtonXml);
    // The image the face is heading for: the last one queued, or the one shown when the queue is
    // empty. It lets the checks run without waiting for a fade.
    auto last = [&] { return b->Face().Queue().empty() ? b->Face().Current().texture : b->Face().Queue().back().texture; };
    EXPECT_EQ(last(), n);
    b->MouseMove(kOpaque);
    EXPECT_EQ(last(), a);
    b->Update(10);
    b->MouseDown(kOpaque);
    EXPECT_EQ(last(), p);
    b->Update(10);
    b->MouseUp(kOpaque);
    // From the pressed image through the normal one to the active one.
    ASSERT_EQ(b->Face().Queue().size(), 2u);
    EXPECT_EQ(b->Face().Queue()[0].texture, n);
    EXPECT_EQ(last(), a);
    b->Update(10);
    b->Update(10);
    EXPECT_EQ(b->Face().Current().texture, a);

    // Disabling keeps the look until the mouse moves; enabling looks at once.
    b->AcceptMessage(Message("Active", 0));
    EXPECT_TRUE(b->Face().Queue().empty());
    b->MouseMove(kOpaque);
    EXPECT_EQ(last(), d);
    input.x = kOutside.x;
    // The input's y runs against that of a Point, hence the subtraction from 600. Enabling reads
    // the pointer from input instead of waiting for a move, so the pointer must be outside before
    // the message is sent for the face to go to normal.
    input.y = 600 - kOutside.y;
    b->AcceptMessage(Message("Active", 1));
    EXPECT_TRUE(b->enabled);
    EXPECT_EQ(last(), n);
}

// The queue goes from empty to a, then a n, then a n p. Pushing a again finds it at the front, so
// all three go and a alone is queued anew.
TEST_F(ButtonTest, FaceQueueRules)
{
    ButtonFace face(n);
    face.PushState(n);
    EXPECT_TRUE(face.Queue().empty()) << "the image shown, nothing queued";
    face.PushState(a);
    face.PushState(n);
    EXPECT_EQ(face.Queue().size(), 2u) << "the shown image queued behind another fades back";
    face.PushState(p);
    face.PushState(a);
    ASSERT_EQ(face.Queue().size(), 1u) << "a queued image drops itself and what follows";
    EXPECT_EQ(face.Queue().front().texture, a);
    // Each change takes 1/7 s.
    face.Update(0.14f);
    // 0.14 s is 0.98 of a change, so the old image is still current; the next hundredth brings it
    // to 1.05 and the new image takes over.
    EXPECT_EQ(face.Current().texture, n);
    face.Update(0.01f);
    EXPECT_EQ(face.Current().texture, a);
    EXPECT_FLOAT_EQ(face.Transition(), 1.0f);
}

// Until the midpoint, 1/14 s or about 0.071 s, the old image lies below at the base alpha and the
// new one fades in above it; afterwards they trade places and the old one fades out. At 0.05 s the
// upper alpha is 127 x 0.35, cut to 44; at 0.10 s it is 127 x 0.3, cut to 38.
TEST_F(ButtonTest, TheFaceCrossFadesAndSwitchesAtTheMidpoint)
{
    struct Case {
        float dt;
        Texture* under;
        int underAlpha;
        Texture* over;
        int overAlpha;
    };
    // Alpha 0.5: the face's base alpha is 127.
    const Case cases[] = {
        {0.05f, n, 127, a, int(127 * (1 - (1 - 0.05f * 7)))},
        {0.10f, a, 127, n, int(127 * (1 - 0.10f * 7))},
    };
    for (const Case& c : cases) {
        ButtonFace face(n);
        face.alpha = 0.5f;
        face.PushState(a);
        face.Update(c.dt);
        rec->draws.clear();
        face.Draw(10, 20);
        ASSERT_EQ(rec->draws.size(), 2u);
        const Texture* expected[2] = {c.under, c.over};
        const int alphas[2] = {c.underAlpha, c.overAlpha};
        for (int i = 0; i < 2; ++i) {
            const auto& draw = rec->draws[i];
            EXPECT_EQ(draw.state.texture0, expected[i]->deviceTexture) << c.dt;
            EXPECT_EQ(int(draw.vertices[0].color >> 24), alphas[i]) << c.dt;
            float minX = 1e9f, minY = 1e9f, maxX = -1e9f;
            for (const RenderVertex& v : draw.vertices) {
                minX = std::min(minX, v.x);
                minY = std::min(minY, v.y);
                maxX = std::max(maxX, v.x);
            }
            EXPECT_FLOAT_EQ(minX, 10) << c.dt;
            EXPECT_FLOAT_EQ(minY, 20) << c.dt;
            EXPECT_FLOAT_EQ(maxX - minX, 64) << "padded width";
        }
    }
}

TEST_F(ButtonTest, OldButtonTurnsItsImageInPlace)
{
    auto b = Make<OldButton>(
        "<OldButton name='Side'><position x='100' y='500'/><state normal='#a'/><orient angle='90'/></OldButton>");
    ASSERT_TRUE(b);
    rec->draws.clear();
    b->Draw();
    ASSERT_EQ(rec->draws.size(), 1u);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const RenderVertex& v : rec->draws[0].vertices) {
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    // One turn: the padded 64 x 32 rectangle lies 32 wide and 64 high, its
    // corner lowered by padded minus picture width so the picture stays put.
    EXPECT_FLOAT_EQ(minX, 100);
    EXPECT_FLOAT_EQ(maxX - minX, 32);
    // The quad runs from y 76 to 140. The picture fills its last 40 rows, from 100 on, and the 24
    // rows before them are padding.
    EXPECT_FLOAT_EQ(minY, 100 + 40 - 64);
    EXPECT_FLOAT_EQ(maxY - minY, 64);
}

TEST_F(ButtonTest, MissingPicturesAreLoggedAndTheButtonStillWorks)
{
    auto b = Make<Button>("<Button name='Broken'><state normal='#gone' active='#a'/><text>Go</text></Button>");
    ASSERT_TRUE(b);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Broken"), std::string::npos);
    EXPECT_NE(log.find("state/normal"), std::string::npos);
    EXPECT_NE(log.find("font/normal"), std::string::npos) << "no font was loaded";
    EXPECT_EQ(b->normalTexture, nullptr);
    // Drawn without the picture; nothing there to press.
    rec->draws.clear();
    // Drawing, mouse events and updates all run with a null normal picture here, so each of those
    // paths has to cope with it.
    b->Draw();
    b->MouseMove(Point(5, 595));
    b->MouseDown(Point(5, 595));
    b->MouseUp(Point(5, 595));
    b->Update(1);
    b->Draw();
    EXPECT_TRUE(TakeMessages().empty());

    auto file = Make<OldButton>("<OldButton name='Loose'><state normal='no\\such.png'/><text>x</text></OldButton>");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->normalTexture, nullptr);
    EXPECT_NE(ReadLog().find("Loose"), std::string::npos);
    file->Draw();
}

}  // namespace
