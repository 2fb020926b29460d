#pragma once
// List widget tests: the input tests' fixture (fixture folder, recording
// device, private log, posted messages) with the "Tiny" font loaded, a
// layer of recording widgets in the GUI manager, and the controller
// manager left as it was found.
#include "../inputs/InputTestSupport.h"

#include <memory>

#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "foundation/BitmapFont.h"
#include "widgets/ListBox.h"

// Keeps every message it is sent, as "name|data|int".
class RecordingWidget : public Widget {
public:
    explicit RecordingWidget(const std::string& name) : Widget(name) {}
    void AcceptMessage(const Message& m) override
    {
        got.push_back(m.name + "|" + m.data + "|" + std::to_string(m.intParam));
    }
    std::vector<std::string> got;
};

class ListTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        font_ = std::make_unique<BitmapFont>("Tiny", false, 1.0f);
        renderDevice.AddFont(*font_);
        auto layer = std::make_unique<Layer>("menu");
        layer_ = layer.get();
        GUI.layers["menu"] = std::move(layer);
    }
    void TearDown() override
    {
        // The glow goes, then scrolls still in the manager end.
        ListBox::DropSharedGlow();
        for (int i = 0; i < 20 && !(kernel.ActiveControllers().empty() && kernel.PendingControllers().empty()); ++i)
            RunFrame(0.05f);
        GUI.Clear();
        renderDevice.ReleaseFonts();
        font_.reset();
        InputTest::TearDown();
    }

    // One frame of the controller manager.
    static void RunFrame(float dt)
    {
        if (kernel.pendingFlag)
            kernel.FlushPending();
        kernel.Update(dt);
    }

    // A widget of the "menu" layer that records what it is sent.
    RecordingWidget* AddRecorder(const std::string& name)
    {
        auto* w = new RecordingWidget(name);
        layer_->AddWidget(w);
        return w;
    }

    Layer* layer_ = nullptr;

private:
    std::unique_ptr<BitmapFont> font_;
};
