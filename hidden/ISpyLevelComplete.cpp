/*
 * Runs the sequence as a small state machine. Messages start it, launch the flight and close it,
 * while Update moves it on by time and Draw shows the current pose. ShowKey has to come first: it
 * loads the pictures, fills the motion curves and sets the starting pose. The corner, centre,
 * angle and scale are shared by Update, Draw and MouseDown, so the hit test must undo the
 * transform that Draw applies.
 */
#include "hidden/ISpyLevelComplete.h"

#include <cmath>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "hidden/ISpyFaerieJobs.h"
#include "hidden/ISpyLevel.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

struct KeyRow {
    const char* key;
    const char* aura;
    Point centre;
    float angle;
};

// The row number is the level index, so the order here and the 0 to 3 check in ShowKey must change
// together.
const KeyRow kKeys[4] = {
    {"textures\\ISpyLevels\\EarthLevel\\earth_key.png", "textures\\ISpyLevels\\EarthLevel\\earth_key_aura.png",
     {425, 355}, 90.19503f},
    {"textures\\ISpyLevels\\FireLevel\\fire_key.png", "textures\\ISpyLevels\\FireLevel\\fire_key_aura.png",
     {439, 340}, 99.19503f},
    {"textures\\ISpyLevels\\AirLevel\\air_key.png", "textures\\ISpyLevels\\AirLevel\\air_key_aura.png",
     {450, 320}, 99.19503f},
    {"textures\\ISpyLevels\\WaterLevel\\water_key.png", "textures\\ISpyLevels\\WaterLevel\\water_key_aura.png",
     {505, 315}, 85.19503f},
};

// Used both for the waiting key and as the first key of the scale curves, so the flight begins
// without a jump in size.
constexpr float kStartScaleX = 0.169898f;
constexpr float kStartScaleY = 0.255765f;

// Read with its hit mask and uploaded at once, while its picture is still
// in the scratch image.
std::unique_ptr<Texture> LoadKeyPicture(const std::string& path, bool opaqueList)
{
    auto texture = std::make_unique<Texture>();
    texture->biteMask = true;
    texture->alphaLimit = 10;
    texture->LoadImage(path);
    if (opaqueList)
        texture->BuildOpaquePixelList();
    texture->linearFilter = true;
    texture->Upload(true);
    return texture;
}

}  // namespace

ISpyLevelComplete::ISpyLevelComplete(const std::string& name_, const TiXmlElement* element)
    : Widget(name_, ReadRect(element ? element->FirstChildElement("rectangle") : nullptr))
{
}

// Defined here because unique_ptr must see the whole Texture class to delete it, and the header
// only declares the name.
ISpyLevelComplete::~ISpyLevelComplete() = default;

int ISpyLevelComplete::HalfWidth() const
{
    // A whole-number half, the same division ShowKey uses, so corner and centre convert without
    // drift: a width of 75 gives 37.
    return keyTexture ? keyTexture->pictureWidth / 2 : 0;
}

int ISpyLevelComplete::HalfHeight() const
{
    return keyTexture ? keyTexture->pictureHeight / 2 : 0;
}

void ISpyLevelComplete::SetVeil(int alpha)
{
    // Does nothing when ShowKey found no veil widget. Alpha is cut to a byte; callers keep it
    // between 0 and 128.
    if (blackScreen)
        blackScreen->colour = Color(0, 0, 0, uint8_t(alpha));
}

void ISpyLevelComplete::AcceptMessage(const Message& message)
{
    if (message.is("StartISpyLevelComplete")) {
        gameLog.Write("Уровень I Spy-" + IntToString(gameInfo.getCompletedISpyLevels()) +
                      " , время прохождения = " + IntToString(int(ISpyLevel::elapsedTime)) +
                      " секунд; подсказкой воспользовались " + IntToString(ISpyLevel::hintCount) + " раз.");
        helpTimer = 0.0f;
        ShowKey(message.getIntegerParam());
    } else if (message.is("CloseISpyLevelComplete")) {
        glowEffect.Finish();
        faerie.Hide(false, false);
        // Set before the call, which tests it. If another layer is on top now, Update tries again
        // each frame.
        finishPending = true;
        PostFinish();
    } else if (message.is("KeyClicked")) {
        // MouseDown sends this when a press lands on the waiting key. Time restarts so that the
        // curves are read from their beginning.
        appear = 1.0f;
        appearEffect.Forget();
        state = kFlying;
        time = 0.0f;
        moveEffect.Attach(this, "ISpyKeyMove", float(keyCentreX), float(keyCentreY));
        faerie.Hide(false, false);
    }
}

void ISpyLevelComplete::ShowKey(int n)
{
    // Only the four levels have keys.
    if (n < 0 || n > 3) {
        // Refused before anything is reset, so an earlier key keeps its state.
        LogError("Ключа уровня I Spy " + IntToString(n) + " нет");
        return;
    }
    keyTexture.reset();
    auraTexture.reset();
    levelIndex = n;
    finishPending = false;
    // addKey adds to what a path holds, so the keys of an earlier run have to go first.
    for (SplinePath<float>* path : {&xPath, &yPath, &anglePath, &scaleXPath, &scaleYPath})
        path->Clear();

    const KeyRow& row = kKeys[n];
    keyTexture = LoadKeyPicture(row.key, true);
    auraTexture = LoadKeyPicture(row.aura, false);
    const int w = keyTexture->pictureWidth, h = keyTexture->pictureHeight;

    keyCentreX = row.centre.x;
    keyCentreY = row.centre.y;
    angle = row.angle;
    scaleX = kStartScaleX;
    scaleY = kStartScaleY;
    keyLeft = keyCentreX - w / 2;
    keyBottom = keyCentreY - h / 2;
    appear = 0.0f;

    // Random middle points vary each flight. The x path has three keys and the y path four, yet
    // both are read over the same 0 to 1. The last keys are corners, placed so that the picture's
    // centre comes to (400, 300).
    const float swingX = RandomFloat(500.0f, 600.0f);
    const float swingY = RandomFloat(200.0f, 300.0f);
    const float dipY = RandomFloat(0.0f, 100.0f);
    for (float key : {float(keyLeft), swingX, float(400 - w / 2)})
        xPath.addKey(key);
    for (float key : {float(keyBottom), swingY, dipY, float(300 - h / 2)})
        yPath.addKey(key);
    anglePath.addKey(row.angle);
    anglePath.addKey(0.0f);
    for (float key : {kStartScaleX, 1.3f, 1.0f})
        scaleXPath.addKey(key);
    for (float key : {kStartScaleY, 1.3f, 1.0f})
        scaleYPath.addKey(key);
    for (SplinePath<float>* path : {&xPath, &yPath, &anglePath, &scaleXPath, &scaleYPath})
        path->CalculateGradient(false);

    state = kAppearing;
    appearEffect.Attach(this, "KeyAppear", float(keyCentreX), float(keyCentreY));
    Layer* layer = GUI.getLayer("ISpyLevelComplete");
    blackScreen = layer ? layer->getWidget("BlackScreen") : nullptr;
    SetVeil(0);
    time = 0.0f;
    faerie.Hide(true, true);
    soundSystem.PlaySample("ISpyKeyAppear");
}

void ISpyLevelComplete::PostFinish()
{
    // The closing hint's window is still on top while it fades, and its
    // layer's script would take the message and drop it: it waits until
    // this layer is on top again.
    if (!finishPending || screen.getMainLayerName() != layerName)
        return;
    finishPending = false;
    messageManager.putMessage(Message("FinishISpyLevelComplete"));
}

void ISpyLevelComplete::Update(float dt)
{
    PostFinish();
    switch (state) {
    case kAppearing:
        time += dt;
        if (time > 2.0f) {
            appear = 1.0f;
            time = 0.0f;
            state = kWaiting;
        } else {
            appear = time * 0.5f;
        }
        break;
    case kWaiting:
        // Runs at twice real time, so 20 means ten seconds. Draw also uses it as the phase of the
        // pulse, which peaks about every 1.6 seconds.
        helpTimer += 2.0f * dt;
        // The first key is shown how to take, after ten seconds.
        if (helpTimer > 20.0f && levelIndex == 0 && faerie.showState == Faerie::kHidden) {
            faerie.position = FaeriePlace{530.0f, 420.0f};
            faerie.ClearJobs();
            FaerieJob job;
            job.type = FaerieJob::kPlay;
            job.SetPlay("KeyFoundHelp", -1);
            ISpySetHint(job, "ISpyKeyFoundHelp1", false, 0.2f, nullptr, Message());
            faerie.jobs.push_back(job);
            faerie.StartNextJob();
            faerie.Show(false, false);
        }
        break;
    case kFlying: {
        time += dt;
        if (time <= 2.0f) {
            // Half the seconds gives the place on the curves: after one second u is 0.5 and the
            // veil's alpha 64.
            const float u = time * 0.5f;
            SetVeil(int(u * 128.0f));
            keyLeft = int(xPath.getGlobalFrame(u));
            keyBottom = int(yPath.getGlobalFrame(u));
            keyCentreX = keyLeft + HalfWidth();
            keyCentreY = keyBottom + HalfHeight();
            angle = anglePath.getGlobalFrame(u);
            scaleX = scaleXPath.getGlobalFrame(u);
            scaleY = scaleYPath.getGlobalFrame(u);
            // The trail runs over the key's outline.
            if (keyTexture && !keyTexture->opaquePixels.empty()) {
                const size_t n = keyTexture->opaquePixels.size();
                const OpaquePixel& pixel = keyTexture->opaquePixels[size_t(platform::Random15()) % n];
                // The pixel's offset from the centre is scaled, then turned, the reverse of the
                // steps in MouseDown, so the trail stays on the visible key. An offset of 50 at
                // scale 1.3 becomes 65 before the turn.
                float dx = float(keyLeft + pixel.x - keyCentreX) * scaleX;
                float dy = float(keyBottom + pixel.y - keyCentreY) * scaleY;
                TurnDegrees(dx, dy, angle);
                moveEffect.MoveTo(float(keyCentreX + RoundHalfAway(dx)), float(keyCentreY + RoundHalfAway(dy)));
            }
            glow = 0.0f;
            break;
        }
        keyLeft = int(xPath.getGlobalFrame(1.0f));
        keyBottom = int(yPath.getGlobalFrame(1.0f));
        angle = anglePath.getGlobalFrame(1.0f);
        scaleX = scaleXPath.getGlobalFrame(1.0f);
        scaleY = scaleYPath.getGlobalFrame(1.0f);
        SetVeil(128);
        state = kArrived;
        time = 0.0f;
        moveEffect.Finish();
        // The effects are numbered from 1 and the hints from 0: level 0 uses ISpyKeyGlow1 and
        // ISpyKeyFound0.
        glowEffect.Attach(this, "ISpyKeyGlow" + IntToString(levelIndex + 1), float(keyCentreX),
                          float(keyCentreY + 67));
        faerie.position = FaeriePlace{450.0f, 90.0f};
        faerie.drawWand = true;
        faerie.EnableWingSound(true);
        faerie.ClearJobs();
        faerie.QueueJobPreset("ISpyKeyFound");
        ISpySetHint(ISpyLastJob(), "ISpyKeyFound" + IntToString(levelIndex), true, 0.2f, this,
                    Message("CloseISpyLevelComplete"));
        faerie.StartNextJob();
        faerie.Show(false, false);
        break;
    }
    case kArrived:
        glow = std::min(1.0f, glow + dt);
        break;
    default:
        break;
    }
}

bool ISpyLevelComplete::MouseDown(const Point& p)
{
    if (state != kWaiting || !keyTexture)
        return true;
    // Tries 121 points up to 5 pixels either way from the press, because the waiting key is drawn
    // small.
    for (int dx = -5; dx <= 5; ++dx)
        for (int dy = -5; dy <= 5; ++dy) {
            float ox = float(p.x + dx - keyCentreX), oy = float(p.y + dy - keyCentreY);
            // From screen to picture: turn back first, then divide by the scale. With scaleX at
            // 0.169898 an offset of 10 becomes about 59 picture pixels. ShowKey makes both scales
            // non-zero before a press can get here.
            TurnDegrees(ox, oy, -angle);
            const int x = RoundHalfAway(ox / scaleX + float(keyCentreX));
            const int y = RoundHalfAway(oy / scaleY + float(keyCentreY));
            if (keyTexture->IsOpaqueAt(x - keyLeft, y - keyBottom)) {
                soundSystem.PlaySample("ISpyKeyFly");
                // Handled at once: the state is already kFlying on return, and leaving both loops
                // keeps one press to one flight.
                AcceptMessage(Message("KeyClicked"));
                return true;
            }
        }
    return true;
}

void ISpyLevelComplete::Draw()
{
    if (keyTexture) {
        // Drawn under the key and outside its transform, which fits because the curves end at
        // angle 0 and scale 1.
        if (state == kArrived && auraTexture) {
            renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(glow * 255.0f))));
            auraTexture->Bind();
            auraTexture->Draw(Point(keyLeft, keyBottom));
        }
        keyTexture->Bind();
        PushScaledAndTurned(float(keyCentreX), float(keyCentreY), angle, scaleX, scaleY);
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(appear * 255.0f))));
        keyTexture->Draw(Point(keyLeft, keyBottom));
        if (state == kWaiting) {
            // A pulse that asks for the click.
            renderDevice.SetBlendMode(2);
            renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(std::fabs(std::sin(helpTimer)) * 100.0f))));
            keyTexture->Draw(Point(keyLeft, keyBottom));
            renderDevice.SetBlendMode(0);
        }
        // Undone before the fairy is drawn, so she is neither tinted nor turned with the key.
        renderDevice.ResetColor();
        renderDevice.PopMatrix();
    }
    faerie.Draw();
}
