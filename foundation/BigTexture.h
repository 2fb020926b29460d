#pragma once
// Big textures: a picture too large for one texture, cut into a grid of
// chunk textures of power-of-two sides. Chunks listed as ignored are left
// out (parts of the picture that are never seen). Each chunk keeps its
// pixels, so the picture can be uploaded again after a release without
// reading the file.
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
        std::vector<uint8_t> pixels;  // chunk width x chunk height, rows bottom-up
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
    // Uploads every chunk from its own pixels.
    void Upload();
    // Releases every chunk's device texture; the pixels stay.
    void Release();
    // Binds and draws every chunk with the picture's bottom-left corner at
    // the point, in the render device's colour.
    void Draw(const Point& point);

    // Gives every chunk the name (also the chunks of later loads). Chunks
    // carry no group: one bound while not uploaded uploads alone from its
    // own pixels, and a group upload, which loads the picture again, never
    // runs under a bind of one of the chunks it replaces.
    void ApplyName();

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
};

// Builds a big texture from a `bigtexture` element and loads it: null
// without `path`; `chunkWidth` and `chunkHeight` above 0 are rounded up to
// powers of two; each `ignore` child (`row`, `col`) leaves a chunk out.
std::unique_ptr<BigTexture> ReadBigTexture(const TiXmlElement* element);
