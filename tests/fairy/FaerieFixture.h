#pragma once
// The fairy herself, run frame by frame without a window: the recording
// device, the game's own data folder (her skeleton and animations), every
// box the player would see, the samples and tracks asked for, and a widget
// that records the messages it is sent.
#include <filesystem>
#include <string>
#include <vector>

#include "../support/WidgetFixture.h"

#include "engine/GUIManager.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "progress/GameInfo.h"

namespace fairy_test {

class Listener : public Widget {
public:
    explicit Listener(const std::string& name) : Widget(name, Rect(0, 0, 10, 10)) {}
    void AcceptMessage(const Message& m) override { heard.push_back(m.name); }
    std::vector<std::string> heard;
};

class FaerieFixture : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        platform::SetMessageBoxHook([this](const std::string&, const std::string& text) { boxes.push_back(text); });
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(QV_SOURCE_DIR "/data");
        if (!faerie.animations.Find("Hand"))
            faerie.LoadAnimations("animations.xml");
        // Her pictures belong to this test's device.
        faerie.Reset();
        faerie.Init();
        Fresh();
    }
    // The fairy as a screen finds her: hidden, hovering, nothing pending.
    void Fresh()
    {
        messageManager.ClearAll();
        gameInfo.HintWindowShown = gameInfo.HintWindowOpening = false;
        faerie.jobs.clear();
        faerie.Reset();
        faerie.ClearJobs();
        faerie.blending = false;
        faerie.currentJob = FaerieJob();
        faerie.drawWand = true;
        // On screen: a hidden fairy does nothing.
        faerie.showState = Faerie::kShown;
        faerie.showProgress = faerie.alpha = 1.0f;
        boxes.clear();
    }
    void TearDown() override
    {
        faerie.jobs.clear();
        faerie.Reset();
        std::filesystem::current_path(previous_);
        WidgetFixture::TearDown();
    }

    // One frame of a screen that draws her.
    void Frame(float dt)
    {
        faerie.Draw();
        faerie.Update(dt);
    }
    // Frames of dt until `done` or `seconds` have passed; answers the time
    // taken (or -1).
    template <class Done>
    float RunUntil(Done done, float seconds, float dt = 0.01f)
    {
        float t = 0.0f;
        while (t < seconds) {
            Frame(dt);
            t += dt;
            if (done())
                return t;
        }
        return -1.0f;
    }
    bool Boxed(const std::string& piece) const
    {
        for (const std::string& b : boxes)
            if (b.find(piece) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> boxes;

private:
    std::filesystem::path previous_;
};

}  // namespace fairy_test
