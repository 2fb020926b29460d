#pragma once
// A card icon on the shelf: 64 x 64, a cell of the icon atlas over its
// substrate, with a shadow that cross-fades to the pressed one as the icon
// sinks. A release over a pressed icon posts "IconPress" with its card.
#include "foundation/Values.h"

class Texture;

class BookIconButton {
public:
    static constexpr int kSize = 64;

    // Its textures are the screen's, shared by every icon.
    BookIconButton(int x, int y, int texId);

    void MouseDown(const Point& p);
    void MouseMove(const Point& p);
    void MouseUp(const Point& p);
    void Update(float dt);
    bool Contains(const Point& p) const;

    int x = 0, y = 0;
    int width = kSize, height = kSize;
    Texture* icons = nullptr;          // "#IconButtonIcons", a 4 x 4 atlas
    Texture* shadow = nullptr;         // "#IconButtonShadow"
    Texture* shadowPressed = nullptr;  // "#IconButtonShadowPressed"
    Texture* substrate = nullptr;      // "#IconButtonSubstr"
    float shown = 0;     // how far the icon is sunk, 0..1
    float progress = 0;
    float speed = 5.0f;
    bool pressed = false;
    bool hovered = false;
    bool flashing = false;
    bool enabled = false;
    // The atlas cell's texture coordinates.
    float uLeft = 0, uRight = 0, vBottom = 0, vTop = 0;
    int buttonId = 0;  // the card it opens
    float angle = 0;   // of the layer-progress ring drawn at it, degrees
    int progressX = 0, progressY = 0;  // where that ring's picture goes
};
