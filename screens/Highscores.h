#pragma once
// The high-score table: the ten lines of the players' best results as text
// rows (rank, name, the level reached in words, score). "Start" builds the
// rows from the table as it stands and lets them bounce in one after
// another with a short glow, "Finish" sets them all in place at once,
// "Clear" empties the table. Scripts fade it through the widget's colour.
#include <string>
#include <vector>

#include "engine/Widget.h"
#include "foundation/SplinePath.h"
#include "progress/HighScores.h"

class TiXmlElement;

struct HighScoreRow {
    float progress = 0;  // below 0 waiting, 0..1 coming in, 1 standing
    SplinePath<float> yCurve;
    SplinePath<float> scaleCurve;
    std::string rank;
    std::string playerName;
    std::string levelText;
    std::string score;
};

class Highscores : public Widget {
public:
    // The optional attribute `xScale` narrows the texts of every table of
    // the program, built before or after this one.
    Highscores(const std::string& name, const TiXmlElement* element);

    bool MouseDown(const Point& point) override { return false; }
    void MouseDoubleClick(const Point& point) override {}
    void MouseUp(const Point& point) override {}
    void MouseMove(const Point& point) override {}
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // "LevelName<n> - Level <level>", n the level's group of four.
    static std::string LevelText(int level);

    static bool xScaleSet;
    static float xScale;

    std::vector<HighScoreRow> rows;

    // The rows of a table, each waiting its turn to come in ("Start").
    void BuildRows(const HighScoreTable& table);

private:
    void DrawTexts(const HighScoreRow& row, float scoreX) const;
};
