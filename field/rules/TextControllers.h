#pragma once
// The field controllers that show short-lived hints and texts: a possible
// chain pulsing, a banner at the bottom of the view (time running out, the
// chips dealt anew), a word after a long chain and an info text beside the
// pointer for a tool used on the wrong square.
#include <string>

#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "foundation/SplinePath.h"

class FormattedText;
class Texture;

class ShowMaybeMove : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit ShowMaybeMove(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    ShowMaybeMove(const Chain& hint, GameField* field);
    ~ShowMaybeMove() override;
    void Update(float dt) override;
    bool IsFinished() override;
    void DrawOver() override;

    Chain hint;
    float duration = 8.0f;
    float fade = 0.2f;
    float visibility = 0;
};

// ShowTimeUp and ShowNoMovesReshuffle: one banner, two names and glows.
class BannerText : public FieldController {
public:
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    BannerText(const char* name, const std::string& textId, const Color& glow, GameField* field);
    void Update(float dt) override { progress += dt * speed; }
    bool IsFinished() override { return progress >= 1.0f; }
    void DrawTop() override;

    std::string text;
    Color glow;
    SplinePath<float> curve;
};

class ShowTimeUp : public BannerText {
public:
    explicit ShowTimeUp(GameField* field);
};

class ShowNoMovesReshuffle : public BannerText {
public:
    explicit ShowNoMovesReshuffle(GameField* field);
};

class ShowLongChainText : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit ShowLongChainText(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    ShowLongChainText(GameField* field, float x, float y, int variant, float startProgress);
    void Update(float dt) override { progress += dt * speed; }
    bool IsFinished() override { return progress >= 1.0f; }
    void DrawTop() override;

    float x, y, z = 0;
    int variant;
    int row;
    SplinePath<float> scaleCurve, rotationCurve, fadeCurve;
    Texture* texture = nullptr;

private:
    // The texture, the curves and a random word of the variant.
    void BuildLook();
};

class ShowToolInfoText : public FieldController {
public:
    // Restored from a saved state: the record fills the rest.
    explicit ShowToolInfoText(GameField* field);
    void Save(BinaryWriter& out) const override;
    bool Load(BinaryReader& in) override;
    ShowToolInfoText(GameField* field, const std::string& textId);
    ~ShowToolInfoText() override;
    void Update(float dt) override;
    bool IsFinished() override;
    void DrawTop() override;
    static void DrawFrame(float x0, float y0, float c, float d);

    std::string textId;
    FormattedText* text = nullptr;  // the GUI manager's; null draws nothing
    SplinePath<float> popCurve, growCurve;
};
