// Pictures become padded textures that bind with their filter, address
// mode and combine (seen through the recording device), and 2D textures
// answer pixel-exact hit tests from their masks.
#include "tests/images/ImageTestSupport.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <tinyxml.h>

#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/graphics/recording/RecordingDevice.h"

namespace imagetest {
namespace {

using platform::RecordingDevice;
using platform::TextureAddress;
using platform::TextureCombine;
using platform::TextureFilter;

// w x h RGBA PNG, alpha(x, row from the bottom) as given, colour telling the position.
Bytes AlphaPng(int w, int h, const std::function<int(int, int)>& alpha)
{
    PngPicture p;
    p.width = w;
    p.height = h;
    for (int top = 0; top < h; ++top) {
        std::vector<uint8_t> row;
        for (int x = 0; x < w; ++x) {
            // PNG rows are stored from the top down while the tests count y from the bottom, so
            // the row is flipped before alpha is asked: with h 3, the first stored row is handed
            // over as y 2.
            const int bottom = h - 1 - top;
            // The cast to a byte wraps beyond 255, so column 299 is stored as red 43; checks on
            // wide pictures have to apply the same cast. Red comes first here, but the device
            // records blue first, so x is read back at index 2 and the constant 99 at index 0.
            row.insert(row.end(), {uint8_t(x), uint8_t(bottom), 99, uint8_t(alpha(x, bottom))});
        }
        p.rows.push_back(row);
    }
    return EncodePng(p);
}

// Each test runs on a new recording device. The renderer owns it after Create, and rec is a
// borrowed pointer for looking at what reached the device, to be used only between SetUp and
// TearDown.
class TextureTest : public ImageFolderTest {
protected:
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        auto device = std::make_unique<RecordingDevice>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        rec->ClearLog();
    }
    void TearDown() override
    {
        // The renderer lets go of its device before the base fixture tears down, the reverse of
        // the order in SetUp.
        renderDevice.Release();
        ImageFolderTest::TearDown();
    }
    RecordingDevice* rec = nullptr;
};

TEST_F(TextureTest, PicturesBecomePaddedTexturesThatBindWithTheirStates)
{
    // The alphas form a chessboard, so a shift by one pixel in either direction shows: 299 + 199
    // is even and gives 40, while its neighbour 298 + 199 is odd and gives 255.
    Write("pics/a.png", AlphaPng(300, 200, [](int x, int y) { return (x + y) % 2 ? 255 : 40; }));
    // Each flag maps on its own to one device state. Only clamp 1 selects Clamp; 0 and 2 both give
    // Wrap. With modulate off the combine becomes Add.
    struct Case {
        bool linear;
        int clamp;
        bool modulate;
        TextureFilter filter;
        TextureAddress address;
        TextureCombine combine;
    } cases[] = {
        {false, 0, true, TextureFilter::Point, TextureAddress::Wrap, TextureCombine::Modulate},
        {true, 1, true, TextureFilter::Linear, TextureAddress::Clamp, TextureCombine::Modulate},
        {true, 2, false, TextureFilter::Linear, TextureAddress::Wrap, TextureCombine::Add},
        {false, 1, false, TextureFilter::Point, TextureAddress::Clamp, TextureCombine::Add},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.linear) + " " + std::to_string(c.clamp) + " " + std::to_string(c.modulate));
        // The file was written with a forward slash and is opened with a backslash, so the loader
        // has to accept both separators.
        Texture texture("pics\\a.png", false, 1);
        EXPECT_EQ(texture.pictureWidth, 300);
        EXPECT_EQ(texture.pictureHeight, 200);
        // Each side grows to the next power of two: 300 to 512 and 200 to 256. GetRect still
        // reports the picture without its padding.
        EXPECT_EQ(texture.paddedWidth, 512);
        EXPECT_EQ(texture.paddedHeight, 256);
        EXPECT_EQ(texture.GetRect(), Rect(0, 0, 300, 200));
        EXPECT_FALSE(texture.IsUploaded());  // the constructor only reads the picture
        // The three states are plain fields set after construction. They have to be in place
        // before Bind, which passes them on to the device.
        texture.linearFilter = c.linear;
        texture.clamp = c.clamp;
        texture.modulate = c.modulate;

        texture.Bind();  // uploads on demand
        ASSERT_TRUE(texture.IsUploaded());
        EXPECT_TRUE(texture.bound);
        const RecordingDevice::TextureRecord& record = rec->textures.at(texture.deviceTexture);
        EXPECT_EQ(record.width, 512);
        EXPECT_EQ(record.height, 256);
        EXPECT_TRUE(record.hasAlpha);
        // The driver holds the picture alone; its coordinates still address
        // the padded one.
        EXPECT_EQ(record.storedWidth, 300);
        EXPECT_EQ(record.storedHeight, 200);
        EXPECT_EQ(record.bytesPerPixel, 4);
        // Rows in the record lie 512 texels apart, the padded width, although only 300 columns are
        // stored. Row 0 is the bottom of the picture, which is why the green value at y 199 is
        // 199.
        auto texel = [&](int x, int y) { return &record.pixels[(size_t(y) * 512 + x) * 4]; };
        EXPECT_EQ(texel(299, 199)[0], 99);
        EXPECT_EQ(texel(299, 199)[1], 199);
        EXPECT_EQ(texel(299, 199)[2], uint8_t(299));
        EXPECT_EQ(texel(299, 199)[3], 40);
        EXPECT_EQ(texel(298, 199)[3], 255);
        // Column 300 and row 200 are the first ones beyond the picture, and there the padding
        // reads as fully transparent.
        EXPECT_EQ(texel(300, 0)[3], 0);
        EXPECT_EQ(texel(0, 200)[3], 0);

        EXPECT_EQ(rec->state.texture0, texture.deviceTexture);
        EXPECT_EQ(rec->state.filter, c.filter);
        EXPECT_EQ(rec->state.address, c.address);
        EXPECT_EQ(rec->state.combine, c.combine);

        // The alpha-only bind keeps the address mode and takes the filter.
        rec->state.address = c.address == TextureAddress::Wrap ? TextureAddress::Clamp : TextureAddress::Wrap;
        // The device was just forced to the opposite of the mode Bind had set, so a BindAlpha that
        // wrote the texture's own address mode would be caught here.
        const TextureAddress before = rec->state.address;
        texture.BindAlpha();
        EXPECT_EQ(rec->state.combine, TextureCombine::AlphaOnly);
        EXPECT_EQ(rec->state.filter, c.filter);
        EXPECT_EQ(rec->state.address, before);

        // The handle is copied first so that the device can still be asked about it once the
        // texture has given it up.
        const auto handle = texture.deviceTexture;
        texture.Release();
        EXPECT_FALSE(texture.IsUploaded());
        EXPECT_EQ(rec->textures.count(handle), 0u);
    }
}

// A texture uploaded as its alpha alone gives the device one byte a pixel
// and draws as a white picture with that alpha.
TEST_F(TextureTest, AlphaOnlyTextureGoesAsItsAlpha)
{
    // The largest alpha is 10 + 50 * 2 + 100 * 1 = 210, so every value fits a byte. Only (2, 0)
    // and (0, 1) share one, 110; the others tell their position.
    Write("pics/a.png", AlphaPng(3, 2, [](int x, int y) { return 10 + 50 * x + 100 * y; }));
    TextureBase texture;
    ASSERT_TRUE(Image::Load(texture.image, "pics\\a.png"));
    // The flag has to be set before Upload, which decides there how many bytes a pixel takes on
    // the device.
    texture.alphaOnly = true;
    texture.Upload(true);
    ASSERT_TRUE(texture.IsUploaded());
    const RecordingDevice::TextureRecord& record = rec->textures.at(texture.deviceTexture);
    EXPECT_EQ(record.bytesPerPixel, 1);
    EXPECT_EQ(record.storedWidth, 3);
    EXPECT_EQ(record.storedHeight, 2);
    EXPECT_TRUE(record.hasAlpha);
    const uint8_t alpha[2][3] = {{10, 60, 110}, {110, 160, 210}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Image::Load fills the picture without padding, so rows are 3 texels apart here and
            // not a power of two. The record is read at four bytes a texel even though the device
            // stores one.
            const uint8_t* texel = &record.pixels[(size_t(y) * 3 + x) * 4];
            EXPECT_EQ(texel[0], 255);
            EXPECT_EQ(texel[1], 255);
            EXPECT_EQ(texel[2], 255);
            EXPECT_EQ(texel[3], alpha[y][x]) << x << "," << y;
        }
}

TEST_F(TextureTest, DrawShowsThePaddedTextureAtThePoint)
{
    Write("pics/a.png", AlphaPng(5, 3, [](int, int) { return 255; }));
    Texture texture("pics\\a.png", false, 1);
    texture.Bind();
    // Clearing after Bind leaves the log with nothing but what Draw adds, so exactly one draw can
    // be expected.
    rec->ClearLog();
    texture.Draw(Point(10, 20));
    ASSERT_EQ(rec->draws.size(), 1u);
    // The extremes over the vertices give the drawn rectangle whatever order the corners come in.
    // The 5 x 3 picture is padded to 8 x 4, so it covers x 10 to 18 and y 20 to 24.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : rec->draws[0].vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_EQ(minX, 10.0f);
    EXPECT_EQ(maxX, 18.0f);
    EXPECT_EQ(minY, 20.0f);
    EXPECT_EQ(maxY, 24.0f);
    EXPECT_EQ(rec->draws[0].state.texture0, texture.deviceTexture);
}

TEST_F(TextureTest, DeletedAndReuploadedTexturesFreeTheirDeviceTextures)
{
    Write("pics/a.png", AlphaPng(5, 3, [](int, int) { return 255; }));
    auto texture = std::make_unique<Texture>("pics\\a.png", false, 1);
    texture->Upload(true);
    // The first handle is noted before the second upload overwrites the member; afterwards it must
    // be gone from the device and one texture must remain.
    const auto first = texture->deviceTexture;
    texture->Upload(true);  // a second upload replaces the first
    EXPECT_EQ(rec->textures.count(first), 0u);
    EXPECT_EQ(rec->textures.size(), 1u);
    // Destroying the object is enough to free the device texture; no explicit Release is needed.
    texture.reset();
    EXPECT_TRUE(rec->textures.empty());
}

TEST_F(TextureTest, HitMasksAnswerPixelExactly)
{
    // 9 x 3: alpha 127 at x = 0, 128 at x = 1, 0 on the top row, 255 elsewhere.
    Write("pics/m.png", AlphaPng(9, 3, [](int x, int y) { return y == 2 ? 0 : x == 0 ? 127 : x == 1 ? 128 : 255; }));
    // The last argument is the lowest alpha that counts as opaque, and the limit itself is
    // included: at 128, the column of alpha 127 is transparent and the column of alpha 128 is not.
    Texture masked("pics\\m.png", true, 128);
    ASSERT_TRUE(masked.HasHitMask());
    // The mask keeps one bit a pixel in whole bytes, so 9 pixels need 2 bytes a row. It follows
    // the picture's own 3 rows, not the padded 4.
    EXPECT_EQ(masked.hitMaskRowBytes, 2);
    EXPECT_EQ(masked.hitMaskRows, 3);
    // The probes cover both sides of the alpha limit, x 8 as the first pixel of the second mask
    // byte, and points just past each edge. With a mask, anything outside the picture counts as
    // transparent.
    struct Probe {
        int x, y;
        bool transparent;
    } probes[] = {{0, 0, true},  {1, 0, false}, {8, 1, false}, {4, 2, true},  {-1, 0, true},
                  {9, 0, true},  {0, 3, true},  {0, -1, true}, {8, 0, false}, {1, 1, false}};
    for (const Probe& p : probes) {
        EXPECT_EQ(masked.IsTransparentAt(p.x, p.y), p.transparent) << p.x << "," << p.y;
        // Inside the picture the two questions are exact opposites. Outside it IsOpaqueAt has to
        // say false.
        EXPECT_EQ(masked.IsOpaqueAt(p.x, p.y), !p.transparent && p.x >= 0 && p.x < 9 && p.y >= 0 && p.y < 3)
            << p.x << "," << p.y;
    }

    // Without a mask nothing is reported transparent, neither the clear top row nor points outside
    // the picture, so callers get the whole plane as solid.
    Texture plain("pics\\m.png", false, 128);
    for (const Probe& p : probes)
        EXPECT_FALSE(plain.IsTransparentAt(p.x, p.y)) << p.x << "," << p.y;

    // Freeing the mask puts the texture in the same state as one built without it: (0, 0),
    // transparent a moment ago, no longer is.
    masked.FreeHitMask();
    EXPECT_FALSE(masked.HasHitMask());
    EXPECT_FALSE(masked.IsTransparentAt(0, 0));
}

TEST_F(TextureTest, OpaquePixelsAreListedColumnByColumn)
{
    Write("pics/o.png", AlphaPng(3, 2, [](int x, int y) { return (x == 1 && y == 0) ? 10 : 200; }));
    Texture texture("pics\\o.png", false, 100);
    // The list is built only on request and needs no hit mask. It walks x outside and y inside
    // from the bottom, and takes pixels by the alpha limit: at 100, (1, 0) with alpha 10 is left
    // out and the five of alpha 200 remain.
    texture.BuildOpaquePixelList();
    const std::vector<std::pair<int, int>> want = {{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}};
    ASSERT_EQ(texture.opaquePixels.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(texture.opaquePixels[i].x, want[i].first);
        EXPECT_EQ(texture.opaquePixels[i].y, want[i].second);
    }
}

// A resource texture knows its size from the start; when its file has gone
// bad by the time it is loaded, it is transparent to draws and clicks.
TEST_F(TextureTest, ATextureWhoseFileTurnedBadIsTransparent)
{
    Write("pics/m.png", AlphaPng(9, 3, [](int, int) { return 255; }));
    TiXmlElement element("texture2D");
    element.SetAttribute("path", "pics\\m.png");
    element.SetAttribute("biteMask", "true");
    // Reading the element already yields the size, 9 wide and padded to 16, which later code may
    // rely on before the pixels are loaded.
    std::unique_ptr<Texture> texture(Texture::ReadTexture2D(&element));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pictureWidth, 9);
    EXPECT_EQ(texture->paddedWidth, 16);

    Write("other.png", AlphaPng(16, 4, [](int, int) { return 255; }));
    // At 16 x 4 this picture has exactly the padded size of the 9 x 3 one, so pixels left over
    // from it would fit unnoticed if a failed load did not clear them.
    Texture other("other.png", true, 1);  // an opaque picture now fills the scratch image
    Write("pics/m.png", "broken");
    // A failed load returns false but keeps the known sizes, so layout based on them does not
    // change.
    EXPECT_FALSE(texture->LoadImage("pics\\m.png"));
    EXPECT_EQ(texture->pictureWidth, 9);
    EXPECT_EQ(texture->paddedWidth, 16);
    EXPECT_TRUE(texture->IsTransparentAt(0, 0));
    EXPECT_TRUE(texture->IsTransparentAt(8, 2));
    texture->Upload(true);
    const auto& record = rec->textures.at(texture->deviceTexture);
    // Starting at 3 and stepping by 4 visits the alpha byte of every texel, padding included.
    for (size_t i = 3; i < record.pixels.size(); i += 4)
        ASSERT_EQ(record.pixels[i], 0);
}

TEST(TextureReadTest, TexturesFromResourceElements)
{
    // Point filtering comes from a missing attribute or the exact word NEAREST. The comparison
    // minds the case, so "nearest" ends up linear.
    struct Case {
        const char* filter;  // null: no attribute
        bool linear;
    } cases[] = {{nullptr, false}, {"NEAREST", false}, {"LINEAR", true}, {"nearest", true}, {"", true}};
    for (const Case& c : cases) {
        TiXmlElement element("texture");
        element.SetAttribute("path", "x.png");
        if (c.filter)
            element.SetAttribute("filter", c.filter);
        std::unique_ptr<TextureBase> texture(TextureBase::ReadTexture(&element));
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->linearFilter, c.linear) << (c.filter ? c.filter : "(none)");
        EXPECT_EQ(texture->clamp, 0);
        EXPECT_TRUE(texture->modulate);
    }
    // The path is the one attribute that is required: without it both readers return null instead
    // of an empty texture.
    TiXmlElement noPath("texture");
    noPath.SetAttribute("filter", "LINEAR");
    EXPECT_EQ(TextureBase::ReadTexture(&noPath), nullptr);
    TiXmlElement noPath2D("texture2D");
    EXPECT_EQ(Texture::ReadTexture2D(&noPath2D), nullptr);
}

TEST(TextureReadTest, BiteMaskAndAlphaLimitOf2DTextures)
{
    // Only the exact word "true" asks for a mask; "1" and "TRUE" do not. The limit is read
    // whenever biteMask is present, even as "false", which gives 7. Without biteMask the given 50
    // is ignored and the limit stays 1.
    struct Case {
        const char* biteMask;
        const char* alphaLimit;
        bool wantMask;
        int wantLimit;
    } cases[] = {{"true", "128", true, 128}, {"true", nullptr, true, 1}, {"1", "50", false, 50},
                 {nullptr, "50", false, 1},   {"false", "7", false, 7},  {"TRUE", nullptr, false, 1}};
    for (const Case& c : cases) {
        TiXmlElement element("texture2D");
        // Nothing has to exist at this path: the reader still returns a texture with its flags
        // set, and nothing is uploaded.
        element.SetAttribute("path", "no\\such.png");
        if (c.biteMask)
            element.SetAttribute("biteMask", c.biteMask);
        if (c.alphaLimit)
            element.SetAttribute("alphaLimit", c.alphaLimit);
        std::unique_ptr<Texture> texture(Texture::ReadTexture2D(&element));
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->biteMask, c.wantMask) << (c.biteMask ? c.biteMask : "(none)");
        EXPECT_EQ(texture->alphaLimit, c.wantLimit) << (c.biteMask ? c.biteMask : "(none)");
        EXPECT_FALSE(texture->IsUploaded());
    }
}

}  // namespace
}  // namespace imagetest
