#pragma once
// A named screen layer: its widgets (kept by name), the handler that gets
// the messages queued while it is the top layer, and its drawing transform.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/Message.h"
#include "foundation/Values.h"

class Layer;
class Texture;
class TiXmlElement;
class Widget;

// Receives the messages of the main queue while its layer is on top.
class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual void handle(const Message& message) = 0;
};

// A layer file's `Handler` element: takes every message and does nothing.
class PlainHandler : public MessageHandler {
public:
    explicit PlainHandler(Layer* layer) : layer_(layer) {}
    void handle(const Message& message) override {}

private:
    [[maybe_unused]] Layer* layer_;
};

// A layer file's `Script` element: each message goes to the named global
// script function.
class ScriptHandler : public MessageHandler {
public:
    ScriptHandler(Layer* layer, const std::string& function) : layer_(layer), function_(function) {}
    void handle(const Message& message) override;
    const std::string& FunctionName() const { return function_; }

private:
    [[maybe_unused]] Layer* layer_;
    std::string function_;
};

// How the engine calls a global script function by name, with or without a
// message. The script bridge answers by default; tests put their own here.
using ScriptCallHook = std::function<void(const std::string& function, const Message* message)>;
void SetScriptCallHook(ScriptCallHook hook);
void CallScriptFunction(const std::string& function, const Message* message = nullptr);

class Layer {
public:
    explicit Layer(const std::string& name_ = std::string());
    // Deletes every widget of the layer.
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // A layer file's widget elements past this many (made or not, at any
    // depth, counted over its layers) are not read: each is a widget and a
    // step that draws the load screen (the game's files have at most 39).
    static constexpr int kMaxWidgetsPerFile = 1000;

    // Reads a `Layer` element of a layer file: its name, background,
    // controls and handler; then links the children to their parents. Up
    // to `widgetLimit` widget elements are read; the rest are left out.
    void Load(const TiXmlElement* element, int widgetLimit = kMaxWidgetsPerFile);
    // Creates a widget for every child element by its registered type name,
    // with the given parent name; a widget's own `Controls` element holds its
    // children. An unknown type is logged and skipped with all beneath it.
    void LoadControls(const TiXmlElement* element, const std::string& parentName);
    // How many widget elements the last Load read, and whether it left
    // some out past its limit.
    int WidgetElementsRead() const { return widgetElementsRead_; }
    bool WidgetsLeftOut() const { return widgetsLeftOut_; }

    // The background at (0, 0), then every top-level widget with its
    // children and effects, in name order.
    virtual void Draw();

    // Hands the main message queue, newest first, to the handler; the
    // messages are consumed even without one.
    void DispatchMessages();

    void SetHandler(std::unique_ptr<MessageHandler> newHandler) { handler = std::move(newHandler); }
    MessageHandler* GetHandler() const { return handler.get(); }

    const std::string& getName() const { return name; }
    // The widget of that name, or null.
    Widget* getWidget(const std::string& widgetName) const
    {
        auto it = widgets.find(widgetName);
        return it == widgets.end() ? nullptr : it->second;
    }
    // Scripts may call it; it does nothing.
    void setUpdate() {}

    // The layer takes the widget. A name already taken keeps its widget and
    // the new one is deleted at once (false): the caller must not use it then.
    bool AddWidget(Widget* widget);
    // Deletes the widget with its children (and theirs), takes its name out
    // of every child list and out of the active widgets, whichever layer is
    // on top. A name that matches nothing changes nothing.
    void RemoveWidget(const std::string& widgetName);
    // Makes each widget with a parent name the child of the widget of that
    // name and places it relative to its parent. A widget that would become
    // its own ancestor stays a top-level widget.
    void LinkChildren();
    // Every widget, in name order, into the active widgets.
    void RegisterWidgets();
    // The point to every widget in name order (routing input into a layer
    // that is not on top).
    void MouseDown(const Point& point);
    void MouseUp(const Point& point);
    void MouseMove(const Point& point);

    Texture* background = nullptr;
    // A background read from a picture file belongs to the layer; one of
    // the resource tables ("#id") does not.
    std::unique_ptr<Texture> ownedBackground;
    // Every widget of the layer by name, top-level ones and children; owned.
    std::map<std::string, Widget*> widgets;
    bool drawn = false;
    std::unique_ptr<MessageHandler> handler;
    std::string name;
    Vec3 offset{0, 0, 0};
    Vec3 pivot{400, 300, 0};
    float angle = 0;  // degrees about z
    float scale = 1;

private:
    int widgetLimit_ = kMaxWidgetsPerFile;
    int widgetElementsRead_ = 0;
    bool widgetsLeftOut_ = false;
};
