#pragma once
// The main menu: the whole animated scene of the layer "MainMenu" (room,
// swaying pictures, hand, desk, the centre logo with its rays, candles,
// motes, the front frame with the menu's buttons and the player panel on
// which the fairy sits). The buttons are ordinary widgets of the layer that
// take the mouse themselves; the menu draws them inside its own zoom
// transforms and takes no input. The layer's script drives it:
//
//     "Init"              once the shelf's layer is loaded: finds the
//                         buttons and the shelf, seats the fairy
//     "Start"             the start zoom into the shelf; at its end "Start"
//                         is posted on every update until "StopStarting"
//     "HideInterface",    the front flies out and back in (the latter over
//     "ShowInterface"     the layer "FaerieBlockFade")
//     "UpdateBackground", the scene kept alive behind another layer
//     "DrawBackground"
//     "HideFaerie", "ShowingFaerie"   the fairy leaves and takes her seat
#include <memory>
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"
#include "foundation/SplinePath.h"
#include "screens/MenuAnimation.h"
#include "screens/MenuLights.h"

class Texture;
class TiXmlElement;

class MainMenu : public Widget {
public:
    static constexpr int kMoteCount = 200;
    static constexpr int kRayCount = 200;

    MainMenu(const std::string& name, const TiXmlElement* element);
    ~MainMenu() override;

    bool MouseDown(const Point& point) override { return false; }
    void MouseDoubleClick(const Point& point) override {}
    void MouseUp(const Point& point) override {}
    void MouseMove(const Point& point) override {}
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // The scene without the flash, and without the front while it is
    // hidden (another layer is on top).
    void DrawBackground();

    // The curves of the start zoom at T = startProgress.
    struct Zoom {
        float a = 0, c = 0, d = 0, e = 0, f = 0;
        float lift = 0;   // h: how far the shelf still stands above its place
        float flash = 0;  // w
    };
    static Zoom ZoomAt(float t);

    std::string welcomeText;
    std::string welcomeBackText;
    Texture* background = nullptr;
    Texture* desk = nullptr;
    Texture* leftHand = nullptr;
    Texture* front = nullptr;
    Texture* moreGamesSubstrate = nullptr;
    Texture* centreLogo = nullptr;
    std::unique_ptr<Texture> rayTexture;
    std::vector<ScriptRef<Widget>> interfaceWidgets;
    std::string welcomePunktSymbol = ",";
    std::string welcomeBackPunktSymbol = ",";
    CentreColourMap centreColours;
    ScriptRef<Widget> books;
    ScriptRef<Widget> levelStart;
    EffectList candles;
    EffectList elementEffects;
    std::vector<MenuMote> motes;
    std::unique_ptr<Texture> moteTexture;
    std::vector<CandleGlow> candleGlows;
    float startProgress = 0;
    bool starting = false;
    float rayZoom = 1.0f;
    float phase = 0;
    ScriptRef<Widget> faerieTalk;
    ScriptRef<Widget> profileButton;
    ScriptRef<Widget> partnerButton;
    ScriptRef<Widget> moreGamesButton;
    float fidgetTimer = 0;
    MenuAnimation animation;
    float elementTimer = 0;
    float interfaceShown = 1.0f;
    float interfaceSpeed = 0;
    float welcomeProgress = 0;
    SplinePath<float> welcomeCurve;

private:
    void Init();
    void Start();
    void StopStarting();
    void SeatFaerie();
    void ShowInterface();
    // The three stages of the scene under their zooms; `full` adds what
    // only the menu's own drawing has (the candles, the white flash).
    void DrawScene(bool full);
    void DrawBooksStage(const Zoom& zoom);
    void DrawBackgroundStage(const Zoom& zoom);
    void DrawForegroundStage(const Zoom& zoom, bool withCandles);
    void DrawFlash(const Zoom& zoom);
    void DrawInterface();
    void DrawPlayerPanel();
    void DrawRays();
    void DrawMotes();
    void UpdateFairy(float dt);
    void UpdateElements(float dt);
    void UpdateInterface(float dt);

    // "ShowInterface" pushed the layer "FaerieBlockFade", to be popped when
    // the front is back.
    bool fadePushed_ = false;
};
