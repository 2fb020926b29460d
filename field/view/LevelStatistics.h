#pragma once
// The statistics put up at the end of a won level: the labels of the
// formatted text "Statistics" fly in letter by letter, a divider swoops in
// under the title, and six value rows pop in one after another with a
// wobble, a spark and a sound; the last, the total score, comes last and
// shimmers in changing colours.
#include <memory>
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "engine/ScriptHandles.h"
#include "field/view/FlyingLetter.h"
#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class FormattedText;
class Texture;
class Widget;
struct EffectRecord;

struct StatRow {
    int x = 0, y = 0;  // centre of the value text
    std::string text;
    float progress = 0;  // below 0: a delay
    float speed = 1.0f;
    float amplitude = 0;  // wobble, degrees
    float frequency = 0;  // wobble, radians per unit of progress
    float pop = 0;
    bool started = false;
    bool announced = false;
};

class LevelStatistics {
public:
    // text: the labels (may be null); effects of the rows go to `owner`.
    LevelStatistics(const FormattedText* text, int x, int y, Widget* owner);
    ~LevelStatistics();
    LevelStatistics(const LevelStatistics&) = delete;
    LevelStatistics& operator=(const LevelStatistics&) = delete;

    void SetLines(const std::vector<std::string>& values) { lines = values; }
    // Starts the tally with the letters born around a point moved by shift.
    void Layout(const Point& shift);
    // Jumps to the end: divider, letters and rows in place, no sound to come.
    void Finish();
    void Update(float dt);
    void Draw();

    const FormattedText* text = nullptr;
    int x = 400, y = 465;
    std::vector<FlyingLetter> letters;
    std::unique_ptr<Texture> dotTexture;
    std::vector<StatRow> rows;
    Texture* dividerTexture = nullptr;
    bool dividerShown = false;
    float dividerFade = 0;
    float dividerClock = 0;
    float time = 0;
    SplinePath<float> popCurve;
    Widget* owner = nullptr;
    ScriptRef<EffectRecord> totalEffect;  // held by `effects`; empty when none
    EffectList effects;
    std::vector<std::string> lines;

private:
    void LayOutLabels(const Point& shift);
    void BuildRows();
    void UpdateRows(float dt);
    void DrawLetters();
    void DrawRows();
    void DrawDivider();
};
