#pragma once
// The field controllers that remove chips and break squares over time: the
// chain eaten square by square, one chip shrinking or thrown out of the
// field, a square broken after a delay, and the pieces of broken earth,
// ice, stone or debris.
#include <string>
#include <vector>

#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "foundation/Ribbon.h"

class ParticleEffect;

class SequenceDestroyer : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit SequenceDestroyer(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    SequenceDestroyer(const Chain& chain, GameField* field);
    void Update(float dt) override;
    bool IsFinished() override;
    void DrawOver() override;
    void BuildRibbon();

    Chain remaining;
    Chain chain;
    SplineRibbon ribbon;
    float glowPosition = 0.1f;
    float glowRate = 0;
    Texture* texture = nullptr;
    int tier = 0;
    int endColumn = 0, endRow = 0;
    bool exploded = false;
    int pointsPerSquare = 5;
    int tierBonus = 0;
    std::string scoreText;
    bool scoreShown = false;
};

class ChipRemover : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit ChipRemover(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    ChipRemover(float x, float y, float z, int chipKind, GameField* field, float delay,
                const std::string& effectName, float effectStart);
    void Update(float dt) override;
    bool IsFinished() override { return progress >= 1.0f; }
    void DrawUnder() override;

    float x, y, z;
    int chipKind;
    float texLeft = 0, texRight = 0, texBottom = 0, texTop = 0;
    std::string effectName;
    bool effectStarted = false;
    float effectStart;
};

class ChipExplodeRemover : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit ChipExplodeRemover(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    ChipExplodeRemover(int column, int row, float x, float y, float z, int chipKind, float pushX,
                       float pushY, GameField* field);
    void Update(float dt) override;
    bool IsFinished() override { return progress >= 1.0f; }
    void DrawOver() override;

    float x, y, z;
    int chipKind;
    float velocityX, velocityY;
    float texLeft = 0, texRight = 0, texBottom = 0, texTop = 0;
    float angle = 0, spin = 0, lift = 0;
};

class DelaySquareDestroyer : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit DelaySquareDestroyer(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    DelaySquareDestroyer(float delay, int column, int row, GameField* field);
    void Update(float dt) override { progress += dt; }
    bool IsFinished() override;

    float delay;
    int column, row;
    // A restored one has no square of its own and breaks nothing.
    bool breaks = true;
};

class DelayDestroySquare : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit DelayDestroySquare(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    DelayDestroySquare(int column, int row, float duration, GameField* field);
    void Update(float dt) override;
    bool IsFinished() override { return progress >= 1.0f; }

    int column, row;
};

// Sixteen pieces of a 128-pixel picture cut in a 4 x 4 grid.
class PiecesFly : public FieldController {
public:
    explicit PiecesFly(GameField* field, const char* name = "PiecesFly");
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    struct Piece {
        float x, y, velocityX, velocityY, gravity, angle, spin;
        float texLeft, texRight, texBottom, texTop;
        float delay;
        Color colour;
        float fade;
    };

    // Earth pieces: they wait a quarter of a second and fade in.
    PiecesFly(float x, float y, float z, Texture* texture, const Color& colour, GameField* field);
    void Update(float dt) override;
    bool IsFinished() override { return progress >= 1.0f; }
    void DrawUnder() override { DrawPieces(); }

protected:
    // Chip pieces (ChipPiecesFly): thrown at once unless the delay is negative.
    PiecesFly(const char* name, float x, float y, Texture* texture, const Color& colour,
              GameField* field, float delay, float spread);
    void DrawPieces();

public:
    static constexpr int kPieces = 16;
    Piece pieces[kPieces];
    Texture* texture = nullptr;
};

class ChipPiecesFly : public PiecesFly {
public:
    explicit ChipPiecesFly(GameField* field);
    ChipPiecesFly(float x, float y, float z, Texture* texture, const Color& colour, GameField* field,
                  float delay, float spread);
    void DrawUnder() override {}
    void DrawOver() override { DrawPieces(); }
};

// A spark along a ballistic path; only saved states start one.
class Iskra : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit Iskra(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    Iskra(int x, int y, GameField* field);
    void Update(float dt) override;
    bool IsFinished() override;

    float x, y, z = 0;
    float velocityX, velocityY, velocityZ = 0;
    float accelerationX, accelerationY, accelerationZ = 0;
    ParticleEffect* effect = nullptr;
};
