// Hint definitions, hint-end messages, the saved game and the log report.
#include "ProgressTestSupport.h"

#include <sstream>

#include "engine/GUIManager.h"
#include "engine/GameScreens.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Widget.h"
#include "foundation/Log.h"
#include "platform/Process.h"
#include "progress/GameInfo.h"

namespace {

// Runs GameInfo against an installed game folder and checks its hints, its saved-game messages and
// files, and its log report. Services loads info_ from the "current.xml" player file, and
// WithScreens and LogReport add fake screens or a fake archiver on top. Listening widgets append
// what they receive to a shared vector, so a test drives info_ and then compares that record,
// order included. Each derived SetUp calls its base first, because the folders and info_ must be
// ready before anything is added, and each derived TearDown calls its base last.
class Services : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        InstallGameData();
        WriteAll(PlayerFile(), Fixture("current.xml"));
        info_.Load();
        // Boxes raised while the fixture loads are dropped here, so the box counts in the tests
        // start from zero.
        boxes_.clear();
    }
    GameInfo info_;
};

TEST_F(Services, HintDefinitionsLoadOnceAndAreReadInPlace)
{
    // Two names clash here: FirstChain with the definition from Hints.xml, and Plain with itself
    // inside this file.
    WriteAll(game_ / "more.xml",
             "<Hints>"
             "<Message id=\"Shifted\" onlyOkButton=\"true\" needDrawPalka=\"true\" showTime=\"2.5\" fromLevel=\"3\">"
             "<string>Bare</string><ToRightOrientShift x=\"12\" y=\"5\"/></Message>"
             "<Message id=\"Plain\"><string>Plain</string></Message>"
             "<Message id=\"FirstChain\"><string>Second definition</string></Message>"
             "<Message id=\"Plain\"><string>Again</string></Message>"
             "</Hints>");
    info_.LoadHintMessages("Hints.xml");
    EXPECT_TRUE(boxes_.empty());
    const HintMessage* first = info_.FindHintMessage("FirstChain");
    ASSERT_NE(first, nullptr);
    // A copy, not a reference: if the second load overwrote the definition in place, the pointer
    // would still match and only this text would show the change.
    const std::string firstText = first->text.paragraphs.at(0).text;

    // One box for the file, however many names it repeats.
    info_.LoadHintMessages("more.xml");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("Два HintMessage'а имеют имя FirstChain"), std::string::npos) << boxes_[0];
    EXPECT_EQ(info_.FindHintMessage("FirstChain"), first) << "the definition stays where it is";
    EXPECT_EQ(first->text.paragraphs.at(0).text, firstText);

    const HintMessage* shifted = info_.FindHintMessage("Shifted");
    ASSERT_NE(shifted, nullptr);
    EXPECT_TRUE(shifted->onlyOkButton && shifted->needDrawPalka);
    EXPECT_FALSE(shifted->onlyShow || shifted->yesNo);
    EXPECT_FLOAT_EQ(shifted->showTime, 2.5f);
    EXPECT_EQ(shifted->fromLevel, 3);
    EXPECT_EQ(shifted->toRightOrientShift, Point(12, 5));
    // The file gives just the right-hand shift. The left one is its mirror, with x negated and y
    // kept, so (12, 5) becomes (-12, 5).
    EXPECT_EQ(shifted->toLeftOrientShift, Point(-12, 5));

    const HintMessage* plain = info_.FindHintMessage("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->toRightOrientShift, Point(0, 0));
    EXPECT_EQ(plain->toLeftOrientShift, Point(0, 0));
    EXPECT_EQ(info_.FindHintMessage("BonusReady")->toLeftOrientShift, Point(-30, 4));
    EXPECT_EQ(info_.FindHintMessage("Nobody"), nullptr);

    info_.LoadHintMessages("missing.xml");
    EXPECT_EQ(boxes_.size(), 2u) << "the loader reports the missing file";
}

// Writes down what it is told.
class ListeningWidget : public Widget {
public:
    // The log is held by reference, so several widgets can write to one vector and the order
    // between them is kept. The vector must outlive the widgets.
    ListeningWidget(const std::string& widgetName, std::vector<std::string>& log) : Widget(widgetName), heard(log) {}
    void AcceptMessage(const Message& message) override { heard.push_back(name + ":" + message.name); }
    std::vector<std::string>& heard;
};

TEST_F(Services, HintEndMessagesWaitUntilTheHintWindowCloses)
{
    std::vector<std::string> heard;
    ListeningWidget field("Field", heard), books("Books", heard);
    info_.AddHintEndMessage(&field, Message("FaerieDone"));
    info_.AddHintEndMessage(&books, Message("Again"));
    info_.AddHintEndMessage(&field, Message("Last"));
    EXPECT_TRUE(heard.empty()) << "nothing before the window closes";
    // Delivery follows the order of adding across all receivers, not widget by widget: Field,
    // Books, then Field again. The queue is empty afterwards, so a message is delivered once.
    SendHintEndMessages(info_);
    EXPECT_EQ(heard, (std::vector<std::string>{"Field:FaerieDone", "Books:Again", "Field:Last"}));
    EXPECT_EQ(info_.PendingHintEndMessages(), 0u);

    heard.clear();
    info_.AddHintEndMessage(&field, Message("Dropped"));
    PushMenuInGame(info_);
    EXPECT_TRUE(info_.MenuInGameOnScreen());
    // Leaving through the menu empties the queue itself. The later SendHintEndMessages call proves
    // this, as it would deliver "Dropped" if the message were still waiting.
    MenuInGameExit(info_);
    EXPECT_FALSE(info_.MenuInGameOnScreen());
    SendHintEndMessages(info_);
    EXPECT_TRUE(heard.empty()) << "leaving through the menu drops them undelivered";
}

TEST_F(Services, ContinuingPostsTheMessageOfWhereThePlayerLeftOff)
{
    // Values 1 to 4 each post one message. 0 has nothing to continue, and 5 lies outside the known
    // values; both must leave the queue empty.
    const std::pair<int, const char*> cases[] = {{0, nullptr},
                                                 {1, "StartInLevelSavedGame"},
                                                 {2, "StartInBooksSavedGame"},
                                                 {3, "StartInBonusLevel"},
                                                 {4, "StartInISpyLevel"},
                                                 {5, nullptr}};
    for (const auto& [savedInfo, expected] : cases) {
        // Without this, a message from the previous round would break the check for exactly one
        // message, or for none.
        messageManager.ClearAll();
        info_.setSavedInfo(savedInfo);
        ContinueSavedGame(info_);
        if (!expected) {
            EXPECT_TRUE(messageManager.IsEmpty()) << savedInfo;
            continue;
        }
        ASSERT_EQ(messageManager.MainQueue().size(), 1u) << savedInfo;
        EXPECT_EQ(messageManager.MainQueue().front().name, expected);
    }
    messageManager.ClearAll();

    // The script questions read the same value.
    info_.setSavedInfo(1);
    EXPECT_TRUE(info_.isSavedStateInLevel() && info_.PlayerInGame() && !info_.NoSavedStates());
    // The saved value was 1, in the level, just before; after this call the same questions report
    // the books.
    info_.myDebug1();
    EXPECT_TRUE(info_.PlayerInBooks());
}

// The screens the game information talks to, each a layer with one listening widget.
class WithScreens : public Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        for (const char* name : {"GameLayer", "BonusLevel", "Hint", "ISpyLevel", "Mult"}) {
            auto layer = std::make_unique<Layer>(name);
            // The widget on GameLayer has a name of its own, so its entries read "GameField:..."
            // while the others carry their layer's name.
            const std::string widget = std::string(name) == "GameLayer" ? "GameField" : name;
            layer->AddWidget(new SceneWidget(widget, heard_, scene_));
            GUI.layers[name] = std::move(layer);
        }
    }
    void TearDown() override
    {
        // The widgets refer to heard_ and scene_, which end with the fixture, so the layers must
        // leave GUI before that.
        for (const char* name : {"GameLayer", "BonusLevel", "Hint", "ISpyLevel", "Mult"})
            GUI.layers.erase(name);
        Services::TearDown();
    }

    class SceneWidget : public ListeningWidget {
    public:
        SceneWidget(const std::string& name, std::vector<std::string>& log, int& scene)
            : ListeningWidget(name, log), scene_(scene) {}
        // Reads scene_ through the reference at the time of the query, so a test can change the
        // answer after the widget is built. Other queries get an empty message.
        Message QueryState(const Message& query) override
        {
            return query.is("GetCurrentScene") ? Message("SceneNumber", scene_) : Message();
        }

    private:
        int& scene_;
    };

    std::vector<std::string> heard_;
    int scene_ = 0;
};

TEST_F(WithScreens, SavingAsksTheLevelOnScreenToWriteItsState)
{
    // Being in a level is not enough to save; its screen must also be drawn. Value 1 needs
    // GameLayer drawn and value 3 needs BonusLevel drawn. For example, {3, true, false, true}
    // records nothing, because the bonus screen is not up. Values 0 and 2 save nothing even with
    // both drawn.
    struct Case {
        int savedInfo;
        bool gameLayerDrawn, bonusDrawn, gameLayerLoaded;
        const char* heard;
    } cases[] = {
        {1, true, false, true, "GameField:SaveState"},
        {1, false, true, true, ""},  // the books screen is shown over a loaded field
        {3, true, true, true, "BonusLevel:SaveState"},
        {3, true, false, true, ""},
        {0, true, true, true, ""},
        {2, true, true, true, ""},
        {3, false, true, false, ""},  // without the field's layer nothing is saved
    };
    for (const Case& c : cases) {
        heard_.clear();
        GUI.layers["GameLayer"]->drawn = c.gameLayerDrawn;
        GUI.layers["BonusLevel"]->drawn = c.bonusDrawn;
        // Holds the layer while a case runs without it. The key is erased as well, since a
        // moved-from entry would stay in the map as a null pointer. The layer goes back afterwards
        // because the next round dereferences it to set drawn.
        std::unique_ptr<Layer> parked;
        if (!c.gameLayerLoaded)
            parked = std::move(GUI.layers["GameLayer"]), GUI.layers.erase("GameLayer");
        info_.setSavedInfo(c.savedInfo);
        SaveState(info_);
        EXPECT_EQ(heard_.empty() ? "" : heard_.at(0), std::string(c.heard)) << c.savedInfo;
        // The line above looks at the first entry only; this one rules out a second screen being
        // asked to save too.
        EXPECT_LE(heard_.size(), 1u);
        if (parked)
            GUI.layers["GameLayer"] = std::move(parked);
    }
}

TEST_F(WithScreens, TheInGameMenuPausesAndResumesTheScreens)
{
    // With 0 neither the field nor the bonus level is asked to save, so SaveState is expected from
    // ISpyLevel alone in the exit sequence below.
    info_.setSavedInfo(0);
    PushMenuInGame(info_);
    EXPECT_EQ(heard_, (std::vector<std::string>{"Hint:Pause", "BonusLevel:Pause", "ISpyLevel:Pause"}));
    heard_.clear();
    PopMenuInGame(info_);
    EXPECT_EQ(heard_, (std::vector<std::string>{"Hint:Continue", "BonusLevel:Continue", "ISpyLevel:Continue"}));
    heard_.clear();
    PushMenuInGame(info_);
    heard_.clear();
    MenuInGameExit(info_);
    // Order matters here: ISpyLevel saves before it is reset, or it would write the cleared state.
    // The Continue messages come last, the same three that closing the menu sends.
    EXPECT_EQ(heard_, (std::vector<std::string>{"Hint:Reset", "BonusLevel:ResetByMenuInGameExit", "ISpyLevel:SaveState",
                                                "ISpyLevel:Reset", "Hint:Continue", "BonusLevel:Continue",
                                                "ISpyLevel:Continue"}));
    EXPECT_FALSE(info_.MenuInGameOnScreen());
}

TEST_F(WithScreens, CutSceneProgressIsStoredOnce)
{
    scene_ = 3;
    info_.DoCommand("SaveMultLog");
    EXPECT_EQ(info_.ActivePlayer()->variables.getInt("ViewedMultScenes"), 3);
    // A later scene number does not replace the stored one: 3 stays although the widget now
    // answers 5.
    scene_ = 5;
    info_.DoCommand("SaveMultLog");
    EXPECT_EQ(info_.ActivePlayer()->variables.getInt("ViewedMultScenes"), 3);
}

TEST_F(Services, SavedStateFileIsThePlayersOwnAndWrittenWhole)
{
    // Multiplying by 7 modulo 256 runs through every byte value, zero and line ends included, so a
    // write or read that treated the data as text would not give the same bytes back.
    std::vector<uint8_t> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(info_.WriteSavedStateFile(bytes));
    std::vector<uint8_t> back;
    ASSERT_TRUE(info_.ReadSavedStateFile(back));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(fs::status(data_ / "Anna_state.bin").permissions() & fs::perms::others_all, fs::perms::none);
    // A name that would lead out of the data folder gets an empty path instead of a file name.
    EXPECT_EQ(GameInfo::StateFilePath("../Anna"), "");
}

class LogReport : public Services {
protected:
    void SetUp() override
    {
        Services::SetUp();
        // A stand-in archiver on PATH that writes down its arguments, one a line.
        bin_ = game_ / "bin";
        args_ = game_ / "args.txt";
        // Quoting "$@" keeps each argument whole, so a path with a space would still be one line
        // in args.txt.
        WriteAll(bin_ / "7z", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args_.string() + "'\n");
        fs::permissions(bin_ / "7z", fs::perms::owner_all);
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin_.string() + ":" + oldPath_).c_str(), 1);
        oldHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", (game_ / "home").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        oldConfig_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", (game_ / "config").c_str(), 1);
        // The documents folder comes from this file, with $HOME expanded: game_/home/Dokumente,
        // which is where the test expects the archive.
        WriteAll(game_ / "config" / "user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        platform::SetOpenUrlHook([this](const std::string& address) { opened_.push_back(address); });
        gameLog.WriteLogHeader((game_ / "log.htm").string(), true);
    }
    void TearDown() override
    {
        gameLog.WriteLogHeader("", false);
        // The hook captures this fixture, so it must be gone before the fixture is.
        platform::SetOpenUrlHook(nullptr);
        setenv("PATH", oldPath_.c_str(), 1);
        setenv("HOME", oldHome_.c_str(), 1);
        if (oldConfig_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        Services::TearDown();
    }
    // Runs one report and returns the archiver's arguments in order. The old args file is removed
    // first so an earlier run cannot be mistaken for this one, and the process is waited for
    // because it writes the file itself. If no archiver ran, the result is empty.
    std::vector<std::string> RunReport()
    {
        fs::remove(args_);
        info_.ZipLog();
        if (info_.LastArchiverProcess() > 0)
            platform::WaitProcess(info_.LastArchiverProcess());
        std::vector<std::string> lines;
        std::istringstream in(ReadAll(args_));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path bin_, args_;
    std::string oldPath_, oldHome_, oldConfig_;
    std::vector<std::string> opened_;
};

TEST_F(LogReport, ArchiverGetsThePathsAsArgumentsAndOnlyWebAddressesOpen)
{
    EXPECT_TRUE(RunReport().empty()) << "not asked for";

    info_.settings.setBool("NeedZipLog", true);
    info_.settings.setString("ZipReportTo", "https://example.com/report?id=1");
    const fs::path archive = game_ / "home" / "Dokumente" / "Quarvel" / "log.zip";
    WriteAll(archive, "old report");
    const std::vector<std::string> withoutState = RunReport();
    EXPECT_FALSE(fs::exists(archive)) << "the old archive is removed first";
    EXPECT_EQ(withoutState, (std::vector<std::string>{"a", archive.string(), (data_ / "Log").string(),
                                                      (data_ / "GameInfo.xml").string()}));
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.com/report?id=1"}));
    // Nobody clicked anything: the log says what was packed and opened.
    const std::string log = ReadAll(game_ / "log.htm");
    EXPECT_NE(log.find("Log report: packing " + (data_ / "Log").string() + ", " + (data_ / "GameInfo.xml").string() +
                       " into " + archive.string() + " with 7z"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Log report: opening https://example.com/report?id=1"), std::string::npos) << log;

    // Once the active player has a state file, it is packed too, as the fifth argument after "a",
    // the archive, the log folder and the player file.
    WriteAll(data_ / "Anna_state.bin", "state");
    // None of these is a web address. The report is still packed, as the five arguments show, but
    // nothing is opened.
    for (const char* address : {"file:///etc/passwd", "calc.exe", "", "javascript:alert(1)"}) {
        info_.settings.setString("ZipReportTo", address);
        opened_.clear();
        const std::vector<std::string> args = RunReport();
        ASSERT_EQ(args.size(), 5u) << address;
        EXPECT_EQ(args[4], (data_ / "Anna_state.bin").string());
        EXPECT_TRUE(opened_.empty()) << address;
    }
}

TEST_F(LogReport, WithoutAnArchiverNothingOpens)
{
    fs::remove(bin_ / "7z");
    // PATH is cut down to the now empty folder, so an installed 7z cannot be found either.
    // TearDown puts the old value back.
    setenv("PATH", bin_.c_str(), 1);
    info_.settings.setBool("NeedZipLog", true);
    info_.settings.setString("ZipReportTo", "https://example.com/");
    RunReport();
    EXPECT_TRUE(opened_.empty());
}

}  // namespace
