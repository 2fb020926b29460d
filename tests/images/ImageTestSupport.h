/*
 * Encodes small pictures into byte strings, which the fixture writes below its game folder for the
 * image code to load by relative path. Decoded pixels are then read with PixelAt and compared with
 * Near, both in blue, green, red, alpha order. The fixture changes state shared by the whole
 * process: the current directory, the message-box hook, JpegPairMode and the picture-size cache. A
 * derived fixture must therefore run the base SetUp before its own work and the base TearDown
 * after it.
 */
#pragma once
// Small picture files made on the fly (PNG through libpng, JPEG through
// libjpeg, TGA by hand) and a fixture that runs each test in a throw-away
// folder with its own log and message-box hook.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "foundation/Image.h"
#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/StartupFlags.h"
#include "platform/MessageBox.h"

namespace imagetest {

using Bytes = std::string;

// Plain ints rather than bytes, so that Near can subtract without casts and failure messages print
// numbers instead of characters.
struct Bgra {
    int b, g, r, a;
};

// ---------------------------------------------------------------- PNG

struct PngPicture {
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    // Needs one entry for each of the height rows, and each must hold a full packed row: 6 RGBA
    // pixels at 8 bits take 24 bytes. EncodePng does not check this.
    std::vector<std::vector<uint8_t>> rows;  // top row first, packed as PNG stores them
    // Left empty, no PLTE chunk is written; transparency works likewise for tRNS.
    std::vector<png_color> palette;
    std::vector<uint8_t> transparency;  // tRNS: palette alphas
    bool interlaced = false;
};

// libpng calls this repeatedly with pieces of the file. The io pointer is the output string that
// EncodePng registered, so the pieces add up in order.
inline void PngAppend(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<Bytes*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Nothing is buffered, yet the function must be given: with a null flush callback libpng falls
// back to its own, which treats the io pointer as a FILE.
inline void PngFlush(png_structp) {}

inline Bytes EncodePng(const PngPicture& p)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. Both structs are freed, the test is marked as
    // failed and the caller gets an empty string.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "PNG writer failed";
        return Bytes();
    }
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colourType,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency have to be set before png_write_info, which writes the chunks that
    // precede the pixel data.
    if (!p.palette.empty())
        png_set_PLTE(png, info, p.palette.data(), int(p.palette.size()));
    if (!p.transparency.empty())
        png_set_tRNS(png, info, p.transparency.data(), int(p.transparency.size()), nullptr);
    png_write_info(png, info);
    // libpng wants an array of non-const row pointers. They point into p.rows without copying, and
    // png_write_image goes over them once per pass when the picture is interlaced.
    std::vector<png_bytep> rows;
    for (const auto& row : p.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---------------------------------------------------------------- JPEG

// components 3 (RGB) or 1 (grey); pixels top row first. Full-resolution
// chroma and quality 100, so flat 8 x 8 blocks come back almost exactly.
inline Bytes EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which can already report
    // errors through it. The standard one ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and grows it as needed. Pointer and size
    // are final only after jpeg_finish_compress, and freeing the memory is left to this function.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // Must follow jpeg_set_defaults, which would otherwise put back its halved chroma resolution
    // for colour pictures.
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the next
    // row.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

// A picture of 8 x 8 blocks, each of one value per component; blocks[i]
// holds the components of block i, blocks counted left to right, top first.
inline Bytes BlockJpeg(int blocksX, int blocksY, int components, const std::vector<std::vector<uint8_t>>& blocks)
{
    const int w = blocksX * 8, h = blocksY * 8;
    // Integer division finds the block of each pixel. With two blocks across, pixel (9, 3) reads
    // blocks[0 * 2 + 1], so blocks needs blocksX * blocksY entries.
    std::vector<uint8_t> pixels(size_t(w) * h * components);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c)
                pixels[(size_t(y) * w + x) * components + c] = blocks[(y / 8) * blocksX + x / 8][c];
    return EncodeJpeg(w, h, components, pixels);
}

// ---------------------------------------------------------------- TGA

inline Bytes TgaHeader(int type, int width, int height, int depth, int colourMapType = 0, int mapLength = 0,
                       int mapBits = 0, int idLength = 0)
{
    // Starts with 18 zero bytes, so fields not set below, such as the picture origin, stay 0.
    Bytes h(18, '\0');
    h[0] = char(idLength);
    h[1] = char(colourMapType);
    h[2] = char(type);
    // 16-bit fields are stored low byte first: a width of 300 becomes 44, then 1.
    h[5] = char(mapLength & 0xFF);
    h[6] = char(mapLength >> 8);
    h[7] = char(mapBits);
    h[12] = char(width & 0xFF);
    h[13] = char(width >> 8);
    h[14] = char(height & 0xFF);
    h[15] = char(height >> 8);
    h[16] = char(depth);
    h[17] = char(8);  // descriptor: alpha bits, bottom-left origin
    // The ID text directly follows the header, so a reader has to skip idLength bytes to reach the
    // colour map or pixels.
    return h + Bytes(size_t(idLength), 'i');
}

// TGA stores blue first. The alpha byte is added for depth 32 only; other depths give three bytes.
inline Bytes TgaPixel(const Bgra& p, int depth)
{
    Bytes s{char(p.b), char(p.g), char(p.r)};
    if (depth == 32)
        s += char(p.a);
    return s;
}

// ---------------------------------------------------------------- fixture

// Pixel (x, y) of an image, y counted from the bottom row.
inline Bgra PixelAt(const Image& image, int x, int y)
{
    // Assumes four bytes per pixel and rows without padding. Coordinates are not checked, so they
    // must lie inside the image.
    const uint8_t* p = image.Data() + (size_t(y) * image.width + x) * 4;
    return Bgra{p[0], p[1], p[2], p[3]};
}

// Each channel, alpha included, may differ by up to tolerance; 0 asks for equality. The result
// carries both colours into the failure message.
inline ::testing::AssertionResult Near(const Bgra& got, const Bgra& want, int tolerance)
{
    if (std::abs(got.b - want.b) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.r - want.r) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got BGRA (" << got.b << "," << got.g << "," << got.r << "," << got.a
                                         << ") want (" << want.b << "," << want.g << "," << want.r << ","
                                         << want.a << ") within " << tolerance;
}

class ImageFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char tmpl[] = "/tmp/quarvel-images-XXXXXX";
        const char* made = mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        folder_ = made;
        // Remembered before the directory changes, because TearDown returns to it.
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::create_directories(folder_ + "/game");
        std::filesystem::current_path(folder_ + "/game");
        gameLog.WriteLogHeader(folder_ + "/log.htm", true);
        // The hook holds a pointer to this fixture, so TearDown must remove it before the object
        // is destroyed.
        platform::SetMessageBoxHook(
            [this](const std::string& caption, const std::string& text) { boxes.push_back(caption + "|" + text); });
        AllocateScratchImages();
        JpegPairMode = false;
        // An entry left by an earlier test would let ReadInfo answer without looking at the file.
        gfxFileInfo.Clear();
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        JpegPairMode = false;
        gfxFileInfo.Clear();
        // Leaves the folder before it is deleted. The error code keeps a failed removal from
        // throwing.
        std::filesystem::current_path(oldCwd_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Writes a file below the game folder (forward slashes).
    void Write(const std::string& name, const Bytes& bytes) const
    {
        std::filesystem::path file = folder_ + "/game/" + name;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before Write returns.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::string LogText() const
    {
        std::ifstream in(folder_ + "/log.htm", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Fills the second scratch image with opaque white, as a previously
    // loaded picture would leave it.
    static void DirtyScratch() { std::fill(ScratchImage2, ScratchImage2 + ScratchImageBytes, uint8_t(0xFF)); }

    std::string folder_;
    std::filesystem::path oldCwd_;
    // One "caption|text" string for each message box raised, in order.
    std::vector<std::string> boxes;
};

}  // namespace imagetest
