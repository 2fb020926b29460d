// cursormaker: draws the three pictures of the game's custom cursor,
// cur_normal.png, cur_active.png and cur_press.png, into a folder.
//
//   cursormaker <output folder>
//
// The game draws a cursor picture with its left edge 20 pixels left of the
// mouse and its top edge 18 pixels above it, so the arrow's tip sits at
// column 20, row 18 of a 64 x 64 picture. Every face is the game's own
// golden arrow, so that it never passes for the system's white one: normal
// golden, active (over something clickable) a little larger and lighter,
// pressed a smaller orange one; each has a dark outline and a soft shadow.
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr float kTipX = 20.0f, kTipY = 18.0f;

struct Rgb {
    uint8_t r, g, b;
};

// Inside the arrow outline (tip at the origin, pointing up-left), with its
// size scaled by s.
bool InArrow(float x, float y, float s)
{
    x /= s;
    y /= s;
    if (x < 0 || y < 0)
        return false;
    // The head: between the left edge and the diagonal, down to row 17.
    if (y <= 17 && x <= y * 0.72f)
        return true;
    // The tail: a bar along the diagonal from the notch.
    const float u = (x - 4.0f), v = (y - 14.0f);
    const float along = (u * 0.5f + v * 0.866f), across = std::fabs(u * 0.866f - v * 0.5f);
    return along >= 0 && along <= 11 && across <= 2.2f;
}

std::vector<uint32_t> Draw(Rgb fill, float scale)
{
    std::vector<uint32_t> p(kSize * kSize, 0);
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            const float x = col + 0.5f - kTipX, y = row + 0.5f - kTipY;
            uint32_t argb = 0;
            if (InArrow(x, y, scale)) {
                argb = 0xFF000000u | uint32_t(fill.r) << 16 | uint32_t(fill.g) << 8 | fill.b;
            } else {
                bool edge = false;
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx)
                        edge = InArrow(x + dx, y + dy, scale);
                if (edge)
                    argb = 0xFF202020u;
                else if (InArrow(x - 2, y - 2, scale))
                    argb = 0x60000000u;  // shadow down and right
            }
            p[size_t(row) * kSize + size_t(col)] = argb;
        }
    return p;
}

bool Write(const std::string& path, const std::vector<uint32_t>& topFirst)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_BGRA;  // ARGB words are B, G, R, A bytes
    if (!png_image_write_to_file(&image, path.c_str(), 0, topFirst.data(), 0, nullptr)) {
        std::fprintf(stderr, "cursormaker: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cursormaker <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = Write(folder + "/cur_normal.png", Draw({255, 200, 40}, 1.0f));
    ok = Write(folder + "/cur_active.png", Draw({255, 232, 110}, 1.12f)) && ok;
    ok = Write(folder + "/cur_press.png", Draw({255, 130, 30}, 0.85f)) && ok;
    return ok ? 0 : 1;
}
