// The whole game in one story, in a real window with real input, from the
// title to the final screen and the credits: a new player is made on the
// players' screen by typing a name; the earth book's hidden-object level is
// played by clicking its pieces and regions, the first match-3 level by
// dragging chains until the energy reaches the receiver, the first card's
// differences level by clicking its differences. The rest of the
// progression goes by the game's own developer aids with the cheat mode on:
// PageUp on the shelf steps to the next level, space wins the level on
// screen. Where the game's way needs a level won, the cards (each book's
// last) are played by clicks, since space only sends a card back unwon; the
// other books' hidden-object levels are won with space. The first match-3
// level is left to space after a few chains in the suite's short form: each
// chain takes seconds under the sanitizers, and its clock would run out.
// The player file is checked after each book and after the window is closed
// halfway and the game started again. A journey through the whole game: its
// presses are passed through, and may be made again; each action on the way
// is another story's, pressed once there (FieldPlay, HiddenLevel,
// ShelfProgress, BooksStory, InfoScreens, Differences), and the hidden-object
// level's pieces, items and key are pressed once here too.
//
// QUARVEL_PLAYTHROUGH=all plays every level by hand where the test can:
// every match-3 level by chains, every differences card by clicks (the
// earth level is the hidden-object level played by clicks; the other three
// are won with space). scripts/playthrough.sh runs it for people to watch.
//
// A screenshot of every screen reached stays in
// build/test/tests/e2e-screens/ANewPlayerFromTheTitleToTheCredits/.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "BonusCards.h"
#include "EndScreens.h"
#include "FieldSession.h"
#include "GameSession.h"
#include "HiddenScene.h"
#include "Shelf.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// The players' screen: the name line and the button that makes the player.
constexpr int kNameEntryX = 400, kNameEntryY = 380;
constexpr int kCreateX = 220, kCreateY = 438;
// A spot beside both pictures of a differences card: a click there finds nothing.
constexpr int kAsideX = 40, kAsideY = 300;

// Where each book's key waits for its click after its hidden-object level
// (screen, y up).
const hidden::Spot kKeys[4] = {{425, 355}, {439, 340}, {450, 320}, {505, 315}};

// A hidden-object level: its wooden frame, and the blue of the hint button
// at the lower left of its panel (the lit half of the shelf's frame can
// pass for the level's wood).
bool InHiddenLevel(const Screenshot& s)
{
    const auto blue = [&](int x, int y) {
        const uint32_t c = s.At(x, y);
        return Blue(c) > 180 && Blue(c) > Red(c) + 80;
    };
    return hidden::ShowsLevel(s) && (blue(45, 520) || blue(100, 525));
}

// The fairy's words, anywhere: her dark violet bubble.
bool FairySpeaks(const Screenshot& s) { return hidden::BubbleSamples(s) > 60; }

// The first match-3 level of the sample game, rows from the top (row 8)
// down to row 1: '1' holds a chip on earth, 'e' is the energy source, '0'
// the receiver (and, right of the source, a chip without earth).
const char* const kFirstLevel[8] = {
    ".111......11..", ".1111....11...", ".11111..111111", ".1111111110001",
    ".1e01111110001", ".1111111110001", ".1111111111111", ".1111111111111",
};

bool Wall(uint32_t p)
{
    return std::abs(Red(p) - Green(p)) < 14 && std::abs(Green(p) - Blue(p)) < 14 && Red(p) > 110;
}

// The place most of the looks agree on (within 2 px), or none.
int Agreed(const std::vector<int>& found)
{
    for (int a : found) {
        int near = 0;
        for (int b : found)
            near += std::abs(a - b) <= 2;
        if (near >= 3)
            return a;
    }
    return Frame::kNone;
}

// The first level is wider than the window, and the camera follows the
// energy to the receiver: the field is found from its right wall, whose
// outer line lies 593 px right of the left one's, and its bottom wall, 241
// px below the top line of row 5, where most of five looks agree (a spark,
// a chip or the fairy's words can hide one). While her words hide the right
// wall, the left one tells.
Frame FindFirstLevelFrame(const Screenshot& s)
{
    std::vector<int> rights, bottoms;
    for (int y = 259; y <= 299; y += 10)
        for (int x = 798; x > 400; --x)
            if (Wall(s.At(x, y)) && Wall(s.At(x - 1, y))) {
                rights.push_back(x);
                break;
            }
    const int right = Agreed(rights);
    if (right == Frame::kNone)
        return FindFrame(s);
    for (int x = right - 60; x <= right - 20; x += 10)
        for (int y = 530; y > 200; --y)
            if (Wall(s.At(x, y)) && Wall(s.At(x, y - 1))) {
                bottoms.push_back(y);
                break;
            }
    const int bottom = Agreed(bottoms);
    if (bottom == Frame::kNone)
        return FindFrame(s);
    Frame f;
    f.left = right - 593;
    f.top = bottom - 241;
    return f;
}

// The squares whose chips the window shows whole.
std::vector<Cell> Visible(const std::vector<Cell>& squares, const Frame& f)
{
    std::vector<Cell> visible;
    for (const Cell& c : squares)
        if (f.CentreX(c.first) >= 30 && f.CentreX(c.first) < 750 && f.CentreY(c.second) >= 30 &&
            f.CentreY(c.second) < 520)
            visible.push_back(c);
    return visible;
}

std::vector<Cell> FirstLevelSquares()
{
    std::vector<Cell> squares;
    for (int row = 8; row >= 1; --row)
        for (int c = 1; c <= 12; ++c)
            if (kFirstLevel[8 - row][c] == '1')
                squares.emplace_back(c, row);
    return squares;
}

// The chip squares and the energy source of match-3 level `n` (in the
// order of the level map) as far as the first screen shows them: columns 1
// to 12, rows 1 to 8 counted up from the lowest line.
struct LevelSquares {
    std::vector<Cell> chips;
    Cell source{0, 0};
};

LevelSquares SquaresOfLevel(int n)
{
    LevelSquares squares;
    TiXmlDocument levels;
    if (!levels.LoadFile((fs::path(QV_SOURCE_DIR) / "data" / "level.xml").string()) || !levels.RootElement())
        return squares;
    const TiXmlElement* level = levels.RootElement()->FirstChildElement("Level");
    for (int i = 0; level && i < n; ++i)
        level = level->NextSiblingElement("Level");
    if (!level)
        return squares;
    std::vector<std::string> lines;
    for (const TiXmlElement* line = level->FirstChildElement("Line"); line; line = line->NextSiblingElement("Line"))
        lines.push_back(line->GetText() ? line->GetText() : "");
    for (size_t i = 0; i < lines.size(); ++i) {
        const int row = int(lines.size()) - 1 - int(i);
        for (int c = 1; c <= 12 && c < int(lines[i].size()); ++c) {
            if (row < 1 || row > 8)
                continue;
            if (lines[i][size_t(c)] == '1')
                squares.chips.emplace_back(c, row);
            else if (lines[i][size_t(c)] == 'e')
                squares.source = {c, row};
        }
    }
    return squares;
}

bool PlayEverything()
{
    const char* all = std::getenv("QUARVEL_PLAYTHROUGH");
    return all && std::strcmp(all, "all") == 0;
}

class PlayThrough : public FieldSession {
protected:
    // The sample settings with the cheat mode on, and no player yet.
    void WriteSettings()
    {
        fs::create_directories(data_);
        fs::permissions(data_, fs::perms::owner_all, fs::perm_options::replace);
        std::string settings = test_support::ReadAll(game_ / "GameInfo.xml");
        settings = std::regex_replace(settings, std::regex("name=\"CheatMode\" type=\"bool\" value=\"0\""),
                                      "name=\"CheatMode\" type=\"bool\" value=\"1\"");
        ASSERT_NE(settings.find("name=\"CheatMode\" type=\"bool\" value=\"1\""), std::string::npos);
        std::ofstream(data_ / "GameInfo.xml") << settings;
    }

    // The next screenshot's name: numbered in the order of the story.
    std::string Shot(const std::string& name) { return Prefix(name) + ".png"; }
    // The same for a series of screenshots named on by their own steps.
    std::string Prefix(const std::string& name)
    {
        ++shots_;
        return (shots_ < 10 ? "0" : "") + std::to_string(shots_) + "-" + name;
    }

    ::testing::AssertionResult Reach(const Shows& shows, const std::string& name)
    {
        const fs::path shot = screens_ / Shot(name);
        if (window_.WaitFor(shows, shot, kScreenPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not reached; see " << shot << "\n" << window_.Why() << "\n" << Log();
    }

    // Does `act` on the shelf until `leadsOn` shows, as a player does: the
    // fairy's words in the way are closed first (Escape), and a shelf left
    // for the menu by an Escape that came as her words went is entered again.
    ::testing::AssertionResult OnShelf(const std::function<void()>& act, const Shows& leadsOn, const std::string& name)
    {
        const fs::path shot = screens_ / Shot(name);
        return RepeatUntil(
            [&] {
                const Screenshot now = window_.Take(shot);
                if (FairySpeaks(now))
                    window_.Key("Escape");
                else if (ShowsMainMenu(now))
                    window_.Click(kStartGameX, kStartGameY);
                else
                    act();
            },
            leadsOn, shot);
    }

    // Lets the game draw a few frames: a key pressed before has been taken in.
    void Frames(int n)
    {
        NewFrames();
        int frames = 0;
        EXPECT_TRUE(window_.WaitFor([&](const Screenshot&) { return (frames += NewFrames()) >= n; },
                                    screens_ / "frames.png", kScreenPatience))
            << "no " << n << " frames came; see " << (screens_ / "frames.png") << "\n" << window_.Why();
    }

    // PageUp on the shelf, `times` times: each steps the player on by a
    // level (and marks the books before that level's book open). The shelf
    // is entered afresh from the menu for it; a press that a layer of the
    // fairy's took (her words at a card's open book) is made up in another
    // round. The menu's cross-fade writes the player file, which tells where
    // the steps got. The game then goes on from a shelf entered afresh: at a
    // card, its book opens by itself.
    // The progress the steps start from, `level` and `books` (the
    // hidden-object levels done), is checked first.
    void StepOn(int times, const std::string& name, int level, int books)
    {
        ASSERT_NO_FATAL_FAILURE(ToMenu(name + "-menu"));
        CheckProgress(level, books);
        const int target = level + times;
        int stored = level;
        for (int round = 0; round < 4 && stored < target; ++round) {
            ASSERT_NO_FATAL_FAILURE(ToShelf(name + "-shelf"));
            ASSERT_TRUE(OnShelf([] {}, [](const Screenshot& s) { return !FairySpeaks(s); }, name));
            window_.Key("Prior", target - stored);
            Frames(3);
            ASSERT_NO_FATAL_FAILURE(ToMenu(name + "-menu"));
            stored = StoredInt(PlayerFile(), "Level");
        }
        CheckProgress(target, target / 20 + 1);
        ASSERT_NO_FATAL_FAILURE(ToShelf(name + "-shelf"));
    }

    void ToMenu(const std::string& name)
    {
        ASSERT_TRUE(RepeatUntil([&] { window_.Key("Escape"); }, ShowsMainMenu, screens_ / Shot(name)))
            << "Escape did not lead from the shelf to the menu";
    }

    void ToShelf(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(StartFromMenu(Shot(name)));
        ASSERT_TRUE(Reach([](const Screenshot& s) { return ShowsShelf(s) || ShowsOpenBook(s); }, name));
    }

    // The open book has come to rest: it has flown open, its page has turned,
    // its letters have found their places. The fairy's words over it are
    // closed as they come (her wings never rest).
    ::testing::AssertionResult BookAtRest(const std::string& name)
    {
        const fs::path shot = screens_ / Shot(name);
        NewFrames();
        std::vector<uint32_t> still;
        int framesStill = 0, sinceEscape = kFramesToTakeAClick;
        const bool rested = window_.WaitFor(
            [&](const Screenshot& s) {
                const int frames = NewFrames();
                sinceEscape += frames;
                if (FairySpeaks(s) || !ShowsRightPage(s)) {
                    if (FairySpeaks(s) && sinceEscape >= kFramesToTakeAClick) {
                        window_.Key("Escape");
                        sinceEscape = 0;
                    }
                    still.clear();
                    framesStill = 0;
                    return false;
                }
                std::vector<uint32_t> now;
                for (int y = kPageTextArea.top; y < kPageTextArea.bottom; ++y)
                    for (int x = kPageTextArea.left; x < kPageTextArea.right; ++x)
                        now.push_back(s.At(x, y));
                if (now != still) {
                    still = now;
                    framesStill = 0;
                    return false;
                }
                return (framesStill += frames) >= kFramesAtRest;
            },
            shot, kScreenPatience);
        if (rested)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the open book did not come to rest; see " << shot << "\n" << window_.Why();
    }

    // At a card's bonus level the shelf opens the card's book: Continue
    // leads into the differences level (pressed until the level's veil
    // darkens the book, not after: a second press would close the book
    // under the level), whose card takes clicks once the pointer's ghost
    // follows it into the left picture.
    void EnterBonusLevel(const std::string& name)
    {
        ASSERT_TRUE(OnShelf([] {}, ShowsOpenBook, name + "-book"));
        ASSERT_TRUE(BookAtRest(name + "-book"));
        ASSERT_TRUE(OnShelf([&] { window_.Click(kBookContinueX, kBookContinueY); },
                            [](const Screenshot& s) { return !ShowsOpenBook(s); }, name + "-veil"))
            << "Continue never led to the bonus level";
    }

    void CardInPlay(const std::string& name)
    {
        ASSERT_TRUE(ClickUntil(kRightSkyX, kRightSkyY, ShowsGhostCursor, screens_ / Shot(name)))
            << "the card never came into play\n" << Log();
    }

    // The card has flown back into its book; Continue closes the book.
    void BackOnTheShelf(const std::string& name)
    {
        ASSERT_TRUE(Reach([](const Screenshot& s) { return !ShowsBonusLevel(s) && ShowsOpenBook(s); }, name + "-card-back"));
        ASSERT_TRUE(BookAtRest(name + "-card-back"));
        ASSERT_TRUE(OnShelf([&] { window_.Click(kBookContinueX, kBookContinueY); }, ShowsClosedShelf, name + "-shelf"))
            << "Continue did not close the book";
    }

    // Every difference of the card clicked in the right picture.
    void FindDifferences(int card, const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(CardInPlay(name));
        const std::vector<CardDifference> differences = CardDifferences(card);
        ASSERT_FALSE(differences.empty());
        for (const CardDifference& d : differences) {
            const auto at = DifferenceCentre(d, kRightPictureX);
            window_.Click(at.first, at.second);
        }
    }

    // A card's bonus level from its open book back to the closed shelf,
    // played by clicks (the cheat key only sends a card back unwon). The
    // fairy's word at some cards' start is closed first.
    void PlayCard(int card)
    {
        ASSERT_NO_FATAL_FAILURE(FindCard(card));
        ASSERT_NO_FATAL_FAILURE(BackOnTheShelf("card" + std::to_string(card)));
    }

    void FindCard(int card)
    {
        const std::string name = "card" + std::to_string(card);
        ASSERT_NO_FATAL_FAILURE(EnterBonusLevel(name));
        if (ShowsFairy(window_.Take(screens_ / "card.png"))) {
            ASSERT_TRUE(ClickUntil(kAsideX, kAsideY, [](const Screenshot& s) { return !ShowsFairy(s); },
                                   screens_ / Shot(name + "-help-closed")));
        }
        ASSERT_NO_FATAL_FAILURE(FindDifferences(card, name));
    }

    // The shelf's start button; a book still open is closed with its
    // Continue first.
    void PressShelfStart()
    {
        if (ShowsOpenBook(window_.Take(screens_ / "shelf.png")))
            window_.Click(kBookContinueX, kBookContinueY);
        else
            window_.Click(kShelfStartX, kShelfStartY);
    }

    // The shelf's start button leads into the hidden-object level of the
    // book still locked.
    void EnterHiddenLevel(const std::string& name)
    {
        ASSERT_TRUE(OnShelf([&] { PressShelfStart(); }, InHiddenLevel, name))
            << "the start button led to no hidden-object level\n" << PlayerFile() << "\n" << Log();
    }

    // The hidden-object level of book `book` won with space (her help closed
    // first); its key is clicked and flies, the fairy's word on it is closed,
    // and back on the shelf the lock bursts.
    void WinHiddenLevel(int book)
    {
        const std::string name = "hidden" + std::to_string(book);
        ASSERT_NO_FATAL_FAILURE(EnterHiddenLevel(name));
        const int before = Count(Log(), " время прохождения");
        // Escape only on a bubble fully open, and once: an Escape the level
        // itself takes opens its pause.
        ASSERT_TRUE(RepeatUntil(
            [&] {
                const Screenshot now = window_.Take(screens_ / "hidden.png");
                if (!InHiddenLevel(now))
                    return;
                if (hidden::BubblePixels(now) > 20) {
                    earth_.WaitHintOpen(Shot(name + "-hint"));
                    earth_.CloseHint([&] { window_.Key("Escape"); }, Shot(name + "-hint-closed"));
                } else {
                    window_.Key("space");
                }
            },
            [&](const Screenshot&) { return Count(Log(), " время прохождения") > before; },
            screens_ / Shot(name + "-won")))
            << "space did not win the hidden-object level\n" << Log();
        ASSERT_NO_FATAL_FAILURE(TakeKey(book, name));
    }

    void TakeKey(int book, const std::string& name)
    {
        const hidden::Spot key = kKeys[book];
        ASSERT_TRUE(ClickUntil(key.x, 600 - key.y, FairySpeaks, screens_ / Shot(name + "-key")))
            << "the key never flew\n" << Log();
        ASSERT_TRUE(OnShelf([] {}, [](const Screenshot& s) { return ShowsClosedShelf(s) && !FairySpeaks(s); },
                            name + "-lock-burst"));
    }

    // The player file, once written, holds the level and the hidden-object
    // levels done (the books opened).
    void CheckProgress(int level, int books)
    {
        EXPECT_TRUE(PlayerFileComes([&](const std::string& f) {
            return StoredInt(f, "Level") == level && StoredInt(f, "CompleteISpyLevels") == books;
        })) << "expected Level " << level << " and CompleteISpyLevels " << books << "\n" << PlayerFile();
        EXPECT_NE(PlayerFile().find("<ActivePlayer name=\"Pat\""), std::string::npos) << PlayerFile();
    }

    // A match-3 level played by chains dragged through the squares between
    // the source and the receiver until the energy flows in.
    void PlayFirstLevel()
    {
        const std::vector<Cell> squares = FirstLevelSquares();
        // The first chain is the fairy's: it lies at (4, 4), (5, 4) and (6, 4)
        // in the source's colour, and her tip goes when it is dragged; then
        // she shows the way of the energy.
        const std::vector<Cell> first = {{4, 4}, {5, 4}, {6, 4}};
        findFrame_ = FindFirstLevelFrame;
        ASSERT_TRUE(Reach(
            [&](const Screenshot& s) {
                frame_ = findFrame_(s);
                if (!frame_.Found() || !ShowsHintWindow(s))
                    return false;
                const int colour = ChipAt(s, frame_, 2, 4);
                for (const Cell& c : first)
                    if (ChipAt(s, frame_, c.first, c.second) != colour)
                        return false;
                return colour >= 0;
            },
            "field-first-chain-tip"));
        Drag(first);
        // Her words on the energy, the receiver and the way to win, each
        // closed with a click beside the field, until she frees the field.
        const fs::path tour = screens_ / Shot("field-tour");
        ASSERT_TRUE(RepeatUntil(
            [&] {
                if (ShowsHintWindow(window_.Take(tour)))
                    window_.Click(kBesideX, kBesideY);
            },
            [&](const Screenshot& s) {
                return Count(Log(), "Разблокировали поле и спрятали фею") == 1 && !ShowsFairy(s);
            },
            screens_ / Shot("field-free")))
            << Log();
        // The suite's short form drags a few chains more towards the
        // receiver and then wins with space: under the sanitizers each chain
        // takes many seconds, and the level's clock would run out first.
        const int moves = PlayEverything() ? 80 : 4;
        ASSERT_NO_FATAL_FAILURE(
            DragUntilWon(squares, {{9, 4}, {8, 4}, {7, 4}, {9, 3}, {9, 5}, {8, 3}, {8, 5}}, moves));
        findFrame_ = FindFrame;
    }

    void DragUntilWon(const std::vector<Cell>& squares, const std::vector<Cell>& targets, int most)
    {
        const std::string won = "complete after receiver activating";
        int moves = 0, unread = 0, tips = 0;
        while (moves < most && Log().find(won) == std::string::npos) {
            // The fairy's tip for an idle player hides part of the field: a
            // click beside the field closes it (or the next chain does).
            const Screenshot now = window_.Take(screens_ / "field-board.png");
            const bool tip = ShowsHintWindow(now);
            if (tip && tips < 3) {
                ++tips;
                window_.Click(kBesideX, kBesideY);
                Frames(kFramesToTakeAClick);
                continue;
            }
            tips = 0;
            const std::vector<Cell> visible = Visible(squares, findFrame_(now));
            Board board;
            if (tip)
                board = ReadBoard(now, frame_, findFrame_);
            else
                ASSERT_NO_FATAL_FAILURE(board = StillBoard("field-board.png", visible));
            if (Visible(squares, frame_) != visible)
                continue;  // the camera moved on meanwhile
            std::vector<Cell> turn;
            for (size_t k = 0; k < targets.size(); ++k)
                turn.push_back(targets[(size_t(moves) + k) % targets.size()]);
            const std::vector<Cell> chain = ChainThroughAny(board, turn, visible);
            if (chain.empty()) {
                // A chip over the energy's glow may be misread: look again,
                // and after many looks leave the level to space.
                if (++unread >= 20)
                    break;
                continue;
            }
            unread = 0;
            Drag(chain);
            ++moves;
        }
        if (Log().find(won) == std::string::npos) {
            if (PlayEverything())
                std::printf("match-3 level 0: not won by %d chains, won with space\n", moves);
            ASSERT_NO_FATAL_FAILURE(WinWithSpace("field"));
        }
        // The fairy's wise tip ends the scene; its closing leads back to the
        // shelf, where the card's book opens on what the level won.
        ASSERT_NO_FATAL_FAILURE(CloseHintWindow(Shot("field-wise-tip")));
    }

    // The match-3 level on screen won with the cheat key (or by the energy,
    // should a chain dragged before still bring it to the receiver).
    void WinWithSpace(const std::string& name)
    {
        const int before = Count(Log(), "complete after ");
        ASSERT_TRUE(RepeatUntil([&] { window_.Key("space"); },
                                [&](const Screenshot&) { return Count(Log(), "complete after ") > before; },
                                screens_ / Shot(name + "-won-with-space")))
            << Log();
    }

    // Match-3 level `level`, entered from the shelf (its book closed first),
    // played by chains through the squares right of the energy source, in
    // turns, until the energy flows in. A level the test cannot win so (its
    // way leads off the first screen, or the chips cannot be read) is won
    // with space after its moves, and the output says so.
    void PlayMatch3(int level)
    {
        const std::string name = "level" + std::to_string(level);
        const int starts = Count(Log(), " start</");
        ASSERT_TRUE(OnShelf([&] { PressShelfStart(); },
                            [&](const Screenshot&) { return Count(Log(), " start</") > starts; }, name))
            << "the start button led to no match-3 level";
        const LevelSquares squares = SquaresOfLevel(level);
        std::vector<Cell> targets;
        for (const Cell& c : squares.chips)
            if (c.second == squares.source.second && c.first > squares.source.first)
                targets.push_back(c);
        const std::string won = "complete after receiver activating";
        const int wins = Count(Log(), won);
        const fs::path board = screens_ / (name + "-board.png");
        for (int moves = 0, looks = 0; moves < 40 && looks < 200 && Count(Log(), won) == wins; ++looks) {
            const Screenshot now = window_.Take(board);
            if (ShowsHintWindow(now)) {
                window_.Key("Escape");
                Frames(20);
                continue;
            }
            Board chips = ReadBoard(now, frame_);
            const std::vector<Cell> chain = ChainThroughAny(chips, targets, squares.chips);
            if (!frame_.Found() || chain.empty()) {
                Frames(5);
                continue;
            }
            Drag(chain);
            ++moves;
            Frames(20);
        }
        if (Count(Log(), won) == wins) {
            std::printf("match-3 level %d: not won by chains, won with space\n", level);
            ASSERT_NO_FATAL_FAILURE(WinWithSpace(name));
        }
        // The tally and the fairy's wise tip; a click brings the tip, whose
        // closing leads to the shelf, where the card's book opens.
        ASSERT_TRUE(RepeatUntil(
            [&] {
                if (ShowsHintWindow(window_.Take(board)))
                    window_.Key("Escape");
                else
                    window_.Click(400, 300);
            },
            [](const Screenshot& s) { return ShowsShelf(s) || ShowsOpenBook(s); }, screens_ / Shot(name + "-won")))
            << Log();
    }

    // The first card teaches itself: the fairy's help is closed with a click
    // beside it, then every difference is clicked.
    void PlayFirstCard()
    {
        ASSERT_NO_FATAL_FAILURE(EnterBonusLevel("card0"));
        ASSERT_TRUE(Reach(ShowsFairy, "card0-help"));
        ASSERT_TRUE(ClickUntil(kAsideX, kAsideY, [](const Screenshot& s) { return !ShowsFairy(s); },
                               screens_ / Shot("card0-help-closed")));
        ASSERT_NO_FATAL_FAILURE(FindDifferences(0, "card0"));
        ASSERT_NO_FATAL_FAILURE(BackOnTheShelf("card0"));
    }

    // The window closed as a player closes it, the game started again: the
    // same player goes on where she was.
    void Restart(int level, int books)
    {
        ASSERT_NO_FATAL_FAILURE(CloseWindow());
        CheckProgress(level, books);
        ASSERT_NO_FATAL_FAILURE(StartGame());
        ASSERT_NO_FATAL_FAILURE(ReachProfiles(Shot("players-again")));
        ASSERT_NO_FATAL_FAILURE(DismissWelcome(Shot("welcome-back")));
        ASSERT_NO_FATAL_FAILURE(PlayThroughMenu(Shot("menu-again")));
        ASSERT_TRUE(Reach(ShowsShelf, "shelf-again"));
    }

    // Every level after the first up to the last card, by hand where the
    // test can; each book's hidden-object level after the first is won with
    // space. The window is closed halfway.
    void PlayEveryLevel()
    {
        for (int level = 1; level < 79; ++level) {
            if (level % 20 == 0) {
                ASSERT_NO_FATAL_FAILURE(WinHiddenLevel(level / 20));
                if (level == 40) {
                    ASSERT_NO_FATAL_FAILURE(Restart(40, 3));
                }
            }
            if (level == 4) {
                ASSERT_NO_FATAL_FAILURE(PlayFirstCard());
            } else if (level % 5 == 4) {
                ASSERT_NO_FATAL_FAILURE(PlayCard(level / 5));
            } else {
                ASSERT_NO_FATAL_FAILURE(PlayMatch3(level));
            }
        }
        // The last match-3 level's win leads into the last card's book.
    }

    EarthLevel earth_{window_, screens_};
    int shots_ = 0;
};

TEST_F(PlayThrough, ANewPlayerFromTheTitleToTheCredits)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles(Shot("players")));

    // A new player by her typed name; the fairy welcomes her.
    window_.Click(kNameEntryX, kNameEntryY);
    window_.Type("Pat");
    window_.Click(kCreateX, kCreateY);
    ASSERT_NO_FATAL_FAILURE(DismissWelcome(Shot("welcome")));
    ASSERT_TRUE(PlayerFileComes([](const std::string& f) { return f.find("<Player name=\"Pat\"") != std::string::npos; }))
        << PlayerFile();
    ASSERT_NO_FATAL_FAILURE(PlayThroughMenu(Shot("menu")));
    ASSERT_TRUE(Reach(ShowsShelf, "shelf"));

    // The earth book is locked: its hidden-object level comes first, with
    // the fairy's tutorial, played by hand; its key opens the book.
    ASSERT_NO_FATAL_FAILURE(EnterHiddenLevel("earth-level"));
    ASSERT_NO_FATAL_FAILURE(earth_.PlayTutorial(Prefix("earth-")));
    ASSERT_NO_FATAL_FAILURE(earth_.UseTheOtherItems(true, Prefix("earth-")));
    ASSERT_NO_FATAL_FAILURE(earth_.TakeKey(Prefix("earth-")));
    ASSERT_TRUE(OnShelf([] {}, [](const Screenshot& s) { return ShowsClosedShelf(s) && !FairySpeaks(s); },
                        "earth-lock-burst"));

    // The first match-3 level, by chains.
    const int starts = Count(Log(), " start</");
    ASSERT_TRUE(OnShelf([&] { window_.Click(kShelfStartX, kShelfStartY); },
                        [&](const Screenshot&) { return Count(Log(), " start</") > starts; }, "field"))
        << "the start button led to no match-3 level";
    ASSERT_NO_FATAL_FAILURE(PlayFirstLevel());
    ASSERT_TRUE(Reach([](const Screenshot& s) { return ShowsShelf(s) || ShowsOpenBook(s); }, "field-back-on-the-shelf"));

    if (PlayEverything()) {
        ASSERT_NO_FATAL_FAILURE(PlayEveryLevel());
    } else {
        // Three steps on, the first card's differences level, by clicks.
        ASSERT_NO_FATAL_FAILURE(StepOn(3, "step-to-4", 1, 1));
        ASSERT_NO_FATAL_FAILURE(PlayFirstCard());

        // Each book: on to its last card, won; the next book's
        // hidden-object level, won; its key opens the book.
        for (int book = 1; book <= 3; ++book) {
            ASSERT_NO_FATAL_FAILURE(StepOn(book == 1 ? 14 : 19, "step-to-" + std::to_string(20 * book - 1),
                                           book == 1 ? 5 : 20 * (book - 1), book));
            ASSERT_NO_FATAL_FAILURE(PlayCard(4 * book - 1));
            ASSERT_NO_FATAL_FAILURE(WinHiddenLevel(book));
            if (book == 2) {
                ASSERT_NO_FATAL_FAILURE(Restart(40, 3));
            }
        }
        ASSERT_NO_FATAL_FAILURE(StepOn(19, "step-to-79", 60, 4));
    }

    // The last card, played; the closed book brings the final scene: once the
    // fairy's two words are closed with their OK, the final screen; a click
    // goes on to the credits, whose letters come; a click there returns to
    // the menu.
    ASSERT_NO_FATAL_FAILURE(FindCard(15));
    ASSERT_TRUE(Reach([](const Screenshot& s) { return !ShowsBonusLevel(s) && ShowsOpenBook(s); }, "card15-back"));
    ASSERT_TRUE(BookAtRest("card15-back"));
    ASSERT_TRUE(ClickUntil(kBookContinueX, kBookContinueY, [](const Screenshot& s) { return !ShowsOpenBook(s); },
                           screens_ / Shot("book-closing")));
    const fs::path scene = screens_ / Shot("final-scene");
    ASSERT_TRUE(RepeatUntil(
        [&] {
            const Found ok = FinalSceneOk(window_.Take(scene));
            if (ok.pixels > 300)
                window_.Click(ok.x, ok.y);
        },
        ShowsFinalScreen, screens_ / Shot("final-screen")))
        << Log();
    ASSERT_TRUE(ClickUntil(400, 300, [](const Screenshot& s) { return !ShowsFinalScreen(s); },
                           screens_ / Shot("leaving")));
    ASSERT_TRUE(Reach(ShowsCreditsLetters, "credits"));
    ASSERT_TRUE(ClickUntil(400, 300, ShowsMainMenu, screens_ / Shot("menu-at-the-end")));
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    CheckProgress(80, 4);
}

}  // namespace
