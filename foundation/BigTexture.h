#pragma once
// Big textures: a picture too large for one texture, cut into a grid of
// chunk textures of power-of-two sides. Chunks listed as ignored are left
// out (parts of the picture that are never seen). Reading the element takes
// only the picture's size; the pixels are decoded and cut when the big
// texture is loaded for its upload, and each chunk frees its pixels once it
// is on the device, so a big texture that is not uploaded holds no pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Values.h"

class TextureBase;
class TiXmlElement;

class BigTexture {
public:
    struct Chunk {
        // chunk width x chunk height, rows bottom-up; empty once uploaded
        std::vector<uint8_t> pixels;
        std::unique_ptr<TextureBase> texture;
        int32_t x = 0;  // bottom-left corner in the picture, in pixels
        int32_t y = 0;
    };

    BigTexture();
    ~BigTexture();
    BigTexture(const BigTexture&) = delete;
    BigTexture& operator=(const BigTexture&) = delete;

    // The chunk side for a `chunkWidth` or `chunkHeight` value: the next
    // power of two (a power of two stays), at most 4096.
    static int32_t ChunkSide(int value);

    // Reads the picture and cuts it into chunks, replacing any chunks of an
    // earlier load. The ignored chunks stay ignored. False when the picture
    // could not be read: the chunks are then transparent.
    bool Load(const std::string& path);
    // Uploads every chunk that holds pixels from a load and frees them.
    void Upload();
    // Releases every chunk's device texture; the next upload loads the
    // picture again.
    void Release();
    // Binds and draws every chunk with the picture's bottom-left corner at
    // the point, in the render device's colour. A chunk that is not on the
    // device (its group was released) brings the whole group in before any
    // chunk is bound, so a reload never replaces a chunk under its bind.
    void Draw(const Point& point);

    // What the chunks of the picture take on the device, 4 bytes a pixel.
    uint64_t DeviceBytes() const;

    void Ignore(int row, int column) { ignored.emplace_back(row, column); }
    bool IsIgnored(int row, int column) const;

    int32_t chunkWidth = 256;
    int32_t chunkHeight = 256;
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    std::vector<Chunk> chunks;
    std::vector<std::pair<int32_t, int32_t>> ignored;  // (row, column)
    std::string name;
    // The resource group whose upload loads it (may be empty).
    std::string group;
    // The picture as the element names it.
    std::string path;
    // Left out of the pictures' account at its last upload: drawing it does
    // not ask for its group again.
    bool leftOut = false;
};

// Builds a big texture from a `bigtexture` element: null without `path`;
// `chunkWidth` and `chunkHeight` above 0 are rounded up to powers of two;
// each `ignore` child (`row`, `col`) leaves a chunk out. Only the picture's
// size is read (rows and columns follow); Load decodes it.
std::unique_ptr<BigTexture> ReadBigTexture(const TiXmlElement* element);
