/*
 * Draws the editor's receiver and rectangle pickers and turns mouse positions into picture or cell
 * numbers. Both follow one path: the mouse handlers store the choice in fields, Draw shows it, and
 * messages carry it out. The receiver picker is asked for its choice by a query, while the
 * rectangle picker sends its choice to a widget named to it beforehand. Screen y grows upwards but
 * the rectangle picker counts rows down from the image's top, so hit testing and drawing must flip
 * rows in the same way.
 */
#include "field/rules/EditorWidgets.h"

#include <algorithm>

#include "engine/MessageManager.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"

void DrawRectOutline(const Rect& r)
{
    renderDevice.DrawRect(r.x, r.y, r.width, 1);
    // A decoration's rectangle may reach the ends of the int range.
    renderDevice.DrawRect(r.x, SaturatingAdd(r.y, r.height - 1), r.width, 1);
    renderDevice.DrawRect(r.x, r.y, 1, r.height);
    renderDevice.DrawRect(SaturatingAdd(r.x, r.width - 1), r.y, 1, r.height);
}

RecSelecter::RecSelecter(const std::string& name, const TiXmlElement*) : Widget(name)
{
    texture = resourceManager.GetTexture("#Receivers_1");
}

int RecSelecter::PictureAt(const Point& p) const
{
    // The bounds come before the division because integer division rounds towards zero: a point
    // just left of x would otherwise count as column 0. With x = 270 and y = 235, the point (410,
    // 380) gives 140 / 132 = 1 and 145 / 132 = 1, so picture 3.
    if (p.x < x || p.y < y || p.x >= x + 2 * kCell || p.y >= y + 2 * kCell)
        return -1;
    return (p.x - x) / kCell + 2 * ((p.y - y) / kCell);
}

bool RecSelecter::MouseDown(const Point&)
{
    // The click's own position is not used: the choice is what the last MouseMove highlighted, and
    // it stays there for "GetRec". It can be -1.
    messageManager.putMessage(Message("Ok"));
    return true;
}

void RecSelecter::MouseMove(const Point& point) { highlighted = PictureAt(point); }

void RecSelecter::Update(float dt) { time += dt; }

void RecSelecter::AcceptMessage(const Message& message)
{
    if (message.is("Reset"))
        highlighted = -1;
}

Message RecSelecter::QueryState(const Message& message)
{
    if (message.is("GetRec"))
        return Message(highlighted);
    return Message();
}

void RecSelecter::Draw()
{
    renderDevice.EnableTexture(false);
    renderDevice.SetColor(Color(0x64, 0x64, 0x64, 0xb4));
    renderDevice.DrawRect(x - 20, y - 20, 304, 304);
    renderDevice.ResetColor();
    if (texture) {
        texture->Bind();
        const float w = 0.2578125f;
        for (int i = 0; i < 4; ++i) {
            const float u = float(kCell * (i % 2)) / 512;
            // Each picture spans 132 / 512 = 0.2578125 of the texture. Picture 0 takes v from
            // 0.7421875 to 1, picture 2 the strip below it.
            const float v = 1 - float(kCell * (i / 2) + kCell) / 512;
            renderDevice.DrawQuad(Rect(x + kCell * (i % 2), y + kCell * (i / 2), kCell, kCell), u, u + w, v, v + w);
        }
    }
    if (highlighted >= 0) {
        renderDevice.EnableTexture(false);
        renderDevice.SetColor(Color(0, 255, 0, 255));
        DrawRectOutline(Rect(x + kCell * (highlighted % 2) - 1, y + kCell * (highlighted / 2) - 1, kCell + 2, kCell + 2));
        renderDevice.ResetColor();
    }
}

TextureRectGetter::TextureRectGetter(const std::string& name, const TiXmlElement*)
    : Widget(name, Rect(0, 0, 300, 300))
{
}

// Goes through SetTexture so that the ownership rule for the old picture stands in one place.
TextureRectGetter::~TextureRectGetter() { SetTexture(""); }

void TextureRectGetter::SetTexture(const std::string& name)
{
    // A picture loaded from a file is the picker's own; a table's is shared.
    if (texture && !textureName.empty() && textureName[0] != '#')
        delete texture;
    // Ownership is judged by the old name, so the name may change only after the delete above.
    texture = nullptr;
    textureName = name;
    if (!name.empty())
        texture = resourceManager.GetTexture(name);
}

// Needs a texture; CellAt and Draw check for one before calling.
Point TextureRectGetter::ImageCorner() const
{
    return Point(centre.x - texture->pictureWidth / 2, centre.y - texture->pictureHeight / 2);
}

bool TextureRectGetter::CellAt(const Point& p, int& column, int& row) const
{
    if (!texture || cellSize <= 0)
        return false;
    const Point corner = ImageCorner();
    // A picture 100 pixels high centred on y = 300 covers 250 to 349. A point at y = 300 is 49
    // pixels from the top, which with cells of 44 is row 1. Cells cut off by the right or lower
    // edge can still be picked.
    const int dx = p.x - corner.x, fromTop = corner.y + texture->pictureHeight - 1 - p.y;
    if (dx < 0 || fromTop < 0 || dx >= texture->pictureWidth || fromTop >= texture->pictureHeight)
        return false;
    column = dx / cellSize;
    row = fromTop / cellSize;
    return true;
}

bool TextureRectGetter::MouseDown(const Point& point)
{
    int column = 0, row = 0;
    if (!CellAt(point, column, row))
        return false;
    selColumn = startColumn = column;
    selRow = startRow = row;
    selWidth = selHeight = 1;
    selecting = true;
    return true;
}

void TextureRectGetter::MouseMove(const Point& point)
{
    int column = 0, row = 0;
    if (!selecting || !CellAt(point, column, row))
        return;
    // The selection grows only right and down from the starting cell: from column 2 to column 5 it
    // is 4 wide, and to column 0 it stays 1 wide.
    selWidth = std::max(1, column - startColumn + 1);
    selHeight = std::max(1, row - startRow + 1);
}

void TextureRectGetter::MouseUp(const Point&) { selecting = false; }

void TextureRectGetter::AcceptMessage(const Message& message)
{
    if (message.is("SetTexture")) {
        SetTexture(message.data);
    } else if (message.is("SetSqSize")) {
        // A positive integer wins over the text. The floor of 1 also covers text that is no
        // number, and keeps CellAt from dividing by zero.
        cellSize = std::max(1, message.intParam > 0 ? message.intParam : std::atoi(message.data.c_str()));
    } else if (message.is("SetGameField")) {
        field = ScriptRef<Widget>(message.getVariables().Contains("field")
                                      ? const_cast<Message&>(message).getVariables().getWidget("field")
                                      : nullptr);
    } else if (message.is("RectGetterEnd")) {
        Widget* target = field.Pointer();
        if (!target)
            return;
        Message answer("RectGetterOk");
        answer.getVariables().setInt("x", selColumn);
        answer.getVariables().setInt("y", selRow);
        answer.getVariables().setInt("width", selWidth);
        answer.getVariables().setInt("height", selHeight);
        target->AcceptMessage(answer);
    }
}

void TextureRectGetter::Draw()
{
    renderDevice.EnableTexture(false);
    renderDevice.SetColor(Color(0x20, 0x20, 0x40, 0x80));
    renderDevice.DrawRect(centre.x - 275, centre.y - 275, 550, 550);
    if (!texture) {
        renderDevice.ResetColor();
        return;
    }
    const Point corner = ImageCorner();
    const int w = texture->pictureWidth, h = texture->pictureHeight;
    renderDevice.SetColor(Color(0, 0, 255, 255));
    renderDevice.DrawRect(corner.x - 2, corner.y - 2, w + 4, 2);
    renderDevice.DrawRect(corner.x - 2, corner.y + h, w + 4, 2);
    renderDevice.DrawRect(corner.x - 2, corner.y, 2, h);
    renderDevice.DrawRect(corner.x + w, corner.y, 2, h);
    renderDevice.ResetColor();
    texture->Bind();
    // The picture fills only part of its padded texture, at the high end of v: 100 rows padded to
    // 128 are drawn from v = 0.21875 to 1.
    const float pw = float(std::max(1, texture->paddedWidth)), ph = float(std::max(1, texture->paddedHeight));
    renderDevice.DrawQuad(Rect(corner.x, corner.y, w, h), 0, float(w) / pw, 1 - float(h) / ph, 1);
    renderDevice.EnableTexture(false);
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetColor(Color(0xff, 0x80, 0xff, 0x60));
    // Row r starts (r + 1) cells below the top edge, the reverse of CellAt. The inset of 2 leaves
    // a gap of 4 pixels between neighbouring marks.
    for (int c = selColumn; c < selColumn + selWidth; ++c)
        for (int r = selRow; r < selRow + selHeight; ++r)
            renderDevice.DrawRect(corner.x + c * cellSize + 2, corner.y + h - (r + 1) * cellSize + 2, cellSize - 4,
                                  cellSize - 4);
    renderDevice.ResetColor();
}
