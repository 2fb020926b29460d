/*
 * Turns JPEG, PNG and TGA files into 4-byte pixels and answers questions about picture sizes
 * without decoding. Image::Load and DecodeImageAhead both go through LoadByName, which picks a
 * reader from the extension and JpegPairMode, while ReadBuffers tells that reader where to work
 * and whether to report. A reader takes the whole file into memory, checks the size against the
 * scratch image and then decodes. On failure Load blanks the picture, whereas DecodeImageAhead
 * drops its buffer. ReadInfo asks the gfxFileInfo cache first, which LoadGfxFileInfo fills from
 * XML and PNG header reads extend.
 */
#include "foundation/ImageFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// libjpeg's header expects FILE and size_t to be declared first.
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tinyxml.h>

#include "foundation/XmlFile.h"
#include "foundation/Image.h"
#include "foundation/ImagePrefetch.h"
#include "foundation/Log.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

// TooLarge is kept apart from the other failures because the callers then also set the image's
// size to 0 x 0.
enum class Decode { Ok, Corrupt, TooLarge, Unsupported };

// Takes the last three characters without looking for a dot, so "ui/a.png" gives "png" and
// "ui/a.jpeg" gives "peg", which matches no reader. A shorter path gives an empty string.
std::string Extension(const std::string& path)
{
    return path.size() >= 3 ? path.substr(path.size() - 3) : std::string();
}

// Cuts four characters, the dot and a three-letter extension: "ui/a.png" gives "ui/a". The names
// of the JPEG files are built on this.
std::string Base(const std::string& path)
{
    return path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string();
}

// A path with either word anywhere in it, folders included, is read under its own name even when
// JpegPairMode is on. The search is case-sensitive.
bool IsExempt(const std::string& path)
{
    return path.find("advertisement") != std::string::npos || path.find("fsdata") != std::string::npos;
}

// Just the two given spellings match; a mixed one such as "Png" does not.
bool IsExt(const std::string& ext, const char* lower, const char* upper)
{
    return ext == lower || ext == upper;
}

// Where a reader works and leaves its result: the scratch images on the
// game's thread, buffers of their size of its own on a thread that decodes
// ahead. Such a thread reads quietly: a failure is read again, and
// reported, when the game loads the picture itself.
struct ReadBuffers {
    // Holds the raw JPEG rows or the PNG rows while they are decoded. Both buffers must have
    // ScratchImageBytes bytes, because the size checks compare with that figure and not with the
    // real buffer.
    uint8_t* work;
    uint8_t* result;
    bool quiet;
};

// Header reads need no buffers and report on the game's thread.
const ReadBuffers kHeaderOnly{nullptr, nullptr, false};

void LogCannotOpen(const ReadBuffers& b, const std::string& path)
{
    if (!b.quiet)
        LogError("Cannot open file " + path);
}

void LogCannotLoad(const ReadBuffers& b, const std::string& path, const std::string& reason)
{
    if (!b.quiet)
        LogError("Can't load texture " + path + ". " + reason);
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
    // Must stay the first member: the callbacks receive a pointer to mgr and cast it to JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    // Set by JpegEmitMessage and polled by the row loop in DecodeJpeg, since a warning does not
    // stop libjpeg by itself.
    bool truncated;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted first, then control goes
// back to the setjmp in DecodeJpeg, which frees the decoder.
void JpegErrorExit(j_common_ptr cinfo)
{
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Warnings stay out of stderr; a premature end of the data makes the
// picture count as unreadable rather than half grey.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    // Negative levels are warnings. At the end of its data libjpeg supplies a made-up end marker
    // and goes on decoding, so this flag is the sign that rows are missing.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

void JpegOutputMessage(j_common_ptr) {}

struct JpegPicture {
    int width = 0;
    int height = 0;
    int components = 0;
};

// Decodes a JPEG held in memory. With rows null only the header is read;
// otherwise the scanlines go to rows bottom-up (the top scanline to the last
// row), width x components bytes each. grey asks libjpeg for one component.
// Only plain C objects live in this frame, so the error jump skips nothing.
Decode DecodeJpeg(const std::vector<uint8_t>& data, bool grey, uint8_t* rows, JpegPicture& out,
                  char* message, size_t messageSize)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegEmitMessage;
    err.mgr.output_message = JpegOutputMessage;
    err.truncated = false;
    err.message[0] = '\0';
    jpeg_create_decompress(&cinfo);
    // Errors raised by the libjpeg calls below arrive here with the text in err.message. The
    // decoder is destroyed here, as on the other ways out.
    if (setjmp(err.jump)) {
        std::snprintf(message, messageSize, "%s", err.message);
        jpeg_destroy_decompress(&cinfo);
        return Decode::Corrupt;
    }
    // libjpeg reads straight from the vector and makes no copy, so data must stay unchanged until
    // the decoder is destroyed.
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // A grey request on an ordinary YCbCr file yields its brightness channel, one byte per pixel.
    // Colour files of three components come out as RGB; other component counts are refused unless
    // grey was asked for.
    if (grey || cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        cinfo.out_color_space = JCS_GRAYSCALE;
    } else if (cinfo.num_components == 3) {
        cinfo.out_color_space = JCS_RGB;
    } else {
        std::snprintf(message, messageSize, "Unsupported JPEG colour space.");
        jpeg_destroy_decompress(&cinfo);
        return Decode::Unsupported;
    }
    // Gives the output size before decompression starts, so header reads can stop early and the
    // size check comes before the first row is written.
    jpeg_calc_output_dimensions(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.components = cinfo.output_components;
    if (!rows) {
        jpeg_destroy_decompress(&cinfo);
        return Decode::Ok;
    }
    // Counts 4 bytes per pixel although the rows here take 1 or 3, because RowsToBgra later
    // spreads them into a result buffer of the same size.
    if (!FitsScratchImage(out.width, out.height, 4)) {
        jpeg_destroy_decompress(&cinfo);
        return Decode::TooLarge;
    }
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(out.width) * out.components;
    while (cinfo.output_scanline < cinfo.output_height && !err.truncated) {
        // libjpeg delivers the top scanline first. In a picture 480 high, scanline 0 goes to row
        // 479 and scanline 479 to row 0.
        JSAMPROW row = rows + size_t(out.height - 1 - int(cinfo.output_scanline)) * stride;
        // Anything but one row means no progress; leaving the loop avoids spinning, and the check
        // below reports the picture as cut off.
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;
    }
    // Both conditions are needed: the data may run out during the very last scanline, when the row
    // count already looks complete. This must also come before jpeg_finish_decompress, which
    // raises an error if rows are still unread.
    if (err.truncated || cinfo.output_scanline < cinfo.output_height) {
        std::snprintf(message, messageSize, "Premature end of JPEG file");
        jpeg_destroy_decompress(&cinfo);
        return Decode::Corrupt;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return Decode::Ok;
}

// Reads a JPEG file into the work image (bottom-up rows).
// Logs every failure; false when nothing usable was decoded.
bool ReadJpegRows(const ReadBuffers& b, const std::string& path, bool grey, JpegPicture& picture, Image& image)
{
    std::vector<uint8_t> data;
    if (!platform::ReadBinaryFile(path, data)) {
        LogCannotOpen(b, path);
        return false;
    }
    char message[JMSG_LENGTH_MAX + 64] = "";
    Decode result = DecodeJpeg(data, grey, b.work, picture, message, sizeof message);
    if (result == Decode::TooLarge) {
        LogCannotLoad(b, path, "The picture does not fit the 8 MB image buffer.");
        // Load clears width x height pixels after a failure; a size of 0 keeps that within the
        // scratch image.
        image.width = 0;
        image.height = 0;
        return false;
    }
    if (result != Decode::Ok) {
        LogCannotLoad(b, path, message);
        return false;
    }
    // The picture now lies in b.work with 1 or 3 bytes per pixel and has to be moved on before the
    // next read overwrites it.
    return true;
}

// Spreads rows of 1 or 3 components (RGB or grey) to blue, green, red, alpha.
void RowsToBgra(const uint8_t* src, uint8_t* dst, size_t count, int components, uint8_t alpha)
{
    // src and dst must be separate buffers, since the output is wider than the input and would
    // overrun unread pixels. RGB 10, 20, 30 becomes 30, 20, 10, alpha; a grey 80 becomes 80, 80,
    // 80, alpha.
    for (size_t p = 0; p < count; ++p) {
        const uint8_t* s = src + p * components;
        uint8_t* d = dst + p * 4;
        if (components >= 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        } else {
            d[0] = d[1] = d[2] = s[0];
        }
        d[3] = alpha;
    }
}

// Decodes into the work buffer, then spreads the rows into the result with alpha 255, so a JPEG on
// its own is fully opaque. On failure the result buffer is untouched.
bool LoadJpeg(const ReadBuffers& b, Image& image, const std::string& path)
{
    JpegPicture picture;
    if (!ReadJpegRows(b, path, false, picture, image))
        return false;
    // Grey files become grey colour, so that padding and upload see 4 bytes.
    RowsToBgra(b.work, b.result, size_t(picture.width) * picture.height, picture.components, 255);
    image.width = picture.width;
    image.height = picture.height;
    image.bytesPerPixel = 4;
    image.hasAlpha = false;
    return true;
}

// Builds one picture from two JPEG files that pass through the same work buffer in turn. The
// colour must therefore be spread into the result before the alpha file is decoded over it.
bool LoadJpegPair(const ReadBuffers& b, Image& image, const std::string& colourPath, const std::string& alphaPath)
{
    JpegPicture colour;
    if (!ReadJpegRows(b, colourPath, false, colour, image))
        return false;
    const size_t count = size_t(colour.width) * colour.height;
    // Alpha starts at 0 and is filled in by the last loop, once the second file has been read and
    // its size compared.
    RowsToBgra(b.work, b.result, count, colour.components, 0);
    image.width = colour.width;
    image.height = colour.height;
    image.bytesPerPixel = 4;
    image.hasAlpha = true;

    JpegPicture alpha;
    if (!ReadJpegRows(b, alphaPath, true, alpha, image)) {
        // ReadJpegRows may have set the size to 0 for an oversized alpha file. The colour's size
        // is put back because that many pixels are already in the result and Load has to clear
        // them.
        image.width = colour.width;
        image.height = colour.height;
        return false;
    }
    // The merge runs over the colour's pixel count with one index for both buffers, so differing
    // sizes would pair wrong pixels or read stale bytes of the work buffer.
    if (alpha.width != colour.width || alpha.height != colour.height) {
        LogCannotLoad(b, colourPath, "The alpha file " + alphaPath + " is " + std::to_string(alpha.width) + "x" +
                                      std::to_string(alpha.height) + ", the colour file " +
                                      std::to_string(colour.width) + "x" + std::to_string(colour.height) + ".");
        return false;
    }
    // The alpha file was decoded as grey, one byte per pixel, so byte p of the work buffer belongs
    // to pixel p and goes to byte p * 4 + 3.
    for (size_t p = 0; p < count; ++p)
        b.result[p * 4 + 3] = b.work[p];
    return true;
}

// Reads the whole file but decodes just its header, by passing null rows. A file that cannot be
// read returns false without a log line; a bad header is logged.
bool ReadJpegHeader(const std::string& path, JpegPicture& picture)
{
    std::vector<uint8_t> data;
    if (!platform::ReadBinaryFile(path, data))
        return false;
    char message[JMSG_LENGTH_MAX + 64] = "";
    if (DecodeJpeg(data, false, nullptr, picture, message, sizeof message) != Decode::Ok) {
        LogCannotLoad(kHeaderOnly, path, message);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- PNG

struct PngState {
    const uint8_t* data;
    size_t size;
    // Stays at or below size, so size - pos in PngReadData cannot wrap around.
    size_t pos;
    jmp_buf jump;
    char message[256];
};

// libpng expects exactly length bytes and has no way to be told of fewer, so a short file has to
// end in png_error.
void PngReadData(png_structp png, png_bytep out, png_size_t length)
{
    PngState* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (length > state->size - state->pos)
        png_error(png, "Unexpected end of file");
    std::memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

// libpng requires that its error handler does not return. The message is copied into the state,
// cut to 255 characters if longer, because it must outlive the jump.
void PngError(png_structp png, png_const_charp message)
{
    PngState* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "libpng error");
    longjmp(state->jump, 1);
}

// An empty handler replaces libpng's default, which prints warnings to stderr.
void PngWarning(png_structp, png_const_charp) {}

// Decodes a PNG held in memory to 8-bit blue, green, red, alpha rows,
// bottom-up in rows (the first row of the file to the last row). With rows
// null only the header is read. The signature has been checked. Only plain
// C objects live in this frame, so the error jump skips nothing.
Decode DecodePng(const std::vector<uint8_t>& data, uint8_t* rows, int& width, int& height, char* message,
                 size_t messageSize, bool& noMemory)
{
    PngState state;
    state.data = data.data();
    state.size = data.size();
    // Reading starts at the first byte: libpng goes through the signature again itself, as it has
    // not been told to skip it.
    state.pos = 0;
    state.message[0] = '\0';
    noMemory = false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
    if (!png) {
        noMemory = true;
        return Decode::Corrupt;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        // The message is still empty here, which makes ReadPng log its general text about the
        // texture info.
        return Decode::Unsupported;
    }
    // Set up after both structs exist, so this branch can free them together, and before the first
    // read, as PngError jumps here.
    if (setjmp(state.jump)) {
        std::snprintf(message, messageSize, "%s", state.message);
        png_destroy_read_struct(&png, &info, nullptr);
        return Decode::Corrupt;
    }
    png_set_read_fn(png, &state, PngReadData);
    png_read_info(png, info);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    if (!rows) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decode::Ok;
    }
    if (!FitsScratchImage(width, height, 4)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decode::TooLarge;
    }

    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // From here each file layout is brought to 4 bytes per pixel. A 16-bit grey file without
    // transparency goes from 2 bytes to 1, to 3 as colour, and to 4 with the filler.
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE && bitDepth <= 8)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // Turns a transparent colour or a palette's transparency list into a real alpha channel.
    if (hasTrns)
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // With no transparency in the file, a fourth byte of 255 is added after the colour, making the
    // picture opaque.
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !hasTrns)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    double fileGamma = 0.0;
    // Without a stored gamma the file counts as 0.45455. Times 2.2 that is 1.00001, close enough
    // to 1 that libpng leaves the values alone; a stored gamma of 1.0 gives 2.2 and is corrected.
    if (!png_get_gAMA(png, info, &fileGamma))
        fileGamma = 0.45455;
    png_set_gamma(png, 2.2, fileGamma);
    // Gives 7 passes for an interlaced file and 1 otherwise. It has to be called before
    // png_read_update_info, which fixes the transformations and the row size.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row addresses below assume 4 bytes per pixel, for example 400 bytes for a width of 100.
    // Another size would make libpng write past a row.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        std::snprintf(message, messageSize, "Unexpected pixel layout.");
        png_destroy_read_struct(&png, &info, nullptr);
        return Decode::Unsupported;
    }
    // Each pass visits the same row addresses again, and libpng adds that pass's pixels to what
    // the earlier ones left, so the rows must not be touched in between.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_read_row(png, rows + size_t(height - 1 - y) * width * 4, nullptr);
    // Reads on to the closing chunk, so a file cut off after its last row still ends as corrupt.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return Decode::Ok;
}

bool HasPngSignature(const std::vector<uint8_t>& data)
{
    // The length is tested first because png_sig_cmp looks at 8 bytes.
    return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

// Header (rows null) or whole picture of a PNG file. Logs every failure.
bool ReadPng(const ReadBuffers& b, Image& image, const std::string& path, uint8_t* rows, int& width, int& height)
{
    std::vector<uint8_t> data;
    if (!platform::ReadBinaryFile(path, data)) {
        // A header read returns false silently for an unreadable file; a missing signature or a
        // bad header is logged in both modes.
        if (rows)
            LogCannotOpen(b, path);
        return false;
    }
    if (!HasPngSignature(data)) {
        LogCannotLoad(b, path, "Error while opening file.");
        return false;
    }
    char message[320] = "";
    bool noMemory = false;
    Decode result = DecodePng(data, rows, width, height, message, sizeof message, noMemory);
    if (result == Decode::Ok)
        return true;
    if (noMemory)
        LogCannotLoad(b, path, "Error while allocating memory for reading data.");
    else if (result == Decode::TooLarge) {
        LogCannotLoad(b, path, "The picture does not fit the 8 MB image buffer.");
        image.width = 0;
        image.height = 0;
    } else if (message[0] == '\0')
        LogCannotLoad(b, path, "Error while reading texture info.");
    else
        LogCannotLoad(b, path, message);
    return false;
}

// Decodes into the work buffer and copies to the result once the whole picture is good. hasAlpha
// is true even for files without transparency, whose alpha is then 255 throughout.
bool LoadPng(const ReadBuffers& b, Image& image, const std::string& path)
{
    int width = 0, height = 0;
    if (!ReadPng(b, image, path, b.work, width, height))
        return false;
    std::memcpy(b.result, b.work, size_t(width) * height * 4);
    image.width = width;
    image.height = height;
    image.bytesPerPixel = 4;
    image.hasAlpha = true;
    return true;
}

// ---------------------------------------------------------------- TGA

// Little-endian fields out of a byte buffer; every read is bounds-checked.
class ByteReader {
public:
    // Keeps a reference, so the vector must outlive the reader. A read that fails leaves the
    // position where it was.
    explicit ByteReader(const std::vector<uint8_t>& data) : data_(data) {}
    bool U8(uint8_t& v)
    {
        if (pos_ + 1 > data_.size())
            return false;
        v = data_[pos_++];
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (pos_ + 2 > data_.size())
            return false;
        // The low byte comes first: 0x80 0x02 gives 0x0280, which is 640.
        v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool Skip(size_t n)
    {
        // Written as a subtraction so that a large n cannot overflow the sum; it relies on pos_
        // not exceeding the size, which each method keeps.
        if (n > data_.size() - pos_)
            return false;
        pos_ += n;
        return true;
    }
    bool Bytes(uint8_t* out, size_t n)
    {
        if (n > data_.size() - pos_)
            return false;
        std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }

private:
    const std::vector<uint8_t>& data_;
    size_t pos_ = 0;
};

struct TgaHeader {
    uint8_t idLength = 0, colourMapType = 0, imageType = 0;
    uint16_t colourMapFirst = 0, colourMapLength = 0;
    uint8_t colourMapEntryBits = 0;
    uint16_t xOrigin = 0, yOrigin = 0, width = 0, height = 0;
    uint8_t depth = 0, descriptor = 0;
};

bool ReadTgaHeader(ByteReader& in, TgaHeader& h)
{
    // The calls run left to right and stop at the first missing byte. Their order is the file's
    // layout of 18 bytes, so moving one would shift the fields after it.
    return in.U8(h.idLength) && in.U8(h.colourMapType) && in.U8(h.imageType) && in.U16(h.colourMapFirst) &&
           in.U16(h.colourMapLength) && in.U8(h.colourMapEntryBits) && in.U16(h.xOrigin) &&
           in.U16(h.yOrigin) && in.U16(h.width) && in.U16(h.height) && in.U8(h.depth) && in.U8(h.descriptor);
}

// Unsupported formats are shown in a box, while truncated or oversized files go to the log. A
// quiet reader shows nothing.
void TgaBox(const ReadBuffers& b, const std::string& text)
{
    if (!b.quiet)
        ShowErrorBox("Ошибка TGA", text);
}

// bytes must be 3 or 4, as raw has room for 4; LoadTga ensures it through the depth test. A 3-byte
// pixel keeps the preset alpha of 255. The file already stores blue, green, red, so nothing is
// swapped.
bool ReadTgaPixel(ByteReader& in, int bytes, uint8_t* out)
{
    uint8_t raw[4] = {0, 0, 0, 255};
    if (!in.Bytes(raw, size_t(bytes)))
        return false;
    std::memcpy(out, raw, 4);
    return true;
}

bool LoadTga(const ReadBuffers& b, Image& image, const std::string& path)
{
    std::vector<uint8_t> data;
    if (!platform::ReadBinaryFile(path, data)) {
        LogCannotOpen(b, path);
        return false;
    }
    ByteReader in(data);
    TgaHeader h;
    if (!ReadTgaHeader(in, h) || !in.Skip(h.idLength)) {
        LogCannotLoad(b, path, "The TGA header is truncated.");
        return false;
    }
    // Set before the format tests so that Load, if one of them fails, knows how large an area to
    // clear.
    image.width = h.width;
    image.height = h.height;
    image.bytesPerPixel = 4;
    image.hasAlpha = true;

    const int type = h.imageType;
    // These tests choose the message. Colour-mapped and grey types that pass here are still
    // refused further down, by the depth test or the type test after it.
    if (type == 1 || type == 9) {
        if (h.colourMapType != 1 || h.colourMapEntryBits != 24) {
            TgaBox(b, "Only 24bit paletted images are supported.");
            return false;
        }
    } else if (type != 2 && type != 3 && type != 10 && type != 11) {
        TgaBox(b, "Unsupported image type.");
        return false;
    }
    // A colour map that precedes the pixels is passed over whatever the type,
    // so that the pixels are read from where they start.
    if (h.colourMapType == 1 && !in.Skip(size_t(h.colourMapLength) * ((h.colourMapEntryBits + 7) / 8))) {
        LogCannotLoad(b, path, "The TGA colour map is truncated.");
        return false;
    }
    if (h.depth != 24 && h.depth != 32) {
        TgaBox(b, "Unsupported image depth.");
        return false;
    }
    if (type != 2 && type != 10) {
        // Colour-mapped and grey pixels are not decoded.
        TgaBox(b, "Unsupported image type.");
        return false;
    }
    // Must come before the pixel loops, which write straight into the result and are bounded by
    // total alone.
    if (!FitsScratchImage(h.width, h.height, 4)) {
        LogCannotLoad(b, path, "The picture does not fit the 8 MB image buffer.");
        image.width = 0;
        image.height = 0;
        return false;
    }

    const int bytes = h.depth / 8;
    const size_t total = size_t(h.width) * h.height;
    uint8_t* out = b.result;
    bool complete = true;
    if (type == 2) {
        for (size_t p = 0; p < total && complete; ++p)
            complete = ReadTgaPixel(in, bytes, out + p * 4);
    } else {
        size_t p = 0;
        while (p < total && complete) {
            uint8_t c = 0;
            if (!in.U8(c)) {
                complete = false;
                break;
            }
            // The low 7 bits hold the count less one, and the top bit tells a run from literal
            // pixels. 0x83 repeats the next pixel 4 times; 0x03 is followed by 4 separate pixels.
            size_t count = size_t(c & 127) + 1;
            // Also keeps p from passing total, so total - p cannot wrap. Packets may cross row
            // ends, since pixels are counted over the whole picture.
            if (count > total - p)
                count = total - p;  // a packet running past the last pixel is cut there
            if (c & 128) {
                uint8_t pixel[4];
                // A run stores its pixel once; it is read one time and copied count times.
                complete = ReadTgaPixel(in, bytes, pixel);
                for (size_t i = 0; complete && i < count; ++i)
                    std::memcpy(out + (p + i) * 4, pixel, 4);
            } else {
                for (size_t i = 0; complete && i < count; ++i)
                    complete = ReadTgaPixel(in, bytes, out + (p + i) * 4);
            }
            p += count;
        }
    }
    // Part of the result may already be written at this point; the callers deal with that by
    // clearing or dropping it.
    if (!complete) {
        LogCannotLoad(b, path, "The TGA pixel data is truncated.");
        return false;
    }
    return true;
}

// Looks at the header alone and tests neither type nor depth, so it also gives a size for files
// that LoadTga refuses.
bool ReadTgaSize(const std::string& path, int& width, int& height)
{
    std::vector<uint8_t> data;
    if (!platform::ReadBinaryFile(path, data))
        return false;
    ByteReader in(data);
    TgaHeader h;
    if (!ReadTgaHeader(in, h)) {
        LogCannotLoad(kHeaderOnly, path, "The TGA header is truncated.");
        return false;
    }
    width = h.width;
    height = h.height;
    return true;
}

// Runs the reader that the path's extension and the JPEG-pair setting choose.
bool LoadByName(const ReadBuffers& b, Image& image, const std::string& path)
{
    const std::string ext = Extension(path);
    const std::string base = Base(path);
    // In this mode the named file is not opened itself: "ui/a.png" is read from "ui/a_pb.jpg" and
    // "ui/a_pa.jpg", and "ui/a.jpg" from "ui/a_b.jpg".
    if (JpegPairMode && !IsExempt(path)) {
        if (IsExt(ext, "png", "PNG"))
            return LoadJpegPair(b, image, base + "_pb.jpg", base + "_p" + "a.jpg");
        if (IsExt(ext, "tga", "TGA"))
            return LoadJpegPair(b, image, base + "_tb.jpg", base + "_t" + "a.jpg");
        if (IsExt(ext, "jpg", "JPG"))
            return LoadJpeg(b, image, base + "_b.jpg");
    } else {
        if (IsExt(ext, "jpg", "JPG"))
            return LoadJpeg(b, image, path);
        if (IsExt(ext, "tga", "TGA"))
            return LoadTga(b, image, path);
        if (IsExt(ext, "png", "PNG"))
            return LoadPng(b, image, path);
        // The mask extension names no file of its own: "ui/a.msk" is read from "ui/ab.jpg" for
        // colour and "ui/aa.jpg" for alpha.
        if (IsExt(ext, "msk", "MSK"))
            return LoadJpegPair(b, image, base + "b.jpg", base + "a.jpg");
    }
    LogCannotLoad(b, path, "No reader for this kind of file.");
    return false;
}

}  // namespace

// Calls LoadByName directly, not Image::Load, so the shared scratch images are not used. work must
// hold ScratchImageBytes bytes and belong to the calling thread for the duration of the call.
bool DecodeImageAhead(const std::string& path, uint8_t* work, DecodedImage& decoded)
{
    // A refused file is reported when the game reads it itself, on its own thread.
    const platform::QuietRefusals quiet;
    // Of the scratch image's size, like the work area: untouched pages cost nothing.
    decoded.pixels.reset(new uint8_t[ScratchImageBytes]);
    const ReadBuffers buffers{work, decoded.pixels.get(), true};
    Image image;
    if (!LoadByName(buffers, image, path)) {
        // On failure the buffer is released and the other fields of decoded are left as they were.
        decoded.pixels.reset();
        return false;
    }
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.bytesPerPixel = image.bytesPerPixel;
    decoded.hasAlpha = image.hasAlpha;
    return true;
}

bool Image::Load(Image& image, const std::string& path)
{
    // Must come first, as the scratch pointers are handed to the reader below and may still be
    // null.
    AllocateScratchImages();
    // An image with its own buffer would keep answering Data() with the old pixels instead of the
    // second scratch image.
    image.FreePixels();
    if (TakePrefetchedImage(path, image))
        return true;
    const ReadBuffers scratch{ScratchImage1, ScratchImage2, false};
    if (LoadByName(scratch, image, path))
        return true;
    // Whatever was read, a failed picture is transparent: the previous
    // picture must not show through the scratch image.
    image.bytesPerPixel = 4;
    // A failed reader may leave sizes from a header whose picture does not fit; they are dropped
    // before they decide how much memory is cleared.
    if (!FitsScratchImage(image.width, image.height, 4)) {
        image.width = 0;
        image.height = 0;
    }
    // Clears the picture's own area and not the whole scratch image: 640 x 480 clears 1,228,800
    // bytes.
    std::memset(ScratchImage2, 0, size_t(std::max(image.width, 0)) * std::max(image.height, 0) * 4);
    return false;
}

bool Image::ReadInfo(Image& image, const std::string& path)
{
    // The lookup uses the path as given, before any JPEG name is derived from it. This is the
    // branch that fills origWidth and origHeight.
    if (const GfxFileInfoEntry* entry = gfxFileInfo.Find(path)) {
        image.hasAlpha = entry->alphaChannel;
        image.bytesPerPixel = uint32_t(entry->components);
        image.width = entry->width;
        image.height = entry->height;
        image.origWidth = entry->origWidth;
        image.origHeight = entry->origHeight;
        return true;
    }
    const std::string ext = Extension(path);
    const std::string base = Base(path);
    if (JpegPairMode && !IsExempt(path)) {
        std::string colour = base + "_b.jpg";
        // Here the byte count follows from the extension, not from the JPEG: 4 for a name that
        // stands for a colour and alpha pair, else 3. Load still delivers 4 bytes for both.
        uint32_t bpp = 3;
        bool alpha = false;
        if (IsExt(ext, "png", "PNG") || IsExt(ext, "tga", "TGA")) {
            colour = base + (IsExt(ext, "png", "PNG") ? "_pb.jpg" : "_tb.jpg");
            bpp = 4;
            alpha = true;
        }
        JpegPicture picture;
        if (!ReadJpegHeader(colour, picture))
            return false;
        image.width = picture.width;
        image.height = picture.height;
        image.bytesPerPixel = bpp;
        image.hasAlpha = alpha;
        return true;
    }
    if (IsExt(ext, "jpg", "JPG")) {
        JpegPicture picture;
        if (!ReadJpegHeader(path, picture))
            return false;
        image.hasAlpha = false;
        image.width = picture.width;
        image.height = picture.height;
        // The file's own count, 1 for grey and 3 for colour, although LoadJpeg spreads both to 4.
        image.bytesPerPixel = uint32_t(picture.components);
        return true;
    }
    if (IsExt(ext, "tga", "TGA")) {
        image.hasAlpha = true;
        int width = 0, height = 0;
        if (!ReadTgaSize(path, width, height))
            return false;
        image.width = width;
        image.height = height;
        image.bytesPerPixel = 4;
        return true;
    }
    if (IsExt(ext, "png", "PNG")) {
        int width = 0, height = 0;
        Image scratch;  // header reads touch no pixels and no sizes on failure
        if (!ReadPng(kHeaderOnly, scratch, path, nullptr, width, height))
            return false;
        image.width = width;
        image.height = height;
        image.bytesPerPixel = 4;
        image.hasAlpha = true;
        // Remembers the answer, so the next question about this path opens no file. JPEG and TGA
        // headers are read anew each time.
        GfxFileInfoEntry entry;
        entry.width = width;
        entry.height = height;
        entry.origWidth = image.origWidth;
        entry.origHeight = image.origHeight;
        entry.components = 4;
        entry.alphaChannel = true;
        gfxFileInfo.Insert(path, entry);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- cache

void GfxFileInfo::Insert(const std::string& fileName, const GfxFileInfoEntry& entry)
{
    // emplace does not overwrite: if the name is already present, the first entry stays.
    entries_.emplace(fileName, entry);
}

// The pointer leads into the cache itself, so it must not be kept across a Load, which empties the
// cache first.
const GfxFileInfoEntry* GfxFileInfo::Find(const std::string& fileName) const
{
    auto it = entries_.find(fileName);
    return it == entries_.end() ? nullptr : &it->second;
}

void GfxFileInfo::Load(const std::string& fileName)
{
    // Clearing comes before the tests, so a missing or unreadable file leaves an empty cache and
    // ReadInfo falls back on the picture files.
    Clear();
    if (!platform::FileExists(fileName))
        return;
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName))
        return;
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("fileName");
        const char* alpha = e->Attribute("alphaChannel");
        GfxFileInfoEntry entry;
        int values[5] = {};
        // The order must match the values[0] to values[4] assignments below.
        static const char* const numbers[5] = {"components", "width", "height", "origWidth", "origHeight"};
        bool complete = name && alpha;
        // Stops at the first number that is missing or is not an integer, leaving complete false.
        for (int i = 0; i < 5 && complete; ++i)
            complete = e->QueryIntAttribute(numbers[i], &values[i]) == TIXML_SUCCESS;
        if (!complete) {
            // A partial entry would answer wrong sizes; the file's own header
            // answers instead.
            LogError(fileName + ": incomplete entry for " + (name ? name : "(no fileName)") + " ignored.");
            continue;
        }
        // The exact text "true" alone counts; "TRUE" or "1" gives no alpha.
        entry.alphaChannel = std::string(alpha) == "true";
        entry.components = values[0];
        entry.width = values[1];
        entry.height = values[2];
        entry.origWidth = values[3];
        entry.origHeight = values[4];
        Insert(name, entry);
    }
}

// Replaces the whole cache, including entries that ReadInfo has added from PNG headers, so those
// files are opened again when next asked about.
void LoadGfxFileInfo()
{
    gfxFileInfo.Load("GfxFileInfo.xml");
}
