/*
 * Animates the lights of the menu: motes that drift on random closed paths, candle glows that
 * flicker along random curves, and a colour table looked up by pixel. Motes and glows work alike:
 * Update advances a clock scaled by dt and calls Renew when it reaches 1, which draws new random
 * values and restarts the clock. The colour map has no clock; Load fills it once and At reads from
 * it.
 */
#include "screens/MenuLights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Image.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

namespace {

// Just under half of pi, so 1 - cos(kQuarterTurn * fade) runs from 0 to almost exactly 1 as fade
// goes from 0 to 1.
constexpr float kQuarterTurn = 1.570795f;

// Ten points scattered round a centre become a closed path, the first point
// repeated at its end before the tangents close it.
void ScatterPath(SplinePath<float>& px, SplinePath<float>& py, float cx, float cy, float spread,
                 SplinePath<float>* pz)
{
    px.Clear();
    py.Clear();
    for (int i = 0; i < 10; ++i) {
        const float x = cx + RandomFloat(-spread, spread);
        const float y = cy + RandomFloat(-spread, spread);
        px.addKey(x);
        py.addKey(y);
        // The depth path gets five points to the ten of the others. Unlike px and py, pz is not
        // cleared above, so it has to come in empty.
        if (pz && i < 5) {
            const float z = RandomFloat(0.5f, 1.0f);
            pz->addKey(z);
        }
    }
    for (SplinePath<float>* path : {&px, &py, pz}) {
        if (!path)
            continue;
        path->addKey(path->Keys().front().value);
        path->CalculateGradient(true);
    }
}

}  // namespace

MenuMote::MenuMote()
{
    pathTime = RandomFloat(0, 1);
    pathSpeed = RandomFloat(0.01f, 0.02f);
    fade = 0;
    fadeSpeed = RandomFloat(0.75f, 1.2f);
    rotation = RandomFloat(0, 100);
    rotationSpeed = RandomFloat(0.3f, 0.7f);
    life = RandomFloat(0, 1);
    lifeSpeed = RandomFloat(1, 2);
    const float cx = RandomFloat(-400, 400);
    const float cy = RandomFloat(-400, 400);
    // The depth path is made only here; Renew passes nullptr, so a mote keeps it for good.
    ScatterPath(pathX, pathY, cx, cy, 35, &pathZ);
    x = pathX.Keys().front().value;
    y = pathY.Keys().front().value;
    z = RandomFloat(0, 1);
}

void MenuMote::Renew()
{
    life = 0;
    lifeSpeed = RandomFloat(0.4f, 0.75f);
    const float cx = RandomFloat(-500, 500);
    const float cy = RandomFloat(-400, 400);
    ScatterPath(pathX, pathY, cx, cy, 15, nullptr);
    x = pathX.Keys().front().value;
    y = pathY.Keys().front().value;
    z = RandomFloat(0, 1);
    const int r = RandomInt(64, 255);
    const int g = RandomInt(64, 255);
    const int b = RandomInt(64, 255);
    colour = Color(uint8_t(r), uint8_t(g), uint8_t(b), 255);
}

void MenuMote::Update(float dt, bool starting)
{
    pathTime += dt * pathSpeed;
    // Keeps the fraction, so the mote goes on round the closed path without a jump: 1.02 becomes
    // 0.02.
    if (pathTime >= 1)
        pathTime -= std::floor(pathTime);
    x = pathX.getGlobalFrame(pathTime);
    y = pathY.getGlobalFrame(pathTime);
    z = pathZ.getGlobalFrame(pathTime);
    rotation += dt * rotationSpeed;
    if (starting) {
        // The motes fly out towards the viewer.
        fade = std::min(1.0f, fade + dt * fadeSpeed);
        const float k = 1 - std::cos(kQuarterTurn * fade);
        // Added to the depth just read from the path, so it does not build up over frames. The
        // cube makes a slow start: at fade 0.5, k is about 0.29 and the push about 0.15; at fade 1
        // it is about 6.
        z += 6 * k * k * k;
    } else {
        fade = 0;
    }
    life += dt * lifeSpeed;
    if (life >= 1)
        Renew();
}

CandleGlow::CandleGlow(int x_, int y_, Texture* texture_) : x(x_), y(y_), texture(texture_)
{
    Renew();
}

void CandleGlow::Renew()
{
    time = 0;
    // Read before the keys are cleared: the old curve's end becomes the new one's start, so the
    // brightness does not jump. The first call finds no keys and starts from 128.
    const float start = flicker.Keys().empty() ? 128.0f : flicker.getGlobalFrame(1.0f);
    flicker.Clear();
    flicker.addKey(start);
    const int n = RandomInt(5, 8);
    for (int i = 0; i < n; ++i) {
        const float level = RandomFloat(20, 240);
        flicker.addKey(level);
    }
    flicker.CalculateGradient(false);
}

void CandleGlow::Update(float dt)
{
    // At half speed, time goes from 0 to 1 in two seconds.
    time += 0.5f * dt;
    if (time >= 1)
        Renew();
}

void CandleGlow::Draw() const
{
    if (!texture)
        return;
    const float level = flicker.getGlobalFrame(time);
    // Limited before the cast to uint8_t, where 256 would wrap to 0 and a bright glow would go
    // dark.
    const int alpha = level <= 0 ? 0 : level >= 255 ? 255 : int(level);
    renderDevice.SetColor(Color(255, 240, 200, uint8_t(alpha)));
    renderDevice.Bind(*texture);
    renderDevice.DrawRect(x, y, texture->paddedWidth, texture->paddedHeight);
    renderDevice.ResetColor();
}

void CentreColourMap::Load(const std::string& path)
{
    // Cleared first, so a picture refused below leaves black rather than the colours of an earlier
    // load.
    std::memset(rgb_, 0, sizeof rgb_);
    Image image;
    const bool read = Image::Load(image, path);
    const uint8_t* pixels = image.Data();
    const int bpp = int(image.bytesPerPixel);
    if (!read || !pixels || image.width != kSide || image.height != kSide || (bpp != 3 && bpp != 4)) {
        LogError("Главное меню: карта цветов " + path + " не прочитана или не 256 x 256; лучи чёрные");
        image.FreePixels();
        return;
    }
    // Pixels are blue, green, red (and alpha), rows bottom-up.
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            // Rows lie end to end without padding: column 3 of row 2 at 4 bytes per pixel starts
            // at (2 * 256 + 3) * 4 = 2060.
            const uint8_t* p = pixels + (size_t(row) * kSide + size_t(column)) * size_t(bpp);
            rgb_[column][row][0] = p[2];
            rgb_[column][row][1] = p[1];
            rgb_[column][row][2] = p[0];
        }
    }
    image.FreePixels();
}

Color CentreColourMap::At(int column, int row) const
{
    column = std::clamp(column, 0, kSide - 1);
    row = std::clamp(row, 0, kSide - 1);
    return Color(rgb_[column][row][0], rgb_[column][row][1], rgb_[column][row][2], 255);
}
