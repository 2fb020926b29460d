/*
 * Cuts one picture into a grid of device textures and draws the grid as a whole. ReadBigTexture
 * settles the chunk sides, the ignored cells and the grid size; Load then fills one pixel buffer
 * per kept cell, and Upload moves those buffers to the device, so Load has to come before Upload.
 * Draw closes the circle: when chunks are missing from the device it asks for the group's upload
 * before it binds anything. Row 0 is the bottom row of the picture throughout.
 */
#include "foundation/BigTexture.h"

#include <algorithm>
#include <cstring>

#include <tinyxml.h>

#include "foundation/Image.h"
#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

namespace {
constexpr int32_t kMaxChunkSide = 4096;
}  // namespace

BigTexture::BigTexture() = default;
BigTexture::~BigTexture() = default;

int32_t BigTexture::ChunkSide(int value)
{
    int32_t side = 1;
    // 300 gives 512 and 5000 stops at 4096; zero or a negative value gives 1. The second test also
    // ends the doubling long before it could overflow.
    while (side < value && side < kMaxChunkSide)
        side *= 2;
    return side;
}

bool BigTexture::IsIgnored(int row, int column) const
{
    return std::find(ignored.begin(), ignored.end(), std::make_pair(row, column)) != ignored.end();
}

bool BigTexture::Load(const std::string& path)
{
    Image image;
    const bool read = Image::Load(image, path);
    if (!read)
        LogError("Большая текстура " + path + " не прочитана");
    const int w = std::max(image.width, 0);
    const int h = std::max(image.height, 0);
    // A picture without a pixel size counts as four bytes a pixel, so the buffers below never get
    // a zero row length.
    const int bpp = image.bytesPerPixel ? int(image.bytesPerPixel) : 4;
    const uint8_t* picture = image.Data();

    leftOut = false;
    // A reload replaces the chunks of the load before.
    for (Chunk& chunk : chunks)
        if (chunk.texture)
            chunk.texture->Release();
    chunks.clear();

    pictureWidth = w;
    pictureHeight = h;
    // Rounded up, so a partly covered column still gets a chunk: 600 / 256 is 2 with 88 left over,
    // hence 3 columns.
    columns = w / chunkWidth + (w % chunkWidth ? 1 : 0);
    rows = h / chunkHeight + (h % chunkHeight ? 1 : 0);

    // Each chunk takes its rectangle of the picture; what lies beyond the
    // picture's right and top edges is transparent black.
    const size_t chunkRowBytes = size_t(chunkWidth) * bpp;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // An ignored cell leaves no entry in the list, so a chunk's index does not give its
            // cell; its x and y do.
            if (IsIgnored(i, j))
                continue;
            Chunk chunk;
            chunk.x = j * chunkWidth;
            chunk.y = i * chunkHeight;
            chunk.pixels.assign(chunkRowBytes * size_t(chunkHeight), 0);
            // In the last column only the covered part is copied: with a width of 600 the third
            // chunk starts at 512 and takes 88 pixels.
            const int copyWidth = std::min(chunkWidth, w - chunk.x);
            for (int r = 0; r < chunkHeight && chunk.y + r < h && picture; ++r) {
                const uint8_t* source = picture + (size_t(chunk.y + r) * w + size_t(chunk.x)) * bpp;
                std::memcpy(chunk.pixels.data() + size_t(r) * chunkRowBytes, source, size_t(copyWidth) * bpp);
            }
            chunk.texture = std::make_unique<TextureBase>();
            Image& chunkImage = chunk.texture->image;
            chunkImage.width = chunkWidth;
            chunkImage.height = chunkHeight;
            chunkImage.bytesPerPixel = uint32_t(bpp);
            chunkImage.hasAlpha = true;
            // The image only borrows the buffer. Moving the chunk into the list keeps the buffer's
            // address, so the pointer stays good.
            chunkImage.pixels = chunk.pixels.data();
            chunkImage.ownsPixels = false;
            chunk.texture->name = name;
            chunks.push_back(std::move(chunk));
        }
    }
    return read;
}

uint64_t BigTexture::DeviceBytes() const
{
    // Counted from the grid and not from the chunks, so the answer is there before any Load. A 600
    // x 300 picture in 256-pixel chunks has 3 x 2 cells, 1572864 bytes; each ignored cell inside
    // the grid takes off 262144.
    uint64_t kept = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            if (!IsIgnored(i, j))
                ++kept;
    return kept * uint64_t(chunkWidth) * uint64_t(chunkHeight) * 4u;
}

void BigTexture::Upload()
{
    for (Chunk& chunk : chunks) {
        if (chunk.pixels.empty())
            continue;  // uploaded already: its pixels went then
        chunk.texture->Upload(true);  // the chunk's pixels are not the image's to free
        // Cleared before the buffer goes, or the image would point at freed memory. The swap on
        // the next line gives the memory back, which clear() need not do.
        chunk.texture->image.pixels = nullptr;
        std::vector<uint8_t>().swap(chunk.pixels);
    }
}

void BigTexture::Release()
{
    for (Chunk& chunk : chunks)
        chunk.texture->Release();
}

void BigTexture::Draw(const Point& point)
{
    // An empty list counts as uploaded here, so the condition below checks it separately.
    // DeviceBytes then tells a picture not loaded yet from one with no cells to draw, which must
    // not ask for its group on every call.
    bool uploaded = true;
    for (const Chunk& chunk : chunks)
        uploaded = uploaded && chunk.texture->IsUploaded();
    // Not loaded since it was read, or released: its group loads it again
    // before any chunk is bound, as the load replaces them all.
    if ((!uploaded || (chunks.empty() && DeviceBytes() > 0)) && !leftOut && !group.empty() &&
        renderDevice.uploadGroup)
        renderDevice.uploadGroup(group);
    for (Chunk& chunk : chunks) {
        // One that is still not on the device has no pixels to bind.
        if (!chunk.texture->IsUploaded())
            continue;
        chunk.texture->Bind();
        renderDevice.DrawRect(point.x + chunk.x, point.y + chunk.y, chunkWidth, chunkHeight);
    }
}

std::unique_ptr<BigTexture> ReadBigTexture(const TiXmlElement* element)
{
    if (!element || !element->Attribute("path"))
        return nullptr;
    auto texture = std::make_unique<BigTexture>();
    int value = 0;
    if (XmlReadInt(element, "chunkWidth", value) && value > 0)
        texture->chunkWidth = BigTexture::ChunkSide(value);
    value = 0;
    if (XmlReadInt(element, "chunkHeight", value) && value > 0)
        texture->chunkHeight = BigTexture::ChunkSide(value);
    for (const TiXmlElement* child = element->FirstChildElement("ignore"); child;
         child = child->NextSiblingElement("ignore")) {
        int row = 0, column = 0;
        XmlReadInt(child, "row", row);
        XmlReadInt(child, "col", column);
        texture->Ignore(row, column);
    }
    texture->path = element->Attribute("path");
    Image info;
    if (Image::ReadInfo(info, texture->path) && info.width > 0 && info.height > 0) {
        texture->pictureWidth = info.width;
        texture->pictureHeight = info.height;
        // The same rounding as in Load, so DeviceBytes is right before the pixels are decoded.
        // When the size cannot be read, rows and columns stay 0.
        texture->columns = info.width / texture->chunkWidth + (info.width % texture->chunkWidth ? 1 : 0);
        texture->rows = info.height / texture->chunkHeight + (info.height % texture->chunkHeight ? 1 : 0);
    }
    return texture;
}
