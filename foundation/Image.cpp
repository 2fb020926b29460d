#include "foundation/Image.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <cstdlib>
#include <cstring>

#include "foundation/ImageFile.h"
#include "foundation/Log.h"

uint8_t* ScratchImage1 = nullptr;
uint8_t* ScratchImage2 = nullptr;

namespace {

unsigned scratchUses = 0;
unsigned scratchUsesReturned = 0;

// Zeroed pages that become resident only as they are first touched, so
// that start-up does not pay for clearing 16 MB that the first pictures
// overwrite; page-aligned, so that they can be given back.
uint8_t* MapScratchImage()
{
    void* memory = ::mmap(nullptr, ScratchImageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<uint8_t*>(memory);
}

}  // namespace

void AllocateScratchImages()
{
    // Mapped once and kept at the same addresses for the whole run: every
    // load reuses them.
    if (!ScratchImage1)
        ScratchImage1 = MapScratchImage();
    if (!ScratchImage2)
        ScratchImage2 = MapScratchImage();
    ++scratchUses;
}

void ReturnScratchImages()
{
    if (!ScratchImage1 || !ScratchImage2 || scratchUses == scratchUsesReturned)
        return;
    // The pages go back to the system and read as zeros when touched again.
    ::madvise(ScratchImage1, ScratchImageBytes, MADV_DONTNEED);
    ::madvise(ScratchImage2, ScratchImageBytes, MADV_DONTNEED);
    scratchUsesReturned = scratchUses;
}

unsigned ScratchImageUses()
{
    return scratchUses;
}

bool FitsScratchImage(int64_t width, int64_t height, int64_t bytesPerPixel)
{
    if (width < 0 || height < 0 || bytesPerPixel < 0)
        return false;
    // Sides up to 65536 keep every pixel position within 16 bits.
    if (width > 65536 || height > 65536 || bytesPerPixel > 16)
        return false;
    return width * height * bytesPerPixel <= int64_t(ScratchImageBytes);
}

int PowerOfTwo(int n)
{
    int k = 2;
    while (k < 30 && (1 << k) < n)
        ++k;
    return 1 << k;
}

uint8_t* Image::Data() const
{
    return pixels ? pixels : ScratchImage2;
}

void Image::FreePixels()
{
    if (ownsPixels)
        delete[] pixels;
    pixels = nullptr;
    ownsPixels = false;
}

void Image::PadToPowerOfTwo(Image& image)
{
    AllocateScratchImages();
    const int w = std::max(image.width, 0);
    const int h = std::max(image.height, 0);
    const int bpp = image.bytesPerPixel ? int(image.bytesPerPixel) : 4;
    const int pw = PowerOfTwo(w);
    const int ph = PowerOfTwo(h);

    if (!FitsScratchImage(pw, ph, bpp)) {
        // Nothing of it can be kept: an empty, transparent picture stands in.
        LogError("Can't pad texture of " + std::to_string(w) + "x" + std::to_string(h) +
                 " pixels: the picture does not fit the 8 MB image buffer.");
        image.FreePixels();
        std::memset(ScratchImage2, 0, 4 * 4 * 4);
        image.width = 4;
        image.height = 4;
        image.bytesPerPixel = 4;
        return;
    }
    if (pw == w && ph == h)
        return;

    const uint8_t* source = image.Data();
    const size_t rowBytes = size_t(w) * bpp;
    std::memcpy(ScratchImage1, source, rowBytes * h);
    uint8_t* target = ScratchImage2;
    if (image.ownsPixels) {
        image.FreePixels();
        target = new uint8_t[size_t(pw) * ph * bpp];
        image.pixels = target;
        image.ownsPixels = true;
    }
    std::memset(target, 0, size_t(pw) * ph * bpp);
    for (int i = 0; i < h; ++i)
        std::memcpy(target + size_t(i) * bpp * pw, ScratchImage1 + size_t(i) * rowBytes, rowBytes);
    image.width = pw;
    image.height = ph;
    image.bytesPerPixel = bpp;
}

void MergeAlphaChannel(const Image& alphaImage, Image& image)
{
    image.hasAlpha = true;
    const uint8_t* alpha = alphaImage.Data();
    if (!alpha || alphaImage.bytesPerPixel == 0 || !image.Data())
        return;
    const int w = std::min(alphaImage.width, image.width);
    const int h = std::min(alphaImage.height, image.height);
    const int astep = int(alphaImage.bytesPerPixel);
    const int n = int(image.bytesPerPixel);
    if (w <= 0 || h <= 0)
        return;

    if (n == 4) {
        uint8_t* dst = image.Data();
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
                dst[(size_t(i) * image.width + j) * 4 + 3] = alpha[(size_t(i) * alphaImage.width + j) * astep];
    } else if (n >= 1 && n < 4) {
        // Alpha first, then the colour bytes, one byte wider per pixel.
        const size_t count = size_t(image.width) * image.height;
        uint8_t* merged = new uint8_t[count * (n + 1)]();
        const uint8_t* src = image.Data();
        for (size_t p = 0; p < count; ++p)
            std::memcpy(merged + p * (n + 1) + 1, src + p * n, n);
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
                merged[(size_t(i) * image.width + j) * (n + 1)] =
                    alpha[(size_t(i) * alphaImage.width + j) * astep];
        image.FreePixels();
        image.pixels = merged;
        image.ownsPixels = true;
        image.bytesPerPixel = n + 1;
    }
}
