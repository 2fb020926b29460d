// Textures stored at their picture's own size and addressed in the padded
// picture's coordinates draw the same pixels as the padded picture did; a
// white font atlas stored as its alpha alone draws the same text.
#include "GlScreen.h"

#include <functional>
#include <string>

#include "tests/support/GlTestWindow.h"

namespace render_test {
namespace {

using PictureSizeTextureTest = GlScreenTest;

// A picture of w x h BGRA pixels whose every pixel differs from its
// neighbours, with a few transparent and half-transparent ones. Its left
// column and bottom row are transparent black, as the padding is: wrapped
// and filtered, the padded picture blended its left column and bottom row
// into the last half texel of its padding (the far edges of the padded
// square), where the border of the picture-size texture is transparent.
std::vector<uint8_t> Picture(int w, int h)
{
    std::vector<uint8_t> bytes(size_t(w) * h * 4, 0);
    for (int y = 1; y < h; ++y)
        for (int x = 1; x < w; ++x) {
            uint8_t* p = &bytes[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(40 + 53 * x + 17 * y);
            p[1] = uint8_t(200 - 31 * x + 45 * y);
            p[2] = uint8_t(90 + 71 * y - 13 * x);
            p[3] = (x + y) % 5 == 0 ? 0 : (x * y) % 3 == 1 ? 128 : 255;
        }
    return bytes;
}

// The picture without its alpha, three bytes a pixel (as JPEG pictures come).
std::vector<uint8_t> WithoutAlpha(const std::vector<uint8_t>& picture)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < picture.size(); i += 4)
        bytes.insert(bytes.end(), {picture[i], picture[i + 1], picture[i + 2]});
    return bytes;
}

// The same picture in the lower-left corner of pw x ph zero bytes.
std::vector<uint8_t> Padded(const std::vector<uint8_t>& picture, int w, int h, int pw, int ph, int bpp = 4)
{
    std::vector<uint8_t> bytes(size_t(pw) * ph * bpp, 0);
    for (int y = 0; y < h; ++y)
        std::copy_n(&picture[size_t(y) * w * bpp], size_t(w) * bpp, &bytes[size_t(y) * pw * bpp]);
    return bytes;
}

std::unique_ptr<Texture> MakeTexture2D(int w, int h, int pw, int ph, const std::vector<uint8_t>& bytes, int bpp = 4)
{
    auto texture = std::make_unique<Texture>();
    test_support::SetTestImage(*texture, w, h, uint32_t(bpp), bytes);
    texture->image.hasAlpha = true;
    texture->pictureWidth = w;
    texture->pictureHeight = h;
    texture->paddedWidth = pw;
    texture->paddedHeight = ph;
    texture->Upload(true);
    return texture;
}

struct Draw {
    const char* name;
    std::function<void(Texture&)> draw;
    bool beyond = false;  // samples past the padded picture's edges
};

// Draws of a picture padded to 8 x 8: where widgets and screens draw it
// (its padded rectangle, scaled, a part, inset, repeated, turned, under a
// texture transform), in every sampler state.
const Draw kDraws[] = {
    {"padded rectangle", [](Texture& t) { t.Draw(Point(10, 10)); }},
    {"scaled by 7.5", [](Texture& t) { renderDevice.DrawRect(100, 50, 60, 60); }},
    {"a part", [](Texture& t) { renderDevice.DrawQuad(Rect(200, 50, 23, 37), 0.125f, 0.75f, 0.0f, 0.6f); }},
    {"inset", [](Texture& t) { renderDevice.DrawRectInset(300, 50, 40, 30, 0.1f); }},
    {"repeated", [](Texture& t) { renderDevice.DrawRectUV(400, 50, 64, 48, 2, 3); }, true},
    {"turned", [](Texture& t) { renderDevice.DrawRotatedRect(Rect(500, 50, 40, 56), 1); }},
    {"texture transform",
     [](Texture& t) {
         renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
         renderDevice.Translate(Vec3(0.3f, 0.1f, 0));
         renderDevice.Scale(1.5f);
         renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
         renderDevice.DrawRect(100, 200, 50, 70);
         renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
         renderDevice.LoadIdentity();
         renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
     },
     true},
};

TEST_F(PictureSizeTextureTest, DrawsThePixelsOfThePaddedPicture)
{
    struct Size {
        int w, h, pw, ph, bpp;
    };
    // Padded on both sides, across only, up only; a picture without alpha,
    // whose padding is opaque black.
    const Size sizes[] = {{5, 3, 8, 4, 4}, {5, 8, 8, 8, 4}, {8, 6, 8, 8, 4}, {5, 3, 8, 4, 3}};
    for (const Size& size : sizes) {
        const std::vector<uint8_t> picture =
            size.bpp == 4 ? Picture(size.w, size.h) : WithoutAlpha(Picture(size.w, size.h));
        auto padded = MakeTexture2D(size.pw, size.ph, size.pw, size.ph,
                                    Padded(picture, size.w, size.h, size.pw, size.ph, size.bpp), size.bpp);
        auto own = MakeTexture2D(size.w, size.h, size.pw, size.ph, picture, size.bpp);
        for (const Draw& d : kDraws)
            for (bool linear : {false, true})
                for (int clamp : {0, 1}) {
                    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + "x" +
                                 std::to_string(size.bpp) + ", " + d.name +
                                 (linear ? ", linear" : ", point") + (clamp ? ", clamped" : ", wrapped"));
                    std::vector<uint32_t> screens[2];
                    for (int i = 0; i < 2; ++i) {
                        Texture& t = i == 0 ? *padded : *own;
                        t.linearFilter = linear;
                        t.clamp = clamp;
                        Start(0xFF406080);
                        renderDevice.SetAlphaBlend(true);
                        renderDevice.SetBlendMode(0);
                        t.Bind();
                        d.draw(t);
                        screens[i] = ReadScreen();
                        renderDevice.SetAlphaBlend(false);
                        renderDevice.End2D();
                    }
                    // Wrapped, the repeated draw and the transformed one
                    // show the padding between the copies, where the border
                    // ends after the first.
                    if (d.beyond && !clamp)
                        continue;
                    int differing = 0, largest = 0;
                    for (size_t p = 0; p < screens[0].size(); ++p) {
                        differing += screens[0][p] != screens[1][p];
                        largest = std::max(largest, ChannelDistance(screens[0][p], screens[1][p]));
                    }
                    // Wrapped and filtered, a power-of-two texture takes a
                    // shortcut of llvmpipe's own, whose blend may round a
                    // channel up to two steps apart; softpipe samples both
                    // alike.
                    if (linear && !clamp)
                        EXPECT_LE(largest, 2) << differing << " pixels differ";
                    else
                        EXPECT_EQ(differing, 0) << "by up to " << largest;
                }
    }
}

// Two textures of different scales drawn in turn keep their own scales.
TEST_F(PictureSizeTextureTest, EachBindTakesItsTexturesScale)
{
    const std::vector<uint8_t> picture = Picture(5, 3);
    auto padded = MakeTexture2D(8, 4, 8, 4, Padded(picture, 5, 3, 8, 4));
    auto own = MakeTexture2D(5, 3, 8, 4, picture);
    auto square = MakeTexture2D(8, 4, 8, 4, Padded(picture, 5, 3, 8, 4));
    std::vector<uint32_t> screens[2];
    for (int i = 0; i < 2; ++i) {
        Start(0xFF406080);
        for (int k = 0; k < 4; ++k) {
            (k % 2 ? *square : i == 0 ? *padded : *own).Bind();
            renderDevice.DrawRect(40 * k, 0, 32, 16);
        }
        screens[i] = ReadScreen();
        renderDevice.End2D();
    }
    EXPECT_EQ(screens[0], screens[1]);
}

// A font atlas: white, its glyphs in the alpha.
std::vector<uint8_t> WhiteAtlas(int w, int h)
{
    std::vector<uint8_t> bytes(size_t(w) * h * 4, 255);
    for (int i = 0; i < w * h; ++i)
        bytes[size_t(i) * 4 + 3] = uint8_t((i * 37) % 7 == 0 ? 0 : (i * 91) % 256);
    return bytes;
}

TEST_F(PictureSizeTextureTest, WhiteAtlasAsAlphaDrawsTheSameText)
{
    const std::vector<uint8_t> atlas = WhiteAtlas(16, 8);
    TextureBase rgba, alpha;
    test_support::SetTestImage(rgba, 16, 8, 4, atlas);
    test_support::SetTestImage(alpha, 16, 8, 4, atlas);
    rgba.image.hasAlpha = alpha.image.hasAlpha = true;
    rgba.linearFilter = alpha.linearFilter = true;
    alpha.alphaOnly = true;
    rgba.Upload(true);
    alpha.Upload(true);
    // Text is drawn in its colour, modulated or through the alpha alone.
    for (bool throughAlpha : {false, true}) {
        SCOPED_TRACE(throughAlpha ? "alpha alone" : "modulated");
        std::vector<uint32_t> screens[2];
        for (int i = 0; i < 2; ++i) {
            TextureBase& t = i == 0 ? rgba : alpha;
            Start(0xFF406080);
            renderDevice.SetAlphaBlend(true);
            renderDevice.SetBlendMode(0);
            if (throughAlpha)
                t.BindAlpha();
            else
                t.Bind();
            renderDevice.SetColor(Color(230, 180, 40, 200));
            renderDevice.DrawRect(10, 10, 16, 8);
            renderDevice.DrawRect(50, 10, 37, 21);
            renderDevice.ResetColor();
            screens[i] = ReadScreen();
            renderDevice.SetAlphaBlend(false);
            renderDevice.End2D();
        }
        EXPECT_EQ(screens[0], screens[1]);
    }
}

}  // namespace
}  // namespace render_test
