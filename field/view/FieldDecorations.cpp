// The field's list of decorations: read with the level, updated every
// frame, drawn in two passes around the squares and written back by the
// editor.
#include <algorithm>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "field/rules/GameField.h"
#include "field/rules/MiniSlider.h"
#include "field/view/Ryushka.h"
#include "foundation/Log.h"
#include "foundation/XmlFile.h"

namespace {

// The sample levels carry at most a dozen decorations, a level of the
// editor a few tens.
constexpr size_t kMaxDecorations = 1000;

}  // namespace

void GameField::ClearDecorations()
{
    for (Ryushka* r : decorations) {
        r->ReleaseTextures();
        delete r;
    }
    decorations.clear();
    unreadDecorations.Clear();
    selectedDecoration = nullptr;
    hoveredDecoration = -1;
}

void GameField::ReadDecorations(const TiXmlElement* ryushki)
{
    ClearDecorations();
    size_t past = 0;
    for (const TiXmlElement* e = ryushki ? ryushki->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        // Each is updated and drawn every frame; the ones past the bound go
        // back into the file unread, like a damaged one.
        if (decorations.size() == kMaxDecorations) {
            unreadDecorations.InsertEndChild(*e);
            ++past;
            continue;
        }
        Ryushka* r = CreateRyushka(*e, "level.xml, уровень " + levelName);
        if (!r) {
            // A damaged decoration was logged by its reader; either way the
            // element goes back into the file as it came.
            unreadDecorations.InsertEndChild(*e);
            continue;
        }
        r->UploadTextures();
        decorations.push_back(r);
    }
    if (past > 0)
        gameLog.Write("level.xml, уровень " + levelName + ": Ryushki: больше " + std::to_string(kMaxDecorations) +
                          " украшений, " + std::to_string(past) + " не читаются",
                      "Red");
    if (!unreadDecorations.NoChildren())
        gameLog.Write("level.xml, уровень " + levelName + ": элементы Ryushki без украшения сохранены как были",
                      "Red");
}

void GameField::WriteDecorations(TiXmlElement& ryushki) const
{
    for (const Ryushka* r : decorations)
        r->Save(ryushki);
    for (const TiXmlElement* e = unreadDecorations.FirstChildElement(); e; e = e->NextSiblingElement())
        ryushki.InsertEndChild(*e);
}

void GameField::UpdateDecorations(float dt)
{
    for (Ryushka* r : decorations)
        r->Update(dt);
}

void GameField::DrawDecorations(int zFrom, int zTo)
{
    for (int z = zFrom; z <= zTo; ++z)
        for (Ryushka* r : decorations)
            if (r->zLevel == z)
                r->DrawTransformed();
}

// --- The editor's decorations ------------------------------------------------

namespace {

// A decoration's rectangle on the screen (the field is drawn 44 pixels up,
// moved by the camera). A level may put a decoration anywhere an int
// reaches: its edges are held at the int's ends.
Rect ScreenRect(const Ryushka& r, float cameraX, float cameraY)
{
    Rect rect = r.GetRect();
    rect.x = SaturatingAdd(rect.x, kViewLeft - int(cameraX));
    rect.y = SaturatingAdd(rect.y, kViewBottom - int(cameraY));
    return rect;
}

bool Holds(const Rect& r, const Point& p)
{
    return p.x >= r.x && p.y >= r.y && p.x < int64_t(r.x) + r.width && p.y < int64_t(r.y) + r.height;
}

}  // namespace

int GameField::DecorationAt(const Point& point) const
{
    for (size_t i = decorations.size(); i-- > 0;)
        if (Holds(ScreenRect(*decorations[i], cameraX, cameraY), point))
            return int(i);
    return -1;
}

void GameField::PlaceDecorationSliders()
{
    if (!selectedDecoration)
        return;
    const Rect r = ScreenRect(*selectedDecoration, cameraX, cameraY);
    const float s = selectedDecoration->scale;
    const float ratio = s < 0.26f ? 0.0f : s < 0.51f ? 1.0f / 9 : (s + 1) / 9;
    scaleSlider.x = r.x;
    scaleSlider.y = SaturatingAdd(r.y, -20);
    scaleSlider.length = r.width;
    // A level may hold any scale and angle: the thumbs stay within the int.
    scaleSlider.value = SaturatingAdd(SaturatingTrunc(double(r.width) * ratio), 1);
    rotationSlider.x = SaturatingAdd(SaturatingAdd(r.x, r.width), 20);
    rotationSlider.y = r.y;
    rotationSlider.length = r.height;
    rotationSlider.value = SaturatingTrunc(double(r.height) * selectedDecoration->angle / 360);
}

void GameField::ApplyDecorationSliders()
{
    selectedDecoration->angle = float(DecorationAngle(rotationSlider.GetRatio()));
    selectedDecoration->scale = DecorationScale(scaleSlider.GetRatio());
}

void GameField::MoveSelectedDecoration(int dx, int dy)
{
    const Rect r = selectedDecoration->GetRect();
    selectedDecoration->SetPosition(Point(SaturatingAdd(r.x, dx), SaturatingAdd(r.y, dy)));
    PlaceDecorationSliders();
}

void GameField::AddDecoration(Ryushka* decoration)
{
    decorations.push_back(decoration);
    selectedDecoration = decoration;
    const Rect r = ScreenRect(*decoration, cameraX, cameraY);
    scaleSlider.x = r.x;
    scaleSlider.y = SaturatingAdd(r.y, -20);
    scaleSlider.length = r.width;
    scaleSlider.value = r.width / 4;
}

void GameField::RemoveDecoration(Ryushka* decoration)
{
    const auto it = std::find(decorations.begin(), decorations.end(), decoration);
    if (it == decorations.end())
        return;
    decorations.erase(it);
    // Its pictures stay: other decorations of the level may show them.
    delete decoration;
    selectedDecoration = nullptr;
    hoveredDecoration = -1;
}

void GameField::PlaceDecorationFromList()
{
    Layer* layer = GUI.getLayer("List");
    Widget* list = layer ? layer->getWidget("EditorList") : nullptr;
    const std::string name = list ? list->QueryState(Message("CurrentItem")).getData() : "";
    if (name.empty())
        return;
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, kDecorationTemplatesFile) || !doc.RootElement())
        return;
    const TiXmlElement* found = nullptr;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e && !found; e = e->NextSiblingElement())
        if (const char* n = e->Attribute("name"); n && name == n)
            found = e;
    Ryushka* r = found ? CreateRyushka(*found, kDecorationTemplatesFile) : nullptr;
    if (!r) {
        gameLog.Write("Редактор: украшения " + name + " нет в " + kDecorationTemplatesFile, "Red");
        return;
    }
    r->UploadTextures();
    const Rect rect = r->GetRect();
    r->SetPosition(Point(int(cameraX) + kViewWidth / 2 - rect.width / 2, int(cameraY) + kViewHeight / 2 - rect.height / 2));
    editorTool = 9;
    AddDecoration(r);
    rotationSlider.value = SaturatingTrunc(double(rotationSlider.length) * r->angle / 360);
}

bool GameField::HandleDecorationKey(int key)
{
    if (key == 'm' || key == 'M') {
        if (selectedDecoration)
            selectedDecoration->xmirror = !selectedDecoration->xmirror;
        return true;
    }
    static const int kZLevels[8] = {-4, -3, -2, -1, 1, 2, 3, 4};
    if (key >= '1' && key <= '8' && editorTool == 9) {
        if (hoveredDecoration >= 0 && hoveredDecoration < int(decorations.size()))
            decorations[size_t(hoveredDecoration)]->zLevel = kZLevels[key - '1'];
        return true;
    }
    return false;
}
