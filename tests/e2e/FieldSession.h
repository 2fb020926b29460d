#pragma once
// The match-3 field as the end-to-end tests see it and play it: where the
// field lies in the window, the chips read from a screenshot by their
// colours, a chain of three like chips found and dragged, the fairy's hint
// windows over the field closed as a player closes them.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GameSession.h"

namespace e2e {

// Where the field lies in the window: the camera follows the energy, so the
// squares are found from the light grey wall around them. Window pixels, y
// from the top: the wall's outer line is 13 px left of column 1 and 12 px
// above row 5 (the top row of the test levels).
struct Frame {
    // The field may lie partly left of the window when the camera has moved.
    static constexpr int kNone = -100000;
    int left = kNone, top = kNone;
    bool Found() const { return left != kNone && top != kNone; }
    int CentreX(int c) const { return left + 13 + (c - 1) * 44 + 22; }
    int CentreY(int r) const { return top + 12 + (5 - r) * 44 + 22; }
};
Frame FindFrame(const Screenshot& s);

// Near-white pixels in a part of the window (y from the top), every second one.
int WhiteIn(const Screenshot& s, int left, int top, int right, int bottom);

// The level's opening (its title, the big start text) has gone from the
// middle of the window: the field takes presses.
bool ShowsOpeningGone(const Screenshot& s);

// The time gauge's teal liquid in the tube at the right edge: the window
// row of its top (y from the top), or -1.
int GaugeTop(const Screenshot& s);

// The fairy's hint window: its dark violet bubble, anywhere (every second
// pixel of it counted).
int HintWindowPixels(const Screenshot& s);
bool ShowsHintWindow(const Screenshot& s);

// Room for the sample game's wider levels (27 columns, 11 lines); the test
// levels use columns 1..12 of rows 1..8.
constexpr int kColumns = 28, kRows = 12;
// The chip at each square by its colour: 0 red, 1 yellow, 2 blue, 3 green,
// -1 none that can be told (a square without a chip, a chip in flight).
using Board = std::array<std::array<int, kRows>, kColumns>;
int ChipAt(const Screenshot& s, const Frame& f, int c, int r);
using FrameFinder = std::function<Frame(const Screenshot&)>;
// Columns 1..12 of rows 1..8; `f` is where `find` found the field.
Board ReadBoard(const Screenshot& s, Frame& f, const FrameFinder& find = FindFrame);

using Cell = std::pair<int, int>;
// The chips of `squares` read where `f` puts them; every other square -1.
Board ReadSquares(const Screenshot& s, const Frame& f, const std::vector<Cell>& squares);
// A chain of three like chips through `target` (in drag order), or none.
std::vector<Cell> ChainThrough(const Board& board, Cell target, const std::vector<Cell>& usable);
// A chain of three like chips that starts at `start`, or none.
std::vector<Cell> ChainFrom(const Board& board, Cell start, const std::vector<Cell>& usable);
// A chain through the first of `targets` that has one, else through any
// square: any chain changes the chips around.
std::vector<Cell> ChainThroughAny(const Board& board, const std::vector<Cell>& targets, const std::vector<Cell>& usable);

// The board as rows of digits, the top row first ('.' unread or not a
// square), for a failure's message.
std::string Describe(const Board& board);
// The brightest of a square's pixels, summed over a few rows of its
// middle: a chip pressed for a chain lights up.
int Light(const Screenshot& s, const Frame& f, Cell c);

// Whether the panel's score shows the same figure in two looks: it rolls a
// chain's points up a step a frame, so two looks a frame apart that agree
// show it at rest.
bool ScoreStands(const Screenshot& before, const Screenshot& now);

// Whether the corners of a square show the brown earth (not the dark of a
// broken square, nor the energy's gold).
bool EarthUnder(const Screenshot& s, const Frame& f, Cell c);

// The lines of the `n`th level (from 0) of a level file, the top line
// first; none when the file or the level is not there.
std::vector<std::string> LevelLines(const std::string& file, int n);
// The squares of those lines that hold chips ('1' .. '3', earth under a
// chip), columns counted from the left, rows up from the bottom line.
std::vector<Cell> ChipSquaresOf(const std::vector<std::string>& lines);
// The squares of `squares` whose chips the window shows whole: the display's
// panels, its time gauge and its bottom band hide the view's edges.
std::vector<Cell> ShownWhole(const std::vector<Cell>& squares, const Frame& f);

// Where a level wider than the window lies while the view scrolls after the
// energy. The top comes from the top wall, the highest that three columns
// agree on. Along the middle of every row the starts of the wall's light
// runs are found; on the first look the field's left-side lines, whose
// places the level's lines give (13 px left of a row's first square), tell
// the view's place; later looks are matched, row by row, against every
// line known so far, the nearest to where the view stood last among
// places that as many rows agree on. A run seen at the same
// place of the field in two looks with the view elsewhere is part of the
// field and is learnt: so the lines that come into sight on the right are
// known once the left ones have gone. Not a field in view: no frame.
class FieldOutline {
public:
    explicit FieldOutline(const std::vector<std::string>& lines);
    Frame operator()(const Screenshot& s);

private:
    int topRow_ = 0, width_ = 0;
    // Field x of the runs known on each row (index: row).
    std::vector<std::vector<int>> known_;
    // Field x of the runs of the last look, and where the view stood then.
    std::vector<std::vector<int>> last_;
    int lastCamera_ = Frame::kNone;
};

class FieldSession : public GameSession {
protected:
    // The shelf's start button, until the field's start line is in the log
    // (passed through).
    void StartFromShelf(const std::string& shot);
    // Screenshots until two in a row show the same chips on every square
    // that holds one: the field has faded in and no chip falls any more.
    // Once the log holds `ended` (a won level, whose screen dims), the last
    // board read.
    // With `frameMayMove` the view may scroll between the looks: each look
    // is read where it finds the field, over the squares of `usable` that
    // it shows whole.
    Board StillBoard(const std::string& shot, const std::vector<Cell>& usable, const std::string& ended = "",
                     bool frameMayMove = false);
    void Drag(const std::vector<Cell>& chain);
    // Drags `chain` of `board`: whether the game took it, other chips on at
    // least two of its squares or the score changed, within the frames and
    // time a click is given (a press during the level's opening movement is
    // refused, and a misread chain is no chain).
    bool DragTaken(const Board& board, const std::vector<Cell>& chain, const std::string& shot);
    // The story's own chain: once the score stands, presses its first
    // square once, moves through the rest and lets go; the chain must go
    // (as `ChainGone` sees it, the score alone telling it), or the failure
    // names the chain, whether its first square lit up under the press,
    // whether the score changed, and the board.
    ::testing::AssertionResult DragOnce(const Board& board, const std::vector<Cell>& chain, const std::string& shot);
    // Waits until the chips of `board` have changed on at least two squares
    // of `chain`'s columns, from its lowest square up, or the earth has gone
    // from under at least two of the squares `earthed` (those of the chain
    // that had earth), or one such square has changed and the score shows
    // another figure than in `before` (the look before the press), each in
    // two looks in a row, each look read where `findFrame_` finds the field
    // when `frameMayMove` (else at `frame_`), over the squares it shows
    // whole; whether they did within the screen's patience. When
    // `scoreStood` (the score was at rest in `before`), the score alone
    // tells it.
    bool ChainGone(const Board& board, const std::vector<Cell>& chain, const std::vector<Cell>& earthed,
                   const Screenshot& before, bool frameMayMove, const std::string& shot, bool scoreStood = false);
    // The pointer off the field, the score and the buttons: the game draws
    // it over what it covers.
    void ParkPointer();
    // Waits for the fairy's hint window and clicks beside the field until
    // it has gone, as a player closes it.
    ::testing::AssertionResult ClickHintWindowAway(const std::string& shot);
    // Grass left of the sample levels' first screen, below the fairy's
    // bubbles.
    static constexpr int kBesideX = 20, kBesideY = 540;
    // The story's own close of a hint window: waits until the window is
    // open and its first moments (which take no press) have passed, clicks
    // beside the field once, and fails if the window stays.
    ::testing::AssertionResult CloseHintWindowOnce(const std::string& shot);
    // Waits for the fairy's hint window and closes it with Escape.
    void CloseHintWindow(const std::string& shot);

    Frame frame_;  // where the field was found last
    FrameFinder findFrame_ = FindFrame;
};

}  // namespace e2e
