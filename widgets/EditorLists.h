#pragma once
// The built-in editors' lists. EditorFileList shows the stored level names
// in columns with an edit line for the name, and sends "LoadLevelForEdit",
// "SaveLevel" or "DeleteLevel" with that name to a widget the editor names;
// rewriting an existing level asks first. ChipSelecter is a 5 x 4 palette
// of chip colours toggled by the mouse and read by query. Each bears its
// type word as its name, whatever the file says, so the editors find it.
#include <string>
#include <vector>

#include "engine/Widget.h"

class TiXmlElement;
class Texture;

class EditorFileList : public Widget {
public:
    EditorFileList(const std::string& name, const TiXmlElement* element);

    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point& point) override;
    void MouseUp(const Point& point) override;
    void MouseMove(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // Where name i is drawn: columns from (20, 560) down to y 100.
    Point NamePlace(int index) const;

    std::vector<std::string> levelNames;
    std::string fileName = "level_11";
    int caret = 3;
    float caretTimer = 0.0f;
    int selected = -1;
    int hovered = -1;
    std::string destLayer;
    std::string destWidget;

    static constexpr int kLeft = 20;
    static constexpr int kTop = 560;
    static constexpr int kBottom = 100;
    static constexpr int kColumnWidth = 100;
    static constexpr int kLineStep = 20;

private:
    void KeyPress(int code);
    // To the destination widget; nothing when the layer or widget is missing.
    void Send(const Message& message) const;
};

class ChipSelecter : public Widget {
public:
    ChipSelecter(const std::string& name, const TiXmlElement* element);

    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point& point) override;
    void MouseUp(const Point& point) override;
    void MouseMove(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    // The centre of cell i: column i mod 5, row i div 5 from (270, 235).
    static Point CellCentre(int index);

    static constexpr int kCells = 20;
    std::vector<int> chosen;  // in the order chosen
    float timer = 0.0f;
    int hovered = -1;

private:
    void DrawCellFrame(const Point& centre) const;
    void DrawChip(int index) const;

    Texture* chips_ = nullptr;
    bool chipsLooked_ = false;  // a missing atlas is reported once
};
