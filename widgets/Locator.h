#pragma once
// A developer's tool for placing a picture over the cards background: the
// sprite is drawn at a position that key-map messages move, the background
// over it, and the position printed in the corner.
#include <memory>
#include <string>
#include <vector>

#include "engine/Widget.h"

class TiXmlElement;
class Texture;

class Locator : public Widget {
public:
    Locator(const std::string& name, const TiXmlElement* element);
    ~Locator() override;

    void MouseDoubleClick(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // What the corner shows: the whole pixels of the sprite position.
    std::string PositionText() const;

    float step = 1.0f;
    float spriteX = 0.0f;
    float spriteY = 0.0f;
    Texture* sprite = nullptr;

private:
    Texture* background_ = nullptr;
    bool backgroundLooked_ = false;  // a missing background is reported once
    std::vector<std::unique_ptr<Texture>> owned_;
};
