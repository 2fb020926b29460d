/*
 * Runs the closing scene as a set of independent loops: clouds wrap, the epilogue scrolls round,
 * flames wander and the fairy changes her seated move on a timer. The constructor loads the
 * pictures and starts the effects, Update advances the loops, and Draw paints them strictly from
 * back to front. The "Reset" message rewinds the epilogue and the fairy but leaves clouds and
 * flames where they are. The fairy's move reports back to this widget by message, which turns her
 * wing sound off.
 */
#include "screens/FinalScreen.h"

#include <cmath>

#include "engine/GUIManager.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "fairy/Faerie.h"
#include "fairy/FaerieJob.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "platform/Random.h"
#include "screens/ScreenDrawing.h"

using screens::DrawPicture;
using screens::PushedTransform;

// With sums of -2..2 the flames stay at x 517..797, inside the black panel at 515..800, while y
// runs -50..650.
const FlameDrift FinalScreen::kFlameDrift = {0.5f, 657, 70, 300, 175, 0.2f, 0.4f};

namespace {

float R()
{
    return float(platform::Random15());
}

const char* const kSeatedMoves[2] = {"001 Siting   add   01  1", "001 Siting  add2  01"};
const char* const kSeated = "001 Siting  02";

}  // namespace

FinalScreen::FinalScreen(const std::string& name_, const TiXmlElement*) : Widget(name_)
{
    flames.reserve(kFlameCount);
    for (int i = 0; i < kFlameCount; ++i)
        flames.emplace_back(flameEffects, kFlameDrift);
    sky = resourceManager.GetTexture("#FinalScreenSky", true);
    cloud1 = resourceManager.GetTexture("#FinalScreenCloud1", true);
    cloud2 = resourceManager.GetTexture("#FinalScreenCloud2", true);
    town = resourceManager.GetTexture("#FinalScreenTown", true);
    frame = resourceManager.GetTexture("#FinalScreenRamka", true);
    for (int i = 0; i < kCloudCount; ++i) {
        FinalScreenCloud cloud;
        // For draws of 0..32767 the speed is 5..30 pixels per second, y is 200..350 and x is
        // 0..450. The first three clouds take one texture, the other three the second.
        cloud.speed = 5 + R() * 0.000762932235f;
        cloud.y = 200 + R() * 0.00457774568f;
        cloud.x = R() * 0.0137332985f;
        cloud.texture = i < kCloudCount / 2 ? cloud1 : cloud2;
        clouds.push_back(cloud);
    }
    if (ParticleEffect* sun = sunEffects.AddEffect("CreditsSun")) {
        sun->SetPosition(395, 521);
        sun->Start();
    }
    epilogue = GetGlobalFormattedText("Epilogue");
    if (!epilogue)
        LogError("Финальный экран " + name + ": нет текста Epilogue; эпилог не показан");
    if (ParticleEffect* smoke = AddEffect("CreditsDym")) {
        smoke->SetPosition(154, 272);
        smoke->Start();
    }
}

FinalScreen::~FinalScreen() = default;

bool FinalScreen::MouseDown(const Point&)
{
    messageManager.putMessage(Message("Continue"));
    return false;
}

void FinalScreen::AcceptMessage(const Message& message)
{
    if (message.is("Reset")) {
        epilogueScroll = 0;
        // Zero makes the next Update with a positive dt go below zero and queue the first seated
        // move at once.
        seatTimer = 0;
        faerie.ClearJobs();
        faerie.position = {40, 111};
        faerie.Show(false, false);
        faerie.EnableWingSound(true);
        faerie.drawWand = false;
    } else if (message.is("ResetMoveWing")) {
        faerie.EnableWingSound(false);
    } else if (message.is("KeyPress")) {
        messageManager.putMessage(Message("Continue"));
    }
}

void FinalScreen::Update(float dt)
{
    clock += dt;
    for (FinalScreenCloud& cloud : clouds) {
        cloud.x += dt * cloud.speed;
        // A cloud past the limit restarts a full picture width left of the screen, so it slides in
        // instead of popping up.
        if (cloud.x > kCloudWrapX)
            cloud.x = -float(cloud.texture ? cloud.texture->pictureWidth : 0);
    }
    epilogueScroll += dt / kEpilogueSeconds;
    if (epilogueScroll >= 1)
        epilogueScroll = 0;
    for (CreditsFlamePath& flame : flames)
        flame.Update(dt);
    seatTimer -= dt;
    if (seatTimer < 0)
        NextSeatedMove();
}

// One of her two seated moves, then the seated pose for ever; every 10 to
// 20 seconds.
void FinalScreen::NextSeatedMove()
{
    seatTimer = 10 + R() * 0.00030515456f;
    // The seated pose queued last time has no end, so the queue is emptied first; otherwise the
    // new move would wait behind it.
    faerie.ClearJobs();
    faerie.drawWand = false;
    const int r = platform::Random15();
    FaerieJob move;
    move.type = FaerieJob::kPlay;
    move.SetPlay(kSeatedMoves[r & 1], 1);
    move.SetMessage(Message("ResetMoveWing"), 0, this);
    faerie.jobs.push_back(move);
    faerie.QueuePlayJob(kSeated, -1);
}

float FinalScreen::EpilogueY() const
{
    if (!epilogue || epilogueScroll <= 0)
        return 0;
    // The text travels its own height plus the screen's. With a text 900 high and a screen of 600,
    // a scroll of 0.5 gives 750.
    const float travel = float(epilogue->getHeight() + kScreenHeight);
    return epilogueScroll < 1 ? epilogueScroll * travel : travel;
}

void FinalScreen::Draw()
{
    DrawPicture(sky, 0, 0);
    sunEffects.Draw();
    for (const FinalScreenCloud& cloud : clouds) {
        PushedTransform drifting;
        renderDevice.Translate(Vec3(cloud.x, cloud.y, 0));
        renderDevice.SetColor(Color(255, 255, 255, 0x60));
        // Four faint copies sway up to 2 pixels on different phases, which softens the cloud's
        // edges. With ordinary alpha blending, four layers of 0x60 cover about 85 percent.
        for (int k = 0; k < 4; ++k) {
            const float fk = float(k);
            DrawPicture(cloud.texture, 2 * std::sin(3 * fk + clock), 2 * std::sin(0.3f * (fk + 1) * clock - 4 * fk));
        }
        renderDevice.ResetColor();
    }
    // The black panel the epilogue rises in.
    renderDevice.EnableTexture(false);
    // Texturing is off so the rectangle fills with plain black; it has to come back on before the
    // text and pictures below.
    renderDevice.SetColor(Color(0, 0, 0, 255));
    renderDevice.DrawRect(515, 0, 285, kScreenHeight);
    renderDevice.ResetColor();
    renderDevice.EnableTexture(true);
    if (epilogue) {
        PushedTransform rising;
        renderDevice.Translate(Vec3(657, EpilogueY(), 0));
        renderDevice.DrawFormattedText(Point(0, 0), *epilogue);
    }
    flameEffects.Draw();
    // Town, fairy and frame come after the panel, so they cover the epilogue and the flames where
    // they overlap.
    DrawPicture(town, 0, 0);
    faerie.Draw();
    DrawPicture(frame, 0, 0);
}
