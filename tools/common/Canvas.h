#pragma once
// A small RGBA painter for the generated pictures: shapes given as inside
// tests are filled with 4 x 4 supersampled coverage and laid over what is
// there. Coordinates are pixels from the bottom-left corner, y up.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace painter {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1, not premultiplied
};

using Inside = std::function<bool(float x, float y)>;
using Paint = std::function<Rgba(float x, float y)>;

class Canvas {
public:
    Canvas(int width, int height);
    void Fill(const Inside& inside, const Paint& paint);
    void Fill(const Inside& inside, Rgba colour);
    // Soft radial glow: alpha falls from `alpha` at the centre to 0 at radius.
    void Glow(float cx, float cy, float radius, Rgba colour);
    bool WritePng(const std::string& path) const;
    // Laid over black: a JPEG has no alpha.
    bool WriteJpeg(const std::string& path, int quality) const;

    int width, height;

private:
    void Over(int x, int y, Rgba c, float coverage);
    std::vector<Rgba> pixels_;
};

// Inside tests.
Inside Ellipse(float cx, float cy, float rx, float ry);
Inside Circle(float cx, float cy, float r);
// A thick segment with round ends.
Inside Capsule(float x0, float y0, float x1, float y1, float r0, float r1);
Inside Polygon(std::vector<float> xy);
// A rectangle with corners rounded by `radius`, its edges inside.
Inside RoundRect(float x0, float y0, float x1, float y1, float radius);
Inside Star(float cx, float cy, float outer, float inner, int points, float turnDegrees);
Inside Both(Inside a, Inside b);
Inside Either(Inside a, Inside b);
Inside Except(Inside a, Inside b);

Rgba Colour(int r, int g, int b, int a = 255);

// A JPEG of width x height RGB pixels at the quality given; fillRow gives
// each row, top row first, as width x 3 bytes.
bool WriteJpegRows(const std::string& path, int width, int height, int quality,
                   const std::function<void(int rowFromTop, uint8_t* rgb)>& fillRow);
Rgba Mix(Rgba a, Rgba b, float t);

}  // namespace painter
