#pragma once
// The lights of the main menu's scene: the drifting motes, the flickering
// candle glows and the colour map that tints the rays round the centre logo.
// The main menu owns them and calls them inside its own transforms.
#include <cstdint>
#include <string>

#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class Texture;

// A light mote drifting on a closed path in depth; it is renewed elsewhere
// on the screen when its life runs out.
struct MenuMote {
    MenuMote();
    // Advances the path, the turn, the fly-out while the menu starts and the
    // life (renewing the mote at its end).
    void Update(float dt, bool starting);
    // A new place, life and colour.
    void Renew();

    SplinePath<float> pathX, pathY, pathZ;
    float x = 0, y = 0, z = 0;
    float life = 0;
    float lifeSpeed = 0;
    Color colour;
    float pathTime = 0;
    float pathSpeed = 0;
    float rotation = 0;
    float rotationSpeed = 0;
    float fade = 0;
    float fadeSpeed = 0;
};

// The glow over one candle: its alpha follows a curve through a few random
// levels every 2 s, each cycle starting where the last one ended.
struct CandleGlow {
    CandleGlow(int x, int y, Texture* texture);
    void Renew();
    void Update(float dt);
    // At (x, y) at the texture's padded size; nothing without a texture.
    void Draw() const;

    int x = 0, y = 0;
    Texture* texture = nullptr;  // the resource manager's
    SplinePath<float> flicker;
    float time = 0;
};

// 256 x 256 colours, indexed by column then row (rows bottom-up).
class CentreColourMap {
public:
    static constexpr int kSide = 256;
    // From a picture file of exactly 256 x 256 pixels; any other picture,
    // or none, leaves the map black (reported in the log).
    void Load(const std::string& path);
    // Column and row are clamped into the map.
    Color At(int column, int row) const;

private:
    uint8_t rgb_[kSide][kSide][3] = {};
};
