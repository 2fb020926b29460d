#pragma once
// The two-state box of the option screens: an "off" image, the "on" image
// over it while the box is on, and a caption to its right. A press toggles
// it and posts "Change"; scripts set it with "SetState" or "Switch" and
// read it with the query "GetState".
#include <memory>
#include <string>
#include <vector>

#include "engine/Widget.h"

class Texture;
class TiXmlElement;

class CheckBox : public Widget {
public:
    CheckBox(const std::string& name, const TiXmlElement* element);
    ~CheckBox() override;

    bool MouseDown(const Point& p) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    std::string font = "text";
    float textScale = 1.0f;
    int captionX = 50;
    int captionY = 0;
    Texture* offTexture = nullptr;
    Texture* onTexture = nullptr;
    bool on = false;

private:
    std::vector<std::unique_ptr<Texture>> ownedTextures_;
};
