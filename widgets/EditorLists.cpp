/*
 * Keeps two independent lists for the editors, each filled by Clear and AddItem messages. In the
 * first a press copies the hovered name to the edit line, keys change it there, and loading,
 * saving and deleting use the edit line, not the marked item. The second holds cell numbers that
 * presses add and remove and that queries read back by position. Presses in both rely on the
 * hovered index left by the last MouseMove, so moves have to arrive first.
 */
#include "widgets/EditorLists.h"

#include <algorithm>
#include <cmath>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"
#include "widgets/Button.h"

namespace {

const char* const kFont = "arial";

// An untextured rectangle in the current colour.
void DrawLine(int x, int y, int width, int height)
{
    // Texturing goes back on because the text and quads drawn next need it.
    renderDevice.EnableTexture(false);
    renderDevice.DrawRect(x, y, width, height);
    renderDevice.EnableTexture(true);
}

}  // namespace

// --- EditorFileList --------------------------------------------------------

EditorFileList::EditorFileList(const std::string&, const TiXmlElement*) : Widget("EditorFileList") {}

Point EditorFileList::NamePlace(int index) const
{
    // (560 - 100) / 20 + 1 gives 24 names to a column, so index 25 lands in column 1, row 1, at
    // (120, 540).
    const int perColumn = (kTop - kBottom) / kLineStep + 1;
    return Point(kLeft + index / perColumn * kColumnWidth, kTop - index % perColumn * kLineStep);
}

void EditorFileList::MouseMove(const Point& point)
{
    renderDevice.BindFont(kFont);
    const int height = renderDevice.GetFontLineHeight(kFont);
    // A miss leaves hovered alone, so the last name touched stays marked when the pointer moves
    // off it.
    for (int i = 0; i < int(levelNames.size()); ++i) {
        const Point at = NamePlace(i);
        const int width = renderDevice.GetTextWidth(levelNames[size_t(i)], kFont);
        if (point.x >= at.x && point.x < at.x + width && point.y >= at.y && point.y < at.y + height)
            hovered = i;
    }
}

bool EditorFileList::MouseDown(const Point& point)
{
    if (point.y < kBottom)
        return false;
    selected = hovered;
    // hovered may be -1 or, after Clear, lie past the end; the edit line then keeps its text.
    if (selected >= 0 && selected < int(levelNames.size())) {
        fileName = levelNames[size_t(selected)];
        caret = int(fileName.size());
    }
    return false;
}

void EditorFileList::MouseDoubleClick(const Point&)
{
    // Sends the edit line, not the name at the point, and unlike the Load message posts no Return.
    Send(Message("LoadLevelForEdit", fileName));
}

void EditorFileList::MouseUp(const Point&) {}

void EditorFileList::Update(float dt)
{
    caretTimer += 2.0f * dt;
    if (caretTimer >= 1.0f)
        caretTimer = 0.0f;
}

void EditorFileList::KeyPress(int code)
{
    // The low byte is read as signed, so the caret keys -37 to -40 stay apart from the characters
    // 37 to 40, such as the percent sign. The caret must stay between 0 and the length, as insert
    // and erase use it as an index.
    const int c = static_cast<signed char>(code & 0xFF);
    const int length = int(fileName.size());
    if (c == -37) {
        if (caret > 0)
            --caret;
        // Back to the brightest point of the blink, so the caret is seen as it moves.
        caretTimer = 0.0f;
    } else if (c == -39) {
        if (caret < length)
            ++caret;
        caretTimer = 0.0f;
    } else if (c == -38) {
        caret = length;
        caretTimer = 0.0f;
    } else if (c == -40) {
        caret = 0;
        caretTimer = 0.0f;
    } else if (code >= 1 && c >= 33 && length <= 19) {
        // Only characters from 33 up get here, so no spaces, and the name stops growing at 20
        // characters.
        fileName.insert(size_t(caret), 1, char(c));
        ++caret;
        caretTimer = 0.0f;
    } else if (c == 8 && caret > 0) {
        fileName.erase(size_t(caret - 1), 1);
        --caret;
    }
}

void EditorFileList::Send(const Message& message) const
{
    // Looked up for each message, so no pointer to the target is held in between.
    Layer* layer = GUI.getLayer(destLayer);
    Widget* widget = layer ? layer->getWidget(destWidget) : nullptr;
    if (widget)
        widget->AcceptMessage(message);
}

void EditorFileList::AcceptMessage(const Message& message)
{
    if (message.is("KeyPress")) {
        KeyPress(StringToInt(message.data));
    } else if (message.is("Clear")) {
        // hovered and selected are kept, which is why MouseDown tests the range.
        levelNames.clear();
    } else if (message.is("SetDestLayer")) {
        destLayer = message.data;
    } else if (message.is("SetDestWidget")) {
        destWidget = message.data;
    } else if (message.is("AddItem")) {
        levelNames.push_back(message.data);
    } else if (message.is("Load")) {
        Send(Message("LoadLevelForEdit", fileName));
        messageManager.putMessage(Message("Return", "press"));
    } else if (message.is("Save")) {
        // A name already listed is not saved here: the question is filled in and asked for, and
        // SaveAlways saves without it. Neither saving nor deleting changes the list itself.
        if (std::find(levelNames.begin(), levelNames.end(), fileName) != levelNames.end()) {
            Layer* confirm = GUI.getLayer("ConfirmRewriteLevel");
            if (Widget* text = confirm ? confirm->getWidget("ConfirmText") : nullptr)
                SetWidgetText(*text, "Do really want to rewrite " + fileName + "?");
            messageManager.putMessage(Message("ShowConfirmRewrite"));
        } else {
            Send(Message("SaveLevel", fileName));
            messageManager.putMessage(Message("Return", "press"));
        }
    } else if (message.is("SaveAlways")) {
        Send(Message("SaveLevel", fileName));
        messageManager.putMessage(Message("Return", "press"));
    } else if (message.is("Delete")) {
        Send(Message("DeleteLevel", fileName));
    }
}

void EditorFileList::Draw()
{
    const bool font = renderDevice.BindFont(kFont) != nullptr;
    const int height = renderDevice.GetFontLineHeight(kFont);
    for (int i = 0; i < int(levelNames.size()); ++i) {
        const std::string& name = levelNames[size_t(i)];
        const Point at = NamePlace(i);
        renderDevice.SetColor(i == selected ? Color(255, 0, 0, 255) : Color(255, 255, 0, 200));
        if (font)
            renderDevice.DrawText(at.x, at.y, name);
        if (i == hovered) {
            const int width = renderDevice.GetTextWidth(name, kFont);
            DrawLine(at.x - 10, at.y + 3, width + 20, 1);
            DrawLine(at.x - 10, at.y + height - 6, width + 20, 1);
            DrawLine(at.x - 10, at.y + 3, 1, height - 9);
            DrawLine(at.x + width + 10, at.y + 3, 1, height - 9);
        }
    }
    renderDevice.SetColor(Color(150, 150, 150, 190));
    DrawLine(250, 10, 250, 30);
    if (font) {
        renderDevice.SetColor(Color());
        renderDevice.DrawText(270, 14, fileName);
        // Runs from 255 at timer 0 down to 1 at 0.5 and back up.
        const int alpha = std::max(0, int(127.0f * std::cos(6.28318f * caretTimer) + 128.0f));
        renderDevice.SetColor(Color(0, 255, 0, uint8_t(std::min(alpha, 255))));
        const int left = renderDevice.GetTextWidth(fileName.substr(0, size_t(caret)), kFont);
        renderDevice.DrawText(270 + left, 12, "_");
    }
    renderDevice.SetColor(Color());
}

// --- ChipSelecter ----------------------------------------------------------

ChipSelecter::ChipSelecter(const std::string&, const TiXmlElement*) : Widget("ChipSelecter") {}

Point ChipSelecter::CellCentre(int index)
{
    // Index 7 is column 2, row 1, at (370, 285). Indices past the last cell also get a place,
    // further up.
    return Point(270 + 50 * (index % 5), 235 + 50 * (index / 5));
}

void ChipSelecter::MouseMove(const Point& point)
{
    hovered = -1;
    for (int i = 0; i < kCells; ++i) {
        const Point c = CellCentre(i);
        // Cells are 50 apart and reach 21 pixels each way from the centre, so at most one matches.
        if (std::abs(point.x - c.x) < 22 && std::abs(point.y - c.y) < 22)
            hovered = i;
    }
}

bool ChipSelecter::MouseDown(const Point&)
{
    if (hovered < 0)
        return false;
    // The first equal entry goes and the others keep their order. AddItem does not look for
    // duplicates, so a number added twice takes two presses to remove.
    auto it = std::find(chosen.begin(), chosen.end(), hovered);
    if (it != chosen.end())
        chosen.erase(it);
    else
        chosen.push_back(hovered);
    return false;
}

void ChipSelecter::MouseDoubleClick(const Point& point)
{
    MouseDown(point);
}

void ChipSelecter::MouseUp(const Point&) {}

void ChipSelecter::Update(float dt)
{
    timer += dt;
}

void ChipSelecter::AcceptMessage(const Message& message)
{
    if (message.is("Clear"))
        chosen.clear();
    else if (message.is("AddItem"))
        chosen.push_back(message.intParam);
}

Message ChipSelecter::QueryState(const Message& message)
{
    if (message.is("GetNumItems"))
        return Message(int(chosen.size()));
    if (message.is("GetItem")) {
        // The index is a position in chosen, not a cell; out of range gives the same empty reply
        // as an unknown query.
        if (message.intParam >= 0 && message.intParam < int(chosen.size()))
            return Message(chosen[size_t(message.intParam)]);
        return Message();
    }
    return Message();
}

void ChipSelecter::DrawCellFrame(const Point& c) const
{
    DrawLine(c.x - 23, c.y - 23, 46, 1);
    DrawLine(c.x - 23, c.y + 23, 46, 1);
    DrawLine(c.x - 23, c.y - 23, 1, 46);
    // One pixel longer than the other sides, to fill the corner where it meets the upper line.
    DrawLine(c.x + 23, c.y - 23, 1, 47);
}

void ChipSelecter::DrawChip(int index) const
{
    // Chosen chips may lie outside the palette: they have no picture.
    if (!chips_ || index < 0 || index >= kCells)
        return;
    const Point c = CellCentre(index);
    const float column = float(index % 5), row = float(index / 5);
    // Pictures are 44 texels square and v counts down from 1: index 7 takes u from 88 to 132 and v
    // from 168 to 212, each over 256.
    renderDevice.Bind(*chips_);
    renderDevice.DrawQuad(Rect(c.x - 22, c.y - 22, 44, 44), 44.0f * column / 256.0f, 44.0f * (column + 1.0f) / 256.0f,
                          1.0f - 44.0f * (row + 1.0f) / 256.0f, 1.0f - 44.0f * row / 256.0f);
}

void ChipSelecter::Draw()
{
    if (!chipsLooked_) {
        chipsLooked_ = true;
        chips_ = resourceManager.GetTexture("#Chips");
    }
    renderDevice.SetColor(Color(100, 100, 100, 180));
    DrawLine(200, 150, 400, 300);
    renderDevice.SetColor(Color());
    for (int i = 0; i < kCells; ++i)
        DrawChip(i);
    for (const int chip : chosen) {
        const Point c = CellCentre(chip);
        renderDevice.SetColor(Color(100, 255, 255, 255));
        // Nine copies shifted by a pixel make the frame three pixels thick.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                DrawCellFrame(Point(c.x + dx, c.y + dy));
        // Stays between 70 and 230, so it fits a byte; the cell's position shifts the phase, so
        // chips pulse out of step.
        const int alpha = int(80.0f * std::sin(6.0f * timer + float(c.x - c.y / 3)) + 150.0f);
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(alpha)));
        renderDevice.SetBlendMode(2);
        DrawChip(chip);
        // The blend mode is shared state and would otherwise carry over to whatever is drawn next.
        renderDevice.SetBlendMode(0);
    }
    if (hovered >= 0) {
        renderDevice.SetColor(Color(0, 255, 0, 255));
        DrawCellFrame(CellCentre(hovered));
    }
    renderDevice.SetColor(Color());
    // Counts entries, so duplicates and numbers outside the palette are included.
    if (renderDevice.BindFont(kFont))
        renderDevice.DrawText(370, 170, IntToString(int(chosen.size())) + " colors", 1.0f, 2);
}
