#pragma once
// The panel that offers to continue a saved game: a caption, the buttons
// Continue, StartNewGame and Cancel, and two or three glowing lines saying
// where the saved game stands (level group, kind of level, match-3 number).
#include <string>

#include "engine/Widget.h"
#include "widgets/PanelButton.h"

class FormattedText;
class Texture;
class TiXmlElement;

// The lines for a saved game at `level` with `completedISpy` hidden-object
// levels done, as text ids and numbers already joined into the texts.
struct SavedGameLines {
    std::string level;
    std::string kind;
    std::string name;
    bool threeLines = false;
};
SavedGameLines DescribeSavedGame(int level, int completedISpy);

class ContinueGameConfirm : public Widget {
public:
    ContinueGameConfirm(const std::string& name, const TiXmlElement* element = nullptr);
    ~ContinueGameConfirm() override;

    bool MouseDown(const Point& p) override;
    void MouseUp(const Point& p) override;
    void MouseMove(const Point& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    Texture* panel = nullptr;  // the resource manager's
    ButtonSet buttons;
    int centreX = 400;
    int centreY = 300;
    FormattedText* caption = nullptr;  // the GUI manager's
    std::string levelLine;
    std::string kindLine;
    std::string nameLine;
    bool threeLines = false;
    float fade = 1.0f;
    float time = 0;

private:
    void DrawGlowingLine(const std::string& text, int x, int y, float alpha);
};
