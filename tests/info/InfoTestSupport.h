#pragma once
// The information screens run frame by frame without a window: the
// recording device, the fairy from the game's data folder, a font "text"
// standing in under every font name the screens bind, the effects they
// name (tests/fixtures/info) and recording stand-ins for the screens of
// other layers that they drive.
#include <cmath>
#include <string>
#include <vector>

#include "../fairy/FaerieFixture.h"

#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/ParticleLibrary.h"
#include "engine/TypeRegistry.h"
#include "foundation/BitmapFont.h"
#include "foundation/RenderDevice.h"
#include "platform/Random.h"
#include "tests/support/TextCount.h"

namespace info_test {

// Another screen as the information screens see it: it keeps what it is
// sent, with the world transform at that moment, and the presses it gets.
class Recorder : public Widget {
public:
    struct Heard {
        std::string name;
        int value = 0;
        float timer = -1;  // the "timer" of the message's set, -1 without
        platform::Matrix world;
    };

    explicit Recorder(const std::string& name) : Widget(name, Rect(0, 0, 10, 10)) {}
    bool MouseDown(const Point& p) override
    {
        presses.push_back(p);
        return false;
    }
    void Draw() override { ++draws; }
    void Update(float) override { ++updates; }
    void AcceptMessage(const Message& m) override
    {
        Heard h;
        h.name = m.name;
        h.value = m.intParam;
        Message copy = m;
        if (copy.getVariables().Contains("timer"))
            h.timer = copy.getVariables().getFloat("timer");
        h.world = renderDevice.GetTransform(RenderDevice::kWorldMatrix);
        heard.push_back(h);
    }

    // "name" or "name:value" of every message of that name.
    std::vector<int> ValuesOf(const std::string& name) const
    {
        std::vector<int> out;
        for (const Heard& h : heard)
            if (h.name == name)
                out.push_back(h.value);
        return out;
    }
    int Count(const std::string& name) const { return int(ValuesOf(name).size()); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            out.push_back(h.name);
        return out;
    }

    std::vector<Heard> heard;
    std::vector<Point> presses;
    int draws = 0;
    int updates = 0;
};

class InfoTest : public fairy_test::FaerieFixture {
protected:
    void SetUp() override
    {
        FaerieFixture::SetUp();
        RegisterGameTypes();
        platform::SeedRandom(20261214);
        if (!faerie.presets.Find("Idle"))
            faerie.LoadJobPresets("JobPresets.xml");
        for (const char* name :
             {"text", "Windsor_Elongated_25_1", "Windsor_Elongated_25_2", "Windsor_22", "Windsor36"}) {
            BitmapFont font("text", false, 1.0f);
            font.name = name;
            renderDevice.AddFont(font);
        }
        particleLibrary.LoadParticles(QV_TEST_DATA "/info/particles.xml");
        particleLibrary.LoadEffects(QV_TEST_DATA "/info/effects.xml");
        GUI.LoadText(QV_TEST_DATA "/info/Texts.xml");
        boxes.clear();
        rec->ClearLog();
    }
    void TearDown() override
    {
        GUI.Clear();
        effectObserver.Update(0);
        particleLibrary.Clear();
        renderDevice.ReleaseFonts();
        FaerieFixture::TearDown();
    }

    // A recording widget of that name on that layer (the layer made when new).
    Recorder* Stand(const std::string& layerName, const std::string& widgetName)
    {
        std::unique_ptr<Layer>& layer = GUI.layers[layerName];
        if (!layer)
            layer = std::make_unique<Layer>(layerName);
        auto* widget = new Recorder(widgetName);
        layer->AddWidget(widget);
        return widget;
    }

    bool Logged(const std::string& piece) const { return ReadLog().find(piece) != std::string::npos; }
    int TimesLogged(const std::string& piece) const { return int(Occurrences(ReadLog(), piece)); }

    // The draws whose texture is the given one (none while it was never bound).
    std::vector<const platform::RecordingDevice::DrawCall*> DrawsOf(const TextureBase* texture) const
    {
        std::vector<const platform::RecordingDevice::DrawCall*> out;
        for (const auto& d : rec->draws)
            if (texture && texture->deviceTexture != 0 && d.state.texture0 == texture->deviceTexture)
                out.push_back(&d);
        return out;
    }

    static int Alpha(const platform::RecordingDevice::DrawCall& d) { return int(d.vertices[0].color >> 24); }
    static float WorldX(const platform::RecordingDevice::DrawCall& d) { return d.state.world.m[3][0]; }
    static float WorldY(const platform::RecordingDevice::DrawCall& d) { return d.state.world.m[3][1]; }
    static float WorldScale(const platform::RecordingDevice::DrawCall& d) { return d.state.world.m[0][0]; }
};

}  // namespace info_test
