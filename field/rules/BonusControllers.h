#pragma once
// The field controllers of the bonuses and the reshuffle: the rays of a
// fired bonus square, the charge of a panel slot rising, a slot's light
// while a chain of its colour is dragged, two chips flown into each other's
// squares, and one chip flown round a loop and dealt a new kind.
#include <set>
#include <vector>

#include "engine/ScriptHandles.h"
#include "field/rules/FieldController.h"
#include "foundation/SplinePath.h"
#include "foundation/Values.h"

struct EffectRecord;
struct Square;

class LineBonus : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit LineBonus(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    struct Ray {
        int column = 0, row = 0;
        int dx = 0, dy = 0;
        bool done = false;
        float step = 0;
        float rate = 5;
        ScriptRef<EffectRecord> flame;  // held by the field's fourth effect list
        int cell = 0;
        int stepsLeft = 0;
    };

    LineBonus(int column, int row, int reach, GameField* field, int underCell, int overCell);
    ~LineBonus() override;
    // A reach of 0 or less adds no ray.
    void AddRay(int dx, int dy, int cell);
    void Update(float dt) override;
    bool IsFinished() override;
    void DrawOver() override;

    int column, row;
    std::vector<Ray> rays;
    std::set<int> pendingColumns;
    float angle = 0;
    SplinePath<float> alphaCurve, scaleCurve;
    float elapsed = 0;
    int underCell, overCell;
    int reach;

private:
    void HitSquare(Ray& ray);
};

class IBonusAdding : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit IBonusAdding(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    IBonusAdding(float from, float to, int slot, GameField* field);
    void Update(float dt) override;
    bool IsFinished() override;

    SplinePath<float> curve;
    float from, to;
    int slot;
    bool willFill = false;
};

class BonusChipLighter : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit BonusChipLighter(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    BonusChipLighter(int slot, GameField* field);
    void Update(float dt) override;
    bool IsFinished() override;

    int slot;
};

class SwapChip : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit SwapChip(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    SwapChip(int column1, int row1, int column2, int row2, float delay, float duration, GameField* field,
             bool arcs, int viaX, int viaY);
    void Update(float dt) override;
    bool IsFinished() override;

    SplinePath<float> curveX1, curveY1, curveX2, curveY2;
    Square* square1 = nullptr;
    Square* square2 = nullptr;
    int column1, row1, column2, row2;
    Vec3 start1, end1, start2, end2;
    Vec3 position1, position2;
    ScriptRef<EffectRecord> spark1, spark2;  // held by the field's second effect list
    int viaX, viaY;
    bool arcs;

private:
    void BuildPaths();
};

class ReshuffleChipNew : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit ReshuffleChipNew(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    ReshuffleChipNew(int column, int row, int newKind, GameField* field, float delay);
    void Update(float dt) override;
    bool IsFinished() override;
    void DrawOver() override;

    SplinePath<float> pathX, pathY;
    Square* square = nullptr;
    float swapPoint = 0.75f;
    int overlayAlpha = 0;
    int newKind;
    int column, row;
    Vec3 offset;

private:
    void BuildPath();
};

// An older two-chip exchange that only a saved state still starts: both
// chips fly from their start to their end offset, then trade kinds.
class ReshuffleChip : public FieldController {
public:
    explicit ReshuffleChip(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    void Update(float dt) override;
    bool IsFinished() override;

    SplinePath<float> curveX1, curveY1, curveX2, curveY2;
    Square* square1 = nullptr;
    Square* square2 = nullptr;
    int column1 = 0, row1 = 0, column2 = 0, row2 = 0;
    Vec3 start1, end1, start2, end2;
};
