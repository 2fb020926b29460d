// The match-3 field in a real window, played with the mouse: the chips are
// read from screenshots by their colours, chains of three are dragged
// through the earth between the energy source and the receiver, the energy
// flows in and the level is won; the book shelf comes back and the player
// file holds the next level and a higher score. A second level, walled in
// and short of time, is lost after one press and starts again. On a third,
// a bonus square beside the source opens the way by itself; on a fourth, a
// field without a chain is dealt anew and an idle player is shown a chain.
// A level left with the energy flowing, the window closed, goes on after the
// game starts again exactly as it was, through the continue-game question,
// and is won. A level in play is saved when the terminal closes (SIGHUP).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "FieldSession.h"
#include "GameSession.h"
#include "Shelf.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using e2e::Blue;
using e2e::Green;
using e2e::Red;
using e2e::StoredInt;
using e2e::Board;
using e2e::Cell;
using e2e::ChainThrough;
using e2e::ChainThroughAny;
using e2e::ChipAt;
using e2e::Count;
using e2e::FindFrame;
using e2e::Frame;
using e2e::kColumns;
using e2e::kRows;
using e2e::Light;
using e2e::ReadBoard;
using e2e::ShowsHintWindow;
using e2e::WhiteIn;
constexpr int kPatience = e2e::kScreenPatience;
// Ten seconds of the game's frames at 60 a second: longer than a level's
// opening, and as long as an idle player waits for the chain pulse.
constexpr int kFramesPastTheOpeningAndTheIdleWait = 600;

// White letters in the middle of the screen: the level-complete letters
// once the title and the field's start text have gone.
bool ShowsMiddleText(const e2e::Screenshot& s) { return WhiteIn(s, 150, 230, 650, 370) > 150; }

// The level title's lower line, "Level" and the number, just below the
// middle (the field's big start text stands above it).
bool ShowsTitle(const e2e::Screenshot& s) { return WhiteIn(s, 300, 295, 500, 313) > 40; }

// The lose-life words' second line, right-aligned at x 480 below the first,
// over a board whose chips have shrunk away: the idle player's chain pulse
// lights chips of the bottom row white in the same place.
bool ShowsLoseLifeWords(const e2e::Screenshot& s, const Frame& f)
{
    if (WhiteIn(s, 200, 342, 480, 370) <= 60)
        return false;
    for (const Cell& corner : {Cell{1, 1}, Cell{12, 1}, Cell{1, 5}, Cell{12, 5}})
        if (e2e::ChipAt(s, f, corner.first, corner.second) >= 0)
            return false;
    return true;
}

// The tally's total: golden digits from x 465 on the last row (screen y
// 243, window y 357), over the screen dimmed to a third.
bool ShowsTallyTotal(const e2e::Screenshot& s)
{
    int gold = 0;
    for (int y = 340; y < 375; ++y)
        for (int x = 465; x < 640; ++x) {
            const uint32_t c = s.At(x, y);
            gold += Red(c) > 200 && Green(c) > 150 && Green(c) < 235 && Blue(c) < 120;
        }
    // The veil: the grass beside the field is dark.
    const uint32_t corner = s.At(790, 100);
    return gold > 40 && Red(corner) < 90 && Green(corner) < 90 && Blue(corner) < 90;
}


// The squares the energy fills: their corners (beside the chip) turn from
// the brown earth to the energy's gold over the dark of a broken square,
// which has far less blue.
using Energy = std::array<std::array<bool, kRows>, kColumns>;
Energy EnergyOf(const e2e::Screenshot& s, const Frame& f)
{
    Energy energy{};
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 5; ++r) {
            int red = 0, blue = 0;
            for (const Cell& corner : {Cell{-19, -19}, Cell{13, -19}, Cell{-19, 13}, Cell{13, 13}})
                for (int dx = 0; dx < 6; ++dx)
                    for (int dy = 0; dy < 6; ++dy) {
                        const uint32_t p = s.At(f.CentreX(c) + corner.first + dx, f.CentreY(r) + corner.second + dy);
                        red += Red(p);
                        blue += Blue(p);
                    }
            energy[size_t(c)][size_t(r)] = red > 100 * 144 && blue * 100 < red * 39;
        }
    return energy;
}

std::string Describe(const Energy& energy)
{
    std::string text;
    for (int r = 5; r >= 1; --r) {
        for (int c = 1; c <= 12; ++c)
            text += energy[size_t(c)][size_t(r)] ? 'E' : '.';
        text += '\n';
    }
    return text;
}

// The squares of `usable` beside the energy but not yet reached by it, the
// nearest to column `toward` first (in the order of `usable` among equals).
std::vector<Cell> EdgeToward(const Energy& energy, const std::vector<Cell>& usable, int toward)
{
    auto in = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < kColumns && r < kRows && energy[size_t(c)][size_t(r)];
    };
    std::vector<Cell> edge;
    for (const Cell& u : usable)
        if (!in(u.first, u.second) && (in(u.first - 1, u.second) || in(u.first + 1, u.second) ||
                                       in(u.first, u.second - 1) || in(u.first, u.second + 1)))
            edge.push_back(u);
    std::stable_sort(edge.begin(), edge.end(), [&](const Cell& a, const Cell& b) {
        return std::abs(a.first - toward) < std::abs(b.first - toward);
    });
    return edge;
}

// The squares of the test levels left of the receiver (columns up to 6)
// beside the energy but not yet reached by it, the nearest to the receiver
// first.
std::vector<Cell> EnergyEdge(const Energy& energy, const std::vector<Cell>& usable)
{
    std::vector<Cell> left;
    for (const Cell& c : usable)
        if (c.first <= 6)
            left.push_back(c);
    return EdgeToward(energy, left, 7);
}

// Energy on a square of the test levels other than their source, (3, 3).
bool FlowsOut(const Energy& energy)
{
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 5; ++r)
            if (energy[size_t(c)][size_t(r)] && !(c == 3 && r == 3))
                return true;
    return false;
}

// The squares of the first test level that hold chips: columns 1..12 of
// rows 1..5, less the receiver (columns 7..9 of rows 2..4).
std::vector<Cell> FirstLevelChipSquares()
{
    std::vector<Cell> usable;
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 5; ++r)
            if (!(c >= 7 && c <= 9 && r >= 2 && r <= 4))
                usable.emplace_back(c, r);
    return usable;
}

class FieldPlay : public e2e::FieldSession {
protected:
    void SetUp() override
    {
        e2e::FieldSession::SetUp();
        // The sample game with the window test's two levels.
        fs::remove(game_ / "level.xml");
        fs::create_symlink(fs::path(QV_TEST_DATA) / "field" / "level.xml", game_ / "level.xml");
    }

    // A player "Ann" at the given level, with no score yet, the earth
    // book's key found and the fairy's shelf stories told; without tips
    // unless `tips`.
    void SeedPlayer(int level, bool cheats = false, bool tips = false)
    {
        ASSERT_TRUE(test_support::SeedPlayerFile(data_, game_ / "GameInfo.xml", "Ann",
                                                 {{"Level", "int", std::to_string(level)},
                                                  {"Score", "int", "0"},
                                                  {"HintsEnabled", "bool", tips ? "1" : "0"},
                                                  {"CompleteISpyLevels", "int", "1"},
                                                  {"SavedInfo", "int", "0"}},
                                                 test_support::ShelfStoriesTold(1)));
        if (!cheats)
            return;
        std::string seeded = test_support::ReadAll(data_ / "GameInfo.xml");
        seeded = std::regex_replace(seeded, std::regex("name=\"CheatMode\" type=\"bool\" value=\"0\""),
                                    "name=\"CheatMode\" type=\"bool\" value=\"1\"");
        ASSERT_NE(seeded.find("name=\"CheatMode\" type=\"bool\" value=\"1\""), std::string::npos);
        std::ofstream(data_ / "GameInfo.xml") << seeded;
    }

    // The way in: the players' screen, the welcome closed, Play and the main
    // menu's start to the book shelf, and its start button until the field's
    // start line is in the log.
    void OpenLevel(const std::string& shot)
    {
        ASSERT_NO_FATAL_FAILURE(StartGame());
        ASSERT_NO_FATAL_FAILURE(ReachProfiles(shot + "-profiles.png"));
        ASSERT_NO_FATAL_FAILURE(DismissWelcome(shot + "-welcome.png"));
        ASSERT_NO_FATAL_FAILURE(PlayThroughMenu(shot + "-menu.png"));
        ASSERT_NO_FATAL_FAILURE(StartFromShelf(shot));
    }

    // The sample game's own levels instead of the window test's.
    void UseSampleLevels()
    {
        fs::remove(game_ / "level.xml");
        fs::create_symlink(fs::path(QV_SOURCE_DIR) / "data" / "level.xml", game_ / "level.xml");
    }

    // The same with the receiver of level `index` (from 0) given `seconds`
    // on its clock: a story waits on the screen at every step and takes far
    // longer than a player on a busy machine, and its case is not the clock.
    void UseSampleLevelsWithTime(int index, const std::string& seconds)
    {
        std::string levels = test_support::ReadAll(fs::path(QV_SOURCE_DIR) / "data" / "level.xml");
        size_t at = 0;
        for (int n = 0; n <= index && at != std::string::npos; ++n)
            at = levels.find("<Level ", n == 0 ? 0 : at + 1);
        const std::string attribute = "initTime=\"";
        at = at == std::string::npos ? at : levels.find(attribute, at);
        ASSERT_NE(at, std::string::npos) << "the sample level " << index << " has no receiver's clock";
        at += attribute.size();
        levels.replace(at, levels.find('"', at) - at, seconds);
        fs::remove(game_ / "level.xml");
        std::ofstream(game_ / "level.xml", std::ios::binary) << levels;
    }

    // The squares that show the energy in any of five screenshots without
    // the fairy: its lightning flashes now and then over a square's corners.
    Energy EnergySeen(const std::string& shot)
    {
        Energy seen{};
        int looks = 0;
        const bool looked = window_.WaitFor(
            [&](const e2e::Screenshot& s) {
                // The fairy flies over the field when it is dealt anew, and
                // her golden hair reads as energy: looks with her are passed
                // over.
                const Frame f = FindFrame(s);
                if (!f.Found() || e2e::ShowsFairy(s))
                    return false;
                const Energy now = EnergyOf(s, f);
                for (int c = 1; c <= 12; ++c)
                    for (int r = 1; r <= 5; ++r)
                        seen[size_t(c)][size_t(r)] = seen[size_t(c)][size_t(r)] || now[size_t(c)][size_t(r)];
                return ++looks >= 5;
            },
            screens_ / shot, kPatience);
        EXPECT_TRUE(looked) << "the field was not seen five times without the fairy; see " << (screens_ / shot) << "\n"
                            << window_.Why();
        return seen;
    }

    // The level's opening (its title, then the start text) has gone and its
    // movement, which refuses presses for a moment longer, is over: no big
    // letters in the middle of the window for a second of the game's frames
    // (the receiver's sparks there are no letters), and nearly no white
    // there. An idle player's chain pulse, which comes after ten seconds
    // without a chain and lasts eight of every ten, lights its chips: a
    // chain of blue chips is white enough to read as the letters' last
    // traces, so once more frames have passed than the opening and the
    // pulse's wait take, the quiet alone shows the opening gone.
    ::testing::AssertionResult Playable(const std::string& shot)
    {
        NewFrames();
        int quiet = 0, seen = 0;
        if (window_.WaitFor(
                [&](const e2e::Screenshot& s) {
                    const int frames = NewFrames();
                    seen += frames;
                    quiet = ShowsMiddleText(s) ? 0 : quiet + frames;
                    return quiet >= e2e::kFramesOfAHintsFreeze &&
                           (e2e::ShowsOpeningGone(s) || seen >= kFramesPastTheOpeningAndTheIdleWait);
                },
                screens_ / shot, kPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the level's opening did not go; see " << (screens_ / shot) << "\n"
                                             << window_.Why();
    }
    void WaitUntilPlayable(const std::string& shot) { ASSERT_TRUE(Playable(shot)); }

    // The chip at `pressed` is pressed (and let go): whether it lights up,
    // as a chip pressed for a chain does on a field that takes presses.
    // `pressed` is best a square no chain passes through
    // (`SquareOutsideEveryChain`): an idle player's field lights a chain's
    // chips to show it, brighter than a pressed chip, and on a busy machine
    // the game's idle time can run out while a story waits.
    bool PressLightsUp(Cell pressed, const std::string& shot);
    // The same, pressed once, once the level's opening has gone and the
    // square's light has stayed within 2 over some frames (the opening's
    // last fade, which brightens the board, is over).
    bool PressLightsUpOnceOpened(Cell pressed, const std::string& shot);
    // On the players' screen: Play asks whether to go on with the saved
    // level, and the question's Continue opens it (the pointer then goes
    // aside).
    void ContinueSavedLevel();

    // The level left as a player leaves it: to the main menu, whose start
    // leads to the shelf, whose start button opens the level anew, dealt
    // anew.
    void OpenLevelAgain(const std::string& shot)
    {
        window_.Key("Escape");
        ASSERT_TRUE(window_.WaitFor(e2e::ShowsMainMenu, screens_ / (shot + "-menu.png"), kPatience)) << Log();
        ASSERT_NO_FATAL_FAILURE(StartFromMenu(shot + "-menu-left.png"));
        ASSERT_NO_FATAL_FAILURE(StartFromShelf(shot));
    }
};

// The chains are the story's own: each is dragged once, after the level's
// opening has gone and the board has come to rest, and must be taken. The
// way in and the closing tip are passed through.
TEST_F(FieldPlay, ChainsBreakTheEarthToTheReceiverAndWinTheLevel)
{
    SeedPlayer(1);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    const std::vector<Cell> usable = FirstLevelChipSquares();
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlayable("2-opened.png"));
    // The earth between the source (3, 3) and the receiver: chains through
    // its squares, in turn, until the energy gets through (a chain through
    // earth already broken does no harm).
    const std::vector<Cell> targets = {{4, 3}, {5, 3}, {6, 3}};
    const std::string won = "complete after receiver activating";
    int moves = 0, unread = 0, reentries = 0;
    while (moves < 60 && Log().find(won) == std::string::npos) {
        Board board;
        ASSERT_NO_FATAL_FAILURE(board = StillBoard("2-board-" + std::to_string(moves) + ".png", usable, won));
        if (Log().find(won) != std::string::npos)
            break;
        std::vector<Cell> turn;
        for (size_t k = 0; k < targets.size(); ++k)
            turn.push_back(targets[(size_t(moves) + k) % targets.size()]);
        const std::vector<Cell> chain = ChainThroughAny(board, turn, usable);
        if (chain.empty()) {
            // A chip over the energy's glow may be misread: look again. A
            // board without a chain (until the field reshuffles by itself)
            // is left as a player leaves it: to the main menu, whose start
            // leads to the shelf, whose start button opens the level anew.
            if (++unread < 3)
                continue;
            unread = 0;
            ASSERT_LT(++reentries, 5) << "the boards had no chain of three; see the last board picture";
            ASSERT_NO_FATAL_FAILURE(OpenLevelAgain("2-again"));
            ASSERT_NO_FATAL_FAILURE(WaitUntilPlayable("2-again-opened.png"));
            continue;
        }
        unread = 0;
        // The energy may reach the receiver, and the level end, as the chain
        // is dragged.
        const ::testing::AssertionResult taken = DragOnce(board, chain, "2-dragged-" + std::to_string(moves) + ".png");
        ASSERT_TRUE(taken || Log().find(won) != std::string::npos) << taken.message();
        ++moves;
    }
    ASSERT_LT(moves, 60) << "the earth was not reached in " << moves << " moves";
    ASSERT_TRUE(window_.WaitFor([&](const e2e::Screenshot&) { return Log().find(won) != std::string::npos; },
                                screens_ / "3-energy-flows.png", kPatience))
        << "the energy did not reach the receiver\n"
        << Log();
    // The fairy's wise tip ends the scene; its closing leads back to the
    // shelf: the field's frame goes.
    ASSERT_NO_FATAL_FAILURE(CloseHintWindow("4-wise-tip.png"));
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return !FindFrame(s).Found(); },
                                screens_ / "5-back-on-the-shelf.png", kPatience))
        << Log();
    CloseWindow();
    const std::string saved = PlayerFile();
    EXPECT_EQ(StoredInt(saved, "Level"), 2) << saved;
    EXPECT_GT(StoredInt(saved, "Score"), 0) << saved;
}

void FieldPlay::ContinueSavedLevel()
{
    // Passed through: the way back into a saved level.
    ASSERT_TRUE(ClickUntil(e2e::kPlayX, e2e::kPlayY, e2e::ShowsContinueQuestion, screens_ / "5-question.png"))
        << "no continue-game question\n"
        << Log();
    ASSERT_TRUE(WaitForSteady(e2e::ShowsContinueQuestion, {280, 320, 520, 420}, screens_ / "5-question.png"));
    ASSERT_TRUE(ClickUntil(e2e::kContinueGameX, e2e::kContinueGameY,
                           [](const e2e::Screenshot& s) { return FindFrame(s).Found(); }, screens_ / "6-continued.png"))
        << Log();
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
}

// Level 6 of the test levels: one chain through the one-hit earth right of
// the source (3, 3), or two through another square beside it, let the
// energy out, while every way on to the receiver needs two hits on at least
// two squares more. The continued level's chains are the story's own, each
// dragged once and taken; the chains that set the level up, the way in and
// the continue question are passed through.
TEST_F(FieldPlay, ALevelLeftWithTheEnergyFlowingGoesOnAsItWasWhenTheGameStartsAgain)
{
    SeedPlayer(6);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    const std::vector<Cell> usable = FirstLevelChipSquares();
    // Chains beside the source, or below (4, 3) to bring it other chips,
    // until the energy flows out of the source. A board read without a
    // chain (a chip in flight or misread, or a field about to deal anew) is
    // looked at again. Where none of those squares has a chain, a chain
    // elsewhere; but chips fall only within their columns, and a deal can
    // leave the squares around the source without a chain for good while
    // chains far off go on: after six such moves in a row the level is
    // opened anew.
    const std::vector<Cell> beside = {{4, 3}, {2, 3}, {3, 2}, {3, 4}, {4, 2}, {4, 1}};
    Board board;
    for (int moves = 0, looks = 0, aside = 0, deals = 1;;) {
        ASSERT_NO_FATAL_FAILURE(board = StillBoard("2-board-" + std::to_string(moves) + ".png", usable));
        if (FlowsOut(EnergySeen("2-energy.png"))) {
            // Seen again on the board at rest before the level is left with
            // it: a field dealt anew as it came to rest moves its chips, and
            // the fairy, over the squares.
            ASSERT_NO_FATAL_FAILURE(board = StillBoard("2-board-again.png", usable));
            if (FlowsOut(EnergySeen("2-energy-again.png")))
                break;
        }
        ASSERT_LT(moves, 30) << "the energy did not flow out of the source";
        const std::vector<Cell> chain = ChainThroughAny(board, beside, usable);
        if (chain.empty()) {
            ASSERT_LT(++looks, 30) << "no chain on the boards; see the last board picture";
            continue;
        }
        const bool nearSource = std::any_of(chain.begin(), chain.end(), [&](const Cell& c) {
            return std::find(beside.begin(), beside.end(), c) != beside.end();
        });
        aside = nearSource ? 0 : aside + 1;
        if (aside > 6) {
            ASSERT_LT(deals++, 3) << "three deals left the source without a chain beside it; see the last board "
                                     "picture";
            ASSERT_NO_FATAL_FAILURE(OpenLevelAgain("2-deal-" + std::to_string(deals)));
            aside = 0;
            continue;
        }
        // Passed through: these chains only set up a level left with the
        // energy flowing.
        DragTaken(board, chain, "2-dragged-" + std::to_string(moves++) + ".png");
    }
    // The chips at rest and the energy no longer spreading: what the player
    // leaves.
    ASSERT_NO_FATAL_FAILURE(board = StillBoard("3-left.png", usable));
    Energy before = EnergySeen("3-energy.png"), again{};
    for (int look = 0; look < 10 && (again = EnergySeen("3-energy.png")) != before; ++look)
        before = again;
    ASSERT_EQ(again, before) << "the energy kept spreading\n" << Describe(before);
    ASSERT_TRUE(FlowsOut(before)) << Describe(before);
    ASSERT_EQ(Log().find("complete after receiver activating"), std::string::npos) << "won before it was left";
    CloseWindow();
    ASSERT_EQ(StoredInt(PlayerFile(), "SavedInfo"), 1) << PlayerFile();
    ASSERT_TRUE(fs::exists(data_ / "Ann_state.bin"));

    // The game again: Play asks whether to go on; Continue opens the level
    // as it was left.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("4-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("4-welcome.png"));
    ASSERT_NO_FATAL_FAILURE(ContinueSavedLevel());
    Board after;
    ASSERT_NO_FATAL_FAILURE(after = StillBoard("6-board.png", usable));
    int compared = 0;
    for (const Cell& c : usable) {
        const int was = board[size_t(c.first)][size_t(c.second)], is = after[size_t(c.first)][size_t(c.second)];
        if (was < 0 || is < 0)
            continue;
        ++compared;
        EXPECT_EQ(is, was) << "the chip at " << c.first << ", " << c.second;
    }
    EXPECT_GE(compared * 5, int(usable.size()) * 4) << "too few chips were read";
    EXPECT_EQ(Describe(EnergySeen("6-energy.png")), Describe(before));
    ASSERT_FALSE(HasFailure());

    // Played on: chains through the earth at the energy's edge, nearest the
    // receiver first and in turn, until the energy reaches the receiver and
    // the level is won (where it came out of the source depends on the deal).
    // Most deals take a dozen chains; one whose squares by the receiver held
    // no chain for long took more than 60, while chains nearby kept bringing
    // other chips to them.
    const std::string won = "complete after receiver activating";
    for (int moves = 0, looks = 0; Log().find(won) == std::string::npos;) {
        ASSERT_LT(moves, 150) << "the continued level was not won\n" << Log();
        ASSERT_NO_FATAL_FAILURE(board = StillBoard("7-board-" + std::to_string(moves) + ".png", usable, won));
        if (Log().find(won) != std::string::npos)
            break;
        std::vector<Cell> edge = EnergyEdge(EnergySeen("7-energy.png"), usable);
        if (edge.empty())  // the energy misread: the earth right of the source
            edge = {{6, 3}, {5, 3}, {4, 3}};
        // The squares of the column nearest the receiver come first, in
        // turn, so that one without a chain this move leads the next; the
        // rest of the edge follows. Taking the whole edge in turn sent most
        // chains into the earth far from the receiver, where the energy
        // spreads away from it, and the level's clock ran out.
        std::vector<Cell> nearest, turn;
        for (const Cell& c : edge)
            if (c.first == edge.front().first)
                nearest.push_back(c);
        for (size_t k = 0; k < nearest.size(); ++k)
            turn.push_back(nearest[(size_t(moves) + k) % nearest.size()]);
        turn.insert(turn.end(), edge.begin() + std::ptrdiff_t(nearest.size()), edge.end());
        // Where no square of the edge has a chain, the chain nearest the
        // edge's head: it breaks earth on the way or brings other chips to
        // it, where a chain far off spends the level's time for nothing.
        std::vector<Cell> rest = usable;
        const Cell head = edge.front();
        std::stable_sort(rest.begin(), rest.end(), [&](const Cell& a, const Cell& b) {
            return std::abs(a.first - head.first) + std::abs(a.second - head.second) <
                   std::abs(b.first - head.first) + std::abs(b.second - head.second);
        });
        turn.insert(turn.end(), rest.begin(), rest.end());
        const std::vector<Cell> chain = ChainThroughAny(board, turn, usable);
        if (chain.empty()) {
            ASSERT_LT(++looks, 30) << "no chain on the boards; see the last board picture";
            continue;
        }
        // The continued level must take every chain (the energy may reach
        // the receiver, and the level end, as one is dragged).
        const ::testing::AssertionResult taken =
            DragOnce(board, chain, "7-dragged-" + std::to_string(moves++) + ".png");
        ASSERT_TRUE(taken || Log().find(won) != std::string::npos) << taken.message();
    }
    ASSERT_NO_FATAL_FAILURE(CloseHintWindow("9-wise-tip.png"));
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return !FindFrame(s).Found(); },
                                screens_ / "10-back-on-the-shelf.png", kPatience))
        << Log();
    CloseWindow();
    EXPECT_EQ(StoredInt(PlayerFile(), "Level"), 7);
}

// The main menu's button to the players' screen, "Players" at the bottom
// right (window pixels, y from the top).
constexpr int kProfileButtonX = 654, kProfileButtonY = 546;

// A level under way left through the menu (which saves it and stops it where
// it stands) and continued from the players' screen in the same run goes on:
// a chain's squares fill again and the level's time runs. The chain after
// the continue is the story's own, dragged once; the chains that start the
// clock, the menu and the continue question are passed through.
TEST_F(FieldPlay, ALevelLeftThroughTheMenuAndContinuedRunsOn)
{
    SeedPlayer(1);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    const std::vector<Cell> usable = FirstLevelChipSquares();
    // Squares away from the source and the receiver first: their chips are
    // read best.
    const std::vector<Cell> targets = {{11, 1}, {11, 5}, {1, 1}, {1, 5}, {12, 3}, {1, 3}};
    auto move = [&](const std::string& shot) {
        for (int tries = 0; tries < 30; ++tries) {
            const Board board = StillBoard(shot + "-board-" + std::to_string(tries) + ".png", usable);
            const std::vector<Cell> chain = ChainThroughAny(board, targets, usable);
            if (!chain.empty() && DragTaken(board, chain, shot + "-dragged-" + std::to_string(tries) + ".png"))
                return chain;
        }
        return std::vector<Cell>();
    };
    // The first chain the field takes starts the level's clock. One dragged
    // while the level's opening still runs is refused, and yet the opening's
    // words passing over its chips can read as chips taken: chains until the
    // gauge's liquid falls.
    ASSERT_NO_FATAL_FAILURE(StillBoard("2-dealt.png", usable));
    const int full = e2e::GaugeTop(window_.Take(screens_ / "2-gauge.png"));
    ASSERT_GE(full, 0) << "no time gauge";
    int chains = 0;
    // Passed through: the opening refuses chains; any chain taken starts the
    // clock.
    ASSERT_TRUE(RepeatUntil([&] { move("2-" + std::to_string(chains++)); },
                            [&](const e2e::Screenshot& s) { return e2e::GaugeTop(s) > full + 2; },
                            screens_ / "2-clock.png"))
        << "no chain started the level's clock";

    // Menu: the main menu; its players' button, Play and the question's
    // Continue: the level again.
    window_.Key("Escape");
    ASSERT_TRUE(window_.WaitFor(e2e::ShowsMainMenu, screens_ / "3-menu.png", kPatience)) << Log();
    ASSERT_TRUE(ClickUntil(kProfileButtonX, kProfileButtonY, e2e::ShowsProfiles, screens_ / "4-profiles.png"))
        << Log();
    ASSERT_TRUE(WaitForSteady(e2e::ShowsProfiles, e2e::kCaptionArea, screens_ / "4-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(ContinueSavedLevel());

    // A chain: its squares hold chips again once the field is still, and
    // the gauge's liquid falls.
    ASSERT_NO_FATAL_FAILURE(StillBoard("7-continued.png", usable));
    const int top = e2e::GaugeTop(window_.Take(screens_ / "7-gauge.png"));
    ASSERT_GE(top, 0) << "no time gauge";
    // Boards are looked at again until one shows a chain; that chain is
    // dragged once and must be taken.
    std::vector<Cell> chain;
    Board dealt;
    for (int looks = 0; looks < 30 && chain.empty(); ++looks) {
        ASSERT_NO_FATAL_FAILURE(dealt = StillBoard("8-board-" + std::to_string(looks) + ".png", usable));
        chain = ChainThroughAny(dealt, targets, usable);
    }
    ASSERT_FALSE(chain.empty()) << "no chain on the boards after the continue; see the last board picture";
    ASSERT_TRUE(DragOnce(dealt, chain, "8-dragged.png")) << "a chain after the continue";
    Board after;
    ASSERT_NO_FATAL_FAILURE(after = StillBoard("9-refilled.png", usable));
    int filled = 0;
    for (const Cell& c : chain)
        filled += after[size_t(c.first)][size_t(c.second)] >= 0;
    EXPECT_GE(filled, int(chain.size()) - 1) << "the chain left holes: nothing fell";
    EXPECT_TRUE(window_.WaitFor([&](const e2e::Screenshot& s) { return e2e::GaugeTop(s) > top + 2; },
                                screens_ / "10-gauge-fell.png", kPatience))
        << "the level's time stood at " << top;
    CloseWindow();
}

// What the game does by itself is the story here (the time running out, the
// level starting again, the tally): its presses are passed through.
TEST_F(FieldPlay, AnUnreachableLevelIsLostAndStartsAgainThenTheCheatKeyWinsIt)
{
    SeedPlayer(3, true);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    ASSERT_TRUE(window_.WaitFor(ShowsTitle, screens_ / "2-title.png", kPatience)) << "no level title";
    // The chips right of the receiver (the source is walled in by stones).
    std::vector<Cell> right;
    for (int c = 10; c <= 12; ++c)
        for (int r = 1; r <= 5; ++r)
            right.emplace_back(c, r);
    ASSERT_NO_FATAL_FAILURE(StillBoard("3-board.png", right));
    // Passed through: one press starts the clock (a press during the field's
    // start movement is refused, and then the press is made again): its 3 s
    // run out, the
    // chips shrink away and the lose-life words fall in the middle of the
    // screen. On a busy machine the fairy's window may already have come,
    // or have been closed by a press made again.
    const int starts = Count(Log(), " start</");
    const auto restarted = [&] { return Count(Log(), " start</") > starts; };
    ASSERT_TRUE(RepeatUntil(
        [&] {
            window_.Click(frame_.CentreX(11), frame_.CentreY(3));
            e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
        },
        [&](const e2e::Screenshot& s) {
            return ShowsLoseLifeWords(s, frame_) || ShowsHintWindow(s) || restarted();
        },
        screens_ / "4-lose-life-words.png"))
        << "no lose-life words\n"
        << Log();
    // The fairy says a life is lost; closing her window starts the level
    // again, with its title. On a busy machine a press made again just as her
    // window came may have closed it already: then the level has started again.
    if (!restarted() &&
        window_.WaitFor([&](const e2e::Screenshot& s) { return ShowsHintWindow(s) || restarted(); },
                        screens_ / "5-lost-life.png", kPatience) &&
        !restarted()) {
        ASSERT_NO_FATAL_FAILURE(CloseHintWindow("5-lost-life.png"));
    }
    ASSERT_TRUE(window_.WaitFor([&](const e2e::Screenshot&) { return restarted(); },
                                screens_ / "6-restarted.png", kPatience))
        << "the lost level did not start again\n"
        << Log();
    ASSERT_TRUE(window_.WaitFor(ShowsTitle, screens_ / "7-title-again.png", kPatience)) << "no title";
    EXPECT_EQ(StoredInt(PlayerFile(), "Level"), 3) << "a lost level is no progress";

    ASSERT_TRUE(window_.WaitFor(e2e::ShowsOpeningGone, screens_ / "7-quiet.png", kPatience))
        << "the title and the start text did not go";
    // Space wins it in cheat mode: the letters, the dimmed screen and the
    // tally with its total; a click brings the wise tip, whose closing
    // leaves for the shelf. Passed through: the cheat key and the tally,
    // pressed again until they lead on.
    ASSERT_TRUE(RepeatUntil([&] { window_.Key("space"); },
                            [&](const e2e::Screenshot&) {
                                return Log().find("complete after space pressing") != std::string::npos;
                            },
                            screens_ / "8-won.png"))
        << Log();
    ASSERT_TRUE(window_.WaitFor(ShowsMiddleText, screens_ / "9-level-complete.png", kPatience)) << "no letters";
    ASSERT_TRUE(window_.WaitFor(ShowsTallyTotal, screens_ / "10-tally.png", kPatience)) << "no tally";
    // The fairy also brings the tip by herself a little later: a click that
    // came after it would land on its window, so the click is made only
    // while no window shows. On a busy machine her window can still come
    // between that look and the click, which then closes it at once: the
    // book of the shelf opens on what the level won, as the tip's closing
    // leads there.
    bool tip = false;
    ASSERT_TRUE(RepeatUntil(
        [&] {
            if (!ShowsHintWindow(window_.Take(screens_ / "11-wise-tip.png")))
                window_.Click(400, 300);
        },
        [&](const e2e::Screenshot& s) {
            tip = ShowsHintWindow(s);
            return tip || e2e::ShowsOpenBook(s);
        },
        screens_ / "11-wise-tip.png"))
        << "no wise tip";
    if (tip) {
        ASSERT_NO_FATAL_FAILURE(CloseHintWindow("11-wise-tip.png"));
    }
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return !FindFrame(s).Found(); },
                                screens_ / "12-back-on-the-shelf.png", kPatience))
        << Log();
    CloseWindow();
    EXPECT_EQ(StoredInt(PlayerFile(), "Level"), 4);
}

TEST_F(FieldPlay, ABonusSquareBesideTheSourceOpensTheWayWithoutAMove)
{
    SeedPlayer(2);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    // The horizontal bonus square right of the source (3, 3) is the only
    // way out of it: the energy fills it, its rays, reach 3, break the earth
    // of (4, 3) .. (6, 3), and the energy runs on into the receiver. The
    // player does nothing.
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return FindFrame(s).Found(); },
                                screens_ / "2-level.png", kPatience))
        << Log();
    const std::string won = "complete after receiver activating";
    ASSERT_TRUE(window_.WaitFor([&](const e2e::Screenshot&) { return Log().find(won) != std::string::npos; },
                                screens_ / "3-rays-opened-the-way.png", kPatience))
        << "the bonus's rays did not open the way to the receiver\n"
        << Log();
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return !FindFrame(s).Found(); },
                                screens_ / "4-back-on-the-shelf.png", kPatience))
        << Log();
    CloseWindow();
    EXPECT_EQ(StoredInt(PlayerFile(), "Level"), 3);
}

// The banner at the bottom of the screen: its white letters over the dark
// band below the field.
bool ShowsBanner(const e2e::Screenshot& s)
{
    int bright = 0;
    for (int x = 250; x < 550; ++x)
        for (int y = 548; y < 574; ++y) {
            const uint32_t p = s.At(x, y);
            bright += Red(p) > 200 && Green(p) > 200 && Blue(p) > 200;
        }
    return bright >= 25;
}

// The mean brightness of a square's middle.
int Brightness(const e2e::Screenshot& s, const Frame& f, int c, int r)
{
    int sum = 0;
    for (int dx = -8; dx < 8; ++dx)
        for (int dy = -8; dy < 8; ++dy) {
            const uint32_t p = s.At(f.CentreX(c) + dx, f.CentreY(r) + dy);
            sum += Red(p) + Green(p) + Blue(p);
        }
    return sum / (16 * 16 * 3);
}

// The deal anew and the pulse come by themselves: the presses that lead
// there are passed through.
TEST_F(FieldPlay, AFieldWithoutAChainIsDealtAnewAndAnIdlePlayerSeesTheChainPulse)
{
    SeedPlayer(5);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    // The only chips lie in a row, (2, 3) .. (6, 3), amid stones. A press on
    // a stone starts play; a field standing a second without a chain shows
    // the banner and deals the four anew. (A deal that already holds a chain
    // is played away first.)
    const std::vector<Cell> row = {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}};
    // A chain among them runs through the middle three.
    auto chainIn = [&](const Board& board) {
        std::vector<Cell> chain;
        for (int c = 3; c <= 5 && chain.empty(); ++c)
            chain = ChainThrough(board, {c, 3}, row);
        return chain;
    };
    // The pointer leaves the shelf's start button, which lies over the row.
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
    bool banner = false;
    for (int tries = 0; tries < 30; ++tries) {
        Board board;
        ASSERT_NO_FATAL_FAILURE(board = StillBoard("2-board-" + std::to_string(tries) + ".png", row));
        const std::vector<Cell> chain = chainIn(board);
        if (!chain.empty()) {
            // Passed through: a deal that holds a chain is played away.
            Drag(chain);
            continue;
        }
        // A chip under the receiver's sparks may go unread: a chain could
        // hide there, so only a board read whole is taken for one without.
        if (!std::all_of(row.begin(), row.end(),
                         [&](const Cell& c) { return board[size_t(c.first)][size_t(c.second)] >= 0; }))
            continue;
        // Passed through: a press during the level's opening movement is
        // refused, so the stone is pressed again until play starts; the
        // banner comes once the energy has settled, however long that takes.
        const int stoneX = frame_.CentreX(1), stoneY = frame_.CentreY(1);
        banner = static_cast<bool>(RepeatUntil(
            [&] {
                window_.Click(stoneX, stoneY);
                e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
            },
            ShowsBanner, screens_ / "3-no-moves-banner.png"));
        break;
    }
    ASSERT_TRUE(banner) << "no banner over a field without a chain\n" << Log();
    // The new deal holds a chain: three like chips side by side.
    std::vector<Cell> chain;
    ASSERT_TRUE(window_.WaitFor(
        [&](const e2e::Screenshot& s) {
            Frame f = FindFrame(s);
            if (!f.Found())
                return false;
            frame_ = f;
            Board board;
            for (auto& column : board)
                column.fill(-1);
            for (const Cell& c : row)
                board[size_t(c.first)][size_t(c.second)] = ChipAt(s, f, c.first, c.second);
            chain = chainIn(board);
            return !chain.empty();
        },
        screens_ / "4-dealt-anew.png", kPatience))
        << Log();
    // Left alone, the player is shown that chain: its chips pulse brighter
    // than they are unlit. The first screenshot may already show the hint
    // (a slow machine takes its time to find the new deal), so each chip's
    // unlit brightness is the least seen so far.
    std::vector<int> unlit;
    ASSERT_TRUE(window_.WaitFor(
        [&](const e2e::Screenshot& s) {
            int brighter = 0;
            for (size_t i = 0; i < chain.size(); ++i) {
                const int now = Brightness(s, frame_, chain[i].first, chain[i].second);
                if (unlit.size() <= i)
                    unlit.push_back(now);
                unlit[i] = std::min(unlit[i], now);
                brighter += now > unlit[i] + 6;
            }
            return brighter >= 2;
        },
        screens_ / "5-move-hint.png", kPatience))
        << Log();
    CloseWindow();
}

// The eye pixels (yellow) in a box around the cave's eyes: their count and
// mean x.
struct Eyes {
    int count = 0;
    float x = 0;
};
Eyes CaveEyes(const e2e::Screenshot& s)
{
    Eyes e;
    // The cave's mouth between the level's walls: the yellow chips right
    // of it stay out.
    for (int x = 10; x < 108; ++x)
        for (int y = 250; y < 335; ++y) {
            const uint32_t p = s.At(x, y);
            if (Red(p) > 170 && Green(p) > 160 && Blue(p) < 90) {
                ++e.count;
                e.x += float(x);
            }
        }
    if (e.count > 0)
        e.x /= float(e.count);
    return e;
}

// The sample game's level 1 dresses its empty corners and edges with all
// eleven kinds of decoration; the cave's eyes follow the pointer. A key the
// test maps opens the level editor's decoration palette over the field.
TEST_F(FieldPlay, DecorationsStandAroundTheLevelAndTheCavesEyesFollowThePointer)
{
    UseSampleLevels();
    fs::remove(game_ / "KeyMap.xml");
    std::ofstream(game_ / "KeyMap.xml") << "<KeyMap><Key key=\"E\" script=\"ShowDecorationList()\"/></KeyMap>";
    SeedPlayer(1);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
    // A point of each decoration that nothing covers (the display's panels
    // and time gauge hide the screen's edges), with its colour in the
    // ground book's look (window pixels; the field's camera comes to rest
    // with the cave's eyes at (80, 292)). The turtle swims unseen for most
    // of its pass and is not looked for.
    struct Place {
        const char* what;
        int x, y;
        int r, g, b;
    };
    const Place places[] = {
        {"cave rock", 5, 300, 133, 111, 88},  {"cave mouth", 60, 330, 20, 16, 14},
        {"lava rock", 60, 500, 71, 59, 47},    {"rock", 531, 520, 110, 92, 73},
        {"tree trunk", 25, 190, 112, 74, 44},  {"lamp light", 203, 21, 251, 232, 154},
        {"torch", 455, 60, 110, 70, 36},       {"owl's bush", 650, 520, 64, 156, 52},
        {"shell", 215, 528, 235, 185, 132},    {"banner", 300, 30, 214, 170, 64},
        {"floating leaf", 749, 237, 186, 148, 56},
    };
    auto near = [](uint32_t p, const Place& at) {
        return std::abs(Red(p) - at.r) < 30 && std::abs(Green(p) - at.g) < 30 && std::abs(Blue(p) - at.b) < 30;
    };
    std::string missing;
    const bool dressed = window_.WaitFor(
        [&](const e2e::Screenshot& s) {
            missing.clear();
            for (const Place& p : places) {
                bool seen = false;
                for (int dx = -3; dx <= 3 && !seen; ++dx)
                    for (int dy = -3; dy <= 3 && !seen; ++dy)
                        seen = near(s.At(p.x + dx, p.y + dy), p);
                if (!seen)
                    missing += std::string(" ") + p.what;
            }
            // The lava glows through the rock's cracks.
            bool lava = false;
            for (int x = 30; x < 150 && !lava; ++x)
                for (int y = 430; y < 520 && !lava; ++y) {
                    const uint32_t p = s.At(x, y);
                    lava = Red(p) > 200 && Green(p) < 170 && Blue(p) < 80;
                }
            if (!lava)
                missing += " lava";
            return missing.empty();
        },
        screens_ / "2-decorations.png", kPatience);
    ASSERT_TRUE(dressed) << "not shown:" << missing;

    // The pointer far left of the cave, far right, and left again: the eyes
    // look after it (a pixel or two each way across the screen). They move
    // in steps: a pause of up to half a second, then a second's glide onto
    // the pointer's line, and they blink (often, with the pointer near). A
    // look is taken once the open eyes have kept within a third of a pixel
    // for longer than a step: two seconds and twenty looks at new frames
    // (a busy machine's frames come seconds apart, or not between two
    // looks).
    auto look = [&](int x, const std::string& shot, const std::function<bool(float)>& turned, float& seen) {
        window_.Move(x, 292);
        window_.NewFrames();
        float first = -1;
        int frames = 0;
        auto since = e2e::GameWindow::Clock::now();
        return window_.WaitFor(
            [&](const e2e::Screenshot& s) {
                const int fresh = window_.NewFrames();
                const Eyes e = CaveEyes(s);
                if (e.count <= 60)
                    return false;  // closed
                seen = e.x;
                if (std::abs(e.x - first) >= 0.3f) {
                    first = e.x;
                    frames = 0;
                    since = e2e::GameWindow::Clock::now();
                    return false;
                }
                frames += fresh;
                return frames >= 20 && e2e::GameWindow::Clock::now() - since >= std::chrono::seconds(2) && turned(e.x);
            },
            screens_ / shot, kPatience);
    };
    float leftX = 0, rightX = 0, backX = 0;
    ASSERT_TRUE(look(2, "3-eyes-left.png", [](float) { return true; }, leftX)) << "the eyes never came to rest";
    ASSERT_TRUE(look(600, "4-eyes-right.png", [&](float x) { return x > leftX + 1; }, rightX))
        << "the eyes stayed at " << rightX << " from " << leftX;
    ASSERT_TRUE(look(2, "5-eyes-left-again.png", [&](float x) { return x < rightX - 1; }, backX))
        << "the eyes stayed at " << backX << " from " << rightX;

    // The palette opens on tab 1, whose first template (the cave) is shown
    // at (600, 300); a click on the second name shows the rock there.
    window_.Key("e");
    auto dark = [](uint32_t p) { return Red(p) < 40 && Green(p) < 40 && Blue(p) < 40; };
    ASSERT_TRUE(window_.WaitFor([&](const e2e::Screenshot& s) { return dark(s.At(560, 330)); },
                                screens_ / "5-palette.png", kPatience))
        << Log();
    window_.Click(170, 131);
    ASSERT_TRUE(window_.WaitFor(
        [&](const e2e::Screenshot& s) {
            const uint32_t p = s.At(600, 300);
            return !dark(p) && Red(p) > Blue(p) + 20 && Red(p) > 90;
        },
        screens_ / "6-rock-preview.png", kPatience));
}

// A square of `board` that no chain can pass through: its chip and its four
// neighbours' are read (one unread could be of its kind), and no chain of
// the chips read goes through it. (3, 6) where it will do, else the first
// such square; (0, 0) where there is none.
Cell SquareOutsideEveryChain(const Board& board)
{
    std::vector<Cell> read;
    for (int c = 0; c < e2e::kColumns; ++c)
        for (int r = 0; r < e2e::kRows; ++r)
            if (board[size_t(c)][size_t(r)] >= 0)
                read.emplace_back(c, r);
    const auto outside = [&](Cell c) {
        for (Cell d : {Cell{0, 0}, Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}})
            if (board[size_t(c.first + d.first)][size_t(c.second + d.second)] < 0)
                return false;
        return ChainThrough(board, c, read).empty();
    };
    if (outside({3, 6}))
        return {3, 6};
    for (int c = 1; c + 1 < e2e::kColumns; ++c)
        for (int r = 1; r + 1 < e2e::kRows; ++r)
            if (outside({c, r}))
                return {c, r};
    return {0, 0};
}

// What WhiteIn(s, left, top, right, bottom) counts on one square: the same
// sampled pixels, so that it can be taken from that count.
int WhiteOnSquare(const e2e::Screenshot& s, const Frame& f, Cell c, int left, int top, int right,
                  int bottom)
{
    const auto onGrid = [](int from, int v) { return v < from ? from : from + (v - from + 1) / 2 * 2; };
    return WhiteIn(s, onGrid(left, f.CentreX(c.first) - 22), onGrid(top, f.CentreY(c.second) - 22),
                   std::min(right, f.CentreX(c.first) + 22), std::min(bottom, f.CentreY(c.second) + 22));
}

bool FieldPlay::PressLightsUp(Cell pressed, const std::string& shot)
{
    const int before = Light(window_.Take(screens_ / (shot + "-before-press.png")), frame_, pressed);
    window_.Move(frame_.CentreX(pressed.first), frame_.CentreY(pressed.second));
    e2e::RunProgram({"xdotool", "mousedown", "1"});
    const bool lit = window_.WaitFor(
        [&](const e2e::Screenshot& s) { return Light(s, frame_, pressed) > before + 8; },
        screens_ / (shot + "-pressed.png"), kPatience);
    e2e::RunProgram({"xdotool", "mouseup", "1"});
    return lit;
}

bool FieldPlay::PressLightsUpOnceOpened(Cell pressed, const std::string& shot)
{
    if (!Playable(shot + "-opened.png"))
        return false;
    NewFrames();
    int steady = 0, last = -1000;
    if (!window_.WaitFor(
            [&](const e2e::Screenshot& s) {
                const int frames = NewFrames();
                const int light = Light(s, frame_, pressed);
                steady = std::abs(light - last) <= 2 ? steady + frames : 0;
                last = light;
                return steady >= e2e::kFramesAtRest;
            },
            screens_ / (shot + "-steady.png"), kPatience))
        return false;
    return PressLightsUp(pressed, shot);
}

// A new player on the sample game's first level: the fairy points at the
// three like chips right of the energy source and her tip stays until they
// are dragged; then she shows the energy, the receiver and a last word, each
// closed with a click, and leaves the field to the player. The level again:
// no demonstration. On the third level she points at the debris. The
// tour's clicks are the story's own, each made once when her window is open
// and takes clicks; the way in and the debris tip's close are passed through.
TEST_F(FieldPlay, ANewPlayerIsShownTheFirstChainAndTheWayOfTheEnergy)
{
    UseSampleLevels();
    SeedPlayer(0, false, true);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
    // The source is at (2, 4) of the first level; the chain lies at (4, 4),
    // (5, 4) and (6, 4), in the source's colour.
    const std::vector<Cell> chain = {{4, 4}, {5, 4}, {6, 4}};
    int colour = -1;
    ASSERT_TRUE(window_.WaitFor(
        [&](const e2e::Screenshot& s) {
            frame_ = FindFrame(s);
            if (!frame_.Found() || !ShowsHintWindow(s) || !e2e::ShowsFairy(s))
                return false;
            colour = ChipAt(s, frame_, 2, 4);
            for (const Cell& c : chain)
                if (ChipAt(s, frame_, c.first, c.second) != colour)
                    return false;
            return colour >= 0;
        },
        screens_ / "2-first-chain-tip.png", kPatience))
        << "no tip over a chain of the source's colour\n"
        << Log();
    const std::string unblocked = "Разблокировали поле и спрятали фею";
    ASSERT_EQ(Count(Log(), unblocked), 0);
    // The tip has no button: it goes when the chain is dragged, and the
    // tour begins.
    Drag(chain);
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return !ShowsHintWindow(s); },
                                screens_ / "3-chain-dragged.png", kPatience))
        << "the tip stayed after its chain went";
    const char* const tour[] = {"4-energy.png", "5-receiver.png", "6-last-word.png"};
    for (const char* shot : tour) {
        ASSERT_EQ(Count(Log(), unblocked), 0) << "the field was freed before " << shot;
        ASSERT_TRUE(CloseHintWindowOnce(shot)) << shot << "\n" << Log();
    }
    ASSERT_TRUE(window_.WaitFor(
        [&](const e2e::Screenshot& s) { return Count(Log(), unblocked) == 1 && !e2e::ShowsFairy(s); },
        screens_ / "7-fairy-gone.png", kPatience))
        << "the fairy stayed after the last word\n"
        << Log();
    // The field is the player's: a chip pressed lights up.
    const Board toured = e2e::ReadBoard(window_.Take(screens_ / "8-board.png"), frame_);
    const Cell pressed = SquareOutsideEveryChain(toured);
    ASSERT_NE(pressed, Cell(0, 0)) << "every chip read has a like neighbour:\n" << e2e::Describe(toured);
    ASSERT_TRUE(PressLightsUp(pressed, "8")) << "a pressed chip did not light up";

    // The level again, from the menu and the shelf: no tip comes, and when
    // the player stays idle the field shows a chain by itself (the chips of
    // one chain pulse, the rest stay as they were), long after the first
    // tip would have come.
    ASSERT_NO_FATAL_FAILURE(OpenLevelAgain("10-again"));
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
    ASSERT_NO_FATAL_FAILURE(StillBoard("11-dealt.png", chain));
    e2e::Screenshot dealt;
    ASSERT_TRUE(window_.WaitFor(
        [&](const e2e::Screenshot& s) {
            dealt = s;
            return e2e::ShowsOpeningGone(s);
        },
        screens_ / "11-dealt.png", kPatience));
    Board board;
    for (auto& column : board)
        column.fill(-1);
    std::vector<Cell> squares;
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 8; ++r)
            if ((board[size_t(c)][size_t(r)] = ChipAt(dealt, frame_, c, r)) >= 0)
                squares.emplace_back(c, r);
    std::vector<bool> inChain;
    std::vector<int> base;
    for (const Cell& c : squares) {
        inChain.push_back(!ChainThrough(board, c, squares).empty());
        base.push_back(Light(dealt, frame_, c));
    }
    // A pulse comes and goes: each square's light is weighed against the
    // least of the last few screenshots. A square lit for good stops counting
    // once it has stayed lit that long: on a slow machine the board may be
    // read before the level's energy has reached the squares it lights.
    std::deque<std::vector<int>> seen = {base};
    bool fairy = false;
    ASSERT_TRUE(window_.WaitFor(
        [&](const e2e::Screenshot& s) {
            fairy = ShowsHintWindow(s) || e2e::ShowsFairy(s);
            int pulsing = 0, others = 0;
            // The shown chain's chips shine white as they pulse: a long one
            // across the middle rows holds as much white as the middle text,
            // so only the white off its squares tells the text.
            int whiteOff = WhiteIn(s, 150, 230, 650, 370);
            std::vector<int> lights;
            for (size_t i = 0; i < squares.size(); ++i) {
                lights.push_back(Light(s, frame_, squares[i]));
                int unlit = lights[i];
                for (const std::vector<int>& earlier : seen)
                    unlit = std::min(unlit, earlier[i]);
                if (lights[i] <= unlit + 8)
                    continue;
                ++(inChain[i] ? pulsing : others);
                if (inChain[i])
                    whiteOff -= WhiteOnSquare(s, frame_, squares[i], 150, 230, 650, 370);
            }
            seen.push_back(lights);
            if (seen.size() > 4)
                seen.pop_front();
            return fairy || (whiteOff < 30 && pulsing >= 2 && others <= 1);
        },
        screens_ / "12-idle.png", kPatience))
        << Log();
    ASSERT_FALSE(fairy) << "the demonstration came again";
    CloseWindow();

    // The third level: the fairy points at a debris chip.
    SeedPlayer(2, false, true);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("13"));
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return ShowsHintWindow(s) && e2e::ShowsFairy(s); },
                                screens_ / "14-debris-tip.png", kPatience))
        << "no debris tip\n"
        << Log();
    // Passed through: the story is that the tip comes.
    ASSERT_TRUE(ClickHintWindowAway("14-debris-tip.png"));
    ASSERT_TRUE(window_.WaitFor(
        [&](const e2e::Screenshot& s) { return Count(Log(), unblocked) == 1 && !e2e::ShowsFairy(s); },
        screens_ / "15-fairy-gone.png", kPatience))
        << Log();
    CloseWindow();
}

// The field's Menu button over the view's top-left corner (window pixels,
// y from the top).
constexpr int kMenuX = 70, kMenuY = 18;

// A new player's first-level tip is open, the field blocked under it: the
// Menu button still takes the press and leads to the main menu. The level
// again, from the menu and the shelf, is the player's: a chip pressed lights
// up. The story's own presses, each made once: Menu, once the tip's window
// has come to rest, and the chip; the way in and back is passed through.
TEST_F(FieldPlay, MenuTakesItsPressWhileTheFirstLevelTipIsOpen)
{
    UseSampleLevels();
    SeedPlayer(0, false, true);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return ShowsHintWindow(s) && e2e::ShowsFairy(s); },
                                screens_ / "2-first-tip.png", kPatience))
        << "no first-level tip\n"
        << Log();
    // At rest: the window's bubble no longer grows over some frames.
    NewFrames();
    int last = -1, still = 0;
    const auto tipAtRest = [&](const e2e::Screenshot& s) {
        const int frames = NewFrames();
        const int bubble = e2e::HintWindowPixels(s);
        const bool open = ShowsHintWindow(s) && e2e::ShowsFairy(s);
        still = open && std::abs(bubble - last) <= bubble / 50 ? still + frames : 0;
        last = bubble;
        return still >= e2e::kFramesAtRest;
    };
    ASSERT_TRUE(ClickOnce(kMenuX, kMenuY, tipAtRest, e2e::ShowsMainMenu, screens_ / "3-menu.png"))
        << "Menu did not take its press under the tip\n"
        << Log();

    ASSERT_NO_FATAL_FAILURE(StartFromMenu("4-menu-left.png"));
    ASSERT_NO_FATAL_FAILURE(StartFromShelf("5-again"));
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
    const std::vector<Cell> chain = {{4, 4}, {5, 4}, {6, 4}};
    Board dealt;
    ASSERT_NO_FATAL_FAILURE(dealt = StillBoard("6-dealt.png", chain));
    const Cell pressed = SquareOutsideEveryChain(dealt);
    ASSERT_NE(pressed, Cell(0, 0)) << "every chip read has a like neighbour:\n" << e2e::Describe(dealt);
    EXPECT_TRUE(PressLightsUpOnceOpened(pressed, "7")) << "a pressed chip did not light up: the field stayed blocked";
    CloseWindow();
}

// A level in play when the terminal the game was started from closes
// (SIGHUP): the game closes as its window's close does, the level is saved
// where it stood and the shutdown is logged.
TEST_F(FieldPlay, ALevelInPlayIsSavedWhenTheTerminalCloses)
{
    SeedPlayer(1);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
    // A chain the game takes puts the level in play: a step the story only
    // passes through, so a chain refused during the level's opening, or
    // misread, is tried again (a lit chip alone can be the idle pulse).
    const std::vector<Cell> usable = FirstLevelChipSquares();
    bool taken = false;
    for (int tries = 0; tries < 10 && !taken; ++tries) {
        e2e::Board board;
        ASSERT_NO_FATAL_FAILURE(board = StillBoard("2-dealt-" + std::to_string(tries) + ".png", usable));
        const std::vector<Cell> chain = ChainThroughAny(board, usable, usable);
        if (!chain.empty())
            taken = DragTaken(board, chain, "3-dragged-" + std::to_string(tries) + ".png");
    }
    ASSERT_TRUE(taken) << "the game took none of the chains dragged";

    ASSERT_EQ(::kill(game_pid_, SIGHUP), 0);
    EXPECT_EQ(test_support::WaitGameExit(game_pid_), 0) << Output();
    if (!test_support::GameAlive(game_pid_))
        game_pid_ = -1;
    EXPECT_NE(Log().find("Application shutdown!"), std::string::npos) << Log();
    EXPECT_EQ(StoredInt(PlayerFile(), "SavedInfo"), 1) << PlayerFile();
    EXPECT_TRUE(fs::exists(data_ / "Ann_state.bin"));
}

// The level editor, with the cheats on: "e" opens it on the player's level,
// the mouse paints a row of walls and puts the source on it, "r" tries the
// level and "c" comes back; "s" saves it as level_11. After a restart the
// level is in level.xml, the editor's file list loads it and it plays. The
// editor's keys and the file list's buttons are the story's own, each
// pressed once when the game is ready for it; the way in is passed through.
TEST_F(FieldPlay, TheEditorPaintsTriesAndSavesALevelThatPlaysAfterARestart)
{
    // The game's own copy of the level file, which the editor rewrites.
    fs::remove(game_ / "level.xml");
    fs::copy_file(fs::path(QV_TEST_DATA) / "field" / "level.xml", game_ / "level.xml");
    SeedPlayer(1, true);
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    // A key is pressed once the level plays, or once some frames have passed
    // after the line of the key before.
    const auto any = [](const e2e::Screenshot&) { return true; };
    const auto key = [&](const std::string& name, const std::string& line, const std::string& shot) {
        return KeyOnce(name, any, LogGrows(line), screens_ / shot);
    };
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlayable("2-opened.png"));
    ASSERT_TRUE(key("e", " edit</", "2-editor.png")) << "the key E did not open the editor\n" << Log();
    // The toolbar along the bottom (tool n at x 44 n + 22): walls of level
    // 1, dragged along a new row over the level; then the source on its
    // first square.
    window_.Click(1 * 44 + 22, 578);
    window_.Drag({{150, 150}, {250, 150}, {350, 150}, {450, 150}});
    window_.Click(5 * 44 + 22, 578);
    window_.Click(150, 150);
    e2e::RunProgram({"xdotool", "mousemove", "790", "300"});
    ASSERT_TRUE(LetFramesPass(e2e::kFramesAtRest, screens_ / "3-test-play.png"));
    ASSERT_TRUE(key("r", " test play</", "3-test-play.png")) << "no test play\n" << Log();
    ASSERT_TRUE(LetFramesPass(e2e::kFramesAtRest, screens_ / "4-back.png"));
    ASSERT_TRUE(key("c", " back in the editor</", "4-back.png")) << Log();
    ASSERT_TRUE(LetFramesPass(e2e::kFramesAtRest, screens_ / "5-saved.png"));
    ASSERT_TRUE(key("s", "level_11", "5-saved.png")) << Log();
    CloseWindow();
    const std::string saved = test_support::ReadAll(game_ / "level.xml");
    const size_t edited = saved.find("name=\"level_11\"");
    ASSERT_NE(edited, std::string::npos) << saved;
    // One row more than the level it was made from, which follows it.
    const size_t first = saved.find("<Level ", edited);
    EXPECT_EQ(Count(saved.substr(edited, saved.find("</Level>", edited) - edited), "<Line>"),
              Count(saved.substr(first, saved.find("</Level>", first) - first), "<Line>") + 1)
        << saved;

    // After a restart: the editor's file list (tool 10) loads level_11, its
    // name already in the list's edit line, and "r" plays it.
    ASSERT_NO_FATAL_FAILURE(OpenLevel("6"));
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlayable("7-opened.png"));
    ASSERT_TRUE(key("e", " edit</", "7-editor.png")) << Log();
    // The list's names, yellow on the editor's dark ground below the menu button.
    const auto listed = [](const e2e::Screenshot& shot) {
        int n = 0;
        for (int y = 40; y < 120; ++y)
            for (int x = 10; x < 300; ++x)
                n += Red(shot.At(x, y)) > 180 && Green(shot.At(x, y)) > 160 && Blue(shot.At(x, y)) < 100;
        return n > 40;
    };
    // The editor's toolbar takes clicks once the editor is open.
    ASSERT_TRUE(LetFramesPass(e2e::kFramesAtRest, screens_ / "8-file-list.png"));
    ASSERT_TRUE(ClickOnce(10 * 44 + 22, 578, any, listed, screens_ / "8-file-list.png"))
        << "tool 10 did not show the file list\n"
        << Log();
    // Its Load button, under the names on the left, once the list is at rest.
    constexpr e2e::Area kList = {10, 40, 300, 120};
    ASSERT_TRUE(ClickOnce(65, 520, Steady(listed, kList), LogGrows("level level_11 edit"), screens_ / "9-loaded.png"))
        << "the file list did not load level_11\n"
        << Log();
    // The list may stay after its Load: then Back closes it. Then "r" plays
    // the loaded level.
    ASSERT_TRUE(LetFramesPass(e2e::kFramesAtRest, screens_ / "10-list-closed.png"));
    if (listed(window_.Take(screens_ / "10-list-closed.png"))) {
        ASSERT_TRUE(ClickOnce(725, 520, Steady(listed, kList),
                              [&](const e2e::Screenshot& shot) { return !listed(shot); },
                              screens_ / "10-list-closed.png"));
    }
    ASSERT_TRUE(LetFramesPass(e2e::kFramesAtRest, screens_ / "11-plays.png"));
    ASSERT_TRUE(key("r", "level level_11 test play", "11-plays.png")) << Log();
    CloseWindow();
}

// The energy as far as the chains taken have broken the earth: the source
// and every broken square joined to it. The view follows the energy that
// the game lets flow there.
Energy EnergyThrough(Cell source, const std::vector<Cell>& broken)
{
    Energy energy{};
    std::vector<Cell> open = {source};
    energy[size_t(source.first)][size_t(source.second)] = true;
    while (!open.empty()) {
        const Cell c = open.back();
        open.pop_back();
        for (const Cell& b : broken)
            if (std::abs(b.first - c.first) + std::abs(b.second - c.second) == 1 &&
                !energy[size_t(b.first)][size_t(b.second)]) {
                energy[size_t(b.first)][size_t(b.second)] = true;
                open.push_back(b);
            }
    }
    return energy;
}

// The board once `chain` is taken, as far as it is known: in each column
// of `squares` the chips above the chain's squares fall into the gaps, and
// the squares left at the top, whose chips are yet to come, are unknown.
Board AfterFall(const Board& board, const std::vector<Cell>& chain, const std::vector<Cell>& squares)
{
    Board after = board;
    for (const Cell& taken : chain) {
        if (std::any_of(chain.begin(), chain.end(),
                        [&](const Cell& c) { return c.first == taken.first && c.second < taken.second; }))
            continue;  // the column's lowest square of the chain does it
        std::vector<int> rows;
        for (const Cell& s : squares)
            if (s.first == taken.first && s.second >= taken.second)
                rows.push_back(s.second);
        std::sort(rows.begin(), rows.end());
        std::vector<int> kept;
        for (int r : rows)
            if (std::find(chain.begin(), chain.end(), Cell{taken.first, r}) == chain.end())
                kept.push_back(board[size_t(taken.first)][size_t(r)]);
        for (size_t k = 0; k < rows.size(); ++k)
            after[size_t(taken.first)][size_t(rows[k])] = k < kept.size() ? kept[k] : -1;
    }
    return after;
}

// The chain that best opens the way, for the first square of `edge` that
// has one: a chain through it; else a chain whose chips, falling into its
// gaps, leave a chain through it (a corner the energy cannot leave stays as
// it is until a chain reaches into it). Else one that changes the chip on
// a square of the edge (a chain at or below it in its column: the chips
// above fall into the gap), for the first such square; else the chain
// nearest the edge's head.
std::vector<Cell> ChainTowards(const Board& board, const std::vector<Cell>& edge, const std::vector<Cell>& usable,
                               const std::vector<Cell>& squares)
{
    std::vector<std::vector<Cell>> chains;
    for (const Cell& u : usable)
        if (std::vector<Cell> chain = e2e::ChainFrom(board, u, usable); !chain.empty())
            chains.push_back(chain);
    for (const Cell& e : edge) {
        if (std::vector<Cell> chain = ChainThrough(board, e, usable); !chain.empty())
            return chain;
        for (const std::vector<Cell>& chain : chains)
            if (!ChainThrough(AfterFall(board, chain, squares), e, usable).empty())
                return chain;
    }
    const Cell head = edge.empty() ? Cell{0, 0} : edge.front();
    std::vector<Cell> best;
    int bestScore = 0;
    for (const Cell& u : usable) {
        const std::vector<Cell> chain = ChainThrough(board, u, usable);
        if (chain.empty())
            continue;
        int score = 100000;
        for (size_t k = 0; k < edge.size(); ++k)
            for (const Cell& c : chain)
                if (c.first == edge[k].first && c.second <= edge[k].second)
                    score = std::min(score, int(k));
        for (const Cell& c : chain)
            score = std::min(score, 1000 + std::abs(c.first - head.first) + std::abs(c.second - head.second));
        if (best.empty() || score < bestScore) {
            best = chain;
            bestScore = score;
        }
    }
    return best;
}

int Reach(const Energy& energy)
{
    int reach = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (energy[size_t(c)][size_t(r)])
                reach = std::max(reach, c);
    return reach;
}

// The receiver's arrow at the right edge of the view, pointing to a receiver
// out of sight: its golden shaft, far longer than a chip is wide, across
// three rows. It comes once the level's opening movement is over.
bool ShowsReceiverArrow(const e2e::Screenshot& s)
{
    for (int y : {292, 300, 308}) {
        int run = 0, longest = 0;
        for (int x = 600; x < 790; ++x) {
            const uint32_t p = s.At(x, y);
            run = Red(p) > 150 && Green(p) * 100 > Red(p) * 78 && Red(p) - Blue(p) > 50 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest < 50)
            return false;
    }
    return true;
}

// The second level of the sample game is wider than the window: once the
// energy is on its way, the view glides after it. Chains are drawn at once
// after a chain that lets the energy on, while the view glides, as a player
// draws them: the first square is pressed once where the last look showed
// it; with the button held the view must stand (within a pixel); the press
// acts on the square drawn under the pointer then, whichever that is, and
// the chain from it is drawn on; every chain must be taken. The way into
// the level is passed through; every chain is the story's own. The level's
// receiver has 1200 s on its clock instead of 300, so that a busy machine's
// story is not lost to the clock before the view has glided.
TEST_F(FieldPlay, OnAWideLevelEveryChainDrawnWhileTheViewFollowsTheEnergyIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(UseSampleLevelsWithTime(1, "1200"));
    SeedPlayer(1);
    const std::vector<std::string> lines =
        e2e::LevelLines((fs::path(QV_SOURCE_DIR) / "data" / "level.xml").string(), 1);
    ASSERT_EQ(lines.size(), 11u) << "the sample game's second level has another shape";
    findFrame_ = e2e::FieldOutline(lines);
    const std::vector<Cell> squares = e2e::ChipSquaresOf(lines);
    // The source's square and the receiver's first column.
    const Cell source{2, 8};
    const int receiver = 23;
    ASSERT_NO_FATAL_FAILURE(OpenLevel("1"));
    ParkPointer();
    ASSERT_TRUE(window_.WaitFor(ShowsReceiverArrow, screens_ / "2-opened.png", kPatience))
        << "the receiver's arrow never came: the level's opening did not end";
    ASSERT_NO_FATAL_FAILURE(StillBoard("2-dealt.png", squares, "", true));

    const std::string won = "complete after receiver activating";
    std::vector<Cell> broken, lastChain;
    Board lastAgreed;
    for (auto& column : lastAgreed)
        column.fill(-1);
    int reach = source.first, whileMoving = 0, leftmost = frame_.left, rightmost = frame_.left;
    bool energyOn = false;
    // Until both cases are met: two chains pressed while the view glided,
    // and the view a square or more from where it stood (it follows the
    // energy's front square, which may turn back, so two glides can span
    // less than a square).
    for (int n = 0; n < 60 && (whileMoving < 2 || rightmost - leftmost < 44) && Log().find(won) == std::string::npos;
         ++n) {
        const std::string tag = std::to_string(n);
        const Energy energy = EnergyThrough(source, broken);
        const std::vector<Cell> edge = EdgeToward(energy, squares, receiver);
        // Looks until two in a row agree on a chain's chips, each read where
        // it finds the field, away from the columns where the last chain's
        // chips may still fall. After a chain that let the energy on, the
        // view is given some frames to start its glide.
        auto usableIn = [&](const Frame& f) {
            std::vector<Cell> usable;
            for (const Cell& c : e2e::ShownWhole(squares, f))
                if (std::none_of(lastChain.begin(), lastChain.end(),
                                 [&](const Cell& l) { return l.first == c.first; }))
                    usable.push_back(c);
            return usable;
        };
        Frame before, look;
        e2e::Screenshot lookShot, beforeShot;
        Board previous, agreed;
        for (auto& column : previous)
            column.fill(-1);
        std::vector<Cell> chain;
        bool moving = false, lost = false;
        int frames = 0, looks = 0;
        NewFrames();
        const bool looked = window_.WaitFor(
            [&](const e2e::Screenshot& s) {
                // Two looks agree only across a frame: the same frame twice
                // would show a falling chip as resting.
                const int fresh = NewFrames();
                frames += fresh;
                if (ShowsHintWindow(s))
                    return lost = true;
                if (looks > 0 && fresh == 0)
                    return false;
                const Frame f = findFrame_(s);
                if (!f.Found())
                    return false;
                const std::vector<Cell> usable = usableIn(f);
                const Board board = e2e::ReadSquares(s, f, usable);
                before = look;
                look = f;
                beforeShot = lookShot;
                lookShot = s;
                for (auto& column : agreed)
                    column.fill(-1);
                for (const Cell& c : usable)
                    if (board[size_t(c.first)][size_t(c.second)] == previous[size_t(c.first)][size_t(c.second)])
                        agreed[size_t(c.first)][size_t(c.second)] = board[size_t(c.first)][size_t(c.second)];
                previous = board;
                if (++looks < 2)
                    return false;
                moving = std::abs(look.left - before.left) >= 2;
                chain = ChainTowards(agreed, edge, usable, squares);
                if (chain.empty())
                    return false;
                return moving || !energyOn || frames >= e2e::kFramesToTakeAClick;
            },
            screens_ / ("3-look-" + tag + ".png"), kPatience);
        ASSERT_FALSE(lost) << "the level's time ran out after " << n << " chains; see "
                           << (screens_ / ("3-look-" + tag + ".png"));
        ASSERT_TRUE(looked) << "no chain on the boards seen; see " << (screens_ / ("3-look-" + tag + ".png"))
                            << "; the last board:\n"
                            << e2e::Describe(agreed) << window_.Why();

        // The first square, pressed once where the last look showed it. With
        // the button held, looks over some frames once the game has had the
        // press: the view must stand.
        const int x = look.CentreX(chain[0].first), y = look.CentreY(chain[0].second);
        window_.Press(x, y);
        NewFrames();
        int heldFrames = 0, drift = 0;
        Frame held;
        const std::string heldShot = "4-held-" + tag + ".png";
        const bool heldLooked = window_.WaitFor(
            [&](const e2e::Screenshot& s) {
                heldFrames += NewFrames();
                if (heldFrames < 2)
                    return false;
                const Frame f = findFrame_(s);
                if (!f.Found())
                    return false;
                if (!held.Found())
                    held = f;
                drift = std::max({drift, std::abs(f.left - held.left), std::abs(f.top - held.top)});
                return heldFrames >= 2 + e2e::kFramesAtRest;
            },
            screens_ / heldShot, kPatience);
        if (!heldLooked || drift > 1)
            window_.Release();
        ASSERT_TRUE(heldLooked) << "the field was not found with the button held; see " << (screens_ / heldShot)
                                << "\n"
                                << window_.Why();
        ASSERT_LE(drift, 1) << "the view moved " << drift << " px with the button held; see "
                            << (screens_ / heldShot);

        // The square drawn under the pointer while it is held. On the edge
        // between two squares, or beside the chips read, the press is let go
        // where it stands: a press that moves nowhere takes no chain.
        const int fx = x - held.left - 13, fy = y - held.top - 12;
        const int column = int(std::floor(fx / 44.0)) + 1, row = 5 - int(std::floor(fy / 44.0));
        const int insideX = fx - (column - 1) * 44, insideY = fy - (5 - row) * 44;
        const Cell pressed{column, row};
        const std::vector<Cell> usable = usableIn(held);
        const bool clear = insideX >= 4 && insideX <= 40 && insideY >= 4 && insideY <= 40;
        if (pressed != chain[0])
            chain = clear ? e2e::ChainFrom(agreed, pressed, usable) : std::vector<Cell>();
        if (chain.empty()) {
            // A press let go where it stands leaves its chip chosen, and the
            // game goes on from it at the next press beside it; a right
            // click drops it, as a player drops a chain begun.
            window_.Release();
            window_.RightClick(x, y);
            ParkPointer();
            std::fprintf(stderr, "chain %d: the press landed on %d,%d, beside its chain; let go and dropped\n", n,
                         column, row);
            continue;
        }
        std::vector<std::pair<int, int>> points;
        for (const Cell& c : chain)
            points.emplace_back(held.CentreX(c.first), held.CentreY(c.second));
        points.front() = {x, y};
        window_.MoveThrough(points);
        window_.Release();
        ParkPointer();
        const std::string takenShot = "5-taken-" + tag + ".png";
        std::vector<Cell> earthed;
        for (const Cell& c : chain)
            if (e2e::EarthUnder(lookShot, look, c))
                earthed.push_back(c);
        // The score alone tells a taken chain only where it stood in the
        // two looks the chain was read from.
        const bool scoreStood = e2e::ScoreStands(beforeShot, lookShot);
        ASSERT_TRUE(ChainGone(agreed, chain, earthed, lookShot, true, takenShot, scoreStood))
            << "the chain " << chain[0].first << "," << chain[0].second << " " << chain[1].first << ","
            << chain[1].second << " " << chain[2].first << "," << chain[2].second << " pressed "
            << std::abs(held.left - look.left) << " px from where the look before showed it"
            << (moving ? ", while the view moved," : "") << " was not taken; see " << (screens_ / takenShot)
            << "; the board:\n"
            << e2e::Describe(agreed) << window_.Why();
        // The view moved between the look and the press: it was gliding as
        // the button went down.
        whileMoving += std::abs(held.left - look.left) >= 2;
        leftmost = std::min({leftmost, look.left, held.left});
        rightmost = std::max({rightmost, look.left, held.left});
        broken.insert(broken.end(), chain.begin(), chain.end());
        lastChain = chain;
        const int now = Reach(EnergyThrough(source, broken));
        energyOn = now > reach;
        reach = now;
        const long read = std::count_if(squares.begin(), squares.end(), [&](const Cell& c) {
            return agreed[size_t(c.first)][size_t(c.second)] >= 0;
        });
        std::fprintf(stderr,
                     "chain %d: %d,%d %d,%d %d,%d; the view at %d, then %d while held%s; %ld chips read; "
                     "the energy may reach column %d\n",
                     n, chain[0].first, chain[0].second, chain[1].first, chain[1].second, chain[2].first,
                     chain[2].second, 31 - look.left, 31 - held.left, moving ? ", moving" : "", read, reach);
        lastAgreed = agreed;
    }
    EXPECT_GE(whileMoving, 1) << "no chain was pressed while the view glided: the story did not meet its case; "
                                 "the last board read:\n"
                              << e2e::Describe(lastAgreed);
    EXPECT_GE(rightmost - leftmost, 44) << "the view did not follow the energy";
    CloseWindow();
}

}  // namespace
