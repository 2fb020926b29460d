#pragma once
// Pieces shared by the field controllers' saved records: chains of squares,
// points, names and the checks every restored value passes (a square inside
// the largest field, a draw layer of the three, a finite number of the size
// the game uses), so that a damaged state file stops its restore instead of
// reaching outside a table or turning a huge or NaN value into a position.
#include <cmath>
#include <initializer_list>
#include <string>

#include "field/rules/GameField.h"
#include "foundation/BinaryFields.h"
#include "foundation/Values.h"

namespace records {

// Names, texts and ids in a record are at most this long.
constexpr size_t kMaxText = 255;
// Every number a controller keeps (positions in pixels, times in seconds,
// rates, angles in degrees) lies well inside this; beyond it a value turned
// into a pixel or an integer would overflow.
constexpr float kMaxReal = 1.0e6f;
// Points on the screen (800 x 600), with room for the largest field's pixels.
constexpr int kMaxScreen = 100000;
// A camera path gains a point at most once a frame while the camera is late;
// it is done within seconds.
constexpr int kMaxWaypoints = 4096;

inline bool InField(int column, int row)
{
    return column >= 0 && row >= 0 && column < kMaxFieldSize && row < kMaxFieldSize;
}

inline void WriteCell(BinaryWriter& out, int column, int row)
{
    out.I32(column);
    out.I32(row);
}

inline bool ReadCell(BinaryReader& in, int& column, int& row)
{
    int32_t c = 0, r = 0;
    if (!in.I32(c) || !in.I32(r) || !InField(c, r))
        return false;
    column = c;
    row = r;
    return true;
}

inline void WritePairs(BinaryWriter& out, const Chain& cells)
{
    out.I32(int32_t(cells.size()));
    for (const FieldCell& c : cells)
        WriteCell(out, c.column, c.row);
}

// A square of the restored level.
inline bool ReadSquare(BinaryReader& in, const GameField& field, int& column, int& row)
{
    return ReadCell(in, column, row) && field.HasSquare(column, row);
}

// A chain: its cells are squares of the level, as many at most as the level
// has, and at least the given number.
inline bool ReadPairs(BinaryReader& in, const GameField& field, Chain& cells, size_t least = 0)
{
    int32_t n = 0;
    if (!in.I32(n) || n < 0 || size_t(n) < least || size_t(n) > field.squares.size() ||
        !in.Holds(uint64_t(n), 8))
        return false;
    cells.assign(size_t(n), FieldCell());
    for (FieldCell& c : cells)
        if (!ReadSquare(in, field, c.column, c.row))
            return false;
    return true;
}

inline void WriteVec(BinaryWriter& out, const Vec3& v)
{
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
}

inline bool ReadReal(BinaryReader& in, float& value)
{
    return in.F32(value) && std::isfinite(value) && std::fabs(value) <= kMaxReal;
}

inline bool ReadReals(BinaryReader& in, std::initializer_list<float*> values)
{
    for (float* v : values)
        if (!ReadReal(in, *v))
            return false;
    return true;
}

// The progress and the rate of a record: every rate the game starts a
// controller with is above zero (at zero it would never end).
inline bool ReadPace(BinaryReader& in, float& progress, float& speed)
{
    return ReadReal(in, progress) && ReadReal(in, speed) && speed > 0;
}

inline bool ReadVec(BinaryReader& in, Vec3& v)
{
    return ReadReal(in, v.x) && ReadReal(in, v.y) && ReadReal(in, v.z);
}

inline bool ReadText(BinaryReader& in, std::string& text) { return ReadCountedString(in, text, kMaxText); }

inline bool ReadLayer(BinaryReader& in, int& layer)
{
    int32_t v = 0;
    if (!in.I32(v) || v < 1 || v > 3)
        return false;
    layer = v;
    return true;
}

inline bool ReadFlag(BinaryReader& in, bool& flag)
{
    uint8_t v = 0;
    if (!in.U8(v))
        return false;
    flag = v != 0;
    return true;
}

inline bool ReadInt(BinaryReader& in, int& value)
{
    int32_t v = 0;
    if (!in.I32(v))
        return false;
    value = v;
    return true;
}

// An integer from least to most.
inline bool ReadInt(BinaryReader& in, int& value, int least, int most)
{
    return ReadInt(in, value) && value >= least && value <= most;
}

}  // namespace records
