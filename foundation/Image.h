#pragma once
// The CPU side of every texture and the two scratch images that every
// picture passes through.
//
// Pixels are 4 bytes each in the order blue, green, red, alpha; rows are
// stored bottom-up (row 0 is the bottom row of the picture) without padding.
// Readers leave their result in the second scratch image; the first is a
// work area. One picture is loaded at a time and its pixels are valid only
// until the next load.
#include <cstddef>
#include <cstdint>
#include <string>

// Size of each scratch image: 2 097 152 pixels of 4 bytes.
constexpr size_t ScratchImageBytes = 8u * 1024u * 1024u;

// Null until AllocateScratchImages runs (it is also run on first use).
extern uint8_t* ScratchImage1;  // work area of the readers
extern uint8_t* ScratchImage2;  // the result of every reader

// True when a picture of w x h pixels of bpp bytes fits one scratch image.
bool FitsScratchImage(int64_t width, int64_t height, int64_t bytesPerPixel = 4);

// The smallest power of two 2^k with k >= 2 that is at least n
// (3 and 4 give 4, 5 gives 8, 4096 gives 4096; 0, 1 and 2 give 4).
int PowerOfTwo(int n);

struct Image {
    bool ownsPixels = false;    // pixels belong to the image
    bool hasAlpha = false;      // selects the texture format at upload
    uint8_t* pixels = nullptr;  // own buffer, or null: the pixels are in ScratchImage2
    int32_t width = 0;          // after padding: the padded sizes
    int32_t height = 0;
    uint32_t bytesPerPixel = 0;
    int32_t origWidth = 0;      // filled only from the image-information cache
    int32_t origHeight = 0;

    // Where the pixels are: the own buffer, else the second scratch image.
    uint8_t* Data() const;
    // Frees an owned buffer and clears the pointer.
    void FreePixels();

    // Reads the picture at the game path into the second scratch image,
    // choosing the reader by the extension. False when nothing usable was
    // read; the picture is then transparent (never the previous one).
    static bool Load(Image& image, const std::string& path);
    // The size of the picture without decoding its pixels: from the
    // image-information cache, else from the file's header.
    static bool ReadInfo(Image& image, const std::string& path);
    // Enlarges the picture in the second scratch image to power-of-two
    // sides; the picture keeps the bottom-left corner, the rest is
    // transparent black.
    static void PadToPowerOfTwo(Image& image);
};

// Puts the grey bytes of alphaImage (its first byte of every pixel) into the
// alpha of image, over the part where both pictures overlap. An image of
// fewer than 4 bytes per pixel gets a new buffer of the alpha byte followed
// by its colour bytes. In every case image.hasAlpha becomes true.
void MergeAlphaChannel(const Image& alphaImage, Image& image);
