#pragma once
// What the hidden-object tests share: the recording device, a scratch
// folder that becomes the working folder, pictures written there as TGA
// files from a rule of which pixels are opaque, level and action files
// written from short descriptions, the screen's own textures in the
// resource manager, the layers the screens find each other on, a player,
// and the fairy with her real animations and job presets.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/WidgetFixture.h"

#include "engine/Controller.h"
#include "engine/Layer.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "hidden/ISpyLevel.h"
#include "progress/GameInfo.h"
#include "widgets/HintWidget.h"

namespace hidden_test {

using Opaque = std::function<bool(int x, int y)>;
using Alpha = std::function<int(int x, int y)>;

inline Alpha Solid()
{
    return [](int, int) { return 255; };
}

// A TGA picture (rows from the bottom, BGRA) with the alpha the rule gives.
inline void WriteTga(const std::string& path, int w, int h, const Alpha& alpha)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(w & 0xFF), bytes[13] = uint8_t(w >> 8);
    bytes[14] = uint8_t(h & 0xFF), bytes[15] = uint8_t(h >> 8);
    bytes[16] = 32;
    bytes[17] = 8;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bytes.insert(bytes.end(), {200, 150, 100, uint8_t(alpha(x, y))});
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One `picture` of a level file; `texture` names a texture of `Textures`.
struct Pic {
    Pic(std::string id_, std::string texture_, int x_, int y_, std::string attributes_ = "", std::string extra_ = "",
        bool enabled_ = true, bool visible_ = true)
        : id(std::move(id_)), texture(std::move(texture_)), x(x_), y(y_), attributes(std::move(attributes_)),
          extra(std::move(extra_)), enabled(enabled_), visible(visible_)
    {
    }
    std::string id;
    std::string texture;
    int x, y;
    std::string attributes;  // the `attributes` child's, e.g. splitItemId="a" offsetx="0" offsety="0"
    std::string extra;       // the transform and mode; none: unturned, unscaled, opaque
    bool enabled;
    bool visible;
};

class HiddenTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        platform::SetMessageBoxHook([this](const std::string&, const std::string& text) {
            boxes.push_back(text);
            const size_t a = text.find('\''), b = text.rfind('\'');
            if (a != std::string::npos && b > a)
                sounds.push_back(text.substr(a + 1, b - a - 1));
        });
        previous_ = std::filesystem::current_path();
        // The fairy's skeleton and animations are the game's own.
        std::filesystem::current_path(QV_SOURCE_DIR "/data");
        if (!faerie.animations.Find("Hand"))
            faerie.LoadAnimations("animations.xml");
        if (!faerie.presets.Find("Idle"))
            faerie.LoadJobPresets("JobPresets.xml");
        if (!gameInfo.FindHintMessage("ISpyHelp1"))
            gameInfo.LoadHintMessages("ISpyHints.xml");
        faerie.Reset();
        faerie.Init();
        folder_ = std::filesystem::path(getenv("XDG_DATA_HOME")) /
                  ("hidden-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        gameInfo.players.clear();
        gameInfo.AddNewPlayer("Tester");
        gameInfo.HintWindowShown = gameInfo.HintWindowOpening = false;
        gameInfo.ClearHintEndMessages();  // an earlier test's screen is gone
        faerie.jobs.clear();
        faerie.ClearJobs();
        ISpyLevel::elapsedTime = 0.0f;
        ISpyLevel::hintCount = 0;
    }

    void TearDown() override
    {
        screen.Clear();
        GUI.Clear();
        // The flights go with the tests' scenes.
        kernel.KillController("ISpyFoundController");
        kernel.KillController("ISpyLightsController");
        kernel.FlushPending();
        kernel.Update(0.0f);
        faerie.jobs.clear();
        faerie.Reset();
        std::filesystem::current_path(previous_);
        WidgetFixture::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return (folder_ / name).string();
    }

    void Picture(const std::string& file, int w, int h, const Alpha& alpha = Solid())
    {
        WriteTga((folder_ / file).string(), w, h, alpha);
    }

    // A level file: textures (id -> file), then the pictures in drawing
    // order, then the hints (raw elements).
    std::string LevelFile(const std::map<std::string, std::string>& textures, const std::vector<Pic>& pictures,
                          const std::string& hints = "")
    {
        std::string s = "<ISpyLevel><Resources>";
        for (const auto& t : textures)
            s += "<texture2D id=\"" + t.first + "\" path=\"" + t.second + "\"/>";
        s += "</Resources><objects>";
        for (const Pic& p : pictures) {
            s += "<picture objectId=\"" + p.id + "\" textureId=\"" + p.texture + "\" x=\"" + std::to_string(p.x) +
                 "\" y=\"" + std::to_string(p.y) + "\" enabled=\"" + (p.enabled ? "true" : "false") + "\" visible=\"" +
                 (p.visible ? "true" : "false") + "\" " + (p.extra.empty() ? "angle=\"0\" xZoom=\"1\" yZoom=\"1\" alpha=\"255\"" : p.extra);
            s += p.attributes.empty() ? "/>" : "><attributes " + p.attributes + "/></picture>";
        }
        return s + "</objects><hints>" + hints + "</hints></ISpyLevel>";
    }

    // The screen's textures and the earth level's panels and items; a frame
    // opaque below y 20 and a left panel opaque in its left half.
    void AddScreenTextures()
    {
        AddMaskTexture("ISpyRamka", 800, 600, [](int, int y) { return y < 20; });
        for (const char* id : {"ISpyRedLight", "ISpyGreenLight", "ISpyCheck", "ISpySolved", "ISpyGear"})
            AddTexture(id, 26, 26);
        AddTexture("ISpySlotMask", 96, 96);
        AddTexture("ISpyAppearLight", 32, 32);
        AddMaskTexture("ISpyEarthBottomLeft", 120, 112, [](int x, int) { return x < 60; });
        AddMaskTexture("ISpyEarthBottomRight", 92, 128, [](int, int) { return false; });
        for (const char* id : {"ISpyLamp", "ISpyKey", "ISpyAxe", "ISpyWateringCan"})
            AddTexture(id, 96, 96);
        for (const char* face : {"HintContinue", "HintDontShowAgain", "Ok", "Yes", "No"})
            for (const char* state : {"Normal", "Active", "Pressed"})
                AddTexture(std::string(face) + state, 60, 24);
        AddTexture("RamkaDialog", 64, 64);
    }

    Texture* AddMaskTexture(const std::string& id, int w, int h, const Opaque& opaque)
    {
        Texture* t = AddTexture(id, w, h);
        std::vector<uint8_t>& px = pixels.back();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[(size_t(y) * t->paddedWidth + x) * 4 + 3] = opaque(x, y) ? 255 : 0;
        t->biteMask = true;
        t->alphaLimit = 128;
        t->BuildHitMask();
        return t;
    }

    // A layer of that name holding the widget (owned by the GUI manager).
    template <class W>
    W* AddToLayer(const std::string& layer, W* widget)
    {
        std::unique_ptr<Layer>& slot = GUI.layers[layer];
        if (!slot)
            slot = std::make_unique<Layer>(layer);
        slot->AddWidget(widget);
        return widget;
    }

    // The earth level as its tutorial knows it, small: 19 pieces of 10 x 10
    // in a grid (EarthPiece), four regions of 40 x 40 with their items, and
    // a lit dragon that the lamp shows. Written as `base`.xml and
    // `base`_actions.xml.
    static constexpr const char* kEarthPieces[19] = {
        "lamp_1", "lamp_2", "key_1", "key_2", "key_3", "key_4", "key_5", "axe_1", "axe_2", "axe_3",
        "axe_4",  "axe_5",  "axe_6", "watering_can_1", "watering_can_2", "watering_can_3", "watering_can_4",
        "watering_can_5", "watering_can_6"};
    static Point EarthPiece(int k) { return Point(60 + 40 * (k % 10), 300 + 60 * (k / 10)); }
    static Point EarthRegion(const std::string& name)
    {
        return name == "earth_dragon" ? Point(600, 300)
               : name == "earth_chest" ? Point(600, 450)
               : name == "earth_stones" ? Point(700, 300)
                                        : Point(700, 450);
    }

    void WriteEarthLevel(const std::string& base = "ISpyEarthLevel")
    {
        Picture("piece.tga", 10, 10);
        Picture("zone.tga", 40, 40);
        std::vector<Pic> pictures;
        for (int k = 0; k < 19; ++k) {
            const std::string name = kEarthPieces[k];
            const std::string item = name.substr(0, name.rfind('_'));
            pictures.emplace_back(name, "piece", EarthPiece(k).x, EarthPiece(k).y,
                                  "splitItemId='" + item + "' offsetx='" + std::to_string(k % 5 * 4) + "' offsety='0'");
        }
        pictures.emplace_back("dragon_lit", "zone", 600, 360, "", "", false, false);
        std::string hints = "<hint splitItemId='lamp' textId='LampText'/>";
        for (const char* region : {"earth_dragon", "earth_chest", "earth_stones", "earth_bush"}) {
            const Point at = EarthRegion(region);
            pictures.emplace_back(std::string(region) + "_mask", "zone", at.x, at.y,
                                  std::string("regionId='") + region + "' type='mask'");
            pictures.emplace_back(std::string(region) + "_outline", "zone", at.x, at.y,
                                  std::string("regionId='") + region + "' type='outline'");
            hints += std::string("<hint regionId='") + region + "' textId='" + region + "_text' nameId='" + region +
                     "_hint' x='" + std::to_string(at.x) + "' y='" + std::to_string(at.y) + "'/>";
        }
        Write(base + ".xml", LevelFile({{"piece", "piece.tga"}, {"zone", "zone.tga"}}, pictures, hints));
        Write(base + "_actions.xml",
              "<a><defaultAction start='0' duration='1'/>"
              "<region id='earth_dragon'><actionSplitItem splitItemId='lamp'/><action type='show' objectId='dragon_lit'/></region>"
              "<region id='earth_chest'><actionSplitItem splitItemId='key'/><action type='enable' regionId='earth_bush'/></region>"
              "<region id='earth_stones'><actionSplitItem splitItemId='axe'/><action type='sound' soundId='Done'/></region>"
              "<region id='earth_bush'><actionSplitItem splitItemId='watering_can'/></region></a>");
    }

    // The level screen on its layer with its two buttons (listeners), the
    // hint window on a layer of its own, and "Init" sent.
    ISpyLevel* MakeScreen();

    // Frames of dt as the main loop runs them: controllers (the flights and
    // the fairy), then the screen, which draws.
    void Run(ISpyLevel* level, float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            if (kernel.pendingFlag)
                kernel.FlushPending();
            kernel.Update(dt);
            level->Update(dt);
            level->Draw();
        }
    }

    std::vector<std::string> boxes;
    std::filesystem::path folder_;

private:
    std::filesystem::path previous_;
};

// Records what it is sent ("name:data", and the integers apart), in place
// of a screen or a button.
class Listener : public Widget {
public:
    explicit Listener(const std::string& name) : Widget(name) {}
    void AcceptMessage(const Message& m) override
    {
        heard.push_back(m.name + ":" + m.getData());
        integers.push_back(m.getIntegerParam());
    }
    std::vector<std::string> heard;
    std::vector<int> integers;
};

inline ISpyLevel* HiddenTest::MakeScreen()
{
    AddScreenTextures();
    AddToLayer("Hint", new HintWidget("Hint"));
    AddToLayer("ISpyLevel", new Listener("1_ISpyHint"));
    AddToLayer("ISpyLevel", new Listener("1_ISpyMenu"));
    ISpyLevel* level = AddToLayer("ISpyLevel", new ISpyLevel("ISpyLevel"));
    screen.setMainLayer(GUI.getLayer("ISpyLevel"));
    level->AcceptMessage(Message("Init"));
    return level;
}

}  // namespace hidden_test
