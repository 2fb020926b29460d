/*
 * Owns a layer's widgets in one flat map by name, from loading to deletion. LoadControls walks
 * nested elements and notes each widget's parent by name; LinkChildren then turns those names into
 * pointers and screen positions. RegisterWidgets makes the widgets known to activeWidgets, which
 * is why RemoveWidget has them forgotten there before deleting them. DispatchMessages drains the
 * message queue into the layer's handler, and a ScriptHandler passes each message on to a script
 * function.
 */
#include "engine/Layer.h"

#include <set>
#include <vector>

#include <tinyxml.h>

#include "engine/ActiveWidgets.h"
#include "engine/LoadScreen.h"
#include "engine/LuaBridge.h"
#include "engine/MessageManager.h"
#include "engine/TypeRegistry.h"
#include "engine/Widget.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"

namespace {
ScriptCallHook scriptCallHook;
}

void SetScriptCallHook(ScriptCallHook hook)
{
    scriptCallHook = std::move(hook);
}

void CallScriptFunction(const std::string& function, const Message* message)
{
    // A hook replaces the Lua call entirely, and receives a null message when the function is
    // called without one. Setting an empty hook brings the Lua path back.
    if (scriptCallHook) {
        scriptCallHook(function, message);
        return;
    }
    if (message)
        CallLuaFunction(function, *message);
    else
        CallLuaFunction(function);
}

void ScriptHandler::handle(const Message& message)
{
    // The bridge reports a failing script call itself; the dispatch goes on.
    CallScriptFunction(function_, &message);
}

Layer::Layer(const std::string& name_) : name(name_) {}

Layer::~Layer()
{
    // Children are in this map as well as in their parents' lists, so deleting by the map alone
    // frees each widget once.
    for (auto& entry : widgets)
        delete entry.second;
    widgets.clear();
}

void Layer::Draw()
{
    // GUIManager::Update runs the widgets only of layers marked here, then clears the mark.
    drawn = true;
    if (background) {
        background->Bind();
        renderDevice.DrawRect(0, 0, background->paddedWidth, background->paddedHeight);
    }
    // Widgets with a parent are left to the DrawTree of that parent; starting them here too would
    // draw them twice.
    for (auto& entry : widgets)
        if (!entry.second->parent)
            entry.second->DrawTree();
}

namespace {

// The element's text, or "" when it has none.
std::string ElementText(const TiXmlElement* element)
{
    const char* text = element->GetText();
    return text ? text : "";
}

}  // namespace

void Layer::Load(const TiXmlElement* element, int widgetLimit)
{
    // The count and the flag start afresh for each load, as the caller reads them afterwards to
    // work out what the next layer may use.
    widgetLimit_ = widgetLimit;
    widgetElementsRead_ = 0;
    widgetsLeftOut_ = false;
    if (!element)
        return;
    const char* layerName = element->Attribute("name");
    name = layerName ? layerName : "";
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->Value();
        if (kind == "Background") {
            const TiXmlElement* texture = child->FirstChildElement("texture");
            const char* textureName = texture ? texture->Attribute("name") : nullptr;
            // The plain pointer is cleared before its owner frees the texture, so it never points
            // at a freed one, even if the new background has no texture name.
            background = nullptr;
            ownedBackground.reset();
            if (!textureName) {
                LogError("Слой " + name + ": фон без текстуры");
                continue;
            }
            background = resourceManager.GetTexture(textureName);
            // A texture whose name starts with '#' is only borrowed; any other is owned by the
            // layer and freed with it.
            if (background && textureName[0] != '#')
                ownedBackground.reset(background);
        } else if (kind == "Controls") {
            LoadControls(child, std::string());
        } else if (kind == "Handler") {
            // The text matters only by not being empty, whereas the text of a Script element names
            // the function to call.
            if (!ElementText(child).empty())
                SetHandler(std::make_unique<PlainHandler>(this));
        } else if (kind == "Script") {
            const std::string function = ElementText(child);
            if (!function.empty())
                SetHandler(std::make_unique<ScriptHandler>(this, function));
        }
    }
    // Linked only now, when every widget is in the map, so a parent is found wherever it stands in
    // the file.
    LinkChildren();
}

void Layer::LoadControls(const TiXmlElement* element, const std::string& parentName)
{
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // The count runs across all nesting depths. With a limit of 2, a widget holding two others
        // is kept with the first of them, and the second sets the flag.
        if (widgetElementsRead_ >= widgetLimit_) {
            widgetsLeftOut_ = true;
            return;
        }
        ++widgetElementsRead_;
        const std::string type = child->Value();
        Widget* widget = widgetFactory.Create(child);
        if (!widget) {
            // The element and everything beneath it are left out; the log
            // says which, so that a layer missing a widget can be traced.
            const char* widgetName = child->Attribute("name");
            if (widgetFactory.IsRegistered(type))
                LogError("Слой " + name + ": виджет типа " + type + " без имени не создан");
            else
                LogError("Слой " + name + ": неизвестный тип виджета " + type +
                         (widgetName ? std::string(" (") + widgetName + ")" : std::string()));
            DrawLoadProgress();
            continue;
        }
        // Copied because AddWidget may delete the widget, while the nested controls still need its
        // name.
        const std::string widgetName = widget->name;
        widget->parentName = parentName;
        // A second widget of a taken name is dropped; its children still
        // go to the widget that holds the name.
        AddWidget(widget);
        if (const TiXmlElement* controls = child->FirstChildElement("Controls"))
            LoadControls(controls, widgetName);
        DrawLoadProgress();
    }
}

// Takes ownership in either case: after false, a widget passed in has been deleted and the caller
// must not touch it.
bool Layer::AddWidget(Widget* widget)
{
    if (!widget)
        return false;
    if (!widgets.emplace(widget->name, widget).second) {
        // Nobody else holds it: keeping it would only leak it.
        delete widget;
        return false;
    }
    widget->layerName = name;
    return true;
}

void Layer::RemoveWidget(const std::string& widgetName)
{
    // Done while the widget is still alive, since the lists are searched by reading each child's
    // name. It also runs when the map holds no widget of that name.
    for (auto& entry : widgets) {
        std::vector<Widget*>& list = entry.second->children;
        for (auto it = list.begin(); it != list.end();)
            it = (*it)->name == widgetName ? list.erase(it) : it + 1;
    }
    auto found = widgets.find(widgetName);
    if (found == widgets.end())
        return;

    // The widget and everything beneath it, each once.
    std::vector<Widget*> doomed{found->second};
    std::set<Widget*> seen{found->second};
    // The list grows while it is walked, so it is read by index. If A holds B and B holds C, it
    // becomes A, B, C, and the deletion below runs C, B, A.
    for (size_t i = 0; i < doomed.size(); ++i)
        for (Widget* child : doomed[i]->children)
            if (seen.insert(child).second)
                doomed.push_back(child);

    for (Widget* w : doomed) {
        // The pointer is compared as well as the name, so another widget stored under the same
        // name is not erased.
        auto it = widgets.find(w->name);
        if (it != widgets.end() && it->second == w)
            widgets.erase(it);
        // Taken out of the active widgets whichever layer is on top, so that
        // the next mouse event cannot reach it.
        activeWidgets.Forget(w);
    }
    // Children first, so that no widget is deleted while its parent still
    // lists it.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        delete *it;
}

// Meant to run once after loading: a second run would shift the relative positions again and list
// each child twice.
void Layer::LinkChildren()
{
    for (auto& entry : widgets) {
        Widget* w = entry.second;
        if (w->parentName.empty())
            continue;
        auto p = widgets.find(w->parentName);
        if (p == widgets.end())
            continue;
        Widget* parent = p->second;
        bool loop = false;
        // Walks up the links made so far. If A names B as parent and B names A, A is linked first;
        // for B the walk from A reaches B, so B stays without a parent. A widget naming itself is
        // caught at the first step.
        for (Widget* a = parent; a; a = a->parent)
            if (a == w) {
                loop = true;
                break;
            }
        if (loop)
            continue;
        w->parent = parent;
        // Moves y from the 600-high screen to the parent's height: in a parent 200 high, 500
        // becomes 100.
        w->relativePosition.y += parent->height - 600;
        w->position = w->relativePosition;
        w->rect = Rect(w->position.x, w->position.y, w->width, w->height);
        parent->children.push_back(w);
    }
    for (auto& entry : widgets) {
        Widget* w = entry.second;
        if (!w->parent)
            continue;
        w->position = Point(w->relativePosition.x + w->parent->position.x,
                            w->relativePosition.y + w->parent->position.y);
        w->rect = Rect(w->position.x, w->position.y, w->width, w->height);
    }
}

void Layer::RegisterWidgets()
{
    // Children are in the map too, so they are registered along with the top widgets.
    for (auto& entry : widgets)
        activeWidgets.Add(entry.second);
}

void Layer::MouseDown(const Point& point)
{
    // Every widget gets the point, hit or not; no test against its rectangle is made here.
    for (auto& entry : widgets)
        entry.second->MouseDown(point);
}

void Layer::MouseUp(const Point& point)
{
    for (auto& entry : widgets)
        entry.second->MouseUp(point);
}

void Layer::MouseMove(const Point& point)
{
    for (auto& entry : widgets)
        entry.second->MouseMove(point);
}

void Layer::DispatchMessages()
{
    // A handler may put new messages; they are taken next, before older ones.
    while (!messageManager.IsEmpty()) {
        // Taken out of the queue before the handler runs, so the handler may change the queue
        // freely. Without a handler the messages are still removed, and the loop ends with nothing
        // left over for another layer.
        Message message = messageManager.getMessage();
        if (handler)
            handler->handle(message);
    }
}
