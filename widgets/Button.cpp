/*
 * Turns an XML element into a clickable button and moves it through its four looks as mouse events
 * and "Active" messages arrive. ButtonBase reads the element during construction, so a derived
 * constructor finds its images, fonts and caption place ready. The mouse methods work from
 * enabled, mouseOver and dragging, which they share with Widget, and read them before handing a
 * press or release on to Widget. Button pushes the resulting look into its ButtonFace, which needs
 * Update to advance the fade, while OldButton works out its look afresh in Draw. The free
 * functions at the top also serve CheckBox and ContinueGameConfirm.
 */
#include "widgets/Button.h"

#include <tinyxml.h>

#include "engine/CursorSet.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/MessageManager.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "widgets/InputTypes.h"

// The leading # is cut off before the lookup, so "#Play" asks the string table for "Play" while
// "Play" is shown as written.
void SetWidgetText(Widget& widget, const std::string& text)
{
    widget.text = !text.empty() && text[0] == '#' ? getGlobalString(text.substr(1)) : text;
}

// The result is a plain pointer in either case; only a picture file is also put in owned, so that
// list must live as long as the pointer is used. An empty value skips the loading and goes
// straight to the log entry.
Texture* LoadWidgetTexture(const Widget& widget, const std::string& attribute, const std::string& value,
                           std::vector<std::unique_ptr<Texture>>& owned, PictureBudget* budget)
{
    Texture* texture = nullptr;
    if (!value.empty()) {
        texture = resourceManager.GetTexture(value, false, budget);
        if (texture && value[0] != '#') {
            // A picture file loaded for this widget alone goes with it.
            owned.emplace_back(texture);
            // The picture is already in owned here, so one without a size is still freed with the
            // widget although the caller gets null.
            if (texture->pictureWidth <= 0 || texture->pictureHeight <= 0)
                texture = nullptr;
        }
    }
    if (!texture)
        LogError("Виджет " + widget.name + ": текстура " + attribute + "=\"" + value + "\" не найдена");
    return texture;
}

// Only reports: the widget keeps the font name, and drawing tests the font again through BindFont.
void CheckWidgetFont(const Widget& widget, const std::string& attribute, const std::string& font)
{
    if (!renderDevice.GetFont(font).loaded)
        LogError("Виджет " + widget.name + ": шрифт " + attribute + "=\"" + font + "\" не найден");
}

void ShowNormalCursor()
{
    if (currentCursorSet)
        currentCursorSet->current = CursorSet::Normal;
}

namespace {

const Color kWhite(255, 255, 255, 255);

void ReadFont(const TiXmlElement* e, const char* attribute, std::string& field)
{
    XmlReadString(e, attribute, field);
}

}  // namespace

// Fields hold their default values before ReadElement runs, so a null element leaves a button with
// the default fonts, no images and no caption.
ButtonBase::ButtonBase(const std::string& name_, const TiXmlElement* element) : Widget(name_)
{
    fixed = true;
    ReadElement(element);
}

// Defined here because the header only forward-declares Texture, and destroying ownedTextures_
// needs the complete type.
ButtonBase::~ButtonBase() = default;

// Child elements are handled in document order, and a later one overwrites what an earlier one
// set. A textPosition therefore has to follow state or rectangle to count, since both of those
// move the caption to the centre.
void ButtonBase::ReadElement(const TiXmlElement* element)
{
    if (!element)
        return;
    for (const TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->Value() ? e->Value() : "";
        if (tag == "position") {
            inputs::ReadPosition(*this, e);
        } else if (tag == "font") {
            // Attribute returns null when scale is absent, and fontScale then keeps its value.
            double scale = fontScale;
            if (e->Attribute("scale", &scale))
                fontScale = float(scale);
            ReadFont(e, "normal", normalFont);
            ReadFont(e, "active", activeFont);
            ReadFont(e, "pressed", pressedFont);
            ReadFont(e, "deactive", disabledFont);
        } else if (tag == "text") {
            SetWidgetText(*this, e->GetText() ? e->GetText() : "");
        } else if (tag == "textPosition") {
            captionX = 0;
            captionY = 0;
            XmlReadInt(e, "x", captionX);
            XmlReadInt(e, "y", captionY);
        } else if (tag == "state") {
            Texture* sized = nullptr;
            bool sizing = false;
            // The table fixes the order of evaluation, whatever the order of the attributes in the
            // XML. With normal 100x40, active 104x44 and no pressed, the button becomes 104x44
            // with its caption at (52, 22). The disabled image is left out of the sizing.
            const std::pair<const char*, Texture**> slots[] = {
                {"normal", &normalTexture}, {"active", &activeTexture}, {"pressed", &pressedTexture}, {"deactive", &disabledTexture}};
            for (const auto& slot : slots) {
                std::string value;
                if (!XmlReadString(e, slot.first, value))
                    continue;
                *slot.second = LoadWidgetTexture(*this, std::string("state/") + slot.first, value, ownedTextures_);
                if (slot.second != &disabledTexture) {
                    sizing = true;
                    sized = *slot.second;
                }
            }
            if (sizing) {
                // The last of normal, active, pressed present gives the size.
                const int w = sized ? sized->pictureWidth : 0;
                // An image that was named but could not be loaded counts too: as the last one
                // present it makes the button 0x0.
                const int h = sized ? sized->pictureHeight : 0;
                width = rect.width = w;
                height = rect.height = h;
                captionX = w / 2;
                captionY = h / 2;
            }
        } else if (tag == "rectangle") {
            // Gives a size to a button without images, such as a bare caption; a missing width or
            // height counts as 0.
            int w = 0, h = 0;
            XmlReadInt(e, "width", w);
            XmlReadInt(e, "height", h);
            width = rect.width = w;
            height = rect.height = h;
            captionX = w / 2;
            captionY = h / 2;
        } else if (tag == "orient") {
            // Angles other than 90, 180 and 270 leave quarterTurns as it was.
            int angle = 0;
            if (XmlReadInt(e, "angle", angle)) {
                if (angle == 90)
                    quarterTurns = 1;
                else if (angle == 180)
                    quarterTurns = 2;
                else if (angle == 270)
                    quarterTurns = 3;
            }
        }
    }
    // Done after the loop so that orient may stand before or after the element that gives the
    // size. A 100x40 button turned by 90 or 270 degrees occupies 40x100; a half turn keeps its
    // size.
    if (quarterTurns == 1 || quarterTurns == 3) {
        std::swap(rect.width, rect.height);
        width = rect.width;
        height = rect.height;
    }
    // A rectangle element marks a button that is meant to have no image, so only its absence makes
    // a missing normal image an error.
    if (!normalTexture && !element->FirstChildElement("rectangle"))
        LogError("Виджет " + name + ": нет текстуры state/normal");
    if (!text.empty()) {
        CheckWidgetFont(*this, "font/normal", normalFont);
        CheckWidgetFont(*this, "font/active", activeFont);
        CheckWidgetFont(*this, "font/pressed", pressedFont);
        CheckWidgetFont(*this, "font/deactive", disabledFont);
    }
}

// MouseMove is virtual, so the concrete button re-evaluates hover at the present mouse position
// instead of waiting for the next movement.
void ButtonBase::AcceptActive(const Message& message)
{
    enabled = message.getIntegerParam() > 0;
    if (enabled)
        MouseMove(input.getMousePos());
}

// --- Button ------------------------------------------------------------------

Button::Button(const std::string& name_, const TiXmlElement* element) : ButtonBase(name_, element)
{
    // The face starts directly in the normal state, without a fade. Whether text is empty decides
    // here, as in Show, if its states carry a caption.
    if (text.empty())
        face_ = std::make_unique<ButtonFace>(normalTexture);
    else
        face_ = std::make_unique<ButtonFace>(normalTexture, text, normalFont, captionX, captionY, 1.0f, kWhite);
}

// The point is made relative to the corner of rect before the image is asked. During a fade the
// image tested is the one being left, because Current changes only when the fade ends.
bool Button::Opaque(const Point& p) const
{
    // Without an image there is nothing to hit.
    const Texture* t = face_->Current().texture;
    return t && !t->IsTransparentAt(p.x - rect.x, p.y - rect.y);
}

// A state without an image is skipped, so the face keeps the look it already has or is fading to.
void Button::Show(Texture* texture, const std::string& font, float scale)
{
    if (!texture)
        return;
    if (text.empty())
        face_->PushState(texture);
    else
        face_->PushState(texture, text, font, captionX, captionY, scale, kWhite);
}

bool Button::MouseDown(const Point& p)
{
    if (input.rightButton)
        return false;
    // Both edges count as inside: at x 10 with width 100 the button accepts 10 to 110. Opaque is
    // asked only for points within these bounds.
    const bool inside = p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y && p.y <= rect.y + rect.height;
    // The dragging test keeps a second press before the release from posting "down" and clicking
    // again.
    if (enabled && inside && !dragging && Opaque(p)) {
        messageManager.putMessage(Message(name, "down"));
        soundSystem.PlaySample("ButtonClick");
        Show(pressedTexture, pressedFont, 0.97f);
    }
    const bool taken = Widget::MouseDown(p);
    // A disabled button can still take the press, but it posts nothing and puts the plain cursor
    // back.
    if (!enabled && taken)
        ShowNormalCursor();
    return taken;
}

void Button::MouseMove(const Point& p)
{
    // Must be saved before Widget::MouseMove updates mouseOver, or the moment of entering, which
    // plays the sound, could not be recognised.
    const bool wasHover = mouseOver;
    // Dragging, the hit test, following the parent and the children as any widget.
    Widget::MouseMove(p);
    const bool hover = mouseOver && Opaque(p);
    // Narrows the rectangle hit to opaque pixels, and MouseUp relies on this value: releasing over
    // a transparent corner posts no "press".
    mouseOver = hover;
    if (hover && !wasHover && !dragging)
        soundSystem.PlaySample("ButtonOnMouse");
    if (!enabled) {
        if (hover)
            ShowNormalCursor();
        // Show is called on every move, which is cheap because ButtonFace does not restart a
        // running fade when the same image is pushed again.
        Show(disabledTexture, disabledFont, 1.0f);
    } else if (hover && dragging) {
        Show(pressedTexture, pressedFont, 0.97f);
    } else if (hover) {
        Show(activeTexture, activeFont, 1.0f);
    } else {
        Show(normalTexture, normalFont, 1.0f);
    }
}

void Button::MouseUp(const Point& p)
{
    // A press counts only if the mouse is still over the button at the release. Both flags are
    // read before Widget::MouseUp handles the release.
    if (mouseOver && dragging) {
        messageManager.putMessage(Message(name, "press"));
        Show(normalTexture, activeFont, 1.0f);
    }
    Widget::MouseUp(p);
}

void Button::Draw()
{
    // Only the alpha of the widget colour reaches the face: 255 gives 1.0 and 51 gives 0.2.
    face_->alpha = colour.a / 255.0f;
    face_->Draw(position.x, position.y);
}

void Button::Update(float dt)
{
    face_->Update(dt);
}

void Button::AcceptMessage(const Message& message)
{
    if (message.is("Active"))
        AcceptActive(message);
}

// --- OldButton ---------------------------------------------------------------

OldButton::OldButton(const std::string& name_, const TiXmlElement* element) : ButtonBase(name_, element) {}

bool OldButton::MouseDown(const Point& p)
{
    if (input.rightButton)
        return false;
    const bool inside = p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y && p.y <= rect.y + rect.height;
    if (enabled && inside && !dragging)
        messageManager.putMessage(Message(name, "down"));
    const bool taken = Widget::MouseDown(p);
    if (!enabled && taken)
        ShowNormalCursor();
    return taken;
}

// No look is stored here, as Draw derives it from the flags that Widget::MouseMove maintains.
void OldButton::MouseMove(const Point& p)
{
    Widget::MouseMove(p);
    if (!enabled && mouseOver)
        ShowNormalCursor();
}

void OldButton::MouseUp(const Point& p)
{
    if (mouseOver && dragging)
        messageManager.putMessage(Message(name, "press"));
    Widget::MouseUp(p);
}

void OldButton::Draw()
{
    renderDevice.SetColor(colour);
    Texture* image = normalTexture;
    const std::string* font = &normalFont;
    // Shifts the caption of a pressed button one unit right and one down, y growing upwards.
    int d = 0;
    if (!enabled) {
        image = disabledTexture;
        font = &disabledFont;
    } else if (mouseOver && dragging) {
        image = pressedTexture;
        font = &pressedFont;
        d = 1;
    } else if (mouseOver) {
        image = activeTexture;
        font = &activeFont;
    }
    if (image) {
        image->Bind();
        // The rectangle has the padded size, which can exceed the picture, and turning moves that
        // padding to another side. For a picture 100 wide padded to 128, one quarter turn shifts y
        // by 100 - 128 = -28.
        Rect r(position.x, position.y, image->paddedWidth, image->paddedHeight);
        // The corner moves so that the turned picture stays where it was.
        if (quarterTurns == 1)
            r.y += image->pictureWidth - image->paddedWidth;
        else if (quarterTurns == 2)
            r.x += image->pictureWidth - image->paddedWidth;
        else if (quarterTurns == 3)
            r.x += image->pictureHeight - image->paddedHeight;
        renderDevice.DrawRotatedRect(r, quarterTurns);
    }
    // The caption does not depend on the image, so a state without one still shows its text.
    if (!text.empty() && renderDevice.BindFont(*font))
        renderDevice.DrawText(position.x + captionX + d, position.y + captionY - d, text, fontScale, 2, true);
    renderDevice.ResetColor();
}

void OldButton::AcceptMessage(const Message& message)
{
    if (message.is("Active"))
        AcceptActive(message);
}
