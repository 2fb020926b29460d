#pragma once
// One line of text on a layer: a plain string, or one of the GUI manager's
// formatted texts, in a named bitmap font. Scripts change it with
// "SetString" and "SetText". A text never takes a press.
#include <string>

#include "engine/Widget.h"

class TiXmlElement;
class FormattedText;

class Text : public Widget {
public:
    Text(const std::string& name, const TiXmlElement* element);

    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // The plain string; "#id" takes the string table's text of id.
    void SetString(const std::string& value);
    // The formatted text of that id; false (and the text stays plain) when
    // the table lacks it.
    bool SetFormatted(const std::string& id);
    // The formatted text shown, or null while the text is plain.
    FormattedText* Formatted() const;

    float fontScale = 1.0f;
    std::string fontName = "ButtonActive";
    int alignment = 0;  // 0 left, 1 right, 2 centred on x
    bool formatted = false;
    // Looked up by id when drawn, so a reloaded table never leaves a stale reference.
    std::string formattedId;

private:
    bool fontReported_ = false;
};

// A one-line entry field for a name: takes the letters (Latin and Russian)
// and digits of a player's name from "KeyPress", erases with Backspace, posts "Ok" / "press" on Enter.
class EditBox : public Widget {
public:
    EditBox(const std::string& name, const TiXmlElement* element);

    void MouseDoubleClick(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    std::string entered;
    std::string fontName = "text";
    int limit = 20;
    float caretTimer = 0.0f;

private:
    bool fontReported_ = false;
};
