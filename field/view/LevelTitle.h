#pragma once
// The title that comes up when a level starts: the name of the level's
// group above, "Level" and its number below, letter by letter in the middle
// of the screen. Each letter fades in with a soft shadow, turns, shrinks
// away with a glowing dot behind it, and some throw off a spark. The field
// lays it out at every level start and updates and draws it while it is
// shown and not finished.
#include <memory>
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "foundation/SplinePath.h"

class Texture;

struct TitleLetter {
    float x = 0, y = 0;  // the letter's box from the title centre
    float spinClock = 0;
    float leaveClock = 0;
    bool leaving = false;
    float leaveProgress = 0;
    std::string letter;
    float clock = -0.5f;
    bool noDot = false;
    bool firstOfLine = false;
    std::string font = "Windsor30";
    float alphaFloor = 0;
    int width = 0, height = 0;
};

class LevelTitle {
public:
    // baseSize: the letters' size once they have come in (0.8 unless the
    // field's layer gives its own).
    explicit LevelTitle(float baseSize = 0.8f);
    ~LevelTitle();
    LevelTitle(const LevelTitle&) = delete;
    LevelTitle& operator=(const LevelTitle&) = delete;

    // Lays the title out for the player's current level.
    void Start();
    void Update(float dt);
    void Draw();
    bool IsFinished() const { return finished; }

    // The ids of the two lines' texts for a level, and the number shown.
    static std::string GroupTextId(int level);
    static int ShownNumber(int level);

    std::string text;
    int centreX = 400, centreY = 300;
    SplinePath<float> spinCurve, shrinkCurve;
    bool finished = false;
    std::vector<TitleLetter> letters;
    std::unique_ptr<Texture> dotTexture;
    EffectList effects;
    float time = 0;
    float baseSize = 0.8f;

private:
    void AddLine(const std::string& line, float y);
    float Size(float clock) const { return (clock - 0.23f) * 0.075f + baseSize; }
};
