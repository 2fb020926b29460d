/*
 * Runs an animated menu scene from messages and a few clocks. Update moves the clocks on, and
 * drawing turns startProgress into one set of zoom curves that the stages share, painting from
 * back to front: shelf, room, front, flash, motes. Widgets of other layers are held by script
 * references that "Init" looks up, so until then the shelf, buttons and talk panel are left out.
 * Starting and showing the front each put a layer on top to take the clicks, and each has its own
 * step that takes it off again.
 */
#include "screens/MainMenu.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

// Half of pi: 1 - cos(kQuarterTurn * t) rises from 0 to 1 as t does, slowly at first, and serves
// as the easing throughout.
constexpr float kQuarterTurn = 1.570795f;

const char* const kSitting = "001 Siting  02";
const char* const kElementEffects[4] = {"EarthMenu", "FireMenu", "WaterMenu", "AirMenu"};

Widget* LayerWidget(const char* layerName, const char* widgetName)
{
    // A missing layer gives null, which the script references hold and the drawing code tests for.
    Layer* layer = GUI.getLayer(layerName);
    return layer ? layer->getWidget(widgetName) : nullptr;
}

Texture* TableTexture(const char* id)
{
    return resourceManager.GetTexture(id, true);
}

// A texture the menu reads itself from a picture file.
std::unique_ptr<Texture> OwnTexture(const char* path, bool smooth)
{
    // The caller owns this texture and frees it with the unique_ptr, unlike the plain pointers
    // from TableTexture, which the menu never deletes.
    return std::unique_ptr<Texture>(resourceManager.GetTexture(path, smooth));
}

// The texture with its lower-left corner at (x, y), at its padded size.
void DrawPicture(Texture* texture, int x, int y)
{
    if (!texture)
        return;
    renderDevice.Bind(*texture);
    renderDevice.DrawRect(x, y, texture->paddedWidth, texture->paddedHeight);
}

// Scaling by s about (x, y) for the rest of the scope.
class ScaleAbout {
public:
    ScaleAbout(float x, float y, float s)
    {
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.PushMatrix();
        // The last translation acts on a point first: (x, y) goes to the origin, is scaled there
        // and goes back. About x 400 with s 0.6, a point at x 0 lands at 160.
        renderDevice.Translate(Vec3(x, y, 0));
        renderDevice.Scale(s);
        renderDevice.Translate(Vec3(-x, -y, 0));
    }
    ~ScaleAbout()
    {
        // The mode is set again because code inside the scope may have changed it, and the pop
        // must hit the stack that the constructor pushed.
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.PopMatrix();
    }
    ScaleAbout(const ScaleAbout&) = delete;
    ScaleAbout& operator=(const ScaleAbout&) = delete;
};

// A widget drawn for the menu alone: visible just for its own drawing, so
// that the layer, which draws it too, shows it only through the menu.
void DrawWidgetOnce(Widget* widget)
{
    if (!widget)
        return;
    const bool wasVisible = widget->visible;
    widget->visible = true;
    widget->Draw();
    widget->visible = wasVisible;
}

}  // namespace

MainMenu::MainMenu(const std::string& name_, const TiXmlElement* element) : Widget(name_)
{
    // The hand, the rays and their colours all read this clock, so they begin at a random point of
    // their movement.
    phase = RandomFloat(0, 1000);
    fidgetTimer = RandomFloat(10, 20);
    animation.Load("MenuAnimation.xml");

    // The panel grows from nothing to full size and then holds; welcomeProgress runs along this
    // curve.
    welcomeCurve.addKey(0);
    welcomeCurve.addKey(1);
    welcomeCurve.addKey(1);
    welcomeCurve.CalculateGradient(false);

    elementTimer = RandomFloat(10, 20);
    moteTexture = OwnTexture(".\\textures\\particles\\adot.png", false);

    welcomeText = getGlobalString("WelcomePlayer");
    welcomeBackText = getGlobalString("WelcomeBackPlayer");

    background = TableTexture("#mainmenuBG");
    desk = TableTexture("#pupitr");
    leftHand = TableTexture("#MagLeftHand");
    front = TableTexture("#menufront");
    moreGamesSubstrate = TableTexture("#MoreGamesSubstrate");
    rayTexture = OwnTexture(".\\textures\\particles\\coin.jpg", true);
    centreLogo = TableTexture("#center_logo");

    motes.reserve(kMoteCount);
    for (int i = 0; i < kMoteCount; ++i)
        motes.emplace_back();
    centreColours.Load(".\\textures\\menu\\menucentermask.jpg");

    candleGlows.emplace_back(0, 244, TableTexture("#candle_mask1"));
    candleGlows.emplace_back(68, 2, TableTexture("#candle_mask2"));
    candleGlows.emplace_back(670, 0, TableTexture("#candle_mask3"));

    for (const Point& place : {Point(192, 142), Point(788, 173), Point(45, 382)}) {
        ParticleEffect* candle = candles.AddEffect("Candle");
        candle->SetPosition(float(place.x), float(place.y));
        candle->Start();
    }

    XmlReadString(element, "welcomePunktSymbol", welcomePunktSymbol);
    XmlReadString(element, "welcomeBackPunktSymbol", welcomeBackPunktSymbol);
}

MainMenu::~MainMenu() = default;

// ---- messages ---------------------------------------------------------------

void MainMenu::AcceptMessage(const Message& message)
{
    if (message.is("Init")) {
        Init();
    } else if (message.is("Start")) {
        Start();
    } else if (message.is("StopStarting")) {
        StopStarting();
    } else if (message.is("HideFaerie")) {
        // Hide does nothing while she is already on her way out.
        faerie.Hide(false, true);
    } else if (message.is("ShowingFaerie")) {
        faerie.Show(true, true);
        SeatFaerie();
    } else if (message.is("UpdateBackground")) {
        Message copy = message;
        // This is the full Update, so the start zoom, the front's flight and the timers also go on
        // while another layer is in front.
        Update(copy.getVariables().getFloat("dt"));
    } else if (message.is("DrawBackground")) {
        DrawBackground();
    } else if (message.is("HideInterface")) {
        // From fully shown, the front takes two seconds to leave; ShowInterface brings it back in
        // two thirds of a second.
        interfaceSpeed = -0.5f;
    } else if (message.is("ShowInterface")) {
        ShowInterface();
    }
}

void MainMenu::Init()
{
    // Cleared first so that a second "Init" does not list, and draw, each button twice.
    interfaceWidgets.clear();
    for (const char* button : {"StartGame", "Options", "Hiscores", "Help", "Intro", "Exit"})
        interfaceWidgets.emplace_back(LayerWidget("MainMenu", button));
    books = ScriptRef<Widget>(LayerWidget("BooksLayer", "Books"));
    levelStart = ScriptRef<Widget>(LayerWidget("BooksLayer", "1_LevelStart"));
    faerieTalk = ScriptRef<Widget>(LayerWidget("MainMenu", "FaerieTalk"));
    profileButton = ScriptRef<Widget>(LayerWidget("MainMenu", "ProfileButton"));
    // A null reference here makes DrawPlayerPanel pass over the button, so these two conditions
    // are settled once, at "Init".
    partnerButton =
        ScriptRef<Widget>(gameInfo.PartnerLogoExist() ? LayerWidget("MainMenu", "PartnerButton") : nullptr);
    moreGamesButton =
        ScriptRef<Widget>(gameInfo.moreGamesEnabled ? LayerWidget("MainMenu", "zMoreGamesButton") : nullptr);
    SeatFaerie();
    faerie.Show(true, false);
}

void MainMenu::Start()
{
    // A second "Start" during the zoom would set it back to the beginning and push another block
    // layer, while one "StopStarting" asks for a single pop.
    if (starting)
        return;
    // A card left in the middle goes on where the zoom ends, over its open
    // book: it stays the saved game meanwhile, or a game closed during the
    // zoom would start the card again with nothing found.
    if (!gameInfo.PlayerInBonusLevel())
        gameInfo.setSavedInfo(2);
    startProgress = 0;
    starting = true;
    soundSystem.PlaySample("MainMenuStart");
    messageManager.putMessage(Message("PushBlockLayer"));
}

void MainMenu::StopStarting()
{
    startProgress = 0;
    // This also ends the posting of "Start" from Update and brings the scene back to its unzoomed
    // state, as startProgress is zero again.
    starting = false;
    messageManager.putMessage(Message("PopBlockLayer"));
}

void MainMenu::SeatFaerie()
{
    faerie.position = {330, 92};
    // Old jobs go first, so that StartNextJob takes up the sitting pose and not something queued
    // before she left.
    faerie.ClearJobs();
    faerie.QueuePlayJob(kSitting, -1);
    faerie.StartNextJob();
    faerie.EnableWingSound(false);
    faerie.drawWand = false;
}

void MainMenu::ShowInterface()
{
    // The fade takes the clicks while the front flies back in; it goes
    // when the front is in place. Without it nothing is pushed, so
    // nothing is popped either.
    if (Layer* fade = GUI.getLayer("FaerieBlockFade")) {
        screen.pushLayer(fade);
        fadePushed_ = true;
    } else {
        LogError("Главное меню: нет слоя FaerieBlockFade");
    }
    interfaceSpeed = 1.5f;
}

// ---- update -----------------------------------------------------------------

void MainMenu::Update(float dt)
{
    phase += dt;
    animation.Update(dt);
    if (starting) {
        // The zoom lasts about 1.18 seconds.
        startProgress += 0.85f * dt;
        // The tails of the rays keep their size up to progress 0.3, then grow evenly to double at
        // 0.8; at 0.55 the factor is 1.5.
        rayZoom = std::clamp(1 + 2 * (startProgress - 0.3f), 1.0f, 2.0f);
        if (startProgress >= 1) {
            // Holding progress at 1 keeps the curves at their end values, and the next update
            // passes this test again.
            startProgress = 1;
            rayZoom = 1;
            // Until the script answers with "StopStarting".
            messageManager.putMessage(Message("Start"));
        }
    }
    for (CandleGlow& glow : candleGlows)
        glow.Update(dt);
    // The fairy's fidget timer stands still during the zoom and while another main layer is up, so
    // she does not start a new movement then.
    if (screen.getMainLayerName() == "MainMenu" && !starting)
        UpdateFairy(dt);
    for (MenuMote& mote : motes)
        mote.Update(dt, starting);
    // The panel waits until there is a player and then opens in a third of a second. It never runs
    // backwards.
    if (gameInfo.getNumberOfPlayers() > 0)
        welcomeProgress = std::min(1.0f, welcomeProgress + 3 * dt);
    UpdateElements(dt);
    UpdateInterface(dt);
}

void MainMenu::UpdateFairy(float dt)
{
    faerie.EnableWingSound(false);
    fidgetTimer -= dt;
    if (fidgetTimer >= 0)
        return;
    fidgetTimer = RandomFloat(10, 20);
    faerie.drawWand = false;
    const int r = platform::Random15();
    faerie.QueuePlayJob(r % 2 == 0 ? "001 Siting   add   01  1" : "001 Siting  add2  01", 1);
    // The sitting pose is queued behind the single fidget, so she has something to return to;
    // StartNextJob then leaves the present pose at once.
    faerie.QueuePlayJob(kSitting, -1);
    faerie.StartNextJob();
}

void MainMenu::UpdateElements(float dt)
{
    elementTimer -= dt;
    if (elementTimer >= 0)
        return;
    elementTimer = RandomFloat(10, 20);
    const int index = RandomInt(0, 4);
    elementEffects.AddEffect(kElementEffects[index])->SetPosition(600, 277);
}

void MainMenu::UpdateInterface(float dt)
{
    // At rest the speed is zero, so neither branch is taken. After ShowInterface even a front
    // already at 1 passes it on the next update with a positive dt, which is what takes the fade
    // layer off.
    interfaceShown += interfaceSpeed * dt;
    if (interfaceShown < 0) {
        interfaceShown = 0;
        interfaceSpeed = 0;
    } else if (interfaceShown > 1) {
        interfaceShown = 1;
        interfaceSpeed = 0;
        if (fadePushed_) {
            fadePushed_ = false;
            screen.popLayer();
        }
    }
}

// ---- drawing ----------------------------------------------------------------

MainMenu::Zoom MainMenu::ZoomAt(float t)
{
    Zoom z;
    // Easing applied twice makes a very slow start: at t = 0.5, a is only about 0.10. It reaches
    // 0.5 near t = 0.78.
    z.a = 1 - std::cos(kQuarterTurn * (1 - std::cos(kQuarterTurn * t)));
    // c runs twice as fast as a, so the front and logo, driven by d, finish their part when a is
    // 0.5, while the room, driven by e, goes on to the end.
    z.c = std::min(2 * z.a, 1.0f);
    z.d = std::max(0.0f, 1 - std::cos(kQuarterTurn * z.c));
    z.e = std::max(0.0f, 1 - std::cos(kQuarterTurn * z.a));
    // The shelf starts at 0.6 of its size and is full once e reaches 0.5, before the zoom is over.
    z.f = std::min(1.0f, 0.6f + 0.8f * z.e);
    const float g = 2 * (z.f - 0.5f);
    // Lift follows the shelf's size: f = 0.6 gives g = 0.2 and a lift of 24.8, f = 1 gives 0.
    z.lift = g <= 0 ? 31.0f : g >= 1 ? 0.0f : 31 - 31 * g;
    // A triangle that peaks at a = 0.5, just as the front and logo have finished, and is zero at
    // both ends.
    z.flash = z.a < 0.5f ? 2 * z.a : 2 - 2 * z.a;
    return z;
}

void MainMenu::Draw()
{
    DrawScene(true);
}

void MainMenu::DrawBackground()
{
    DrawScene(false);
}

void MainMenu::DrawScene(bool full)
{
    // When nothing is starting, progress is 0 and the zoom leaves the room at its own size.
    const Zoom zoom = ZoomAt(startProgress);
    DrawBooksStage(zoom);
    DrawBackgroundStage(zoom);
    if (full || interfaceShown != 0)
        DrawForegroundStage(zoom, full);
    if (full && starting)
        DrawFlash(zoom);
    DrawMotes();
}

void MainMenu::DrawBooksStage(const Zoom& zoom)
{
    // The shelf lies beneath the room and is drawn only during the zoom, when the room grows away
    // from over it.
    if (!starting)
        return;
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    // The lift stands outside the scaling, so it is in screen units and is not shrunk by zoom.f.
    renderDevice.Translate(Vec3(0, zoom.lift, 0));
    {
        ScaleAbout scale(400, 300, zoom.f);
        if (Widget* start = levelStart.Pointer())
            start->Draw();
        if (Widget* shelf = books.Pointer())
            shelf->AcceptMessage(Message("Draw"));
    }
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PopMatrix();
}

void MainMenu::DrawBackgroundStage(const Zoom& zoom)
{
    // The room grows to 13 times its size about this point by the end of the zoom.
    ScaleAbout scale(400, 351, 1 + 12 * zoom.e);
    DrawPicture(background, 0, 0);
    animation.Draw();
    if (leftHand) {
        // The hand sways about its wrist.
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(755, 496, 0));
        // The angle is in degrees and swings between 17 and 23, once in about 6.3 seconds.
        renderDevice.Rotate(Vec3(0, 0, 1), 20 + 3 * std::sin(phase));
        renderDevice.Translate(Vec3(-755, -496, 0));
        DrawPicture(leftHand, 723, 172);
        renderDevice.PopMatrix();
    }
    DrawPicture(desk, 470, 1);
    DrawRays();
    elementEffects.Draw();
    if (centreLogo) {
        // Fades with d, so the logo is gone by the middle of the flash.
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(LerpInt(255, 0, zoom.d))));
        DrawPicture(centreLogo, 344, 282);
        renderDevice.ResetColor();
    }
}

void MainMenu::DrawForegroundStage(const Zoom& zoom, bool withCandles)
{
    // Hiding the front means enlarging it until it leaves the screen: fully hidden it is at 5
    // times its size, half shown at 3. The start zoom adds to the same factor.
    ScaleAbout scale(400, 351, 1 + 12 * zoom.d + 4 * (1 - interfaceShown));
    DrawInterface();
    DrawPicture(front, 0, 0);
    if (gameInfo.moreGamesEnabled)
        DrawPicture(moreGamesSubstrate, 0, 0);
    if (withCandles)
        candles.Draw();
    for (const CandleGlow& glow : candleGlows)
        glow.Draw();
    DrawPlayerPanel();
}

void MainMenu::DrawFlash(const Zoom& zoom)
{
    // The shelf is told this on each drawing until c reaches 1, which is when the flash is at its
    // strongest.
    if (zoom.c < 1) {
        if (Widget* shelf = books.Pointer())
            shelf->AcceptMessage(Message("SetWhiteScreen"));
    }
    // Texturing is off so that the rectangle is plain white, and must come back on for the motes
    // drawn next. Alpha peaks at 192, so the scene still shows through.
    renderDevice.EnableTexture(false);
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(LerpInt(0, 192, zoom.flash))));
    renderDevice.DrawRect(0, 0, kScreenWidth, kScreenHeight);
    renderDevice.ResetColor();
    renderDevice.EnableTexture(true);
}

void MainMenu::DrawInterface()
{
    // Called inside the front's scaling, so the buttons fly with the frame; drawn before it, they
    // lie under its picture.
    for (const ScriptRef<Widget>& widget : interfaceWidgets)
        DrawWidgetOnce(widget.Pointer());
}

void MainMenu::DrawPlayerPanel()
{
    // Drawn before the player test, so the fairy sits there even when no player exists yet.
    faerie.Draw();
    if (gameInfo.getNumberOfPlayers() == 0)
        return;
    // Cut at zero because a negative scale would mirror the panel. Values above 1 may enlarge it,
    // but the alpha below limits them to 1.
    const float s = std::max(0.0f, welcomeCurve.getGlobalFrame(welcomeProgress));
    ScaleAbout scale(365, 89, s);
    const int fairyAlpha = int(std::clamp(faerie.alpha, 0.0f, 1.0f) * 255);
    // The panel's opacity is the fairy's times its own growth, so it fades out with her: with s =
    // 0.5 and a full fairy it is about half.
    const uint8_t alpha = uint8_t(LerpInt(0, fairyAlpha, std::min(s, 1.0f)));

    if (Widget* talk = faerieTalk.Pointer()) {
        talk->colour = Color(255, 255, 255, alpha);
        DrawWidgetOnce(talk);
    }

    PlayerInfo* player = gameInfo.ActivePlayer();
    // Without an active player the plain welcome is used.
    const bool welcomeBack = player && player->variables.getBool("WelcomeBack");
    renderDevice.BindFont("AntiquaBold14");
    renderDevice.SetColor(Color(255, 255, 255, alpha));
    renderDevice.DrawText(498, 59, welcomeBack ? welcomeBackText + welcomeBackPunktSymbol
                                               : welcomeText + welcomePunktSymbol,
                          1.0f, 2);
    renderDevice.BindFont("Windsor_20");
    renderDevice.SetColor(Color(255, 255, 192, alpha));
    renderDevice.DrawText(498, 39, gameInfo.getName(), 1.0f, 2);
    renderDevice.ResetColor();

    for (const ScriptRef<Widget>* button : {&profileButton, &partnerButton, &moreGamesButton}) {
        if (Widget* widget = button->Pointer()) {
            widget->colour = Color(255, 255, 255, alpha);
            DrawWidgetOnce(widget);
        }
    }
    renderDevice.ResetColor();
}
