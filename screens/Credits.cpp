/*
 * Plays the credits as a loop of timed labels, each an optional text, an optional image or both. A
 * fixed pool of lights wanders along closed curves; LayoutLabel hands the characters of a text to
 * lights in turn, and UpdateLight flies them to their places and back before the label ends.
 * labelTimer counts down and drives the letters and the image fade, while alpha fades the
 * lettering and the image in and out. A mouse press starts the fade out, whose end sends "Exit"; a
 * "Reset" message starts the show again.
 */
#include "screens/Credits.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "engine/MessageManager.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"
#include "platform/Random.h"
#include "screens/ScreenDrawing.h"

using screens::PushedTransform;

const FlameDrift Credits::kFlameDrift = {0.25f, 400, 195, 300, 145, 0.25f, 1.3448275f};

namespace {

constexpr float kPi = 3.14159265f;

float R()
{
    return float(platform::Random15());
}

// Between (128, 128, 128, 255) and (255, 255, 255, 255), byte by byte.
Color RandomLightColour()
{
    // With r at its top of 32767 a colour byte gets 128 + int(126.999) = 254. For alpha the span
    // is -0.001, which truncates to 0, so it stays 255.
    const uint8_t low[4] = {128, 128, 128, 255};
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        const float r = R();
        bytes[i] = uint8_t(low[i] + int(r / 32767 * (float(255 - low[i]) - 0.001f)));
    }
    return Color(bytes[0], bytes[1], bytes[2], bytes[3]);
}

float Fraction(float x)
{
    return x - std::floor(x);
}

// Clears first because a light's letter curves are used again for later labels, and computes the
// gradients once all keys are in.
void SetKeys(SplinePath<float>& path, std::initializer_list<float> keys)
{
    path.Clear();
    for (float key : keys)
        path.addKey(key);
    path.CalculateGradient(false);
}

}  // namespace

// The order matters: the labels give the first time, and the lights must exist before LayoutLabel,
// which indexes them and starts the letter curves at their positions.
Credits::Credits(const std::string& name_, const TiXmlElement* element) : Widget(name_)
{
    ReadLabels(element);
    lightTexture = resourceManager.GetTexture("#CreditsLight", true);
    if (!labels.empty())
        labelTimer = labels[0].time;
    BuildLights();
    LayoutLabel();
    flames.reserve(kFlameCount);
    for (int i = 0; i < kFlameCount; ++i)
        flames.emplace_back(flameEffects, kFlameDrift);
}

Credits::~Credits() = default;

// The first `Label` child and every element after it is one label.
void Credits::ReadLabels(const TiXmlElement* element)
{
    const TiXmlElement* e = element ? element->FirstChildElement("Label") : nullptr;
    for (; e; e = e->NextSiblingElement()) {
        CreditsLabel label;
        // Without a time the whole label is dropped. One whose text is not found is kept, with a
        // null text that LayoutLabel checks for.
        if (!ReadFloatAttribute(e, "time", label.time)) {
            LogError("Титры " + name + ": метка без time пропущена");
            continue;
        }
        std::string id;
        if (XmlReadString(e, "text", id)) {
            label.text = GetGlobalFormattedText(id);
            if (!label.text)
                LogError("Титры " + name + ": нет текста " + id);
        }
        std::string image;
        if (XmlReadString(e, "image", image)) {
            label.image = resourceManager.GetTexture(image, true);
            // Textures named with a leading '#' are not entered in ownedImages_. The position is
            // read only along with an image, as text is centred by LayoutLabel.
            if (label.image && image[0] != '#')
                ownedImages_.emplace_back(label.image);
            XmlReadInt(e, "x", label.x);
            XmlReadInt(e, "y", label.y);
        }
        labels.push_back(label);
    }
    if (labels.empty())
        LogError("Титры " + name + ": нет ни одной метки; титры пусты");
}

// Replaces all lights, so letters still in flight are dropped as well.
void Credits::BuildLights()
{
    lights.assign(kLightCount, CreditsLightParticle());
    for (CreditsLightParticle& light : lights) {
        // The small multipliers scale R() from 0..32767: the path speed comes to 0.001 to 0.009
        // loops a second, so one loop takes about two to seventeen minutes.
        light.pathPosition = R() * 1.52287e-5f;
        light.pathSpeed = 0.001f + R() * 2.4414805e-7f;
        light.blinkPhase = R() * 0.00021359905f;
        light.blinkSpeed = 1 + R() * 3.048799e-5f;
        light.sizeFactor = 0.1f + R() * 9.125035e-6f;
        const float sx = R() * 0.024414778f;
        const float sy = R() * 0.018311076f;
        const float sz = R() * 6.0731836e-6f - 0.1f;
        // Closed loops: ten wandering keys between the start and the start again.
        light.xCurve.addKey(sx);
        // Each key lies within about 50 units of the start, which itself falls anywhere in 800 by
        // 600.
        for (int i = 0; i < 10; ++i)
            light.xCurve.addKey(sx + R() * 0.0030518204f - 50);
        light.xCurve.addKey(sx);
        light.yCurve.addKey(sy);
        for (int i = 0; i < 10; ++i)
            light.yCurve.addKey(sy + R() * 0.0030518204f - 50);
        light.yCurve.addKey(sy);
        light.zCurve.addKey(sz);
        // Unlike x and y these keys do not follow the start: each is drawn afresh from -0.1 to
        // 0.1.
        for (int i = 0; i < 10; ++i)
            light.zCurve.addKey(R() * 6.0731836e-6f - 0.1f);
        light.zCurve.addKey(sz);
        light.xCurve.CalculateGradient(false);
        light.yCurve.CalculateGradient(false);
        light.zCurve.CalculateGradient(false);
        light.x = sx;
        light.y = sy;
        light.colour = RandomLightColour();
        light.hasLetter = false;
    }
}

// Hands every character of the current label's text to the next light.
void Credits::LayoutLabel()
{
    // With no text no light is taken; letters of the previous label still finish their way back.
    if (labels.empty() || !labels[size_t(labelIndex)].text)
        return;
    const CreditsLabel& label = labels[size_t(labelIndex)];
    const FormattedText& text = *label.text;
    // Centres the block on 300. Two lines of 30 with a total height of 60 start from 330 and are
    // placed at 300 and 270, as y drops before each line is used.
    float y = float(300 + text.getHeight() / 2);
    int character = 0;
    float delay = 0, speed = 0;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const FormattedTextLine& line = text.lines[i];
        const std::string lineText = text.BuildLineText(int(i));
        const float height = float(line.height) * line.scale;
        y -= height;
        float x = float(400 - renderDevice.GetTextWidth(lineText, line.fontName) / 2);
        for (char c : lineText) {
            CreditsLightParticle& light = lights[size_t(nextLight)];
            // The pool is used as a ring. A text with more than kLightCount characters, blanks
            // included, would take back lights that already carry its first letters.
            nextLight = (nextLight + 1) % kLightCount;
            light.hasLetter = true;
            // Speed 0 marks a letter not yet sent out; UpdateLight looks for exactly that. The
            // progress starts between -0.5 and 0, so letters launched together leave at different
            // moments.
            light.flightSpeed = 0;
            light.flightProgress = R() * 1.52287e-5f - 0.5f;
            light.letter = std::string(1, c);
            light.letterFont = line.fontName;
            const float via_x = R() * 0.0244147778f;
            // Three keys: where the light is now, a random point on the screen, and the letter's
            // place. The way back runs over the same curve.
            SetKeys(light.letterXCurve, {light.x, via_x, x});
            const float via_y = R() * 0.0183110759f;
            SetKeys(light.letterYCurve, {light.y, via_y, y});
            light.letterX = light.x;
            light.letterY = light.y;
            const int width = renderDevice.GetTextWidth(light.letter, line.fontName);
            light.halfWidth = float(width) / 2;
            light.halfHeight = height / 2;
            // The letters flash in groups of four, a quarter second apart.
            if (character % 4 == 0) {
                // A negative progress is a wait. For a label of 10 seconds it falls between -5 and
                // about 0, and the group shares it together with one speed.
                delay = -label.time / 2 + R() * (label.time / 2 - 0.001f) / 32767;
                speed = 0.5f + R() * 1.52287e-5f;
            }
            light.flashProgress = delay;
            light.flashSpeed = speed;
            // Counted in progress, not seconds: at speed 1 the next letter follows after 0.25 s,
            // at 0.5 after 0.5 s.
            delay -= 0.25f;
            ++character;
            x += float(width);
        }
    }
}

// Only turns the fade around; Update sends "Exit" once alpha has run down.
bool Credits::MouseDown(const Point&)
{
    fadingIn = false;
    return false;
}

// Rebuilds the lights before the layout, for the same reason as the constructor.
void Credits::AcceptMessage(const Message& message)
{
    if (!message.is("Reset"))
        return;
    labelIndex = 0;
    labelTimer = labels.empty() ? 0 : labels[0].time;
    BuildLights();
    LayoutLabel();
    alpha = 0;
    fadingIn = true;
}

void Credits::Update(float dt)
{
    for (CreditsFlamePath& flame : flames)
        flame.Update(dt);

    alpha += fadingIn ? dt : -dt;
    // Alpha changes by 1 a second and is kept within 0 to 1, which the byte conversions in drawing
    // rely on.
    if (alpha > 1) {
        alpha = 1;
    } else if (alpha < 0) {
        alpha = 0;
        messageManager.putMessage(Message("Exit"));
    }

    float labelTime = 0;
    if (!labels.empty()) {
        labelTimer -= dt;
        // The next label starts with its full time, whatever the timer ran over. A single label
        // follows itself and is laid out anew.
        if (labelTimer <= 0) {
            labelIndex = (labelIndex + 1) % int(labels.size());
            labelTimer = labels[size_t(labelIndex)].time;
            LayoutLabel();
        }
        // Read after a possible switch, so the lights compare labelTimer with the time of the
        // label it now counts for.
        labelTime = labels[size_t(labelIndex)].time;
    }
    for (CreditsLightParticle& light : lights)
        UpdateLight(light, dt, labelTime);
}

// Moves a light through its states: waiting with a letter (speed 0), flying out (positive), flying
// back (negative), and wandering without a letter.
void Credits::UpdateLight(CreditsLightParticle& light, float dt, float labelTime)
{
    if (light.hasLetter) {
        // Out one second after the label begins, back in its last second.
        if (labelTimer < labelTime - 1 && light.flightSpeed == 0)
            light.flightSpeed = 0.75f + R() * 1.0650961e-5f;
        // The sign change keeps this from firing twice. Progress restarts at 0.75 to 1.1 to
        // scatter the departures. A label needs more than 2 seconds for a proper flight: with 1.5
        // the launch comes at 0.5 left, and this recall follows in the same update.
        if (labelTimer < 1 && light.flightSpeed > 0) {
            light.flightSpeed = -light.flightSpeed;
            light.flightProgress = 0.75f + R() * 1.0650961e-5f;
        }
        light.flightProgress += dt * light.flightSpeed;
        if (light.flightSpeed > 0 && light.flightProgress > 1)
            light.flightProgress = 1;
        // Back at its light, the letter is given up and the light wanders on in this same update.
        if (light.flightSpeed < 0 && light.flightProgress < 0)
            light.hasLetter = false;
        // Progress lies below 0 while waiting and can be above 1 at the recall, so the curves get
        // the clamped value.
        const float p = std::clamp(light.flightProgress, 0.0f, 1.0f);
        // Cosine easing applied twice, for a soft start and landing: p = 0.25 gives about 0.05, p
        // = 0.5 gives 0.5.
        const float g = 0.5f - 0.5f * std::cos(kPi * (0.5f - 0.5f * std::cos(kPi * p)));
        light.letterX = light.letterXCurve.getGlobalFrame(g);
        light.letterY = light.letterYCurve.getGlobalFrame(g);
        if (labelTimer < labelTime - 1)
            light.flashProgress = std::min(1.0f, light.flashProgress + dt * light.flashSpeed);
        // A light with a letter stands still, so the letter's curve leads back to the very point
        // where the wandering resumes.
        if (light.hasLetter)
            return;
    }
    light.pathPosition += dt * light.pathSpeed;
    if (light.pathPosition > 1)
        light.pathPosition -= std::floor(light.pathPosition);
    // Eases the run along the closed curve, slowest where the end meets the start.
    const float e = 0.5f - 0.5f * std::cos(kPi * light.pathPosition);
    light.x = light.xCurve.getGlobalFrame(e);
    light.y = light.yCurve.getGlobalFrame(e);
    light.blinkPhase += dt * light.blinkSpeed;
    if (light.blinkPhase > 6.28318f) {
        // Keeps the fraction, not the remainder of a full turn: 6.29 becomes 0.29.
        light.blinkPhase = Fraction(light.blinkPhase);
        light.colour = RandomLightColour();
        light.sizeFactor = 0.1f + R() * 4.547258e-6f;
    }
    const float k = std::max(0.0f, std::sin(light.blinkPhase));
    // This alpha stays fixed while the light carries a letter, and DrawLetter takes the glow's
    // starting strength from it.
    light.colour.a = uint8_t(int(k * alpha * 255));
    // The z curve runs a hundred times per loop: position 0.123 reads it at 0.3.
    light.size = light.sizeFactor * std::max(0.0f, light.zCurve.getGlobalFrame(Fraction(100 * light.pathPosition)) + k);
}

// Paints from back to front: black, flames, image, letters.
void Credits::Draw()
{
    renderDevice.EnableTexture(false);
    renderDevice.SetColor(Color(0, 0, 0, 255));
    renderDevice.DrawRect(0, 0, kScreenWidth, kScreenHeight);
    renderDevice.ResetColor();
    renderDevice.EnableTexture(true);

    flameEffects.Draw();

    if (!labels.empty()) {
        const CreditsLabel& label = labels[size_t(labelIndex)];
        if (Texture* image = label.image) {
            float a = alpha;
            // The image fades over the label's first and last second. With a time of 5, 4.6 left
            // gives 0.4 of alpha and 0.3 left gives 0.3.
            if (labelTimer <= 1)
                a = labelTimer * alpha;
            else if (labelTimer >= label.time - 1)
                a = alpha * (label.time - labelTimer);
            renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(std::clamp(a, 0.0f, 1.0f) * 255))));
            screens::DrawPicture(image, float(label.x - image->pictureWidth / 2),
                                 float(label.y - image->pictureHeight / 2));
            renderDevice.ResetColor();
        }
    }

    // Lights without a letter are not drawn: they only wait to carry one.
    for (const CreditsLightParticle& light : lights)
        if (light.hasLetter)
            DrawLetter(light);
    // DrawLetter leaves blend mode 2 set after a flash, so the mode is put back here.
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
}

// Crossfades by p: as the letter grows from nothing to full size, its glow shrinks from full size
// to nothing.
void Credits::DrawLetter(const CreditsLightParticle& light) const
{
    const float p = std::clamp(light.flightProgress, 0.0f, 1.0f);
    // The glow the letter grows out of.
    renderDevice.SetBlendMode(2);
    if (lightTexture) {
        const float glow = std::min(1.0f, float(light.colour.a) * 0.0039212f + p) * alpha;
        renderDevice.SetColor(Color(light.colour.r, light.colour.g, light.colour.b, uint8_t(int(glow * 255))));
        PushedTransform glowFrame;
        // The offset grows with p just as the letter does, which keeps the glow at the middle of
        // the growing letter.
        renderDevice.Translate(Vec3(light.letterX + p * light.halfWidth, light.letterY + p * light.halfHeight, 0));
        renderDevice.Scale((1 - p) * light.size);
        renderDevice.Bind(*lightTexture);
        renderDevice.DrawRect(-lightTexture->paddedWidth / 2, -lightTexture->paddedHeight / 2,
                              lightTexture->paddedWidth, lightTexture->paddedHeight);
    }
    // The letter itself.
    renderDevice.SetBlendMode(0);
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(p * alpha * 255))));
    renderDevice.BindFont(light.letterFont);
    {
        PushedTransform letterFrame;
        renderDevice.Translate(Vec3(light.letterX, light.letterY, 0));
        renderDevice.Scale(p);
        renderDevice.FillStringBuffer(light.letter);
        renderDevice.DrawTextBuffer();
    }
    // Its one flash.
    if (light.flashProgress > 0) {
        renderDevice.SetBlendMode(2);
        // Rises from 0 to 1 at half progress and falls back to about 0 at 1, where UpdateLight
        // holds it, so the flash fades out by itself.
        const float k = std::sin(kPi * light.flashProgress);
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(std::clamp(k * alpha, 0.0f, 1.0f) * 255))));
        PushedTransform flashFrame;
        renderDevice.Translate(Vec3(light.letterX, light.letterY, 0));
        renderDevice.Scale(p + 0.075f * k);
        // Moves the enlarged copy back by half its growth, so it swells about its middle and not
        // from a corner. The scale applies to this shift too: at p = 1 and k = 1 a half width of
        // 10 gives 0.75 * 1.075, about 0.81.
        renderDevice.Translate(Vec3(-0.075f * k * light.halfWidth, -0.075f * k * light.halfHeight, 0));
        renderDevice.FillStringBuffer(light.letter);
        renderDevice.DrawTextBuffer();
    }
}
