/*
 * Sorts the decoration templates into per-tab name lists once, in the constructor, and from then
 * on works through a separate list widget. A SelectTab message refills that widget, and each
 * update asks it for its current item and builds a new preview when the name changes. Both the
 * update and the draw look for the widget first, so until it exists nothing is listed or
 * previewed. Messages and the XML count tabs from 1, while the stored index counts from 0.
 */
#include "field/view/RyushkaSelect.h"

#include <cmath>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "foundation/Log.h"
#include "foundation/XmlFile.h"
#include "field/view/Ryushka.h"
#include "foundation/Message.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"

const char* const RyushkaSelect::kTabNames[kTabCount] = {
    "GroundGnome", "GroundGryphon", "GroundDragon", "GroundKnight", "FireDragon", "FireKnight",
    "FirePhoenix", "FireElf",       "WaterDragon",  "WaterKnight",  "WaterUndine", "WaterTurtle",
    "AirDragon",   "AirPegas",      "AirKnight",    "AirSylph"};

RyushkaSelect::RyushkaSelect(const std::string& name, const TiXmlElement*) : Widget(name)
{
    activeTexture = resourceManager.GetTexture("#EditorButtonActive");
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, kDecorationTemplatesFile) || !doc.RootElement())
        return;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        int n = 0;
        std::string templateName;
        XmlReadString(e, "name", templateName);
        // The file's tab 16 lands in tabLists[15]; 0, 17 or an unreadable number falls through to
        // the log line.
        if (XmlReadInt(e, "tab", n) && n >= 1 && n <= kTabCount) {
            tabLists[n - 1].push_back(templateName);
            continue;
        }
        // The raw text tells an absent attribute from a rejected one, so the log line can quote
        // the value.
        const char* tabText = e->Attribute("tab");
        gameLog.Write(std::string(kDecorationTemplatesFile) + ": украшение " + templateName + " (" + e->ValueStr() +
                          ") не в списке: " + (tabText ? "tab=\"" + std::string(tabText) + "\" вне 1.." + IntToString(kTabCount) : "нет tab"),
                      "Red");
    }
}

// Defined here because the header only forward-declares Ryushka, and unique_ptr needs the complete
// type to delete it.
RyushkaSelect::~RyushkaSelect() = default;

bool RyushkaSelect::MouseDown(const Point&) { return false; }

void RyushkaSelect::FindList()
{
    if (listWidget.IsAlive())
        return;
    Layer* layer = GUI.getLayer("List");
    Widget* list = layer ? layer->getWidget("EditorList") : nullptr;
    if (!list)
        return;
    // The handle must be set before the message is sent, since AcceptMessage returns early without
    // a list.
    listWidget = ScriptRef<Widget>(list);
    AcceptMessage(Message("SelectTab", 1));
}

void RyushkaSelect::AcceptMessage(const Message& message)
{
    if (!message.is("SelectTab"))
        return;
    const int n = message.getIntegerParam();
    Widget* list = listWidget.Pointer();
    if (n < 1 || n > kTabCount || !list)
        return;
    // Assigned only after the range check, because Draw and the loop below index arrays with it
    // unchecked.
    tab = n - 1;
    list->AcceptMessage(Message("Clear"));
    for (const std::string& templateName : tabLists[tab])
        list->AcceptMessage(Message("Add", templateName));
}

void RyushkaSelect::Update(float dt)
{
    FindList();
    time += dt;
    Widget* list = listWidget.Pointer();
    if (!list)
        return;
    const std::string selected = list->QueryState(Message("CurrentItem")).getData();
    if (!selected.empty() && selected != currentName) {
        preview.reset();
        // Remembered before loading, so a template that fails to load is not parsed again every
        // frame.
        currentName = selected;
        TiXmlDocument doc;
        if (LoadXmlFile(doc, kDecorationTemplatesFile) && doc.RootElement()) {
            for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
                const char* n = e->Attribute("name");
                if (n && selected == n) {
                    preview.reset(CreateRyushka(*e, kDecorationTemplatesFile));
                    if (preview)
                        preview->UploadTextures();
                    break;
                }
            }
        }
    }
    if (preview)
        preview->Update(dt);
}

void RyushkaSelect::Draw()
{
    FindList();
    if (activeTexture) {
        // Alpha pulses between 0 and 128, one pulse per pi/4 (about 0.79) of accumulated time.
        renderDevice.SetAlpha(int(std::fabs(std::sin(4 * time)) * 128));
        activeTexture->Bind();
        // Buttons are 40 apart: tab 0 is marked at x = 30, tab 15 at x = 630.
        renderDevice.DrawRect(30 + 40 * tab, 550, activeTexture->paddedWidth, activeTexture->paddedHeight);
        renderDevice.ResetColor();
    }
    if (preview) {
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(600, 300, 0));
        preview->DrawTransformed();
        renderDevice.PopMatrix();
    }
    if (!renderDevice.BindFont("Windsor30"))
        return;
    const Point p = input.getMousePos();
    renderDevice.DrawText(50, 50, IntToString(p.x) + " " + IntToString(p.y), 1.0f, 0);
    renderDevice.DrawText(400, 50, kTabNames[tab], 1.0f, 2);
}
