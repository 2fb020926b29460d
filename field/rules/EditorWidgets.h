#pragma once
// The level editor's two pickers: the receiver selector, which offers the
// four receiver pictures of "#Receivers_1", and the rectangle picker, which
// chooses a rectangle of cells of a texture and hands it to the field.
#include <memory>
#include <string>

#include "engine/ScriptHandles.h"
#include "engine/Widget.h"

class Texture;
class TiXmlElement;

// A 1-pixel outline of the rectangle in the current colour (textures off).
void DrawRectOutline(const Rect& r);

class RecSelecter : public Widget {
public:
    // The four pictures: 132 pixels each, two by two in a 512-pixel texture.
    static constexpr int kCell = 132;

    explicit RecSelecter(const std::string& name, const TiXmlElement* element = nullptr);

    bool MouseDown(const Point& point) override;
    void MouseMove(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    // "Reset": nothing highlighted.
    void AcceptMessage(const Message& message) override;
    // "GetRec": the highlighted picture (-1 none) as the answer's integer.
    Message QueryState(const Message& message) override;

    // The picture under a screen point, -1 outside the four.
    int PictureAt(const Point& point) const;

    int x = 270, y = 235;
    Texture* texture = nullptr;
    int highlighted = -1;
    float time = 0;
};

class TextureRectGetter : public Widget {
public:
    explicit TextureRectGetter(const std::string& name, const TiXmlElement* element = nullptr);
    ~TextureRectGetter() override;

    void Draw() override;
    bool MouseDown(const Point& point) override;
    void MouseUp(const Point& point) override;
    void MouseMove(const Point& point) override;
    // "SetTexture" (name), "SetSqSize" (pixels), "SetGameField" (the widget
    // in the variable "field"), "RectGetterEnd" (answers the field).
    void AcceptMessage(const Message& message) override;

    // The cell under a screen point (rows from the image's top); false
    // outside the image.
    bool CellAt(const Point& point, int& column, int& row) const;

    Texture* texture = nullptr;
    std::string textureName;
    int cellSize = 44;
    ScriptRef<Widget> field;
    Point centre{300, 300};
    int selColumn = 0, selRow = 0, selWidth = 1, selHeight = 1;
    bool selecting = false;
    int startColumn = 0, startRow = 0;

private:
    // The picture's lower-left corner on the screen.
    Point ImageCorner() const;
    void SetTexture(const std::string& name);
};
