#pragma once
// What the transition tests share: layers of probe widgets held by the GUI
// manager, a controller manager of the test's own that runs the transitions
// frame by frame as the main loop does, and the script functions called.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/WidgetFixture.h"
#include "engine/ActiveWidgets.h"
#include "engine/Controller.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "engine/TypeRegistry.h"
#include "foundation/VariableSet.h"

namespace transition_test {

// Counts the mouse moves it gets and keeps the names of its messages.
class ProbeWidget : public Widget {
public:
    explicit ProbeWidget(const std::string& n) : Widget(n) {}
    void MouseMove(const Point& point) override
    {
        ++moves;
        Widget::MouseMove(point);
    }
    void AcceptMessage(const Message& message) override { messages.push_back(message.name); }

    int moves = 0;
    std::vector<std::string> messages;
};

class TransitionFixture : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        RegisterGameTypes();
        SetScriptCallHook([this](const std::string& function, const Message*) {
            scripts.push_back(function);
            if (onScript)
                onScript(function);
        });
        screen.Clear();
        screen.StoreSnapShot();
        activeWidgets.Clear();
        GUI.Clear();
        scripts.clear();
        manager = std::make_unique<Core::ControllerManager>();
    }
    void TearDown() override
    {
        onScript = nullptr;
        manager.reset();
        screen.Clear();
        screen.StoreSnapShot();
        activeWidgets.Clear();
        GUI.Clear();
        SetScriptCallHook(nullptr);
        WidgetFixture::TearDown();
    }

    // A layer of the GUI manager with probe widgets of those names.
    Layer& AddLayer(const std::string& name, const std::vector<std::string>& widgetNames = {})
    {
        auto layer = std::make_unique<Layer>(name);
        for (const std::string& w : widgetNames)
            layer->AddWidget(new ProbeWidget(w));
        Layer& raw = *layer;
        GUI.layers[name] = std::move(layer);
        return raw;
    }
    ProbeWidget& Probe(const std::string& layer, const std::string& widget)
    {
        return *static_cast<ProbeWidget*>(GUI.getLayer(layer)->getWidget(widget));
    }

    // Created by type name and handed to the manager, which gives it its
    // first Update(0) as the main loop's flush does.
    IController* Start(const std::string& type, VariableSet& parameters)
    {
        IController* c = controlFactory.Create(type, parameters);
        EXPECT_NE(c, nullptr) << type;
        manager->addController(c);
        manager->FlushPending();
        return c;
    }
    // One frame of the main loop's controller pass.
    void Frame(float dt)
    {
        manager->Update(dt);
        if (manager->pendingFlag)
            manager->FlushPending();
    }
    bool Running() const { return !manager->ActiveControllers().empty(); }

    // "A B|C": the stack from the bottom, then the top ("-" for none).
    static std::string ScreenState()
    {
        std::string s;
        for (Layer* l : screen.getStack())
            s += (s.empty() ? "" : " ") + (l ? l->name : std::string("null"));
        return s + "|" + (screen.getMainLayer() ? screen.getMainLayerName() : std::string("-"));
    }
    // The names of the widgets that get the mouse, in order.
    static std::string ActiveNames()
    {
        std::string s;
        for (const auto& entry : activeWidgets.Widgets())
            s += (s.empty() ? "" : " ") + entry.first;
        return s;
    }

    std::unique_ptr<Core::ControllerManager> manager;
    std::vector<std::string> scripts;
    std::function<void(const std::string&)> onScript;
};

}  // namespace transition_test
