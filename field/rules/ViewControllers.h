#pragma once
// The field controllers that move the view, float texts and carry the
// delayed steps of a level start: the camera's scroll to its target, the
// flight along the level at its start, the "START" letters, a rising score
// text, a message sent after a delay and a dip of a music track.
#include <string>
#include <vector>

#include "field/rules/FieldController.h"
#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class ParticleEffect;

class FieldMover : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit FieldMover(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    struct Waypoint {
        Vec3 from, to;
        float t = 0;
    };

    FieldMover(GameField* field, float speed);
    void Update(float dt) override;
    bool IsFinished() override;

    std::vector<Waypoint> waypoints;
    std::vector<float> blends;
    Vec3 lastTarget;
    bool arrived = false;
    bool tipShown = false;
    float elapsed = 0;
};

class MoveFieldOnStart : public FieldController {
public:
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    explicit MoveFieldOnStart(GameField* field);
    void Update(float dt) override;
    bool IsFinished() override;

    // The 17-point moving average of a sequence, its ends reflected through
    // the end points (any length, also shorter than the window).
    static std::vector<float> Smooth(const std::vector<float>& points);

    SplinePath<float> pathX, pathY;
    bool hintsSent = false;
    bool startTextShown = false;
    bool fairyWasShown = false;

private:
    void BuildPath();
};

class StartText : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit StartText(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    struct Letter {
        float x = 0, y = 0, t = 0;
        std::string letter;
        float width = 0, height = 0;
    };

    StartText(int x, int y, GameField* field);
    void Update(float dt) override;
    bool IsFinished() override { return done; }
    void DrawTop() override;

    int x, y;
    bool notified = false;
    bool done = false;
    std::vector<Letter> letters;
    SplinePath<float> letterCurve;
    ParticleEffect* effect = nullptr;
};

class ScoreLevi : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit ScoreLevi(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    ScoreLevi(int x, int y, GameField* field, const std::string& text, const std::string& font,
              int noGlow, float delay);
    void Update(float dt) override;
    bool IsFinished() override { return progress >= 1.0f; }
    void DrawTop() override;

    float x, y;
    std::string text, font;
    int noGlow;
    SplinePath<float> scaleCurve, glowCurve;
    uint8_t r = 128, g = 128, b = 128;
};

class DelaySendMessage : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit DelaySendMessage(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    DelaySendMessage(const std::string& layerName, const std::string& widgetName,
                     const std::string& messageName, float delay, GameField* field);
    void Update(float dt) override { progress += dt * speed; }
    bool IsFinished() override;

    std::string layerName, widgetName, messageName;
};

class MusicVolumeController : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit MusicVolumeController(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    MusicVolumeController(const std::string& track, float duration, float peak, float base,
                          GameField* field);
    void Update(float dt) override;
    bool IsFinished() override;

    std::string track;
    float peak, base;
};
