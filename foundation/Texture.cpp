/*
 * Takes a picture from an image file or resource element to the device texture that is drawn, and
 * tells which of its pixels are opaque. A load fills the image and the sizes, an upload passes the
 * image to the render device, and hit tests read a bit mask kept with the texture. Images without
 * a buffer of their own share one scratch image, so mask and upload must follow their load before
 * another picture replaces the pixels.
 */
#include "foundation/Texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <tinyxml.h>

#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"

TextureBase::~TextureBase()
{
    // At exit the render device may already be gone; its textures went with it.
    if (deviceTexture && RenderDevice::Alive())
        renderDevice.ReleaseTexture(*this);
    image.FreePixels();
}

void TextureBase::Bind()
{
    renderDevice.Bind(*this);
}

void TextureBase::BindAlpha()
{
    renderDevice.BindAlpha(*this);
}

void TextureBase::Upload(bool freePixels)
{
    // A device texture left from an earlier upload goes first, or its handle would be overwritten
    // and nothing could release it.
    if (deviceTexture)
        Release();
    // Without its own buffer the picture is taken from the second scratch image, so its size must
    // fit there; a bytesPerPixel of 0 counts as 4.
    if (!image.pixels) {
        AllocateScratchImages();
        const uint32_t bpp = image.bytesPerPixel ? image.bytesPerPixel : 4;
        if (image.width <= 0 || image.height <= 0 || !FitsScratchImage(image.width, image.height, bpp)) {
            // Never upload past the scratch image: an empty picture stands in.
            if (image.width != 0 || image.height != 0)
                LogError("Texture " + name + ": a picture of " + std::to_string(image.width) + "x" +
                         std::to_string(image.height) + " pixels cannot be uploaded.");
            // 64 zero bytes are 4 x 4 fully transparent pixels. A picture of 0 x 0 gets them too,
            // but without an error line.
            std::memset(ScratchImage2, 0, 4 * 4 * 4);
            image.width = 4;
            image.height = 4;
            image.bytesPerPixel = 4;
        }
    }
    renderDevice.UploadTexture(*this);
    if (freePixels && image.ownsPixels)
        image.FreePixels();
}

void TextureBase::CoordinateSize(int32_t& width, int32_t& height) const
{
    width = image.width;
    height = image.height;
}

void TextureBase::Release()
{
    if (deviceTexture)
        renderDevice.ReleaseTexture(*this);
    // Zero marks the texture as not uploaded, so a second Release does nothing.
    deviceTexture = 0;
}

TextureBase* TextureBase::ReadTexture(const TiXmlElement* element)
{
    if (!element || !element->Attribute("path"))
        return nullptr;
    TextureBase* texture = new TextureBase();
    const char* filter = element->Attribute("filter");
    texture->linearFilter = filter && std::strcmp(filter, "NEAREST") != 0;
    return texture;
}

// ---------------------------------------------------------------- Texture

Texture::Texture(const std::string& path, bool biteMask_, int alphaLimit_)
    : alphaLimit(alphaLimit_), biteMask(biteMask_)
{
    LoadImage(path);
}

Texture::~Texture() = default;

bool Texture::LoadImage(const std::string& path)
{
    const bool loaded = Image::Load(image, path);
    pictureWidth = image.width;
    pictureHeight = image.height;
    const int bpp = image.bytesPerPixel ? int(image.bytesPerPixel) : 4;
    // A picture of 100 x 60 gets padded sizes of 128 x 64, while its pixel rows stay 100 wide.
    if (pictureWidth > 0 && pictureHeight > 0 &&
        FitsScratchImage(PowerOfTwo(pictureWidth), PowerOfTwo(pictureHeight), bpp)) {
        // Only the coordinates see the padding; the picture stays as read.
        paddedWidth = PowerOfTwo(pictureWidth);
        paddedHeight = PowerOfTwo(pictureHeight);
    } else {
        // An empty picture, or one whose padding would not fit: padding
        // leaves the transparent placeholder.
        Image::PadToPowerOfTwo(image);
        paddedWidth = image.width;
        paddedHeight = image.height;
    }
    image.hasAlpha = true;  // every 2D texture is uploaded with an alpha channel
    if (biteMask)
        BuildHitMask();
    return loaded;
}

// Fills in the picture and padded sizes before any pixels are read; no hit mask is built here.
bool Texture::ReadImageInfo(const std::string& path)
{
    const bool known = Image::ReadInfo(image, path);
    pictureWidth = image.width;
    pictureHeight = image.height;
    paddedWidth = PowerOfTwo(pictureWidth);
    paddedHeight = PowerOfTwo(pictureHeight);
    return known;
}

Rect Texture::GetRect() const
{
    return Rect(0, 0, pictureWidth, pictureHeight);
}

void Texture::CoordinateSize(int32_t& width, int32_t& height) const
{
    // The larger side wins, so a texture whose sizes were never read but which was uploaded as the
    // 4 x 4 placeholder answers 4 instead of 0.
    width = std::max(paddedWidth, image.width);
    height = std::max(paddedHeight, image.height);
}

namespace {

// Calls visit(x, y) for every picture pixel of the padded picture whose
// alpha is at least limit, column by column. Only pixels that lie inside
// the image's own rows are read.
template <typename Visit>
void ForEachOpaquePixel(const Image& image, int pictureWidth, int pictureHeight, int limit, Visit visit)
{
    const uint8_t* pixels = image.Data();
    if (!pixels || image.bytesPerPixel != 4)
        return;
    const int w = std::min(pictureWidth, image.width);
    const int h = std::min(pictureHeight, image.height);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (pixels[(size_t(x) + size_t(y) * image.width) * 4 + 3] >= limit)
                visit(x, y);
}

}  // namespace

void Texture::BuildHitMask()
{
    // Rounded up to whole bytes: a width of 100 takes 13 bytes a row.
    hitMaskRowBytes = (std::max(pictureWidth, 0) + 7) / 8;
    hitMaskRows = std::max(pictureHeight, 0);
    hitMask.assign(size_t(hitMaskRowBytes) * hitMaskRows, 0);
    ForEachOpaquePixel(image, pictureWidth, pictureHeight, alphaLimit, [this](int x, int y) {
        // Pixel x = 10 is bit 2 of byte 1 in its row.
        hitMask[size_t(y) * hitMaskRowBytes + x / 8] |= uint8_t(1u << (x % 8));
    });
    // Set even when no pixel was visited: a picture without four-byte pixels then counts as
    // transparent everywhere.
    maskBuilt_ = true;
}

void Texture::FreeHitMask()
{
    // The swap gives the memory back, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(hitMask);
    hitMaskRowBytes = 0;
    hitMaskRows = 0;
    maskBuilt_ = false;
}

bool Texture::IsTransparentAt(int x, int y) const
{
    if (!biteMask || !maskBuilt_)
        return false;
    if (x < 0 || y < 0 || x >= pictureWidth || y >= pictureHeight)
        return true;
    return !IsOpaqueAt(x, y);
}

bool Texture::IsOpaqueAt(int x, int y) const
{
    if (!maskBuilt_ || x < 0 || y < 0 || x >= pictureWidth || y >= pictureHeight)
        return false;
    // The picture size can change after the mask was built, for instance through ReadImageInfo, so
    // the index is checked against the mask's own size too.
    if (x / 8 >= hitMaskRowBytes || y >= hitMaskRows)
        return false;
    return (hitMask[size_t(y) * hitMaskRowBytes + x / 8] >> (x % 8)) & 1u;
}

void Texture::BuildOpaquePixelList()
{
    opaquePixels.clear();
    // The mask keeps the alphaLimit it was built with; a later change shows only after
    // BuildHitMask runs again.
    if (maskBuilt_) {
        // The mask holds the same pixels and stays with the texture, where
        // the scratch image may hold another picture by now.
        for (int x = 0; x < pictureWidth; ++x)
            for (int y = 0; y < pictureHeight; ++y)
                if (IsOpaqueAt(x, y))
                    opaquePixels.push_back(OpaquePixel{uint16_t(x), uint16_t(y)});
        return;
    }
    ForEachOpaquePixel(image, pictureWidth, pictureHeight, alphaLimit, [this](int x, int y) {
        OpaquePixel p;
        p.x = uint16_t(x);
        p.y = uint16_t(y);
        opaquePixels.push_back(p);
    });
}

void Texture::Draw(const Point& point)
{
    renderDevice.DrawRect(point.x, point.y, paddedWidth, paddedHeight);
}

Texture* Texture::ReadTexture2D(const TiXmlElement* element)
{
    if (!element || !element->Attribute("path"))
        return nullptr;
    Texture* texture = new Texture();
    texture->ReadImageInfo(element->Attribute("path"));
    const char* mask = element->Attribute("biteMask");
    texture->biteMask = mask && std::strcmp(mask, "true") == 0;
    // Any biteMask attribute, "false" included, lets alphaLimit be read; text that does not start
    // with a number leaves the limit at 1.
    if (mask) {
        texture->alphaLimit = 1;
        int value = 0;
        const char* limit = element->Attribute("alphaLimit");
        if (limit && std::sscanf(limit, "%d", &value) == 1)
            texture->alphaLimit = value;
    }
    return texture;
}
