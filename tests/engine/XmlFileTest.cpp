// Loading XML files: missing, empty and malformed files are reported (or
// not) as the player should see them; line ends and long lines do not matter.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/XmlFile.h"
#include "platform/MessageBox.h"

namespace {

namespace fs = std::filesystem;

struct Box {
    std::string caption, text;
};

class XmlFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("quarvel-xml-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        platform::SetMessageBoxHook([this](const std::string& c, const std::string& t) {
            boxes.push_back({c, t});
        });
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        fs::remove_all(dir);
    }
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
    const std::vector<LoadCase> cases = {
        {"good.xml", kBody, true, ""},
        {"empty.xml", "", false, ""},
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
        EXPECT_EQ(doc.Value(), path) << c.file;
        if (c.caption.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.file;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.file;
            EXPECT_EQ(boxes[0].caption, c.caption);
            EXPECT_EQ(boxes[0].text, path + ": Ошибка при разборе XML-файла");
        }
    }
}

TEST_F(XmlFile, MissingFileGivesTheNotFoundBoxAndEmptiesTheDocument)
{
    TiXmlDocument doc;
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
    EXPECT_EQ(Print(crlfDoc), Print(lfDoc));
    EXPECT_STREQ(crlfDoc.RootElement()->FirstChildElement("Layer")->FirstChildElement("Script")->GetText(),
                 "MainHandler");
}

TEST_F(XmlFile, LongLinesAreReadWhole)
{
    for (size_t length : {2046u, 2047u, 2048u, 5000u}) {
        std::string value(length, 'v');
        value.back() = 'E';
        TiXmlDocument doc;
        ASSERT_TRUE(LoadXmlFile(doc, Write("long.xml", "<r a=\"" + value + "\"/>\r\n"))) << length;
        EXPECT_EQ(*doc.RootElement()->Attribute(std::string("a")), value) << length;
    }
}

}  // namespace
