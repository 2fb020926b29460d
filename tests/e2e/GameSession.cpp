/*
 * Runs a real game in a private display and folder, judges its screens by a few sampled pixels,
 * and drives it with clicks and keys. The Shows predicates look at one screenshot each; the
 * factories below wrap them in watches that keep state between looks, and the waits of the game's
 * window poll both until they hold or patience runs out. SetUp lays out the folders, StartGame
 * launches into them, CloseWindow ends a run, and TearDown kills what is left. Player files are
 * written before a launch and read back from the per-user folder, which outlives the single runs
 * of one test.
 */
#include "GameSession.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace e2e {

// Each channel may stray by 8 from (40, 37, 95), so red passes from 32 to 48. The middle of that
// range is not taken for the players' screen, which is sampled at the same point: blue leads red
// by 55 there, and ShowsProfiles asks for more than 60.
bool ShowsTitle(const Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return std::abs(Red(c) - 40) <= 8 && std::abs(Green(c) - 37) <= 8 && std::abs(Blue(c) - 95) <= 8;
}

bool ShowsStudioSplash(const Screenshot& s)
{
    const uint32_t c = s.At(200, 250);
    return Red(c) > 220 && Green(c) > 130 && Green(c) < 200 && Blue(c) < 140;
}

// The sky is sampled where the studio's picture is, but red is at most 70 here and above 220
// there, so one look never passes as both. The ground must be purple too, which keeps a picture
// that matches at one point only from counting.
bool ShowsEngineSplash(const Screenshot& s)
{
    const uint32_t sky = s.At(200, 250), ground = s.At(600, 500);
    const auto purple = [](uint32_t c) {
        return Red(c) >= 30 && Red(c) <= 70 && Green(c) >= 12 && Green(c) <= 42 && Blue(c) >= 42 && Blue(c) <= 90 &&
               Blue(c) > Red(c) + 5;
    };
    return purple(sky) && purple(ground);
}

bool ShowsProfiles(const Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return Blue(c) > Red(c) + 60 && Blue(c) > Green(c) + 30;
}

bool ShowsWelcome(const Screenshot& s)
{
    const uint32_t c = s.At(250, 150);
    return std::abs(Red(c) - 38) <= 10 && std::abs(Green(c) - 30) <= 10 && std::abs(Blue(c) - 78) <= 10;
}

bool ShowsContinueQuestion(const Screenshot& s)
{
    // 26 rows in two columns give 52 samples. One side alone yields at most 26, so reaching 40
    // takes gold on both sides, while 12 samples may still miss.
    int gold = 0;
    for (int y = 170; y < 430; y += 10)
        for (int x : {207, 592}) {
            const uint32_t c = s.At(x, y);
            gold += Red(c) > 140 && Green(c) > 100 && Red(c) > Blue(c) + 80;
        }
    return gold >= 40;
}

bool ShowsFairy(const Screenshot& s)
{
    // Every second pixel in both directions is looked at, 120,000 in all, wherever she may stand.
    // Eleven hits are needed, so a few stray pink pixels do not count as her.
    int pink = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) {
            const uint32_t c = s.At(x, y);
            pink += std::abs(Red(c) - 222) < 30 && std::abs(Green(c) - 84) < 30 && std::abs(Blue(c) - 164) < 30;
        }
    return pink > 10;
}

namespace {

// Light letters on the menu panel's dark plaque, between two rows.
int PanelLetters(const Screenshot& s, int top, int bottom)
{
    // Only red and green are tested, so yellowish letters count as well as white ones. The bottom
    // row is excluded.
    int light = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 404; x < 592; ++x)
            light += Red(s.At(x, y)) > 170 && Green(s.At(x, y)) > 170;
    return light;
}

}  // namespace

bool ShowsMainMenu(const Screenshot& s)
{
    // The wooden frame at the left edge, the green start button, the gold
    // logo in the window.
    const uint32_t frame = s.At(10, 300), start = s.At(100, 70), logo = s.At(400, 265);
    // The cheap colour tests come first; the letters are counted only when all three hold. Both
    // text rows must be lit, so a menu whose panel is still fading in is not yet taken for ready.
    return Red(frame) > Blue(frame) + 30 && Green(start) > Red(start) + 20 && Red(logo) > Blue(logo) + 60 &&
           PanelLetters(s, 527, 542) > 40 && PanelLetters(s, 543, 566) > 25;
}

int Count(const std::string& text, const std::string& word)
{
    int n = 0;
    // The search resumes behind each hit, so overlapping hits count once: "aa" stands once in
    // "aaa". An empty word would be found at the same place for ever, hence the test for it; it
    // counts as 0.
    for (size_t at = text.find(word); !word.empty() && at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

int StoredInt(const std::string& file, const std::string& name)
{
    std::smatch found;
    // The name goes into the pattern as it is, so characters special to a regex would act as such.
    // The attributes must stand in just this order, and the first match in the file wins: with
    // several players, that is the first one holding the value.
    const std::regex pattern("name=\"" + name + "\" type=\"int\" value=\"(-?[0-9]+)\"");
    return std::regex_search(file, found, pattern) ? std::stoi(found[1]) : -1;
}

// A failed ASSERT here skips the test's body, but TearDown still runs. Of the two limits on the
// story's time the larger is taken: a bound of 600 seconds ends it at 540, one of 90 at 45 rather
// than at 30.
void GameSession::SetUp()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    screens_ = fs::path(QV_BINARY_DIR) / "tests" / "e2e-screens" / info->name();
    fs::remove_all(screens_);
    fs::create_directories(screens_);
    // The bound the test runner gives the story (tests/CMakeLists.txt): the
    // story ends itself a minute before, at the step it has reached.
    if (const char* bound = std::getenv("QUARVEL_STORY_SECONDS"); bound && std::atoi(bound) > 0)
        window_.EndStoryAt(std::chrono::steady_clock::now() +
                           std::chrono::seconds(std::max(std::atoi(bound) - 60, std::atoi(bound) / 2)));
    ASSERT_TRUE(display_.Start(screens_ / "xvfb.log")) << display_.Report();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // literal.
    char tmpl[] = "/tmp/quarvel-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    game_ = root_ / "game";
    home_ = root_ / "home";
    data_ = home_ / "Ostrane Entertainment" / "Quarvel";
    fs::create_directories(game_);
    fs::create_directories(home_);
    // The installation is the sample data itself; the game writes only
    // into the per-user folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "data"))
        fs::create_symlink(entry.path(), game_ / entry.path().filename());
    // The splash pictures stand beside the game folder, as they do beside
    // data/: the game starts with them, as a player's does.
    fs::create_symlink(fs::path(QV_SOURCE_DIR) / "fsdata", root_ / "fsdata");
}

void GameSession::TearDown()
{
    if (game_pid_ > 0 && HasFailure() && test_support::GameAlive(game_pid_)) {
        // What the game still holds tells a lost display from a hung one.
        std::fprintf(stderr, "the game's open files at the failure:\n");
        // With an error code the listing's opening and the link reads do not throw: the game may
        // close a file or end meanwhile, and a link that is gone prints an empty target.
        std::error_code ec;
        const fs::path fds = "/proc/" + std::to_string(game_pid_) + "/fd";
        for (const fs::directory_entry& fd : fs::directory_iterator(fds, ec))
            std::fprintf(stderr, "  %s -> %s\n", fd.path().filename().c_str(),
                         fs::read_symlink(fd.path(), ec).c_str());
    }
    // The kill comes before the wait, which would otherwise block on a hung game, and both come
    // before the folder the game runs in is removed.
    if (game_pid_ > 0 && test_support::GameAlive(game_pid_)) {
        ::kill(game_pid_, SIGKILL);
        ::waitpid(game_pid_, nullptr, 0);
    }
    // remove_all deletes symbolic links without following them, so the sample data linked into the
    // game folder stays. After a failure the whole folder is kept for a look at its files.
    if (!HasFailure())
        fs::remove_all(root_);
    else
        std::fprintf(stderr, "kept %s; screens in %s\n", root_.c_str(), screens_.c_str());
}

void GameSession::StartGame()
{
    test_support::GameLaunch launch;
    launch.argv = {QV_GAME_BINARY};
    launch.folder = game_;
    launch.home = home_;
    // The number is raised first, so the first run writes run1.txt, and Output reads the same
    // number until the next launch. Earlier runs keep their files.
    launch.output = root_ / ("run" + std::to_string(++runs_) + ".txt");
    // Every presented frame renews this file: how far the game has got.
    launch.heartbeat = root_ / "heartbeat";
    window_.CountFramesIn(launch.heartbeat);
    game_pid_ = test_support::StartGame(launch);
    // The process id is stored before any check can leave the method, so TearDown can still kill a
    // game whose window never came.
    ASSERT_GT(game_pid_, 0);
    ASSERT_TRUE(window_.Find(kScreenPatience, game_pid_))
        << Output() << window_.Why() << "\n" << test_support::GameStacks(game_pid_);
}

void GameSession::CloseWindow()
{
    ASSERT_TRUE(window_.Close()) << window_.Why();
    const int code = test_support::WaitGameExit(game_pid_);
    // A game that did not end is left to TearDown, which kills it.
    if (!test_support::GameAlive(game_pid_))
        game_pid_ = -1;
    // This check leaves the method when it fails, so it stands after the process id has been
    // settled. Ending is not enough: the exit code must be 0.
    ASSERT_EQ(code, 0) << Output();
}

::testing::AssertionResult GameSession::RepeatUntil(const std::function<void()>& act, const Shows& leadsOn,
                                                    const fs::path& shot)
{
    if (window_.RepeatUntil(act, leadsOn, shot, kScreenPatience))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "see " << shot << "\n" << window_.Why();
}

::testing::AssertionResult GameSession::ClickUntil(int x, int y, const Shows& leadsOn, const fs::path& shot)
{
    return RepeatUntil([&] { window_.Click(x, y); }, leadsOn, shot);
}

namespace {

std::vector<uint32_t> Pixels(const Screenshot& s, const Area& area)
{
    std::vector<uint32_t> pixels;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            pixels.push_back(s.At(x, y));
    return pixels;
}

}  // namespace

::testing::AssertionResult PressOnce(GameWindow& window, const std::function<void()>& press, const Shows& ready,
                                     const Shows& taken, const fs::path& shot)
{
    // The look before the press gets a name of its own beside the other, 3-pause.png giving
    // ready-3-pause.png, so the second wait does not overwrite it.
    const fs::path readyShot = shot.parent_path() / ("ready-" + shot.filename().string());
    if (!window.WaitFor(ready, readyShot, kScreenPatience))
        return ::testing::AssertionFailure() << "never ready for the press; see " << readyShot << "\n" << window.Why();
    // Reached only when the first wait succeeded. What `taken` looks for must not hold yet at this
    // moment, or the second wait would pass without the press having done anything.
    press();
    if (!window.WaitFor(taken, shot, kScreenPatience))
        return ::testing::AssertionFailure() << "pressed once when ready; the press was not taken; see " << shot
                                             << "\n" << window.Why();
    return ::testing::AssertionSuccess();
}

Shows Steady(GameWindow& window, Shows shows, Area area)
{
    struct Watch {
        std::vector<uint32_t> still;
        int framesStill = 0;
    };
    // A std::function may be copied, and its copies must go on with one and the same watch, so the
    // state is shared. The window is held by reference and has to outlive the predicate.
    auto watch = std::make_shared<Watch>();
    return [&window, shows = std::move(shows), area, watch](const Screenshot& s) {
        // Frames before the first look do not count: the picture is only
        // known from then on.
        const int frames = window.NewFrames();
        std::vector<uint32_t> now = Pixels(s, area);
        // The first look that shows the picture differs from the empty `still`, so it only sets
        // the mark. With 3, 2 and 3 new frames at three equal looks the sum goes 0, 2, 5, and the
        // third look holds. One changed pixel starts it again.
        if (!shows(s) || now != watch->still) {
            // `shows` can be asked twice about one look, so it should be a plain test of the
            // picture, not a watch that counts or acts when called.
            watch->still = shows(s) ? std::move(now) : std::vector<uint32_t>();
            watch->framesStill = 0;
            return false;
        }
        watch->framesStill += frames;
        return watch->framesStill >= kFramesAtRest;
    };
}

Shows HeldFor(GameWindow& window, Shows shows, int frames)
{
    // -1 means the picture was not showing at the last look. For 60 frames, looks with 20, 30 and
    // 30 new frames give 0, 30 and 60, and the third holds.
    auto held = std::make_shared<int>(-1);
    return [&window, shows = std::move(shows), frames, held](const Screenshot& s) {
        // Read before the test, so frames that passed up to a look that fails are used up there
        // and not credited to a later one.
        const int now = window.NewFrames();
        if (!shows(s)) {
            *held = -1;
            return false;
        }
        // Frames before the first look that shows it do not count.
        *held = *held < 0 ? 0 : *held + now;
        return *held >= frames;
    };
}

::testing::AssertionResult LetFramesPass(GameWindow& window, int n, const fs::path& shot)
{
    // The result is dropped on purpose: frames presented before this call must not count towards
    // `n`.
    window.NewFrames();
    int frames = 0;
    if (window.WaitFor(
            [&](const Screenshot&) {
                frames += window.NewFrames();
                return frames >= n;
            },
            shot, kScreenPatience))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the game did not present " << n << " frames; see " << shot << "\n"
                                         << window.Why();
}

::testing::AssertionResult GameSession::PressOnce(const std::function<void()>& press, const Shows& ready,
                                                  const Shows& taken, const fs::path& shot)
{
    // The e2e:: is needed: inside the class the member of the same name hides the free function.
    return e2e::PressOnce(window_, press, ready, taken, shot);
}

::testing::AssertionResult GameSession::ClickOnce(int x, int y, const Shows& ready, const Shows& taken,
                                                  const fs::path& shot)
{
    ::testing::AssertionResult result = PressOnce([&] { window_.Click(x, y); }, ready, taken, shot);
    if (!result)
        result << "\n(the press: a click at " << x << ", " << y << ")";
    return result;
}

::testing::AssertionResult GameSession::KeyOnce(const std::string& name, const Shows& ready, const Shows& taken,
                                                const fs::path& shot)
{
    ::testing::AssertionResult result = PressOnce([&] { window_.Key(name); }, ready, taken, shot);
    if (!result)
        result << "\n(the press: the key " << name << ")";
    return result;
}

GameSession::Shows GameSession::Steady(Shows shows, Area area)
{
    return e2e::Steady(window_, std::move(shows), area);
}

bool GameSession::WaitForSteady(const Shows& shows, const Area& area, const fs::path& shot)
{
    // A new watch is made here, so stillness seen in an earlier wait is not carried over.
    return window_.WaitFor(Steady(shows, area), shot, kScreenPatience);
}

GameSession::Shows GameSession::LogGrows(const std::string& line)
{
    // Counted when the predicate is made, so make it before the act that should write the line.
    // Each look reads the whole log again; two such lines before means it holds from the third on.
    const int before = Count(Log(), line);
    return [this, line, before](const Screenshot&) { return Count(Log(), line) > before; };
}

GameSession::Shows GameSession::PointerWakes(int x, int y, Area around)
{
    // Empty until the first look. That look is stored before the pointer moves, or the glow itself
    // would become the picture to compare with. It is never renewed, so each wait needs a fresh
    // predicate, and an area without pixels would never hold.
    auto first = std::make_shared<std::vector<uint32_t>>();
    return [this, x, y, around, first](const Screenshot& s) {
        if (first->empty()) {
            *first = Pixels(s, around);
            window_.Move(x, y);
            return false;
        }
        return Pixels(s, around) != *first;
    };
}

::testing::AssertionResult GameSession::LetFramesPass(int n, const fs::path& shot)
{
    return e2e::LetFramesPass(window_, n, shot);
}

void GameSession::ReachProfiles(const std::string& shot)
{
    bool titleSeen = false, studioSeen = false, engineSeen = false, firstLook = true, cameLate = false;
    const bool reached = window_.WaitFor(
        [&](const Screenshot& s) {
            // A story that waited for the title itself comes after the
            // splash pictures.
            cameLate = cameLate || (firstLook && (ShowsTitle(s) || ShowsProfiles(s)));
            firstLook = false;
            // Ends the wait at once even if no title was seen; the check on titleSeen below then
            // fails the story without waiting out the patience.
            if (ShowsProfiles(s))
                return true;
            studioSeen = studioSeen || ShowsStudioSplash(s);
            // The engine's picture counts only after the studio's, so the flag also proves their
            // order.
            engineSeen = engineSeen || (studioSeen && ShowsEngineSplash(s));
            if (!titleSeen && ShowsTitle(s)) {
                titleSeen = true;
                // The look just taken lies under `shot`, and the waits below write to that same
                // path, so the title's picture is copied aside at its first showing.
                fs::copy_file(screens_ / shot, screens_ / ("title-before-" + shot),
                              fs::copy_options::overwrite_existing);
            }
            // The splash pictures go by themselves; the title waits.
            return titleSeen;
        },
        screens_ / shot, kScreenPatience);
    ASSERT_TRUE(reached) << "no title and no players' screen; see " << (screens_ / shot) << "\n" << Output()
                         << window_.Why();
    ASSERT_TRUE(titleSeen) << "the title picture never showed";
    // The two splash pictures come first, the studio's and then the
    // engine's, each for seconds and without a click.
    EXPECT_TRUE(cameLate || (studioSeen && engineSeen))
        << "splash pictures seen: the studio's " << studioSeen << ", the engine's " << engineSeen;
    // Passed through: the load picture takes no click, the title does.
    ASSERT_TRUE(ClickUntil(kTitleClickX, kTitleClickY, ShowsProfiles, screens_ / shot))
        << "no players' screen after a click on the title\n"
        << Output();
    // The cross-fade's veil takes the clicks until it has cleared.
    ASSERT_TRUE(WaitForSteady(ShowsProfiles, kCaptionArea, screens_ / shot))
        << "the players' screen did not come to rest; see " << (screens_ / shot) << "\n"
        << window_.Why();
}

void GameSession::DismissWelcome(const std::string& shot)
{
    ASSERT_TRUE(window_.WaitFor(ShowsWelcome, screens_ / shot, kScreenPatience))
        << "no welcome for the player; see " << (screens_ / shot) << "\n" << window_.Why();
    // The missing bubble alone would also hold on a black or foreign picture, so the players'
    // screen has to be there as well.
    const auto gone = [](const Screenshot& s) { return ShowsProfiles(s) && !ShowsWelcome(s); };
    // Passed through: the welcome ignores presses in its first moments.
    ASSERT_TRUE(ClickUntil(kWelcomeOkX, kWelcomeOkY, gone, screens_ / ("after-" + shot)))
        << "the welcome did not close on its OK";
    // The window shrinks away, and takes the clicks until it is gone.
    ASSERT_TRUE(WaitForSteady(gone, kWelcomeArea, screens_ / ("after-" + shot)))
        << "the welcome did not go away; see " << (screens_ / ("after-" + shot)) << "\n"
        << window_.Why();
}

std::string GameSession::Output() const
{
    return test_support::ReadAll(root_ / ("run" + std::to_string(runs_) + ".txt"));
}

std::string GameSession::Log() const
{
    return test_support::ReadAll(data_ / "Log" / "log.htm");
}

std::string GameSession::PlayerFile() const
{
    return test_support::ReadAll(data_ / "GameInfo.xml");
}

bool GameSession::PlayerFileComes(const std::function<bool(const std::string&)>& holds) const
{
    // Counted in the game's frames as well as in seconds, as every wait on
    // the game: a starved game writes the file later, not never.
    GameWindow::Patience patience(window_, kScreenPatience);
    // Gives up early when the game has ended, since nothing would write the file any more.
    while (!holds(PlayerFile()) && !patience.Over() && test_support::GameStillRuns(game_pid_))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Read once more: the file may have been written between the last look and the game's end or
    // the end of patience.
    return holds(PlayerFile());
}

std::string GameSession::SamplePlayerFile(const std::string& players) const
{
    const std::string sample = test_support::ReadAll(game_ / "GameInfo.xml");
    // `players` replaces the active player's element too, so it must bring its own. It is also a
    // replacement format, in which a dollar sign has a special meaning.
    const std::string seeded =
        std::regex_replace(sample, std::regex("<Players />\\s*<ActivePlayer name=\"\" />"), players);
    // A sample without the empty list comes back unchanged, which this notices. It records a
    // failure but does not stop the caller.
    EXPECT_NE(seeded, sample) << "the sample player file has no empty list of players";
    return seeded;
}

void GameSession::WritePlayerFile(const std::string& text)
{
    fs::create_directories(data_);
    // Sets the mode outright, whatever the umask made of a new folder or an earlier run left on an
    // old one.
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::replace);
    // The stream is a temporary, closed at the end of the statement, so the text is written out
    // before a game started next can read it. An existing file is replaced.
    std::ofstream(data_ / "GameInfo.xml") << text;
}

std::string ShelfStoriesTold()
{
    std::string hints;
    for (int n = 0; n <= 14; ++n)
        hints += "<Hint name=\"BooksFaerieSit" + std::to_string(n) + "\" />";
    return hints;
}

void GameSession::PlayThroughMenu(const std::string& shot)
{
    // A single click that is not repeated, so the players' screen must already be at rest with no
    // welcome over it, as ReachProfiles and DismissWelcome leave it.
    window_.Click(kPlayX, kPlayY);
    ASSERT_TRUE(window_.WaitFor(ShowsMainMenu, screens_ / shot, kScreenPatience))
        << "no main menu; see " << (screens_ / shot) << "\n"
        << Output() << window_.Why();
    ASSERT_NO_FATAL_FAILURE(StartFromMenu("start-" + shot));
}

// Call it with the main menu showing, because any other picture meets its condition too. Success
// says only that the menu gave way; the caller waits for the screen that follows.
void GameSession::StartFromMenu(const std::string& shot)
{
    // Passed through: the way from the menu to the shelf.
    ASSERT_TRUE(ClickUntil(kStartGameX, kStartGameY, [](const Screenshot& s) { return !ShowsMainMenu(s); },
                           screens_ / shot))
        << "the menu's start button did not lead on";
}

}  // namespace e2e
