#pragma once
// Pieces shared by the field controllers' saved records: chains of squares,
// points, names and the checks every restored value passes (a square inside
// the largest field, a draw layer of the three), so that a damaged state
// file stops its restore instead of reaching outside a table.
#include <string>

#include "field/rules/GameField.h"
#include "foundation/BinaryFields.h"
#include "foundation/Values.h"

namespace records {

// Names, texts and ids in a record are at most this long.
constexpr size_t kMaxText = 255;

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

inline bool ReadPairs(BinaryReader& in, Chain& cells)
{
    int32_t n = 0;
    if (!in.I32(n) || n < 0 || !in.Holds(uint64_t(n), 8))
        return false;
    cells.assign(size_t(n), FieldCell());
    for (FieldCell& c : cells)
        if (!ReadCell(in, c.column, c.row))
            return false;
    return true;
}

inline void WriteVec(BinaryWriter& out, const Vec3& v)
{
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
}

inline bool ReadVec(BinaryReader& in, Vec3& v)
{
    return in.F32(v.x) && in.F32(v.y) && in.F32(v.z);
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

}  // namespace records
