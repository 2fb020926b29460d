#pragma once
// Push buttons that belong to one widget rather than to a layer: the owner
// creates them in code, draws them inside its own transform and feeds them
// the mouse points it receives, converted to its own drawing space. Their
// "down", "press" and "up" go through the message manager under the
// button's name; the owner reacts to nothing directly.
#include <memory>
#include <string>
#include <vector>

#include "foundation/Message.h"
#include "foundation/Values.h"
#include "widgets/ButtonFace.h"

class Texture;
class Widget;

class PanelControl {
public:
    PanelControl(const std::string& name, Widget* owner, int x, int y);
    virtual ~PanelControl() = default;

    virtual bool MouseDown(const Point& p) = 0;
    virtual void MouseMove(const Point& p) = 0;
    virtual void MouseUp(const Point& p) = 0;
    virtual void Update(float dt) = 0;
    // origin and scale: the translation and uniform scale the owner draws
    // under, so that the control knows where it lands in mouse space.
    virtual void Draw(const Point& origin, float scale) = 0;
    virtual void Hook(int) {}
    virtual Message QueryState(const Message&) { return Message(); }
    virtual void SetText(const Point&, const std::string&, const std::string&) {}
    virtual void SetTextures(Texture*, Texture*, Texture*) {}

    std::string name;
    float alpha = 1.0f;
    Widget* owner = nullptr;  // kept for the owner
    int x = 0;                // centre, relative to the owner's drawing origin
    int y = 0;
    bool hover = false;
    bool pressed = false;
    Rect screenRect;  // where it was last drawn, in the owner's mouse space
    bool visible = true;
};

class PanelButton : public PanelControl {
public:
    PanelButton(const std::string& name, Widget* owner, int x, int y, Texture* normal, Texture* active,
                Texture* pressed);

    bool MouseDown(const Point& p) override;
    void MouseMove(const Point& p) override;
    void MouseUp(const Point& p) override;
    void Update(float dt) override;
    void Draw(const Point& origin, float scale) override;
    // The caption is centred on the image and moved by the offset; the face
    // starts again on the normal image.
    void SetText(const Point& offset, const std::string& text, const std::string& font) override;
    // The face keeps what it shows until the next change of state.
    void SetTextures(Texture* normal, Texture* active, Texture* pressed) override;

    ButtonFace& Face() { return *face_; }

    bool hasText = false;
    int textOffsetX = 0;  // from the lower-left corner of the face
    int textOffsetY = 0;
    std::string text;
    std::string font;
    Texture* normalTexture = nullptr;
    Texture* activeTexture = nullptr;
    Texture* pressedTexture = nullptr;

private:
    void Show(Texture* texture, float textScale);
    bool Over(const Point& p) const;

    std::unique_ptr<ButtonFace> face_;
};

// The owner's buttons in the order it appended them; the set owns them.
class ButtonSet {
public:
    void Append(PanelButton* button) { buttons_.emplace_back(button); }

    // Offered to the buttons in order until one takes it.
    bool MouseDown(const Point& p);
    void MouseMove(const Point& p);
    void MouseUp(const Point& p);
    void Update(float dt);
    // Shows the named buttons on their normal image at once.
    void Show(const std::string& name);
    void Hide(const std::string& name);

    size_t Size() const { return buttons_.size(); }
    PanelButton& operator[](size_t i) { return *buttons_[i]; }
    auto begin() { return buttons_.begin(); }
    auto end() { return buttons_.end(); }

private:
    std::vector<std::unique_ptr<PanelButton>> buttons_;
};
