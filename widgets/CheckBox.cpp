/*
 * Keeps one boolean, on, and shows it as a second image laid over the first. The constructor reads
 * images, caption and starting state from XML; afterwards a mouse press or a message changes on,
 * and Draw and QueryState only read it. Only a press posts "Change", so a script that sets the box
 * does not trigger its own handler.
 */
#include "widgets/CheckBox.h"

#include <cstdlib>

#include <tinyxml.h>

#include "engine/CursorSet.h"
#include "engine/MessageManager.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "widgets/Button.h"
#include "widgets/InputTypes.h"

CheckBox::CheckBox(const std::string& name_, const TiXmlElement* element) : Widget(name_)
{
    fixed = true;
    margin = 16;
    if (!element)
        return;
    // The starting state is set without a message.
    XmlReadBool(element, "startupState", on);
    for (const TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->Value() ? e->Value() : "";
        if (tag == "position") {
            inputs::ReadPosition(*this, e);
        } else if (tag == "font") {
            double scale = textScale;
            if (e->Attribute("scale", &scale))
                textScale = float(scale);
            XmlReadString(e, "name", font);
        } else if (tag == "text") {
            SetWidgetText(*this, e->GetText() ? e->GetText() : "");
        } else if (tag == "textPosition") {
            captionX = 0;
            captionY = 0;
            XmlReadInt(e, "x", captionX);
            XmlReadInt(e, "y", captionY);
        } else if (tag == "state") {
            std::string value;
            if (XmlReadString(e, "on", value))
                onTexture = LoadWidgetTexture(*this, "state/on", value, ownedTextures_);
            // Only the off image gives the box its size, placed at the position known so far. If
            // it cannot be loaded the box is 0x0, and MouseDown then accepts no point at all.
            if (XmlReadString(e, "off", value)) {
                offTexture = LoadWidgetTexture(*this, "state/off", value, ownedTextures_);
                SetRect(Rect(position.x, position.y, offTexture ? offTexture->pictureWidth : 0,
                             offTexture ? offTexture->pictureHeight : 0));
            }
        }
    }
    if (!text.empty())
        CheckWidgetFont(*this, "font/name", font);
}

// Defined here because Texture is only forward-declared in the header and ownedTextures_ needs the
// complete type to free its pictures.
CheckBox::~CheckBox() = default;

bool CheckBox::MouseDown(const Point& p)
{
    margin = 2;
    // A border of 2 units inside the rectangle does not react: a box 32 wide at x 100 accepts 102
    // to 130.
    if (p.x < rect.x + 2 || p.x > rect.x + rect.width - 2 || p.y < rect.y + 2 || p.y > rect.y + rect.height - 2)
        return false;
    if (currentCursorSet)
        currentCursorSet->SetPressed();
    // A second press before the release does not toggle again.
    if (!dragging) {
        // Flipped before the message is posted, so a handler that asks "GetState" gets the new
        // value.
        on = !on;
        messageManager.putMessage(Message(name, "Change"));
    }
    // Marks the press as held, which is what the test above relies on.
    dragging = true;
    return true;
}

void CheckBox::Draw()
{
    renderDevice.SetColor(colour);
    if (offTexture) {
        offTexture->Bind();
        renderDevice.DrawRect(position.x, position.y, offTexture->paddedWidth, offTexture->paddedHeight);
    }
    // Drawn over the off image, which stays visible wherever the on image is transparent.
    if (on && onTexture) {
        onTexture->Bind();
        renderDevice.DrawRect(position.x, position.y, onTexture->paddedWidth, onTexture->paddedHeight);
    }
    if (!text.empty() && renderDevice.BindFont(font)) {
        renderDevice.SetColor(colour);
        renderDevice.DrawText(position.x + captionX, position.y + captionY, text, textScale);
    }
    renderDevice.ResetColor();
}

void CheckBox::AcceptMessage(const Message& message)
{
    if (message.is("SetState")) {
        // Data that does not begin with a number leaves the state alone.
        const char* begin = message.data.c_str();
        char* end = nullptr;
        // Parsing stops at the first character that is no digit, so "1" and "2x" switch the box
        // on, "0" and "-3" switch it off.
        const long value = std::strtol(begin, &end, 10);
        if (end != begin)
            on = value > 0;
    } else if (message.is("Switch")) {
        on = !on;
    }
}

Message CheckBox::QueryState(const Message& message)
{
    if (message.is("GetState"))
        return Message(name, on ? "1" : "0");
    // Any other query is answered with a default Message.
    return Message();
}
