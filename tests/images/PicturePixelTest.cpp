// Picture files of each kind, made into textures and drawn by the game in a
// real window (Xvfb with Mesa in the test run), read back from the screen:
// the top row of the file is the top row on screen, colours arrive in the
// right channels and transparent pixels are not drawn.
#include "tests/images/ImageTestSupport.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <memory>

#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"

namespace imagetest {
namespace {

constexpr int PW = 6, PH = 4;

// Picture pixel (x, row from the top): distinct colours, the bottom-right
// pixel transparent.
Bgra Pixel(int x, int top)
{
    return Bgra{128, 60 * top + 10, 40 * x + 20, (x == PW - 1 && top == PH - 1) ? 0 : 255};
}

Bytes PicturePng()
{
    PngPicture p;
    p.width = PW;
    p.height = PH;
    for (int top = 0; top < PH; ++top) {
        std::vector<uint8_t> row;
        for (int x = 0; x < PW; ++x) {
            const Bgra c = Pixel(x, top);
            row.insert(row.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
        }
        p.rows.push_back(row);
    }
    return EncodePng(p);
}

// Bottom row first; type 10 as raw packets of one row each.
Bytes PictureTga(int type, int depth)
{
    Bytes file = TgaHeader(type, PW, PH, depth);
    for (int top = PH - 1; top >= 0; --top) {
        if (type == 10)
            file += char(PW - 1);
        for (int x = 0; x < PW; ++x)
            file += TgaPixel(Pixel(x, top), depth);
    }
    return file;
}

struct Spot {
    int x, top;  // picture pixel, row from the top
    Bgra want;   // alpha 0: the background shows
};

std::vector<Spot> PictureSpots(bool alpha)
{
    std::vector<Spot> spots;
    for (int top = 0; top < PH; ++top)
        for (int x = 0; x < PW; ++x) {
            Bgra c = Pixel(x, top);
            if (!alpha)
                c.a = 255;
            spots.push_back({x, top, c});
        }
    return spots;
}

// 16 x 16: four 8 x 8 quadrants, the bottom-right one transparent in the pair.
const std::vector<std::vector<uint8_t>> kQuadrants = {{250, 30, 30}, {30, 250, 30}, {30, 30, 250}, {240, 240, 40}};
const std::vector<std::vector<uint8_t>> kQuadrantAlpha = {{255}, {255}, {255}, {0}};

std::vector<Spot> QuadrantSpots(bool alpha)
{
    std::vector<Spot> spots;
    for (int q = 0; q < 4; ++q) {
        const auto& c = kQuadrants[q];
        const int a = alpha ? kQuadrantAlpha[q][0] : 255;
        for (int dy : {1, 6})
            for (int dx : {1, 6})
                spots.push_back({(q % 2) * 8 + dx, (q / 2) * 8 + dy, Bgra{c[2], c[1], c[0], a}});
    }
    return spots;
}

class PicturePixelTest : public ImageFolderTest {
protected:
    static void SetUpTestSuite()
    {
        const char* display = std::getenv("DISPLAY");
        if (window || !display || !display[0])
            return;
        window = new platform::Window();
        if (!window->Create("Quarvel picture test", false)) {
            delete window;
            window = nullptr;
        }
        // The window stays open until the process ends: closing it unloads
        // the OpenGL driver, whose allocations at exit could not be told apart.
    }
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        if (!window)
            GTEST_SKIP() << "no display";
        auto device = std::make_unique<platform::OpenGLDevice>();
        gl = device.get();
        renderDevice.Create(window, std::move(device));
        ASSERT_TRUE(renderDevice.IsCreated());
    }
    void TearDown() override
    {
        if (window)
            renderDevice.Release();
        ImageFolderTest::TearDown();
    }

    std::vector<uint32_t> ReadScreen()
    {
        gl->Flush();
        std::vector<uint32_t> pixels(800 * 600);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 800, 600, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static platform::Window* window;
    platform::OpenGLDevice* gl = nullptr;
};

platform::Window* PicturePixelTest::window = nullptr;

TEST_F(PicturePixelTest, PicturesShowUprightWithTheirColours)
{
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, Bytes>> files;
        std::string path;
        int width, height;
        std::vector<Spot> spots;
        int tolerance;
    };
    const Bytes colour = BlockJpeg(2, 2, 3, kQuadrants);
    const std::vector<Case> cases = {
        {"png", {{"p.png", PicturePng()}}, "p.png", PW, PH, PictureSpots(true), 0},
        {"tga 2, 24 bits", {{"t.tga", PictureTga(2, 24)}}, "t.tga", PW, PH, PictureSpots(false), 0},
        {"tga 10, 32 bits", {{"t.tga", PictureTga(10, 32)}}, "t.tga", PW, PH, PictureSpots(true), 0},
        {"jpeg", {{"c.jpg", colour}}, "c.jpg", 16, 16, QuadrantSpots(false), 6},
        {"msk pair", {{"mb.jpg", colour}, {"ma.jpg", BlockJpeg(2, 2, 1, kQuadrantAlpha)}}, "m.msk", 16, 16,
         QuadrantSpots(true), 6},
    };
    const int left = 100, bottom = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& f : c.files)
            Write(f.first, f.second);
        Texture texture(c.path, false, 1);
        ASSERT_EQ(texture.pictureWidth, c.width);
        ASSERT_EQ(texture.pictureHeight, c.height);

        gl->Clear(0xFF000000, 1.0f);
        renderDevice.Begin2D();
        renderDevice.ResetColor();
        texture.Bind();
        texture.Draw(Point(left, bottom));
        renderDevice.End2D();
        const std::vector<uint32_t> screen = ReadScreen();

        for (const Spot& s : c.spots) {
            const int sx = left + s.x, sy = bottom + (c.height - 1 - s.top);
            const uint32_t got = screen[size_t(sy) * 800 + sx];
            const Bgra want = s.want.a == 0 ? Bgra{0, 0, 0, 0} : s.want;
            EXPECT_TRUE(Near(Bgra{int(got & 0xFF), int((got >> 8) & 0xFF), int((got >> 16) & 0xFF), 0},
                             Bgra{want.b, want.g, want.r, 0}, c.tolerance))
                << "picture pixel " << s.x << "," << s.top;
        }
        // Nothing beyond the picture: the padding is transparent.
        EXPECT_EQ(screen[size_t(bottom) * 800 + left + c.width] & 0xFFFFFF, 0u);
        EXPECT_EQ(screen[size_t(bottom + c.height) * 800 + left] & 0xFFFFFF, 0u);
        texture.Release();
    }
}

}  // namespace
}  // namespace imagetest
