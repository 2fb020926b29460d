// Formatted text: the paragraph tags, word wrapping, the XML definitions and
// re-layout when a text variable changes.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "FontTestSupport.h"
#include "foundation/FormattedText.h"

namespace {

// One expected word of a parsed paragraph. It is compared through its printed form, so a failing
// case shows readable words and not raw structs.
struct WordSpec {
    std::string text;
    std::string font;  // empty: no font of its own
    bool hasColour;
    Color colour;
    bool isCode;
};

WordSpec Plain(const std::string& text) { return {text, "", false, Color(), false}; }
WordSpec Code(const std::string& name) { return {name, "", false, Color(), true}; }
WordSpec Span(const std::string& text, const std::string& font, bool hasColour, Color colour)
{
    return {text, font, hasColour, colour, false};
}

// Prints the font and the colour only when their flags are set and "-" otherwise, so values left
// in an unused field cannot fail a comparison. Code("PlayerName") gives "[PlayerName|-|-|code]".
std::string Describe(const FormattedTextWord& w)
{
    return "[" + w.text + "|" + (w.hasFont ? w.fontName : "-") + "|" +
           (w.hasColour ? std::to_string(w.colour.r) + "," + std::to_string(w.colour.g) + "," +
                              std::to_string(w.colour.b) + "," + std::to_string(w.colour.a)
                        : "-") +
           (w.isCode ? "|code" : "") + "]";
}

// Builds a real word and prints it with the overload above, so expected and parsed words share one
// format. The font flag comes from the name being non-empty, so a spec cannot ask for a font with
// an empty name.
std::string Describe(const WordSpec& w)
{
    FormattedTextWord word;
    word.text = w.text;
    word.hasFont = !w.font.empty();
    word.fontName = w.font;
    word.hasColour = w.hasColour;
    word.colour = w.colour;
    word.isCode = w.isCode;
    return Describe(word);
}

// Parses a definition written as XML text.
FormattedText LoadText(const std::string& xml, const std::string& widthAttribute = "",
                       const std::string& fontAttribute = "")
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    FormattedText text;
    // The definitions are children of the root element, so each test wraps them in an outer
    // element. The document dies when this function returns, so the text must not point into it.
    text.Load(doc.RootElement(), widthAttribute, fontAttribute);
    return text;
}

// Rebuilds each line from its laid-out words, so the result also shows where blanks were put back
// or dropped.
std::vector<std::string> LineTexts(const FormattedText& text)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < text.lines.size(); ++i)
        lines.push_back(text.BuildLineText(int(i)));
    return lines;
}

class FormattedTextLayout : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Widths are measured while a text loads, so
    // the font has to be registered by then.
    static void SetUpTestSuite() { AddWideFont("Wide", 12); }
};

}  // namespace

TEST(FormattedTextParsing, TagsBecomeWords)
{
    const Color highlight(255, 200, 30, 255);
    struct Case {
        std::string paragraph;
        std::vector<WordSpec> words;
    };
    // Outside a span, blanks separate words and runs of them vanish; inside a span the text stays
    // one word, as in "Blue Gem". A blank before punctuation stays in that word, which lets the
    // layout keep it on the same line.
    const std::vector<Case> cases = {
        {"Hello , world", {Plain("Hello"), Plain(" ,"), Plain("world")}},
        {"l' amour", {Plain("l'"), Plain("amour")}},
        {"  lots   of  blanks ", {Plain("lots"), Plain("of"), Plain("blanks")}},
        {"{A}Blue Gem{/A}", {Span("Blue Gem", "", true, highlight)}},
        {"ab{A}x{/A}cd", {Plain("ab"), Span("x", "", true, highlight), Plain("cd")}},
        {"{word font=\"Title\" color=\"255,0,0,255\"}Big{word}", {Span("Big", "Title", true, Color(255, 0, 0, 255))}},
        {"{word color=\"1,2,3,4\"}q r{word} tail", {Span("q r", "", true, Color(1, 2, 3, 4)), Plain("tail")}},
        {"Hi #PlayerName#!", {Plain("Hi"), Code("PlayerName"), Plain("!")}},
        {"{A}#Gem#{/A}", {{"Gem", "", true, highlight, true}}},
        // A setting we do not know is passed over.
        {"{word size=\"3\" font=\"T\"}a b{word}", {Span("a b", "T", false, Color())}},
        // A span still open at the end keeps its settings.
        {"{word font=\"T\"}open", {Span("open", "T", false, Color())}},
        // A span without its closing brace ends the paragraph.
        {"x {word font=\"T\"", {Plain("x")}},
    };
    for (const Case& c : cases) {
        // The line's own font and colour do not show in its words: a word without settings prints
        // "-" for both.
        FormattedTextLine line(c.paragraph, "Base", 1.0f, 1.0f, Color(), false);
        std::string got, want;
        for (const FormattedTextWord& w : line.words)
            got += Describe(w);
        for (const WordSpec& w : c.words)
            want += Describe(w);
        // All words are joined before comparing, so a wrong count, order or setting fails in this
        // one check.
        EXPECT_EQ(got, want) << c.paragraph;
    }
}

TEST_F(FormattedTextLayout, WrapsToTheWidthKeepingPunctuationWithItsWord)
{
    // At width 80, "aaaa" and "bbbb" already reach 40 + 40 = 80, so "bbbb" wraps; "bbbb , cc" then
    // takes 40 + 5 + 4 + 5 + 20 = 74 and stays together. At 131 the whole first text, 130 wide,
    // fits on one line.
    struct Case {
        std::string text;
        int maxWidth;
        std::vector<std::string> lines;
    };
    // Letters are 10 wide, a blank 5, punctuation 4.
    const std::vector<Case> cases = {
        // 60 + 30 < 100, then 95 + 30 >= 100.
        {"aaaaaa bbb ccc", 100, {"aaaaaa bbb", "ccc"}},
        {"aaaaaa bbb ccc", 131, {"aaaaaa bbb ccc"}},
        // A word wider than the line still gets a line of its own.
        {"aaaaaaaaaaaa bb", 100, {"aaaaaaaaaaaa", "bb"}},
        // " ," rides with the word before it, also onto the next line.
        {"aaaa bbbb , cc", 100, {"aaaa bbbb ,", "cc"}},
        {"aaaa bbbb , cc", 80, {"aaaa", "bbbb , cc"}},
        {"l' amour", 500, {"l'amour"}},
    };
    for (const Case& c : cases) {
        // The case text goes into a quoted attribute unescaped, so a case must not contain a
        // double quote, "&" or "<".
        const FormattedText text = LoadText("<t><formatedText font=\"Wide\" formateWidth=\"" +
                                            std::to_string(c.maxWidth) + "\" text=\"" + c.text + "\"/></t>");
        EXPECT_EQ(LineTexts(text), c.lines) << c.text << " in " << c.maxWidth;
    }
}

TEST_F(FormattedTextLayout, SizeIsTheWidestLineAndTheSumOfHeightsScaled)
{
    // Widths before scaling: 95 and 30; heights 12 x 1.5.
    const FormattedText text = LoadText(
        "<t><formatedText font=\"Wide\" formateWidth=\"100\" scale=\"0.5\" height=\"1.5\" text=\"aaaaaa bbb ccc\"/>"
        "<string font=\"Wide\">dd</string></t>");
    // The first paragraph wraps into two lines and the string adds the third. A failure stops
    // here, before the lines are indexed.
    ASSERT_EQ(text.lines.size(), 3u);
    // A line keeps its width unscaled, 60 + 5 + 30, while its height already includes the height
    // factor. The scale enters only in the totals below.
    EXPECT_EQ(text.lines[0].width, 95);
    EXPECT_EQ(text.lines[0].height, 18);
    EXPECT_EQ(text.width, 47);                // max(trunc(95 x 0.5), 20)
    EXPECT_EQ(text.getHeight(), 9 + 9 + 12);  // 18 x 0.5 twice, then 12
}

TEST_F(FormattedTextLayout, DefinitionsInBothForms)
{
    // Single text: paragraphs split at line feeds, empty ones dropped.
    FormattedText single = LoadText(
        "<t height=\"2\"><text text=\"one&#10;&#10;two\" font=\"X\" big=\"Wide\" color=\"1 2 3\" scale=\"0.5\" "
        "height=\"1.5\"/></t>",
        "", "big");
    ASSERT_EQ(single.paragraphs.size(), 2u);
    for (const FormattedTextLine& p : single.paragraphs) {
        // The attribute named by the caller, "big", wins over the plain font attribute "X".
        EXPECT_EQ(p.fontName, "Wide");
        EXPECT_EQ(p.colour, Color(1, 2, 3, 255));
        EXPECT_EQ(p.scale, 0.5f);
        // The root's height and the element's are multiplied: 2 x 1.5.
        EXPECT_EQ(p.heightFactor, 3.0f);
        EXPECT_FALSE(p.wrap);
    }
    EXPECT_EQ(single.BuildLineText(1), "two");

    // List form: defaults, the caller's width and font, other elements ignored.
    LogCapture log("formatted-text.htm");
    // Loaded after the log is redirected, so that the report about the last element lands in the
    // captured file.
    FormattedText list = LoadText(
        "<t><formatedText text=\"a\" formateWidth=\"50\" w=\"70\"/>"
        "<formatedText text=\"b\" formateWidth=\"50\" font=\"F\" f=\"Wide\"/>"
        "<note text=\"ignored\"/>"
        "<string color=\"0 255 0\">c  d</string>"
        "<formatedText formateWidth=\"50\"/></t>",
        "w", "f");
    ASSERT_EQ(list.paragraphs.size(), 3u);
    EXPECT_EQ(list.paragraphs[0].fontName, "Interface18");
    EXPECT_TRUE(list.paragraphs[0].wrap);
    // "w" replaces formateWidth here; the second paragraph has no "w" and keeps its 50.
    EXPECT_EQ(list.paragraphs[0].maxWidth, 70);
    EXPECT_EQ(list.paragraphs[1].fontName, "Wide");
    EXPECT_EQ(list.paragraphs[1].maxWidth, 50);
    EXPECT_EQ(list.paragraphs[2].fontName, "text");
    EXPECT_FALSE(list.paragraphs[2].wrap);
    EXPECT_EQ(list.paragraphs[2].colour, Color(0, 255, 0, 255));
    EXPECT_EQ(list.BuildLineText(2), "c d");
    // The paragraph without its text is left out and reported.
    EXPECT_EQ(log.Count("formatedText"), 1);
}

TEST_F(FormattedTextLayout, CodesFollowTheirTextVariable)
{
    // Has to be in place before the text loads, because loading already fills in the codes, and
    // must stay alive for the later Layout call.
    ScopedTextVariables vars({{"PlayerName", "Anna"}});
    // "#Nobody#" has no value: it adds neither text nor a second blank before "bye".
    FormattedText greeting = LoadText("<t><string font=\"Wide\">Hi #PlayerName#, #Nobody#bye</string></t>");
    EXPECT_EQ(LineTexts(greeting), std::vector<std::string>{"Hi Anna, bye"});

    vars.Values()["PlayerName"] = "Bob  Smith";
    // The value is split into words again, so its double blank collapses and "Smith" becomes word
    // 2, after "Hi" and "Bob".
    greeting.Layout(false);
    EXPECT_EQ(LineTexts(greeting), std::vector<std::string>{"Hi Bob Smith, bye"});
    // Words of the variable take the code's colour and font.
    EXPECT_EQ(greeting.lines[0].words[2].text, "Smith");
    EXPECT_EQ(greeting.lines[0].words[2].fontName, "Wide");

    // A text without codes is not laid out again.
    FormattedText plain = LoadText("<t><string font=\"Wide\">Hi there</string></t>");
    // A width no layout would give this text, used as a marker: it survives if the lines are left
    // alone and is replaced by 20 + 5 + 50 = 75 once they are rebuilt.
    plain.lines[0].width = 999;
    plain.Layout(false);
    EXPECT_EQ(plain.lines[0].width, 999);
    plain.Layout(true);
    EXPECT_EQ(plain.lines[0].width, 75);
}

TEST_F(FormattedTextLayout, SetColorRecoloursLinesButNotColouredWords)
{
    FormattedText text = LoadText("<t><string font=\"Wide\">a {A}b{/A}</string></t>");
    // Takes effect on the lines already laid out, with no Layout call in between.
    text.SetColor(Color(9, 9, 9, 9));
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_EQ(text.lines[0].colour, Color(9, 9, 9, 9));
    EXPECT_EQ(text.lines[0].words[1].colour, Color(255, 200, 30, 255));
    EXPECT_EQ(text.GetLineFont(0), "Wide");

    // The copy has to carry the laid-out lines and their words, since BuildLineText reads them
    // without a new layout.
    FormattedText copy = text;
    EXPECT_EQ(copy.BuildLineText(0), text.BuildLineText(0));
}
