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

// The time gauge's teal liquid in the tube at the right edge: the window
// row of its top (y from the top), or -1.
int GaugeTop(const Screenshot& s);

// The fairy's hint window: its dark violet bubble, anywhere.
bool ShowsHintWindow(const Screenshot& s);

constexpr int kColumns = 14, kRows = 9;
// The chip at each square by its colour: 0 red, 1 yellow, 2 blue, 3 green,
// -1 none that can be told (a square without a chip, a chip in flight).
using Board = std::array<std::array<int, kRows>, kColumns>;
int ChipAt(const Screenshot& s, const Frame& f, int c, int r);
using FrameFinder = std::function<Frame(const Screenshot&)>;
// Columns 1..12 of rows 1..8; `f` is where `find` found the field.
Board ReadBoard(const Screenshot& s, Frame& f, const FrameFinder& find = FindFrame);

using Cell = std::pair<int, int>;
// A chain of three like chips through `target` (in drag order), or none.
std::vector<Cell> ChainThrough(const Board& board, Cell target, const std::vector<Cell>& usable);
// A chain through the first of `targets` that has one, else through any
// square: any chain changes the chips around.
std::vector<Cell> ChainThroughAny(const Board& board, const std::vector<Cell>& targets, const std::vector<Cell>& usable);

class FieldSession : public GameSession {
protected:
    // The shelf's start button, until the field's start line is in the log.
    void StartFromShelf(const std::string& shot);
    // Screenshots until two in a row show the same chips on every square
    // that holds one: the field has faded in and no chip falls any more.
    // Once the log holds `ended` (a won level, whose screen dims), the last
    // board read.
    Board StillBoard(const std::string& shot, const std::vector<Cell>& usable, const std::string& ended = "");
    void Drag(const std::vector<Cell>& chain);
    // Drags `chain` of `board`: whether the game took it, its chips going
    // from at least two of its squares, within the frames and time a click
    // is given (a press during the level's opening movement is refused, and
    // a misread chain is no chain).
    bool DragTaken(const Board& board, const std::vector<Cell>& chain, const std::string& shot);
    // Waits for the fairy's hint window and clicks beside the field until
    // it has gone, as a player closes it.
    ::testing::AssertionResult ClickHintWindowAway(const std::string& shot);
    // Grass left of the sample levels' first screen, below the fairy's
    // bubbles.
    static constexpr int kBesideX = 20, kBesideY = 540;
    // Waits for the fairy's hint window and closes it with Escape.
    void CloseHintWindow(const std::string& shot);

    Frame frame_;  // where the field was found last
    FrameFinder findFrame_ = FindFrame;
};

}  // namespace e2e
