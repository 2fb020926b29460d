/*
 * Checks a text label and a one-line edit box built from XML snippets: how child elements and
 * messages set their state, and what they then draw. The fixture puts one string, one formatted
 * text and a test font into the shared GUI and render device, and takes them out again afterwards.
 * Most tests walk a table of steps, comparing public fields after each one. Drawing is checked
 * through the recorded draw calls, with vertex colours as ARGB and positions read from the world
 * matrix.
 */
#include "InputTestSupport.h"

#include <cmath>

#include "engine/GUIManager.h"
#include "foundation/BitmapFont.h"
#include "widgets/Text.h"

namespace {

// Seeds the global tables that "#greeting" and "@rules" refer to. Those tables outlive a single
// test, so whatever SetUp adds TearDown has to remove.
class TextTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        GUI.strings["greeting"] = "Hello";
        // An empty formatted text is enough here: most checks ask whether the "rules" entry is
        // found, not what it holds.
        GUI.formattedTexts["rules"] = FormattedText();
        // "Tiny" holds the letter A and the caret "|".
        font_ = std::make_unique<BitmapFont>("Tiny", false, 1.0f);
        renderDevice.AddFont(*font_);
        // Clears what setup itself recorded, so a test can count draws from zero.
        rec->ClearLog();
    }
    void TearDown() override
    {
        GUI.strings.erase("greeting");
        GUI.formattedTexts.erase("rules");
        // The device was handed a reference to a font that the fixture owns, so it releases its
        // fonts before the object is destroyed.
        renderDevice.ReleaseFonts();
        font_.reset();
        InputTest::TearDown();
    }

    std::unique_ptr<BitmapFont> font_;
};

}  // namespace

TEST_F(TextTest, TextElementChildrenInDocumentOrder)
{
    // One set of child elements and the state expected from it. A case that leaves a field
    // unmentioned expects the default: empty text, alignment 0, font "ButtonActive" at scale 1.
    struct Case {
        const char* children;
        const char* text;
        bool formatted;
        int align;
        const char* font;
        float scale;
    };
    // "#" looks a plain string up and gives an empty text when the key is missing; "@" refers to a
    // formatted text. The two are kept apart, so "@rules" followed by "later" ends with both. An
    // empty text element does not wipe an earlier one, while a later align replaces an earlier
    // one: Right then Left ends at 0.
    const Case cases[] = {
        {"<text>Plain words</text>", "Plain words", false, 0, "ButtonActive", 1.0f},
        {"<text>#greeting</text>", "Hello", false, 0, "ButtonActive", 1.0f},
        {"<text>#missing</text>", "", false, 0, "ButtonActive", 1.0f},
        {"<text>@rules</text>", "", true, 0, "ButtonActive", 1.0f},
        {"<text>@nothing</text>", "", false, 0, "ButtonActive", 1.0f},
        {"<text>@rules</text><text>later</text>", "later", true, 0, "ButtonActive", 1.0f},
        {"<text>kept</text><text></text>", "kept", false, 0, "ButtonActive", 1.0f},
        {"<align>Center</align>", "", false, 2, "ButtonActive", 1.0f},
        {"<align>Right</align><align>middle</align>", "", false, 1, "ButtonActive", 1.0f},
        {"<align>Right</align><align>Left</align>", "", false, 0, "ButtonActive", 1.0f},
        {"<font scale='1.5'/>", "", false, 0, "ButtonActive", 1.5f},
        {"<font name='Tiny'/><font scale='0.5'/>", "", false, 0, "Tiny", 0.5f},
        {"<other>x</other>", "", false, 0, "ButtonActive", 1.0f},
    };
    for (const Case& c : cases) {
        auto t = Make<Text>(std::string("<Text name='t'>") + c.children + "</Text>");
        EXPECT_EQ(t->text, c.text) << c.children;
        // Formatted() yields a null pointer while the text is plain.
        EXPECT_EQ(t->Formatted() != nullptr, c.formatted) << c.children;
        EXPECT_EQ(t->alignment, c.align) << c.children;
        EXPECT_EQ(t->fontName, c.font) << c.children;
        EXPECT_FLOAT_EQ(t->fontScale, c.scale) << c.children;
    }

    auto placed = Make<Text>("<Text name='t' freeze='1'><position x='30' y='100'/></Text>");
    // The file counts y from the top and the widget from the bottom of a 600 pixel high screen:
    // 600 - 100 = 500.
    EXPECT_EQ(placed->position, Point(30, 500));
    EXPECT_EQ(placed->relativePosition, Point(30, 500));
    EXPECT_TRUE(placed->fixed);
    EXPECT_FALSE(Make<Text>("<Text name='t'/>")->fixed);
    // A text never takes a press: whatever lies under it does.
    EXPECT_FALSE(placed->MouseDown(Point(30, 500)));
    EXPECT_FALSE(placed->dragging);
}

TEST_F(TextTest, TextMessagesSwitchBetweenPlainAndFormatted)
{
    auto t = Make<Text>("<Text name='t'><text>start</text></Text>");
    struct Step {
        const char* message;
        const char* data;
        const char* text;
        bool formatted;
    };
    // The steps share one widget, so each starts from the state the last one left. SetText changes
    // the formatted reference and keeps the plain text, which is why "start" and "words" survive
    // it. SetString replaces the plain text and drops the reference, and an unknown SetText key
    // drops it too.
    const Step steps[] = {
        {"SetText", "rules", "start", true},
        {"SetString", "words", "words", false},
        {"SetText", "rules", "words", true},
        {"SetText", "unknown", "words", false},
        {"SetString", "#greeting", "Hello", false},
        {"SetString", "#unknown", "", false},
        {"Other", "x", "", false},
    };
    for (const Step& s : steps) {
        t->AcceptMessage(Message(s.message, s.data));
        EXPECT_EQ(t->text, s.text) << s.message << " " << s.data;
        EXPECT_EQ(t->Formatted() != nullptr, s.formatted) << s.message << " " << s.data;
    }
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(t->QueryState(Message("Text")).name, "");

    // The table entry going away leaves the text plain, never a stale reference.
    t->AcceptMessage(Message("SetText", "rules"));
    // The widget has to notice the erased entry by itself, since no message tells it. The Draw
    // that follows must cope with the missing entry as well.
    GUI.formattedTexts.erase("rules");
    EXPECT_EQ(t->Formatted(), nullptr);
    t->Draw();
}

TEST_F(TextTest, TextDrawsInItsColourAlignedAndReportsAMissingFont)
{
    auto t = Make<Text>(
        "<Text name='caption'><position x='100' y='400'/><text>AA</text><font name='Tiny'/>"
        "<align>Right</align></Text>");
    t->setColor(Color(255, 0, 0, 128));
    t->Draw();
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& draw = rec->draws[0];
    // Color takes red, green, blue, alpha, while a vertex holds ARGB: alpha 128 becomes the
    // leading 0x80.
    EXPECT_EQ(draw.vertices[0].color, 0x80FF0000u);
    // Right-aligned: the text ends at x.
    EXPECT_GT(renderDevice.TextWidth(), 10);
    // The matrix's last row holds the translation. The line starts one text width left of x 100,
    // and y is 600 - 400 = 200.
    EXPECT_FLOAT_EQ(draw.state.world.m[3][0], 100.0f - renderDevice.TextWidth());
    EXPECT_FLOAT_EQ(draw.state.world.m[3][1], 200.0f);
    // Drawing must hand the device colour back as opaque white, or the next widget would be
    // tinted.
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);

    // A formatted text is drawn instead, every line in the widget colour.
    TiXmlDocument definition;
    definition.Parse("<t><formatedText font='Tiny' formateWidth='100' text='A'/></t>");
    GUI.formattedTexts["rules"].Load(definition.RootElement());
    auto formatted = Make<Text>("<Text name='f'><position x='100' y='400'/><text>@rules</text></Text>");
    formatted->setColor(Color(0, 255, 0, 255));
    rec->ClearLog();
    formatted->Draw();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].vertices[0].color, 0xFF00FF00u);
    EXPECT_LT(rec->draws[0].state.world.m[3][0], 100.0f) << "centred on x";
    EXPECT_LT(rec->draws[0].state.world.m[3][1], 200.0f) << "below y";
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);

    auto missing = Make<Text>("<Text name='lost'><text>A</text><font name='NoFont'/></Text>");
    missing->Draw();
    missing->Draw();
    const std::string log = LogText();
    const size_t first = log.find("lost");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("NoFont"), std::string::npos);
    // The second search starts just past the first hit, so it finds the name again if the second
    // Draw also reported it.
    EXPECT_EQ(log.find("lost", first + 1), std::string::npos) << "reported once, not every frame";
}

TEST_F(TextTest, EditBoxTakesLettersAndDigitsAndPostsOk)
{
    auto box = Make<EditBox>("<EditBox name='player' limit='3'><position x='10' y='20'/></EditBox>");
    EXPECT_TRUE(box->fixed);
    EXPECT_EQ(box->position, Point(10, 580));
    // A typed code, the whole text expected after it, and the messages posted by it, written as
    // name|data|number. The steps share one box, so the text builds up.
    struct Step {
        int code;
        const char* text;
        std::vector<std::string> posted;
    };
    // Typed characters arrive as Windows-1251 codes.
    const Step steps[] = {
        {8, "", {}},             // nothing to erase
        {13, "", {"Ok|press|0"}},  // an empty box still posts
        {'A', "A", {}},
        {'z', "Az", {}},
        {'7', "Az7", {}},
        {'B', "Az7", {}},        // at the limit
        {8, "Az", {}},
        {' ', "Az", {}},
        {'-', "Az", {}},
        {'_', "Az", {}},
        {'.', "Az", {}},
        {'/', "Az", {}},
        {'\\', "Az", {}},
        {185, "Az", {}},         // the numero sign
        {171, "Az", {}},         // a guillemet
        {160, "Az", {}},         // a no-break space
        {127, "Az", {}},
        {-37, "Az", {}},         // the Left arrow's key-down
        {-200, "Az", {}},
        {456, "Az", {}},
        {'@', "Az", {}},
        {'[', "Az", {}},
        {200, "AzИ", {}},        // Russian letters
        {8, "Az", {}},
        {192, "AzА", {}},
        {8, "Az", {}},
        {223, "AzЯ", {}},
        {8, "Az", {}},
        {224, "Azа", {}},
        {8, "Az", {}},
        {255, "Azя", {}},
        {8, "Az", {}},
        {168, "AzЁ", {}},
        {8, "Az", {}},
        {184, "Azё", {}},
        {8, "Az", {}},
        {'0', "Az0", {}},
        {13, "Az0", {"Ok|press|0"}},
    };
    // Codes are not cut to their low byte: 456 is 256 + 200 and -37 has the low byte 219, both of
    // which would otherwise be Russian letters. The letters 168 and 184 lie outside the 192 to 255
    // run, so they need their own steps. One backspace removes a whole Russian letter.
    for (const Step& s : steps) {
        // Lets time pass before each key, so that the zero timer below shows a reset by the key
        // press, including keys that are refused.
        box->Update(0.5f);
        box->AcceptMessage(Message("KeyPress", std::to_string(s.code)));
        EXPECT_EQ(box->entered, s.text) << s.code;
        EXPECT_EQ(box->caretTimer, 0.0f) << s.code;
        EXPECT_EQ(TakeMessages(), s.posted) << s.code;
    }
    // The answer carries the box's own name and its text; an unknown query gets an empty message.
    const Message answer = box->QueryState(Message("Text"));
    EXPECT_EQ(answer.name, "player");
    EXPECT_EQ(answer.data, "Az0");
    EXPECT_EQ(box->QueryState(Message("Other")).name, "");

    box->AcceptMessage(Message("Clear"));
    EXPECT_EQ(box->entered, "");
    box->AcceptMessage(Message("KeyPress", "65"));
    EXPECT_EQ(box->entered, "A");
    // Without a limit attribute the box holds 20 characters.
    EXPECT_EQ(Make<EditBox>("<EditBox name='e'/>")->limit, 20);
}

TEST_F(TextTest, EditBoxCaretPulsesAfterTheText)
{
    auto box = Make<EditBox>("<EditBox name='e'><position x='10' y='500'/><font name='Tiny'/></EditBox>");
    box->setColor(Color(0, 0, 255, 255));
    box->AcceptMessage(Message("KeyPress", "65"));
    // Right after a key press the caret is transparent.
    box->Draw();
    // The text is drawn first and the caret second, so draws[1] is the caret throughout this test.
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[0].vertices[0].color, 0xFF0000FFu);
    // White with alpha 0: the caret is still drawn, just invisible, so the number of draws stays
    // at two.
    EXPECT_EQ(rec->draws[1].vertices[0].color, 0x00FFFFFFu);
    // Opaque white pi/8 seconds later, right after the text.
    rec->ClearLog();
    box->Update(float(M_PI / 8));
    box->Draw();
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[1].vertices[0].color, 0xFFFFFFFFu);
    // The caret starts where the text ends: the box's x of 10 plus the width of "A". The check
    // below that this width is above 0 keeps the comparison from passing with the caret at the
    // text's start.
    EXPECT_FLOAT_EQ(rec->draws[1].state.world.m[3][0], 10.0f + renderDevice.GetTextWidth("A", "Tiny"));
    EXPECT_GT(renderDevice.GetTextWidth("A", "Tiny"), 0);
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
}
