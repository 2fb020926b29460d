#pragma once
// The push buttons of layer files. Both show one of four images (normal,
// active under the mouse, pressed, disabled) with an optional centred
// caption whose font follows the state, and post "down" and "press" under
// their name. Button cross-fades through a ButtonFace, tests the mouse
// against the image's opaque pixels and plays the button sounds; OldButton
// picks its image every frame, can turn it by quarter turns, and tests the
// rectangle only.
#include <memory>
#include <string>
#include <vector>

#include "engine/Widget.h"
#include "widgets/ButtonFace.h"

class PictureBudget;
class Texture;
class TiXmlElement;

// A widget's text: "#id" is looked up in the string table (empty when the
// id is missing), anything else is taken as it stands.
void SetWidgetText(Widget& widget, const std::string& text);

// A texture named by a widget element's attribute: "#id" from the resource
// manager's tables, any other name a picture file, kept in `owned`. A name
// that cannot be resolved is logged with the widget and the attribute, and
// answers null. A picture file is loaded only within `budget` when one is
// given (the pictures of the file that names it).
Texture* LoadWidgetTexture(const Widget& widget, const std::string& attribute, const std::string& value,
                           std::vector<std::unique_ptr<Texture>>& owned, PictureBudget* budget = nullptr);

// A font that no resource file loaded is logged with the widget and the
// attribute that named it; text in it is then not drawn.
void CheckWidgetFont(const Widget& widget, const std::string& attribute, const std::string& font);

// The cursor shows its plain picture.
void ShowNormalCursor();

// What Button and OldButton share: the fonts, images and caption place of
// the four states, read from the same XML.
class ButtonBase : public Widget {
public:
    ButtonBase(const std::string& name, const TiXmlElement* element);
    ~ButtonBase() override;

    std::string normalFont = "ButtonNormal";
    std::string pressedFont = "ButtonPress";
    std::string activeFont = "ButtonActive";
    std::string disabledFont = "ButtonNormalBW";
    float fontScale = 1.0f;
    int captionX = 0;
    int captionY = 0;
    int quarterTurns = 0;
    Texture* normalTexture = nullptr;
    Texture* pressedTexture = nullptr;
    Texture* activeTexture = nullptr;
    Texture* disabledTexture = nullptr;
    bool enabled = true;

protected:
    // "Active": enabling brings the look in line with the mouse at once.
    void AcceptActive(const Message& message);

private:
    void ReadElement(const TiXmlElement* element);
    std::vector<std::unique_ptr<Texture>> ownedTextures_;
};

class Button : public ButtonBase {
public:
    Button(const std::string& name, const TiXmlElement* element);

    bool MouseDown(const Point& p) override;
    void MouseUp(const Point& p) override;
    void MouseMove(const Point& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    ButtonFace& Face() { return *face_; }

private:
    bool Opaque(const Point& p) const;
    void Show(Texture* texture, const std::string& font, float scale);

    std::unique_ptr<ButtonFace> face_;
};

class OldButton : public ButtonBase {
public:
    OldButton(const std::string& name, const TiXmlElement* element);

    bool MouseDown(const Point& p) override;
    void MouseUp(const Point& p) override;
    void MouseMove(const Point& p) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;
};
