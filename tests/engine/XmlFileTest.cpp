// Loading XML files: missing, empty and malformed files are reported (or
// not) as the player should see them; line ends and long lines do not matter.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/XmlFile.h"
#include "foundation/Log.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"

namespace {

namespace fs = std::filesystem;

struct Box {
    std::string caption, text;
};

class XmlFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test programs running at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("quarvel-xml-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The hook captures this fixture, so TearDown must remove it before the fixture is
        // destroyed. While it is set, the boxes are collected for the tests to compare.
        platform::SetMessageBoxHook([this](const std::string& c, const std::string& t) {
            boxes.push_back({c, t});
        });
        gameLog.WriteLogHeader((dir / "log.htm").string(), true);
    }
    void TearDown() override
    {
        gameLog.WriteLogHeader("", false);
        platform::SetMessageBoxHook(nullptr);
        fs::remove_all(dir);
    }
    // Returns the whole log as it stands. Tests note its size before a load and look only at what
    // comes after, so entries from earlier cases cannot match.
    std::string LogText() const
    {
        std::ifstream in(dir / "log.htm", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The stream is a temporary, closed at the end of its statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps line ends as given, and an earlier file of
    // the same name is replaced.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    static std::string Print(const TiXmlDocument& doc)
    {
        TiXmlPrinter printer;
        doc.Accept(&printer);
        return printer.Str();
    }

    fs::path dir;
    std::vector<Box> boxes;
};

struct LoadCase {
    std::string file;
    std::string bytes;
    bool loads;
    std::string caption;  // "" when no box is expected
};

const std::string kBody = "<Layers>\n  <Layer name=\"Main\">\n    <Script>MainHandler</Script>\n  </Layer>\n</Layers>\n";

TEST_F(XmlFile, ReportsWhatThePlayerMustSee)
{
    // An empty file and one of mere white space both fail to load, but only the second brings up a
    // box.
    const std::vector<LoadCase> cases = {
        {"good.xml", kBody, true, ""},
        {"empty.xml", "", false, ""},  // no box, only a log line
        {"blank.xml", "   \n\n", false, "XML"},
        {"malformed.xml", "<Layers><Layer name=\"x\"></Layers>", false, "XML"},
        {"unterminated.xml", "<a b=\"1\"><c/>", false, "XML"},
        {"text.xml", "hello", false, "XML"},
    };
    for (const LoadCase& c : cases) {
        boxes.clear();
        std::string path = Write(c.file, c.bytes);
        TiXmlDocument doc;
        EXPECT_EQ(LoadXmlFile(doc, path), c.loads) << c.file;
        // The document carries the path as its value even when loading fails.
        EXPECT_EQ(doc.Value(), path) << c.file;
        if (c.caption.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.file;
        } else {
            // This must be an ASSERT: with no box recorded, reading boxes[0] below would be out of
            // range.
            ASSERT_EQ(boxes.size(), 1u) << c.file;
            EXPECT_EQ(boxes[0].caption, c.caption);
            EXPECT_EQ(boxes[0].text, path + ": Ошибка при разборе XML-файла");
        }
    }
}

TEST_F(XmlFile, MissingFileGivesTheNotFoundBoxAndEmptiesTheDocument)
{
    TiXmlDocument doc;
    // The document is filled first, so that the null root at the end proves the failed load
    // emptied it.
    ASSERT_TRUE(LoadXmlFile(doc, Write("good.xml", kBody)));
    const std::string missing = (dir / "nowhere.xml").string();
    EXPECT_FALSE(LoadXmlFile(doc, missing));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Файл не найден");
    EXPECT_EQ(boxes[0].text, "Файл " + missing + " не найден!");
    EXPECT_EQ(doc.RootElement(), nullptr);  // nothing left of the earlier file
}

TEST_F(XmlFile, GamePathsWithBackslashesAreFound)
{
    Write("Game.xml", kBody);
    TiXmlDocument doc;
    // The path differs from the file on disk in two ways, the backslash as separator and the case
    // of the name, and loading must cope with both.
    const std::string gamePath = dir.string() + "\\game.XML";
    EXPECT_TRUE(LoadXmlFile(doc, gamePath));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(XmlFile, CrLfParsesLikeLf)
{
    std::string crlf;
    for (char ch : kBody) {
        if (ch == '\n')
            crlf += '\r';
        crlf += ch;
    }
    TiXmlDocument lfDoc, crlfDoc;
    ASSERT_TRUE(LoadXmlFile(lfDoc, Write("lf.xml", kBody)));
    ASSERT_TRUE(LoadXmlFile(crlfDoc, Write("crlf.xml", crlf)));
    // The printed trees are compared, so a carriage return left over in any text or attribute
    // would show as a difference.
    EXPECT_EQ(Print(crlfDoc), Print(lfDoc));
    EXPECT_STREQ(crlfDoc.RootElement()->FirstChildElement("Layer")->FirstChildElement("Script")->GetText(),
                 "MainHandler");
}

TEST_F(XmlFile, LongLinesAreReadWhole)
{
    for (size_t length : {2046u, 2047u, 2048u, 5000u}) {
        std::string value(length, 'v');
        // The differing last letter marks the end of the value, so a line that was cut or joined
        // wrongly there cannot go unnoticed.
        value.back() = 'E';
        TiXmlDocument doc;
        ASSERT_TRUE(LoadXmlFile(doc, Write("long.xml", "<r a=\"" + value + "\"/>\r\n"))) << length;
        EXPECT_EQ(*doc.RootElement()->Attribute(std::string("a")), value) << length;
    }
}

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct DepthCase {
    const char* name;
    std::string bytes;
    bool loads;
};

TEST_F(XmlFile, FilesNestedTooDeeplyAreRefusedBeforeTheParserSeesThem)
{
    // Only open elements count as levels. The 5000 siblings never go deeper than three (r, a, b),
    // and tags inside a comment, CDATA or a quoted value add nothing. In the case with attributes,
    // the quoted ">" and "/>" must not end the tag or close the element, so 300 levels remain and
    // the file is refused.
    const std::vector<DepthCase> cases = {
        {"at the limit", Repeat("<a>", 256) + Repeat("</a>", 256), true},
        {"one past it", Repeat("<a>", 257) + Repeat("</a>", 257), false},
        {"deep and unclosed", Repeat("<a>", 200000), false},
        {"deep with attributes", Repeat("<a b='>' c=\"/>\">", 300), false},
        {"siblings are not depth", "<r>" + Repeat("<a><b/></a>", 5000) + "</r>", true},
        {"nesting in a comment", "<r><!--" + Repeat("<a>", 300) + "--></r>", true},
        {"nesting in CDATA", "<r><![CDATA[" + Repeat("<a>", 300) + "]]></r>", true},
        {"nesting in a quoted value", "<r v=\"" + Repeat("<a>", 300) + "\"/>", true},
    };
    for (const DepthCase& c : cases) {
        boxes.clear();
        // The log grows from case to case, so the search below starts where this case's entries
        // begin.
        const size_t logBefore = LogText().size();
        const std::string path = Write("deep.xml", c.bytes);
        TiXmlDocument doc;
        EXPECT_EQ(LoadXmlFile(doc, path), c.loads) << c.name;
        if (c.loads)
            continue;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].caption, "XML") << c.name;
        EXPECT_NE(LogText().find("nest deeper than 256 levels", logBefore), std::string::npos) << c.name;
    }
}

// Bounds met before the parser runs, each at the bound and just past it:
// the parser looks every attribute up among the ones before it, so 200,000
// attributes on one element took minutes; a data file larger than 8 MB is
// refused unread. Every refusal names the file in the log.
TEST_F(XmlFile, AttributeCountAndSizeAreBoundedAndTheRefusalNamesTheFile)
{
    std::string attributes256, attributes257, unquoted257;
    for (int i = 0; i < 257; ++i) {
        const std::string attribute = " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        // The shorter list stops at a255 and the longer one goes on to a256, so the two differ by
        // just the attribute that passes the bound.
        if (i < 256)
            attributes256 += attribute;
        attributes257 += attribute;
        unquoted257 += " a" + std::to_string(i) + "=" + std::to_string(i);
    }
    std::string huge;
    for (int i = 0; i < 200000; ++i)
        huge += " a" + std::to_string(i) + "='1'";
    // 8 MB is 8388608 bytes. The tags take 3 + 4 = 7 of them, so this body meets the bound
    // exactly, and one more space gives the 8388609 named in the log.
    const std::string sizeLimitBody = "<r>" + std::string((8u << 20) - 7, ' ') + "</r>";
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
        std::string logged;  // "" when the file loads
    } cases[] = {
        {"256 attributes", "<r" + attributes256 + "/>", true, ""},
        {"257 attributes", "<r" + attributes257 + "/>", false, "an element has more than 256 attributes; not parsed"},
        {"257 without quotes", "<r" + unquoted257 + "/>", false, "an element has more than 256 attributes"},
        {"257 on a child", "<r><c" + attributes257 + "></c></r>", false, "an element has more than 256 attributes"},
        {"200,000 attributes", "<r" + huge + "/>", false, "an element has more than 256 attributes"},
        {"many attributes over many elements", "<r>" + Repeat("<c" + attributes256 + "/>", 20) + "</r>", true, ""},
        {"8 MB", sizeLimitBody, true, ""},
        {"8 MB and one byte", sizeLimitBody + " ", false, "is not read: 8388609 bytes, larger than 8 MB"},
        {"empty", "", false, "the file is empty; nothing is taken from it"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        const size_t logBefore = LogText().size();
        const std::string path = Write("bounded.xml", c.bytes);
        TiXmlDocument doc;
        EXPECT_EQ(LoadXmlFile(doc, path), c.loads) << c.name;
        const std::string logged = LogText().substr(logBefore);
        if (c.loads) {
            // A load that succeeds must add nothing to the log.
            EXPECT_EQ(logged, "") << c.name;
            continue;
        }
        EXPECT_NE(logged.find(path), std::string::npos) << c.name << ": " << logged;
        EXPECT_NE(logged.find(c.logged), std::string::npos) << c.name << ": " << logged;
        // The searched words mean "not found". A refused file does exist, so its log entry must
        // not send the reader looking for a missing one.
        EXPECT_EQ(logged.find("не найден"), std::string::npos) << c.name << ": a file that is there was not missing";
    }
    std::string player = "<r" + attributes256 + "/>";
    // Padded with spaces to 100 bytes past 8 MB, this text would be refused under the default
    // bound. The last argument of LoadXmlFile replaces that bound.
    player.resize((8u << 20) + 100, ' ');
    TiXmlDocument doc;
    EXPECT_TRUE(LoadXmlFile(doc, Write("GameInfo.xml", player), TIXML_DEFAULT_ENCODING, platform::kMaxReadBytes))
        << "the player file has a bound of its own";
}

TEST_F(XmlFile, AFifoInAFilesPlaceIsRefusedAtOnceAndLogged)
{
    const std::string path = (dir / "Texts.xml").string();
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. The loader has to see that it is no regular file before such an open, or the test
    // would hang.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    TiXmlDocument doc;
    EXPECT_FALSE(LoadXmlFile(doc, path));
    EXPECT_NE(LogText().find("File " + path + " is not read: not a regular file"), std::string::npos) << LogText();
}

// Texts that would nest deeply if the parser read them differently from
// the count: broken UTF-8 swallowing markup, numeric entities reaching past
// markup to a later ";", a declaration whose values hold ">". Whatever the
// parser makes of them, it never goes past the limit.
TEST_F(XmlFile, NestingCannotHideFromTheCount)
{
    // 0xF0 announces a four-byte character, so a parser that trusts it takes the three bytes "</a"
    // along and the end tag is lost. 0xE0 announces three bytes and takes "</". Repeated 400
    // times, the elements would then nest 400 deep, past the limit of 256, though the text looks
    // flat.
    const std::vector<std::pair<const char*, std::string>> hostile = {
        {"swallowed end tags", "<?xml version=\"1.0\"?>" + Repeat("<a>\xF0</a>", 400)},
        {"swallowed end tags, marked", "\xEF\xBB\xBF" + Repeat("<a>\xE0</a>", 400)},
        {"swallowed quote", "<?xml version=\"1.0\"?>" + Repeat("<a x=\"\xF0\"></a>\">", 400)},
        {"entity over a comment", "<r>&#x<!--x1;" + Repeat("<a>", 400) + "--></r>"},
        {"entity over a quote", Repeat("<a v=\"&#x\"></a>\"x2;\">", 400)},
        {"decimal entity over end tags", Repeat("<a>&#</a>#1;", 400)},
        {"declaration value with >", "<?xml version=\"><!--\"?>" + Repeat("<a>", 400) + "-->"},
        {"declaration junk with quotes", "<?xml foo=\"><a>" + Repeat("<a>", 400) + "\"?>"},
    };
    for (const auto& [name, bytes] : hostile) {
        TiXmlDocument doc;
        // The result is ignored on purpose: a text may load or be refused, and only the depth of
        // the tree left behind matters.
        LoadXmlFile(doc, Write("hostile.xml", bytes));
        // A parse that fails keeps what it built: the parser got no deeper than that.
        EXPECT_LE(XmlTreeDepth(&doc), kMaxXmlDepth) << name;
    }
}

// Random short texts of the characters and pieces that matter to the
// parser: the count is never below the depth the parser reaches.
TEST_F(XmlFile, CountNeverFallsBelowWhatTheParserBuilds)
{
    // Characters listed several times are drawn more often, so the texts are rich in "<" and ">".
    // The array ends with a zero byte, which the size below leaves out.
    static const char kAlphabet[] = "<<<<>>>//=\"'a b!-?[]&#x1;CDAT\xF0\xE0\xEF\xBB\xBF\xC3";
    static const char* const kPieces[] = {"<?xml ", "version=", "encoding=\"UTF-8\"", "standalone", "<!--", "-->",
                                          "<![CDATA[", "]]>", "&#x", "&#", ";", "\n", "\t", "<a>", "</a>", "<b ",
                                          "/>", "\xEF\xBB\xBF", "\xEF\xBF\xBE"};
    const int alphabetSize = static_cast<int>(sizeof kAlphabet - 1);
    const int pieceCount = static_cast<int>(sizeof kPieces / sizeof kPieces[0]);
    // A fixed seed gives the same texts on every run, so a failing round number can be reproduced.
    platform::SeedRandom(3401);
    for (int round = 0; round < 20000; ++round) {
        std::string text = round % 3 == 0 ? "<?xml version=\"1.0\"?>" : "";
        const int length = 1 + platform::Random15() % 60;
        for (int i = 0; i < length; ++i) {
            const int draw = platform::Random15();
            // One draw decides both things: the remainder by 8 picks the table, and the quotient
            // picks the entry. A draw of 40 leaves no remainder, and 40 / 8 = 5 selects the piece
            // "-->". About one pick in eight is a whole piece.
            if (draw % 8 == 0)
                text += kPieces[draw / 8 % pieceCount];
            else
                text += kAlphabet[draw / 8 % alphabetSize];
        }
        // The same encoding goes to the count and to the parser. If they read the bytes
        // differently, comparing their depths would mean nothing.
        const TiXmlEncoding encoding = PrepareXmlText(text, TIXML_ENCODING_UNKNOWN);
        const int counted = XmlNestingDepth(text, encoding, 1000);
        // A broken multi-byte character at the end can carry the parser past the terminating zero.
        // The extra zeros keep such a step inside the string, and they are added after the count
        // so that it does not see them.
        text.append(16, '\0');
        TiXmlDocument doc;
        doc.Parse(text.c_str(), nullptr, encoding);
        // The count may be higher than the real depth, which at worst refuses a file too early. A
        // lower one would let a tree past the limit.
        ASSERT_GE(counted, XmlTreeDepth(&doc)) << "round " << round << ": " << ::testing::PrintToString(text);
    }
}

}  // namespace
