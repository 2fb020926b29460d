// The more-games panel: its settings file from a table of small files, the
// items' lift under the mouse, their edges, and the links, which open only
// as web addresses, only through the platform's link opener, only after a
// click, and never while the settings keep the items still.
#include <filesystem>
#include <fstream>

#include "platform/Process.h"
#include "progress/GameInfo.h"
#include "screens/MoreGames.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/WidgetFixture.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in its own folder tree, named after the test, with a settings file it writes
// itself, and addresses the panel would open are recorded in opened instead. A test first sets the
// gameInfo switches and calls WriteSettings, then calls MakePanel, since the panel takes both in
// while it is being made.
class MoreGamesTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        RegisterGameTypes();
        // XDG_DATA_HOME has to be set by now: getenv gives null for an unset variable, and a path
        // cannot be built from null.
        root_ = fs::path(getenv("XDG_DATA_HOME")) /
                ("moregames-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(root_ / "game");
        fs::create_directories(root_ / "screenbranding" / "advertisement");
        previous_ = fs::current_path();
        // The panel finds its settings through "..\screenbranding\advertisement", relative to the
        // current folder, so the test has to stand in "game", a sibling of "screenbranding".
        fs::current_path(root_ / "game");
        // gameInfo outlives the test, so its three switches are kept here and put back by
        // TearDown, with the same index for each.
        saved_[0] = gameInfo.moreGamesEnabled;
        saved_[1] = gameInfo.moreGamesDragon;
        saved_[2] = gameInfo.moreGamesItemHover;
        gameInfo.moreGamesEnabled = true;
        gameInfo.moreGamesDragon = true;
        gameInfo.moreGamesItemHover = true;
        // The hook holds this fixture's address, so TearDown has to take it out before the fixture
        // is gone.
        platform::SetOpenUrlHook([this](const std::string& address) { opened.push_back(address); });
        AddTexture("Item", 160, 120);
        AddTexture("Dragon", 200, 200);
        for (const char* face : {"TryNormal", "TryActive", "TryPressed"})
            AddTexture(face, 160, 48);
    }
    void TearDown() override
    {
        // The panel goes before the base class's TearDown; left to the member's own destructor, it
        // would outlive what that call takes down.
        panel.reset();
        platform::SetOpenUrlHook(nullptr);
        gameInfo.moreGamesEnabled = saved_[0];
        gameInfo.moreGamesDragon = saved_[1];
        gameInfo.moreGamesItemHover = saved_[2];
        // The current folder lies inside root_, so the test steps out of it before the tree is
        // removed.
        fs::current_path(previous_);
        fs::remove_all(root_);
        WidgetFixture::TearDown();
    }

    void WriteSettings(const std::string& items,
                       const std::string& root = "buttonTryMoreSrc=\"https://example.org/games/\" "
                                                 "textTryMore=\"All\" font=\"F\"")
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // MakePanel reads it. Each call replaces the earlier file. The items go in unescaped and
        // have to be well-formed XML already.
        std::ofstream(root_ / "screenbranding" / "advertisement" / "MoreGames_Settings.xml")
            << "<MoreGames " << root << "><Tooltip x=\"300\" y=\"140\" width=\"200\" height=\"30\"/>" << items
            << "</MoreGames>";
    }
    static std::string Item(const std::string& link, int x)
    {
        // x and 350 are the centre of the picture, not its corner, so a click at (x, 350) lands in
        // its middle.
        return "<Text texture=\"#Item\" goTo=\"" + link + "\"><PositionImage x=\"" + std::to_string(x) +
               "\" y=\"350\"/><Tooltip x=\"0\" y=\"0\" width=\"100\" height=\"50\"/>"
               "<Texts text=\"A game\"><Position x=\"0\" y=\"20\"/></Texts></Text>";
    }
    void MakePanel()
    {
        // Each call replaces the former panel, so a test can change the settings or a switch and
        // read them afresh.
        panel = Make<MoreGames>(
            "<MoreGames name=\"MoreGames\" dragon=\"#Dragon\">"
            "<Button name=\"TryMoreButton\"><position x=\"400\" y=\"110\"/>"
            "<state normal=\"#TryNormal\" active=\"#TryActive\" pressed=\"#TryPressed\"/></Button></MoreGames>");
    }
    // A click as a hand makes it: the move, the press, the release.
    void Click(int x, int y)
    {
        panel->MouseMove(Point(x, y));
        panel->MouseDown(Point(x, y));
        panel->MouseUp(Point(x, y));
    }

    std::unique_ptr<MoreGames> panel;
    std::vector<std::string> opened;

    fs::path root_;

private:
    fs::path previous_;
    // In order: moreGamesEnabled, moreGamesDragon, moreGamesItemHover.
    bool saved_[3] = {};
};

TEST_F(MoreGamesTest, ItemsShortOfARequiredPartAreLoggedAndLeftOut)
{
    struct Row {
        const char* what;
        std::string item;
        bool kept;
    };
    // An item without a texture needs no PositionImage, while one with a texture does. Tooltip and
    // Position only have to be present: empty ones are enough.
    const Row rows[] = {
        {"a whole item", Item("https://example.org/a", 150), true},
        {"no image: kept, never lit",
         "<Text goTo=\"https://example.org/b\"><Tooltip/><Texts text=\"t\"><Position/></Texts></Text>", true},
        {"no link", "<Text><Tooltip/></Text>", false},
        {"an image without its place", "<Text texture=\"#Item\" goTo=\"https://example.org/c\"><Tooltip/></Text>",
         false},
        {"no tooltip", "<Text goTo=\"https://example.org/d\"/>", false},
        {"a line without its place", "<Text goTo=\"https://example.org/e\"><Tooltip/><Texts text=\"t\"/></Text>",
         false},
        {"a line without its text", "<Text goTo=\"https://example.org/f\"><Tooltip/><Texts><Position/></Texts></Text>",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteSettings(row.item);
        // The log grows from row to row, so the search starts where this row's lines begin;
        // otherwise an earlier row's skipped item would count for this one.
        const size_t logBefore = ReadLog().size();
        MakePanel();
        EXPECT_EQ(panel->items.size(), row.kept ? 1u : 0u);
        // Checks both ways: a dropped item has to leave the "skipped" line, and a kept one must
        // not.
        EXPECT_EQ(ReadLog().find("пропущена", logBefore) != std::string::npos, !row.kept);
    }
    ASSERT_EQ(panel->items.size(), 0u);

    // The whole item as read.
    WriteSettings(Item("https://example.org/a", 150) +
                  "<Text goTo=\"x\"><Tooltip x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>"
                  "<Texts text=\"one\"><Position x=\"5\" y=\"6\"/></Texts><Texts text=\"two\"><Position/></Texts></Text>");
    MakePanel();
    ASSERT_EQ(panel->items.size(), 2u);
    EXPECT_EQ(panel->tryMoreLink, "https://example.org/games/");
    EXPECT_EQ(panel->tryMoreText, "All");
    EXPECT_EQ(panel->tryMoreFont, "F");
    // The x is the button's 400 from MakePanel, and the y is 35 below its 110.
    EXPECT_EQ(panel->tryMoreAnchor, Point(400, 145));
    const MoreGamesItem& second = panel->items[1];
    EXPECT_EQ(second.image, nullptr);
    // Reading keeps a link that is no web address; such links are held back only from being
    // opened.
    EXPECT_EQ(second.link, "x");
    EXPECT_EQ(second.tooltip, Rect(1, 2, 3, 4));
    EXPECT_EQ(second.texts, (std::vector<std::string>{"one", "two"}));
    // A Position without attributes reads as (0, 0), and the places stay in step with the texts by
    // index.
    EXPECT_EQ(second.textPositions, (std::vector<Point>{Point(5, 6), Point(0, 0)}));
    EXPECT_EQ(panel->items[0].imageX, 150);
    EXPECT_EQ(panel->items[0].imageY, 350);
}

// Places a few screens away are taken with a line; those a million pixels
// off the screen or more are held there with a line, so that the tooltip's
// text is placed within the int range.
TEST_F(MoreGamesTest, PlacesPastTheScreenAreKeptOrHeldWithALineAndTheTooltipStillDraws)
{
    WriteSettings("<Text texture=\"#Item\" goTo=\"https://example.org/a\"><PositionImage x=\"150\" y=\"350\"/>"
                  "<Tooltip x=\"2147483647\" y=\"-2147483648\" width=\"2147483647\" height=\"50\"/>"
                  "<Texts text=\"A game\"><Position x=\"0\" y=\"189999999999999\"/></Texts></Text>"
                  "<Text texture=\"#Item\" goTo=\"https://example.org/b\"><PositionImage x=\"-5000\" y=\"350\"/>"
                  "<Tooltip x=\"900\" y=\"10\" width=\"6000\" height=\"50\"/>"
                  "<Texts text=\"B game\"><Position x=\"0\" y=\"5\"/></Texts></Text>");
    const size_t logBefore = ReadLog().size();
    MakePanel();
    ASSERT_EQ(panel->items.size(), 2u);
    // Each value is held on its own: x, y and width go to the nearer limit, while the height of 50
    // stays. Even x + width is then 2000000, well within an int.
    EXPECT_EQ(panel->items[0].tooltip, Rect(1000000, -1000000, 1000000, 50));
    EXPECT_EQ(panel->items[0].textPositions, (std::vector<Point>{Point(0, 1000000)}));
    EXPECT_EQ(panel->items[1].tooltip, Rect(900, 10, 6000, 50));
    EXPECT_EQ(panel->items[1].imageX, -5000);
    const std::string log = ReadLog().substr(logBefore);
    // Two kinds of line are expected: past 1000000 either way the value is replaced by the limit,
    // while past 4000 it is only remarked on and used as it stands. The log writes the quotes as
    // &quot;.
    for (const char* value : {"2147483647&quot; вне -1000000..1000000, взято 1000000",
                              "-2147483648&quot; вне -1000000..1000000, взято -1000000", "189999999999999",
                              "width=&quot;6000&quot; вне обычных -4000..4000, взято как есть",
                              "x=&quot;-5000&quot; вне обычных -4000..4000, взято как есть"})
        EXPECT_NE(log.find(value), std::string::npos) << value;
    // Full lift is set directly, without the mouse, for the tooltips to be drawn. The Draw below
    // has no expectation after it: getting through it with the held places is the check.
    for (MoreGamesItem& item : panel->items)
        item.hover = 1.0f;
    panel->Draw();
}

// The items' picture files are decoded up to 8,388,608 pixels in all
// (eight 1024 x 1024 pictures); one pixel more and the settings file is
// named in the log, the item stays without its image.
TEST_F(MoreGamesTest, TheItemsPictureFilesAreDecodedWithinATotal)
{
    const std::string folder = root_.string();
    // 1024 x 1024 is 1048576 pixels, so eight of these come to exactly 8388608, and the 1 x 1
    // picture makes it 8388609.
    ASSERT_TRUE(test_support::WritePlainPng(folder + "/big.png", 1024, 1024));
    ASSERT_TRUE(test_support::WritePlainPng(folder + "/dot.png", 1, 1));
    const auto item = [](const std::string& picture) {
        return "<Text texture=\"" + picture + "\" goTo=\"https://example.org/a\"><PositionImage x=\"1\" y=\"1\"/>"
               "<Tooltip/></Text>";
    };
    // The second round reads the same eight pictures again and expects them all, so the total has
    // to start from zero for each panel.
    for (const bool dot : {false, true}) {
        SCOPED_TRACE(dot ? "one pixel past the total" : "at the total");
        std::string items;
        for (int i = 0; i < 8; ++i)
            items += item(folder + "/big.png");
        if (dot)
            items += item(folder + "/dot.png");
        WriteSettings(items);
        const size_t logBefore = ReadLog().size();
        MakePanel();
        ASSERT_EQ(panel->items.size(), dot ? 9u : 8u);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NE(panel->items[i].image, nullptr) << i;
        const std::string logged = ReadLog().substr(logBefore);
        // This round has only eight items, so items[8] below would be out of range.
        if (!dot) {
            EXPECT_EQ(logged.find("точек в сумме"), std::string::npos) << logged;
            continue;
        }
        EXPECT_EQ(panel->items[8].image, nullptr);
        EXPECT_NE(logged.find("..\\screenbranding\\advertisement\\MoreGames_Settings.xml: картинки больше 8388608 "
                              "точек в сумме; " +
                              folder + "/dot.png и следующие не читаются"),
                  std::string::npos)
            << logged;
    }
}

TEST_F(MoreGamesTest, WithoutItsSettingsOrItsSwitchThePanelIsEmpty)
{
    // No settings file: reported, no items, no link.
    std::vector<std::string> captions;
    platform::SetMessageBoxHook([&](const std::string& caption, const std::string&) { captions.push_back(caption); });
    MakePanel();
    EXPECT_TRUE(panel->items.empty());
    // Comparing the whole list also demands that the missing file is reported exactly once.
    EXPECT_EQ(captions, (std::vector<std::string>{"Файл не найден"}));
    panel->AcceptMessage(Message("PresMoreGames"));
    EXPECT_TRUE(opened.empty());

    // The panel switched off reads nothing and draws nothing.
    WriteSettings(Item("https://example.org/a", 150));
    gameInfo.moreGamesEnabled = false;
    MakePanel();
    EXPECT_TRUE(panel->items.empty());
    // MakePanel's XML does describe a button and a dragon, so it is the switch that keeps them
    // out.
    EXPECT_EQ(panel->buttons.Size(), 0u);
    EXPECT_EQ(panel->dragon, nullptr);
    rec->ClearLog();
    panel->Draw();
    EXPECT_TRUE(rec->draws.empty());

    // Without the dragon's switch: no dragon, no button.
    gameInfo.moreGamesEnabled = true;
    gameInfo.moreGamesDragon = false;
    MakePanel();
    EXPECT_EQ(panel->buttons.Size(), 0u);
    EXPECT_EQ(panel->dragon, nullptr);
    // The dragon's switch leaves the items alone: the one in the file is still read.
    EXPECT_EQ(panel->items.size(), 1u);
}

TEST_F(MoreGamesTest, AnItemLiftsUnderTheMouseInsideItsEdges)
{
    WriteSettings(Item("https://example.org/a", 150));
    MakePanel();
    // The 160 x 120 image centred on (150, 350): its edges at x 70 and 230.
    panel->MouseMove(Point(70, 350));
    // The left edge, 150 - 80 = 70, is itself outside, and so is the bottom edge below, 350 + 60 =
    // 410. The point (71, 409) is the first one inside both.
    EXPECT_FALSE(panel->items[0].hovered);
    panel->MouseMove(Point(150, 410));
    EXPECT_FALSE(panel->items[0].hovered);
    panel->MouseMove(Point(71, 409));
    EXPECT_TRUE(panel->items[0].hovered);
    panel->Update(0.1f);
    // The lift grows by 7 a second: 0.1 s gives 0.7, and the next 0.1 s would give 1.4 but stops
    // at 1.
    EXPECT_NEAR(panel->items[0].hover, 0.7f, 1e-5f);
    panel->Update(0.1f);
    EXPECT_EQ(panel->items[0].hover, 1.0f);
    panel->MouseMove(Point(300, 350));
    panel->Update(0.05f);
    // It sinks at the same rate: 1 - 0.05 * 7 = 0.65.
    EXPECT_NEAR(panel->items[0].hover, 0.65f, 1e-5f);
}

TEST_F(MoreGamesTest, OnlyAClickedWebAddressReachesTheLinkOpener)
{
    // The pictures are 160 wide and their centres 250 apart, so each click reaches one item only.
    WriteSettings(Item("https://example.org/moon", 150) + Item("file:///etc/passwd", 400) +
                  Item("xterm -e sh", 650));
    MakePanel();
    // Empties the sounds gathered so far, so that the check after the press sees only its own
    // click.
    TakeSounds();
    // Moving and pressing open nothing; the release after a press does.
    panel->MouseMove(Point(150, 350));
    panel->MouseDown(Point(150, 350));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"ButtonClick"});
    panel->MouseUp(Point(150, 350));
    Click(400, 350);
    Click(650, 350);
    // Three items were clicked but one address came through; the other two links appear in the log
    // instead.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/moon"});
    const std::string log = ReadLog();
    EXPECT_NE(log.find("file:///etc/passwd"), std::string::npos);
    EXPECT_NE(log.find("xterm -e sh"), std::string::npos);

    // The script's "PresMoreGames" opens the panel's own link.
    panel->AcceptMessage(Message("PresMoreGames"));
    // This is buttonTryMoreSrc from WriteSettings' default root, opened without any click.
    EXPECT_EQ(opened.back(), "https://example.org/games/");
}

TEST_F(MoreGamesTest, WithItemsKeptStillNothingReacts)
{
    gameInfo.moreGamesItemHover = false;
    WriteSettings(Item("https://example.org/moon", 150));
    MakePanel();
    TakeSounds();
    Click(150, 350);
    // Half a second is more than enough for a full lift at 7 a second, so a hover still at 0 means
    // that none began.
    panel->Update(0.5f);
    EXPECT_FALSE(panel->items[0].hovered);
    EXPECT_EQ(panel->items[0].hover, 0.0f);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(TakeSounds().empty());
}

}  // namespace
