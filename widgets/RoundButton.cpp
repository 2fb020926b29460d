/*
 * Loads the pictures and effects of a round button, follows the mouse and draws the layers from
 * back to front. The mouse methods set mouseOver and post messages, while Widget's handlers see to
 * the press and release themselves. Update turns mouseOver, dragging and pressAnimation into a
 * press phase and a glow, and derives the shift and opacity that Draw uses. The ball parts are
 * drawn around centre in a matrix set by BallTransform, the caption in one of its own.
 */
#include "widgets/RoundButton.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "engine/CursorSet.h"
#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/Input.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "foundation/RenderDevice.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "platform/Random.h"
#include "widgets/Button.h"

namespace {

// The child element is optional: null gives a default Point.
Point ReadPoint(const TiXmlElement* e)
{
    Point p;
    if (e) {
        XmlReadInt(e, "x", p.x);
        XmlReadInt(e, "y", p.y);
    }
    return p;
}

bool Listed(const EffectList& list, const EffectRecord* record)
{
    // The observer frees an effect that has died down; only a listed one is alive.
    const auto& records = list.Records();
    // Only the pointer value is compared. The record must not be read before this test, as it may
    // already be freed.
    return record && std::find(records.begin(), records.end(), record) != records.end();
}

}  // namespace

RoundButton::RoundButton(const std::string& name_, const TiXmlElement* element)
    : Widget(name_), ballEffects_(std::make_unique<EffectList>())
{
    fixed = true;
    // The caption starts breathing at a random point of its cycle.
    const int r = platform::Random15();
    // The phase is in radians, as Draw passes it to sin: r = 10000 gives about 0.96.
    glowPhase = float(r) * 0.00009579761f;
    if (!element)
        return;
    XmlReadBool(element, "visible", visible);
    XmlReadBool(element, "active", active);
    position = ReadPoint(element->FirstChildElement("position"));
    // The corner is set here because SetRect below runs only if a core picture is named.
    rect.x = position.x;
    rect.y = position.y;
    textOffset = ReadPoint(element->FirstChildElement("textOffset"));
    pressOffset = ReadPoint(element->FirstChildElement("pressOffset"));

    if (const TiXmlElement* ball = element->FirstChildElement("ball")) {
        std::string value;
        if (XmlReadString(ball, "core", value)) {
            core = LoadSprite("ball/core", value, true);
            // The core alone sets the widget's size; if its texture fails to load, the width and
            // height are 0.
            SetRect(Rect(position.x, position.y, int(core.width), int(core.height)));
        }
        if (XmlReadString(ball, "core2", value))
            core2 = LoadSprite("ball/core2", value, true);
        if (XmlReadString(ball, "text", value))
            textSprite = LoadSprite("ball/text", value, true);
        if (XmlReadString(ball, "shadowText", value))
            shadowText = LoadSprite("ball/shadowText", value, true);
        double a = 0;
        // TinyXML returns null for a missing attribute, and angle then keeps its 0.
        if (ball->Attribute("angle", &a))
            angle = float(a);
        if (XmlReadString(ball, "magic", value)) {
            magic_ = ballEffects_->Attach(value);
            // The effects are drawn inside BallTransform, so (0, 0) is the centre of the ball and
            // they sink and turn with it.
            magic_->effect->SetPosition(0, 0);
        }
        if (XmlReadString(ball, "activeMagic", value)) {
            activeMagic_ = ballEffects_->Attach(value);
            activeMagic_->effect->SetPosition(0, 0);
        }
    }
    // One shadow element supplies one overlay. If it has both attributes, normal wins, and a later
    // element of the same kind replaces an earlier one.
    for (const TiXmlElement* e = element->FirstChildElement("shadow"); e; e = e->NextSiblingElement("shadow")) {
        std::string value;
        if (XmlReadString(e, "normal", value))
            normalOverlay = LoadSprite("shadow/normal", value, true);
        else if (XmlReadString(e, "pressed", value))
            pressedOverlay = LoadSprite("shadow/pressed", value, true);
    }
    if (const TiXmlElement* e = element->FirstChildElement("board")) {
        std::string value;
        if (XmlReadString(e, "tex", value)) {
            board = LoadSprite("board/tex", value, false);
            XmlReadInt(e, "x", boardX);
            XmlReadInt(e, "y", boardY);
        }
    }
    // The circle is derived from the width alone: a core 101 wide at (200, 100) gives radius 50
    // and centre (250, 150). This has to follow the loading of the core.
    radius = int(core.width) / 2;
    centre = Point(position.x + radius, position.y + radius);
}

RoundButton::~RoundButton()
{
    ballEffects_->DetachAll();
}

RoundButton::Sprite RoundButton::LoadSprite(const std::string& attribute, const std::string& value, bool smooth)
{
    Sprite s;
    s.texture = LoadWidgetTexture(*this, attribute, value, ownedTextures_);
    // A sprite without a texture keeps its zero size, and DrawSprite skips it.
    if (!s.texture)
        return s;
    if (smooth)
        s.texture->linearFilter = true;
    s.width = float(s.texture->pictureWidth);
    s.height = float(s.texture->pictureHeight);
    // A picture 100 wide in a texture padded to 128 gives u = 0.78125. The test avoids a division
    // by zero.
    s.u = s.texture->paddedWidth > 0 ? s.width / s.texture->paddedWidth : 0;
    s.v = s.texture->paddedHeight > 0 ? s.height / s.texture->paddedHeight : 0;
    return s;
}

void RoundButton::DrawSprite(const Sprite& s, float x, float y, float fill)
{
    // fill cuts the height and the texture share alike, so the picture is revealed from below and
    // not squashed: height 80 at fill 0.25 draws the lowest 20 rows. Less than one row draws
    // nothing.
    if (!s.texture || int(s.height * fill) <= 0)
        return;
    s.texture->Bind();
    renderDevice.DrawQuad(Rect(int(x), int(y), int(s.width), int(s.height * fill)), 0, s.u, 0, s.v * fill);
}

bool RoundButton::Inside(const Point& p) const
{
    const double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y;
    const double r = radius;
    // The test on dx comes first and keeps the root's argument from going negative. With r = 50, a
    // dx of 30 allows a dy of up to 40.
    return std::fabs(dx) <= r && std::fabs(dy) <= std::sqrt(r * r - dx * dx);
}

void RoundButton::MouseMove(const Point& p)
{
    if (!disabled && active && Inside(p)) {
        // mouseOver is still the old state, so the sound marks the entry; coming back during a
        // drag is silent.
        if (!mouseOver && !dragging)
            soundSystem.PlaySample("RoundButtonOnMouse");
        mouseOver = true;
        if (currentCursorSet)
            currentCursorSet->SetActive();
    } else {
        mouseOver = false;
    }
}

bool RoundButton::MouseDown(const Point& p)
{
    if (input.rightButton || disabled)
        return false;
    // This runs before Widget::MouseDown, so dragging is tested as it was before this press.
    if (active && mouseOver && !dragging) {
        soundSystem.PlaySample("RoundButtonClick");
        messageManager.putMessage(Message(name, "down"));
        ShowNormalCursor();
    }
    // The base class decides whether the press is taken. An inactive button can take it too, but
    // posts no "down".
    const bool taken = Widget::MouseDown(p);
    if (!active && taken)
        ShowNormalCursor();
    return taken;
}

void RoundButton::MouseDoubleClick(const Point&) {}

void RoundButton::MouseUp(const Point& p)
{
    // dragging is read before the base class handles the release. Letting go outside the circle
    // posts nothing and starts no animation.
    if (mouseOver && active && dragging) {
        messageManager.putMessage(Message(name, "press"));
        pressAnimation = true;
    }
    Widget::MouseUp(p);
}

void RoundButton::Update(float dt)
{
    // At this rate the phase moves by 1 in 0.2 s.
    const float c = 5 * dt;
    float e = 0;
    if (pressAnimation) {
        // A completed click sinks the ball and lets it come back.
        pressPhase += c;
        // The phase runs to 2 and is folded at 1, so 0.6 and 1.4 both give 0.6. It goes on from
        // where the hold left it: a quick click still sinks fully, while a ball already down just
        // rises.
        if (pressPhase < 1) {
            e = pressPhase;
        } else if (pressPhase < 2) {
            e = 2 - pressPhase;
        } else {
            pressAnimation = false;
            pressPhase = 0;
            e = 0;
        }
    } else {
        // While held under the mouse the ball sinks and stays at 1; sliding off lets it rise
        // again, down to phase 0.
        if (dragging && mouseOver)
            pressPhase = std::min(pressPhase + c, 1.0f);
        else
            pressPhase = std::max(pressPhase - c, 0.0f);
        e = pressPhase;
    }
    const float k = ease(e, 0.3f, 0.3f);
    // The shift is limited to 0 to 1 here, whereas pressOpacity is taken from k as it is and
    // limited in Draw.
    const float shift = k <= 0 ? 0 : k >= 1 ? 1 : k;
    pressShiftX = pressOffset.x * shift;
    pressShiftY = pressOffset.y * shift;
    pressOpacity = LerpInt(0, 255, k);
    // Four radians a second make one breath last about 1.57 s.
    glowPhase += 4 * dt;
    // The glow comes up in 0.2 s and takes 0.4 s to fade.
    glow = mouseOver ? std::min(glow + 5 * dt, 1.0f) : std::max(glow - 2.5f * dt, 0.0f);
}

// Leaves its matrix pushed, so the caller has to pop it once the ball parts are drawn. Translation
// goes before rotation, which makes the ball turn about its own centre; sprites are then placed
// from -radius.
void RoundButton::BallTransform()
{
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(centre.x + pressShiftX, centre.y + pressShiftY, 0));
    // Angles of 1 or less are not applied.
    if (angle > 1)
        renderDevice.Rotate(Vec3(0, 0, 1), angle);
}

void RoundButton::Draw()
{
    if (!visible)
        return;
    renderDevice.ResetColor();
    DrawSprite(board, float(position.x + boardX), float(position.y + boardY));

    BallTransform();
    DrawSprite(core, float(-radius), float(-radius));
    // The script's factor is stored unchecked, so it is limited at this point of use.
    DrawSprite(core2, float(-radius), float(-radius), std::clamp(fillFactor, 0.0f, 1.0f));
    // Only this effect follows the glow; the other one keeps its own alpha.
    if (Listed(*ballEffects_, activeMagic_))
        activeMagic_->effect->SetAlpha(glow);
    ballEffects_->Draw();
    // The mode is selected again so that the pop reaches the world matrix, whatever mode the
    // effects left behind.
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PopMatrix();

    // Limited before the cast, as a value of 256 would wrap to 0 in a uint8_t.
    const uint8_t pressAlpha = uint8_t(std::clamp(pressOpacity, 0, 255));
    const float tx = position.x + textOffset.x + pressShiftX;
    const float ty = position.y + textOffset.y + pressShiftY;
    renderDevice.SetColor(Color(255, 255, 255, pressAlpha));
    DrawSprite(shadowText, tx, ty);

    // The caption breathes and swells with the glow about its own centre.
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    const float cx = tx + textSprite.width / 2, cy = ty + textSprite.height / 2;
    renderDevice.Translate(Vec3(cx, cy, 0));
    // The scale sits between a move to the centre and the move back, so the caption grows evenly.
    // It swings from 0.98 to 1.02 at rest and from 1.08 to 1.12 at full glow.
    renderDevice.Scale(1 + 0.02f * std::sin(glowPhase) + 0.1f * glow);
    renderDevice.Translate(Vec3(-cx, -cy, 0));
    renderDevice.ResetColor();
    DrawSprite(textSprite, tx, ty);
    if (glow > 0) {
        renderDevice.SetBlendMode(2);
        // The bracket swings between 0.4 and 1.0, so at full glow the alpha of this second pass
        // runs from about 102 to 255.
        const int a = int((0.3f * std::sin(glowPhase) + 0.7f) * glow * 255);
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(std::clamp(a, 0, 255))));
        DrawSprite(textSprite, tx, ty);
        renderDevice.SetBlendMode(0);
    }
    renderDevice.SetColor(Color(255, 255, 255, pressAlpha));
    // The shadow is drawn a second time, over the caption and inside its scaling. With the button
    // at rest both passes have alpha 0.
    DrawSprite(shadowText, tx, ty);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PopMatrix();

    BallTransform();
    // The two overlay alphas add up to 255: a pressAlpha of 100 draws the normal one at 155 and
    // the pressed one at 100.
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(255 - pressAlpha)));
    DrawSprite(normalOverlay, float(-radius), float(-radius));
    renderDevice.SetColor(Color(255, 255, 255, pressAlpha));
    DrawSprite(pressedOverlay, float(-radius), float(-radius));
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PopMatrix();

    renderDevice.ResetColor();
}

void RoundButton::AcceptMessage(const Message& message)
{
    if (message.is("Active")) {
        active = message.getIntegerParam() > 0;
        // A button switched on under a resting mouse would otherwise not react until the next
        // move.
        if (active)
            MouseMove(input.getMousePos());
    } else if (message.is("BlendFactor")) {
        // Maps 0 to 255 onto 0 to 1, so 51 fills the lowest fifth of core2.
        fillFactor = message.getIntegerParam() / 255.0f;
    }
}
