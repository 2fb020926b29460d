/*
 * Draws a line of text or a name entry field, both configured from XML children and changed later
 * by messages. Text holds a plain string and the id of a formatted text side by side; the
 * formatted flag and a fresh table lookup decide at each draw which one appears. EditBox gathers
 * characters from key messages, hands them out on a "Text" query and uses a timer, advanced by
 * Update, to pulse its caret.
 */
#include "widgets/Text.h"

#include <cmath>
#include <cstring>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "engine/MessageManager.h"
#include "foundation/FormattedText.h"
#include "foundation/RenderDevice.h"
#include "progress/PlayerInfo.h"
#include "widgets/InputTypes.h"

namespace {

// Binds the font; a font that is not loaded is reported once per widget.
void BindWidgetFont(const Widget& widget, const std::string& font, bool& reported)
{
    // Binding comes first in the condition, so it is tried on each call even after a report; a
    // font loaded later is then picked up.
    if (renderDevice.BindFont(font) || reported)
        return;
    reported = true;
    inputs::ReportBadElement(widget, "шрифт " + font + " (атрибут name у font) не загружен");
}

}  // namespace

Text::Text(const std::string& name, const TiXmlElement* element) : Widget(name)
{
    if (!element)
        return;
    bool freeze = false;
    if (XmlReadBool(element, "freeze", freeze))
        fixed = freeze;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* tag = child->Value();
        if (std::strcmp(tag, "position") == 0) {
            inputs::ReadPosition(*this, child);
        } else if (std::strcmp(tag, "text") == 0) {
            const char* content = child->GetText();
            // GetText gives null for an element without text, and the first character is read just
            // below. The prefix then picks the source: "@intro" is formatted text intro, "#intro"
            // is string table entry intro, and anything else is shown as written.
            if (!content || !*content)
                continue;
            if (content[0] == '@')
                SetFormatted(content + 1);
            else
                text = content[0] == '#' ? getGlobalString(content + 1) : std::string(content);
        } else if (std::strcmp(tag, "font") == 0) {
            ReadFloatAttribute(child, "scale", fontScale);
            XmlReadString(child, "name", fontName);
        } else if (std::strcmp(tag, "align") == 0) {
            const char* content = child->GetText();
            // An empty or unknown word leaves the alignment as it was.
            const std::string word = content ? content : "";
            if (word == "Center")
                alignment = 2;
            else if (word == "Right")
                alignment = 1;
            else if (word == "Left")
                alignment = 0;
        }
    }
}

bool Text::MouseDown(const Point&) { return false; }
void Text::MouseDoubleClick(const Point&) {}
void Text::Update(float) {}

void Text::SetString(const std::string& value)
{
    // The empty check must come before value[0] is examined. This changes the plain string only;
    // AcceptMessage clears the formatted flag so that the new string shows.
    text = !value.empty() && value[0] == '#' ? getGlobalString(value.substr(1)) : value;
}

bool Text::SetFormatted(const std::string& id)
{
    // A failed lookup returns before any member changes, so the caller decides what to show
    // instead.
    if (!GetGlobalFormattedText(id))
        return false;
    formattedId = id;
    formatted = true;
    return true;
}

FormattedText* Text::Formatted() const
{
    // Can be null even with the flag set, if the table no longer has the id; Draw then falls back
    // to the plain string.
    return formatted ? GetGlobalFormattedText(formattedId) : nullptr;
}

void Text::AcceptMessage(const Message& message)
{
    if (message.is("SetString")) {
        SetString(message.data);
        formatted = false;
    } else if (message.is("SetText")) {
        if (!SetFormatted(message.data)) {
            formatted = false;
            formattedId.clear();
        }
    }
}

void Text::Draw()
{
    renderDevice.SetColor(colour);
    if (FormattedText* formattedText = Formatted()) {
        formattedText->SetColor(colour);
        renderDevice.DrawFormattedText(position, *formattedText);
    } else {
        BindWidgetFont(*this, fontName, fontReported_);
        renderDevice.DrawText(position.x, position.y, text, fontScale, alignment, false);
    }
    renderDevice.SetColor(Color());
}

EditBox::EditBox(const std::string& name, const TiXmlElement* element) : Widget(name)
{
    fixed = true;
    if (!element)
        return;
    XmlReadInt(element, "limit", limit);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "position") == 0)
            inputs::ReadPosition(*this, child);
        else if (std::strcmp(child->Value(), "font") == 0)
            XmlReadString(child, "name", fontName);
    }
}

void EditBox::MouseDoubleClick(const Point&) {}

void EditBox::Update(float dt) { caretTimer += dt; }

void EditBox::AcceptMessage(const Message& message)
{
    if (message.is("Clear")) {
        entered.clear();
        return;
    }
    if (!message.is("KeyPress"))
        return;
    // Any key restarts the pulse, including one that is rejected below.
    caretTimer = 0.0f;
    const int code = StringToInt(message.data);
    if (code == 8) {
        if (!entered.empty())
            entered.pop_back();
    } else if (code == 13) {
        // The entered name is kept, so whoever handles "Ok" can still fetch it with a "Text"
        // query.
        messageManager.putMessage(Message("Ok", "press"));
    } else if (code > 0 && code < 256 && IsPlayerNameCharacter(static_cast<unsigned char>(code))) {
        if (int(entered.size()) < limit)
            entered.push_back(char(code));
    }
}

Message EditBox::QueryState(const Message& message)
{
    if (message.is("Text"))
        return Message(name, entered);
    return Message();
}

void EditBox::Draw()
{
    renderDevice.SetColor(colour);
    BindWidgetFont(*this, fontName, fontReported_);
    renderDevice.DrawText(position.x, position.y, entered, 1.0f, 0, false);
    // White, pulsing from transparent right after a key press.
    const float t = std::fabs(std::sin(4.0f * caretTimer));
    renderDevice.SetColor(ColorLerp(Color(255, 255, 255, 0), Color(255, 255, 255, 255), t));
    // The caret sits just past the text, measured in the same font and drawn at the same scale of
    // 1.
    renderDevice.DrawText(position.x + renderDevice.GetTextWidth(entered, fontName), position.y, "|", 1.0f, 0,
                          false);
    renderDevice.SetColor(Color());
}
