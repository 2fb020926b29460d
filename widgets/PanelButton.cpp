/*
 * Runs push buttons that an owner widget draws and feeds with mouse points. Draw records in
 * screenRect where the button landed, MouseMove tests points against it and sets hover, and
 * MouseDown and MouseUp go by hover, so a press needs an earlier move over the drawn button.
 * Changes of state push a picture to the face, which Update then advances. ButtonSet owns a group
 * of such buttons and passes the calls on in order.
 */
#include "widgets/PanelButton.h"

#include "engine/CursorSet.h"
#include "engine/Input.h"
#include "engine/MessageManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"

namespace {

const Color kWhite(255, 255, 255, 255);

// A missing texture counts as size 0, which gives the button an empty rectangle that no point can
// hit.
int ImageWidth(const Texture* t) { return t ? t->pictureWidth : 0; }
int ImageHeight(const Texture* t) { return t ? t->pictureHeight : 0; }

}  // namespace

PanelControl::PanelControl(const std::string& name_, Widget* owner_, int x_, int y_)
    : name(name_), owner(owner_), x(x_), y(y_)
{
}

PanelButton::PanelButton(const std::string& name, Widget* owner, int x, int y, Texture* normal, Texture* active,
                         Texture* pressed)
    : PanelControl(name, owner, x, y), normalTexture(normal), activeTexture(active), pressedTexture(pressed)
{
    for (Texture* t : {normal, active, pressed})
        if (t)
            t->linearFilter = true;
    face_ = std::make_unique<ButtonFace>(normal);
}

// textScale affects the caption alone; without a caption it is ignored.
void PanelButton::Show(Texture* texture, float textScale)
{
    if (hasText)
        face_->PushState(texture, text, font, textOffsetX, textOffsetY, textScale, kWhite);
    else
        face_->PushState(texture);
}

bool PanelButton::Over(const Point& p) const
{
    // The far edges are excluded: with x 10 and width 20, the points 10 to 29 are inside.
    if (p.x < screenRect.x || p.x >= screenRect.x + screenRect.width || p.y < screenRect.y ||
        p.y >= screenRect.y + screenRect.height)
        return false;
    // A picture without a hit mask is hit by its rectangle alone.
    const Texture* t = face_->Current().texture;
    return !t || !t->IsTransparentAt(p.x - screenRect.x, p.y - screenRect.y);
}

void PanelButton::MouseMove(const Point& p)
{
    if (!visible)
        return;
    if (Over(p)) {
        // hover still holds the previous state here, so the sound plays on entry and not on each
        // move. Coming back with the button held is silent.
        if (!hover && !pressed)
            soundSystem.PlaySample("ButtonOnMouse");
        hover = true;
        if (currentCursorSet)
            currentCursorSet->SetActive();
        // Leaving shows the normal picture but keeps pressed, so returning shows the pressed one
        // again and a release there still counts.
        Show(pressed ? pressedTexture : activeTexture, 1.0f);
    } else {
        hover = false;
        Show(normalTexture, 1.0f);
    }
}

bool PanelButton::MouseDown(const Point&)
{
    // The press trusts the hover state of the last move, not the point.
    if (!visible || input.rightButton || !hover)
        return false;
    soundSystem.PlaySample("ButtonClick");
    pressed = true;
    messageManager.putMessage(Message(name, "down"));
    Show(pressedTexture, 0.97f);
    return true;
}

void PanelButton::MouseUp(const Point&)
{
    if (!visible)
        return;
    // A click needs the press and the release on the same button. A release elsewhere posts
    // nothing and just clears pressed.
    if (hover && pressed) {
        messageManager.putMessage(Message(name, "press"));
        messageManager.putMessage(Message(name, "up"));
        Show(activeTexture, 1.0f);
    }
    pressed = false;
}

void PanelButton::Update(float dt) { face_->Update(dt); }

void PanelButton::Draw(const Point& origin, float scale)
{
    if (!visible) {
        // The empty rectangle makes Over fail, so a hidden button keeps no hit area from its last
        // drawing.
        screenRect = Rect(0, 0, 0, 0);
        return;
    }
    const int w = ImageWidth(normalTexture), h = ImageHeight(normalTexture);
    // x and y are the centre: x 100 with a width of 41 gives left 80, as 41 / 2 is 20.
    const int left = x - w / 2, bottom = y - h / 2;
    face_->alpha = alpha;
    face_->Draw(left, bottom);
    // Converts to the owner's mouse space: with scale 0.5 and origin 200, a left edge of 80 lands
    // at 240.
    screenRect = Rect(int(left * scale) + origin.x, int(bottom * scale) + origin.y, int(w * scale), int(h * scale));
}

void PanelButton::SetText(const Point& offset, const std::string& text_, const std::string& font_)
{
    // The offset counts from the centre of the picture and is stored from its corner: offset 5 on
    // a width of 80 becomes 45.
    textOffsetX = offset.x + ImageWidth(normalTexture) / 2;
    textOffsetY = offset.y + ImageHeight(normalTexture) / 2;
    text = text_;
    font = font_;
    hasText = true;
    face_ = std::make_unique<ButtonFace>(normalTexture, text, font, textOffsetX, textOffsetY, 1.0f, kWhite);
}

void PanelButton::SetTextures(Texture* normal, Texture* active, Texture* pressed_)
{
    normalTexture = normal;
    activeTexture = active;
    pressedTexture = pressed_;
}

bool ButtonSet::MouseDown(const Point& p)
{
    for (auto& b : buttons_)
        if (b->MouseDown(p))
            return true;
    return false;
}

void ButtonSet::MouseMove(const Point& p)
{
    // The move goes to all buttons, because the one being left has to clear its hover.
    for (auto& b : buttons_)
        b->MouseMove(p);
}

void ButtonSet::MouseUp(const Point& p)
{
    for (auto& b : buttons_)
        b->MouseUp(p);
}

void ButtonSet::Update(float dt)
{
    for (auto& b : buttons_)
        b->Update(dt);
}

void ButtonSet::Show(const std::string& name)
{
    for (auto& b : buttons_)
        if (b->name == name) {
            b->visible = true;
            // The far-off point clears hover and selects the normal picture. visible must be true
            // by now, since MouseMove ignores hidden buttons.
            b->MouseMove(Point(-1000, -1000));
            // One large time step carries the face through its change, so no transition is seen.
            b->Update(10.0f);
        }
}

void ButtonSet::Hide(const std::string& name)
{
    for (auto& b : buttons_)
        if (b->name == name)
            b->visible = false;
}
