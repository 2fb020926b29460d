// Every kind of picture decodes into the second scratch image as blue,
// green, red, alpha rows bottom-up, pads to powers of two and answers its
// size from its header, whether loaded at once or decoded ahead on a worker
// thread; bad files give a log line or the TGA box (never from the worker)
// and a transparent picture, never the previous one.
#include "tests/images/ImageTestSupport.h"

#include "foundation/ImagePrefetch.h"

#include <functional>
#include <utility>

namespace imagetest {
namespace {

// The 5 x 3 test picture, (x, row from the top).
Bgra Source(int x, int top)
{
    // For x 0-4 and top 0-2 each channel stays inside a byte: blue 80-200, green 20-140, red
    // 10-170, alpha 30-230. Green changes only with the row and the others only with the column,
    // so a flipped or mirrored picture shows up. Alpha never reaches 0 or 255, so a dropped alpha
    // channel shows up too.
    return Bgra{200 - 30 * x, 60 * top + 20, 40 * x + 10, 50 * x + 30};
}
// Runs from 0 to 30 * 4 + 50 * 2 = 220 and gives each of the 15 pixels a value of its own.
int Grey(int x, int top) { return 30 * x + 50 * top; }
// Neither side is a power of two, so padding has work to do in both directions (8 x 4). The odd
// width also leaves half a byte over in a 4-bit row.
constexpr int W = 5, H = 3;

using Files = std::vector<std::pair<std::string, Bytes>>;

struct Probe {
    int x, y;  // y from the bottom row
    Bgra want;
};

// One good picture: the files to write, how to load it and what must come out. The files use
// forward slashes and the game path backslashes, so the loader has to translate between them.
struct DecodeCase {
    std::string name;
    Files files;
    std::string path;  // game path handed to the loader
    bool pairMode;
    int width, height;
    bool hasAlpha;
    // A negative value means that ReadInfo must refuse the path. The number describes the file's
    // header, not the decoded picture, which has 4 bytes per pixel in each case.
    int infoBytesPerPixel;  // what ReadInfo answers
    std::vector<Probe> probes;
    // Largest difference allowed per channel: 0 for the lossless kinds, 4 for JPEG, whose
    // compression shifts the values a little.
    int tolerance;
};

// Turns a picture described from the top row down into probes counted from the bottom row: top 0
// becomes y = 2 and top 2 becomes y = 0.
std::vector<Probe> AllPixels(const std::function<Bgra(int, int)>& want)
{
    std::vector<Probe> probes;
    for (int top = 0; top < H; ++top)
        for (int x = 0; x < W; ++x)
            probes.push_back({x, H - 1 - top, want(x, top)});
    return probes;
}

// Each pixel callback returns whole bytes in file order, so this suits depths of 8 and 16 bits.
// Smaller depths share bytes between pixels and must pack their own rows, as Grey4Png does.
PngPicture MakePng(int colourType, int bitDepth, const std::function<std::vector<uint8_t>(int, int)>& pixel)
{
    PngPicture p;
    p.width = W;
    p.height = H;
    p.colourType = colourType;
    p.bitDepth = bitDepth;
    for (int top = 0; top < H; ++top) {
        std::vector<uint8_t> row;
        for (int x = 0; x < W; ++x) {
            auto px = pixel(x, top);
            row.insert(row.end(), px.begin(), px.end());
        }
        p.rows.push_back(row);
    }
    return p;
}

Bytes RgbaPng(bool interlaced)
{
    // PNG stores red first, so the channels of the blue-first source are written in reverse, with
    // alpha last.
    PngPicture p = MakePng(PNG_COLOR_TYPE_RGBA, 8, [](int x, int t) {
        Bgra s = Source(x, t);
        return std::vector<uint8_t>{uint8_t(s.r), uint8_t(s.g), uint8_t(s.b), uint8_t(s.a)};
    });
    p.interlaced = interlaced;
    return EncodePng(p);
}

Bytes PalettePng()
{
    // Index = top * 5 + x; the tRNS chunk covers the first two rows only.
    PngPicture p = MakePng(PNG_COLOR_TYPE_PALETTE, 8, [](int x, int t) { return std::vector<uint8_t>{uint8_t(t * W + x)}; });
    // The loops run in index order, so entry t * W + x receives the colour of the pixel that
    // points to it.
    for (int t = 0; t < H; ++t)
        for (int x = 0; x < W; ++x) {
            Bgra s = Source(x, t);
            p.palette.push_back(png_color{uint8_t(s.r), uint8_t(s.g), uint8_t(s.b)});
            // A tRNS chunk may be shorter than the palette, and the entries beyond it count as
            // opaque. Ten of the 15 entries get an alpha here, so the bottom row must decode with
            // alpha 255.
            if (t < 2)
                p.transparency.push_back(uint8_t(s.a));
        }
    return EncodePng(p);
}

Bytes Grey4Png()
{
    PngPicture p;
    p.width = W;
    p.height = H;
    p.colourType = PNG_COLOR_TYPE_GRAY;
    p.bitDepth = 4;
    for (int t = 0; t < H; ++t) {
        // Two pixels share a byte, so 5 pixels take 3 bytes and the low half of the last one stays
        // zero.
        std::vector<uint8_t> row((W + 1) / 2, 0);
        // The left pixel of a pair goes into the high four bits. Values run from 0 to 14; the
        // pixel x = 4, t = 1 holds 9, which is stored high in the third byte.
        for (int x = 0; x < W; ++x)
            row[x / 2] |= uint8_t(((x + 5 * t) % 16) << (x % 2 ? 0 : 4));
        p.rows.push_back(row);
    }
    return EncodePng(p);
}

Bytes TgaPicture(int type, int depth)
{
    // Rows are written bottom row first (the usual TGA origin).
    std::vector<Bgra> pixels;
    // Because of this order, index i lies at column i % W and row i / W from the bottom, which
    // TgaProbes depends on.
    for (int top = H - 1; top >= 0; --top)
        for (int x = 0; x < W; ++x)
            pixels.push_back(Source(x, top));
    // The 3-byte id field lies between header and pixels in a TGA file. A reader that fails to
    // skip it would be one whole 24-bit pixel off.
    Bytes file = TgaHeader(type, W, H, depth, 0, 0, 0, /*idLength*/ 3);
    if (type == 2) {
        for (const Bgra& p : pixels)
            file += TgaPixel(p, depth);
        return file;
    }
    // Run-length: pixels 0-3 as one repeated pixel, 4-8 raw, 9-14 as a
    // repeated pixel whose packet claims 10 and is cut at the last pixel.
    for (int i = 0; i < 4; ++i)
        pixels[i] = pixels[0];
    for (int i = 9; i < 15; ++i)
        pixels[i] = pixels[9];
    // In a packet's first byte the high bit marks a run and the low seven bits hold the count less
    // one, so 0x80 | 3 repeats one pixel 4 times.
    file += char(0x80 | 3) + TgaPixel(pixels[0], depth);
    // Without the high bit, 4 announces 5 raw pixels. They cover indices 4-8 and so cross from the
    // first stored row into the second.
    file += char(4);
    for (int i = 4; i < 9; ++i)
        file += TgaPixel(pixels[i], depth);
    // 0x80 | 9 asks for 10 pixels where 15 - 9 = 6 remain. A decoder that trusts the count would
    // write past the end of the picture.
    file += char(0x80 | 9) + TgaPixel(pixels[9], depth);
    return file;
}

// Must follow the packet layout of TgaPicture: for type 10 each index in a run expects the run's
// first pixel. Index 12 takes source 9, which is column 4 of row 1, and is probed at column 2, row
// 2 from the bottom.
std::vector<Probe> TgaProbes(int type, int depth)
{
    std::vector<Probe> probes;
    for (int i = 0; i < W * H; ++i) {
        int src = i;
        if (type == 10)
            src = i < 4 ? 0 : (i >= 9 ? 9 : i);
        const int x = src % W, bottom = src / W;
        Bgra want = Source(x, H - 1 - bottom);
        // A 24-bit file carries no alpha, so the decoder has to fill in opaque.
        if (depth == 24)
            want.a = 255;
        probes.push_back({i % W, i / W, want});
    }
    return probes;
}

// Six 8 x 8 blocks, three across and two down.
const std::vector<std::vector<uint8_t>> kBlocks = {{250, 20, 20}, {20, 250, 20}, {20, 20, 250},
                                                   {240, 240, 20}, {128, 128, 128}, {10, 10, 10}};
// One alpha value for each colour block at the same index. On its own the list also serves as a
// grey picture.
const std::vector<std::vector<uint8_t>> kAlphaBlocks = {{0}, {60}, {120}, {180}, {255}, {30}};

// Probes the middle of each block, away from the edges where neighbouring colours could blend.
// Block 4 is the middle one of the lower row: x = 1 * 8 + 4 = 12, and y = 15 - (8 + 4) = 3 from
// the bottom.
std::vector<Probe> BlockProbes(bool colour, bool alpha, int fixedAlpha)
{
    std::vector<Probe> probes;
    for (int i = 0; i < 6; ++i) {
        const auto& c = kBlocks[i];
        // The block colours are listed red first, hence the reversed indices. Without colour, the
        // grey value comes from the alpha list and fills all three channels.
        Bgra want = colour ? Bgra{c[2], c[1], c[0], 0} : Bgra{kAlphaBlocks[i][0], kAlphaBlocks[i][0], kAlphaBlocks[i][0], 0};
        // With alpha set, fixedAlpha is ignored, so the pair cases can pass 0.
        want.a = alpha ? kAlphaBlocks[i][0] : fixedAlpha;
        probes.push_back({(i % 3) * 8 + 4, 15 - ((i / 3) * 8 + 4), want});
    }
    return probes;
}

std::vector<DecodeCase> DecodeCases()
{
    // Three components make a colour file and one makes a grey file, both 24 x 16. As their blocks
    // line up, the two can also serve as the colour and alpha halves of a pair.
    const Bytes colourJpeg = BlockJpeg(3, 2, 3, kBlocks);
    const Bytes alphaJpeg = BlockJpeg(3, 2, 1, kAlphaBlocks);
    std::vector<DecodeCase> cases;
    cases.push_back({"png rgba", {{"pics/a.png", RgbaPng(false)}}, "pics\\a.png", false, W, H, true, 4,
                     AllPixels(Source), 0});
    cases.push_back({"png rgba interlaced", {{"pics/a.png", RgbaPng(true)}}, "pics\\a.png", false, W, H, true, 4,
                     AllPixels(Source), 0});
    // The extension is accepted in capitals as well. A PNG without alpha still answers hasAlpha
    // and 4 bytes, with each pixel opaque.
    cases.push_back({"png rgb",
                     {{"pics/a.PNG", EncodePng(MakePng(PNG_COLOR_TYPE_RGB, 8, [](int x, int t) {
                           Bgra s = Source(x, t);
                           return std::vector<uint8_t>{uint8_t(s.r), uint8_t(s.g), uint8_t(s.b)};
                       }))}},
                     "pics\\a.PNG", false, W, H, true, 4,
                     AllPixels([](int x, int t) { Bgra s = Source(x, t); s.a = 255; return s; }), 0});
    cases.push_back({"png palette with transparency", {{"pics/p.png", PalettePng()}}, "pics\\p.png", false, W, H,
                     true, 4, AllPixels([](int x, int t) { Bgra s = Source(x, t); if (t == 2) s.a = 255; return s; }),
                     0});
    cases.push_back({"png grey",
                     {{"pics/g.png", EncodePng(MakePng(PNG_COLOR_TYPE_GRAY, 8, [](int x, int t) {
                           return std::vector<uint8_t>{uint8_t(Grey(x, t))};
                       }))}},
                     "pics\\g.png", false, W, H, true, 4,
                     AllPixels([](int x, int t) { int v = Grey(x, t); return Bgra{v, v, v, 255}; }), 0});
    // A 4-bit grey value is widened to the full byte range by 17, as 15 * 17 = 255; a stored 9
    // becomes 153.
    cases.push_back({"png grey 4 bits", {{"pics/g4.png", Grey4Png()}}, "pics\\g4.png", false, W, H, true, 4,
                     AllPixels([](int x, int t) { int v = ((x + 5 * t) % 16) * 17; return Bgra{v, v, v, 255}; }), 0});
    cases.push_back({"png grey and alpha",
                     {{"pics/ga.png", EncodePng(MakePng(PNG_COLOR_TYPE_GRAY_ALPHA, 8, [](int x, int t) {
                           return std::vector<uint8_t>{uint8_t(Grey(x, t)), uint8_t(Source(x, t).a)};
                       }))}},
                     "pics\\ga.png", false, W, H, true, 4,
                     AllPixels([](int x, int t) { int v = Grey(x, t); return Bgra{v, v, v, Source(x, t).a}; }), 0});
    // Samples of 16 bits are stored high byte first. The low bytes of 0x7F must vanish and leave
    // the high byte unchanged, since no tolerance is allowed.
    cases.push_back({"png rgba 16 bits",
                     {{"pics/deep.png", EncodePng(MakePng(PNG_COLOR_TYPE_RGBA, 16, [](int x, int t) {
                           Bgra s = Source(x, t);
                           return std::vector<uint8_t>{uint8_t(s.r), 0x7F, uint8_t(s.g), 0x7F,
                                                       uint8_t(s.b), 0x7F, uint8_t(s.a), 0x7F};
                       }))}},
                     "pics\\deep.png", false, W, H, true, 4, AllPixels(Source), 0});
    // ReadInfo answers the file's own 3 components, while the decoded picture is widened to 4
    // bytes and has no alpha.
    cases.push_back({"jpeg colour", {{"pics/c.jpg", colourJpeg}}, "pics\\c.jpg", false, 24, 16, false, 3,
                     BlockProbes(true, false, 255), 4});
    cases.push_back({"jpeg grey", {{"pics/g.JPG", alphaJpeg}}, "pics\\g.JPG", false, 24, 16, false, 1,
                     BlockProbes(false, false, 255), 4});
    cases.push_back({"tga 2 24 bits", {{"pics/t.tga", TgaPicture(2, 24)}}, "pics\\t.tga", false, W, H, true, 4,
                     TgaProbes(2, 24), 0});
    cases.push_back({"tga 2 32 bits", {{"pics/t.TGA", TgaPicture(2, 32)}}, "pics\\t.TGA", false, W, H, true, 4,
                     TgaProbes(2, 32), 0});
    cases.push_back({"tga 10 24 bits", {{"pics/t.tga", TgaPicture(10, 24)}}, "pics\\t.tga", false, W, H, true, 4,
                     TgaProbes(10, 24), 0});
    cases.push_back({"tga 10 32 bits", {{"pics/t.tga", TgaPicture(10, 32)}}, "pics\\t.tga", false, W, H, true, 4,
                     TgaProbes(10, 32), 0});
    // An msk path names no file itself: m.msk is put together from mb.jpg for colour and ma.jpg
    // for alpha.
    cases.push_back({"msk pair", {{"pics/mb.jpg", colourJpeg}, {"pics/ma.jpg", alphaJpeg}}, "pics\\m.msk", false,
                     24, 16, true, -1, BlockProbes(true, true, 0), 4});
    // With the pair setting on, a png path is served by two JPEG files named with _pb and _pa. The
    // tga case below uses _tb and _ta, so bg.png and bg.tga in one folder would not collide.
    cases.push_back({"jpeg pair for a png",
                     {{"textures/menu/bg_pb.jpg", colourJpeg}, {"textures/menu/bg_pa.jpg", alphaJpeg}},
                     "textures\\menu\\bg.png", true, 24, 16, true, 4, BlockProbes(true, true, 0), 4});
    cases.push_back({"jpeg pair for a tga", {{"textures/x_tb.jpg", colourJpeg}, {"textures/x_ta.jpg", alphaJpeg}},
                     "textures\\x.tga", true, 24, 16, true, 4, BlockProbes(true, true, 0), 4});
    // A jpg path under the pair setting becomes a single _b file, with no alpha half and an opaque
    // result.
    cases.push_back({"jpeg pair setting, plain jpeg", {{"textures/Map/water_b.jpg", colourJpeg}},
                     "textures\\Map\\water.jpg", true, 24, 16, false, 3, BlockProbes(true, false, 255), 4});
    // Here and in the next case the file lies under its own name with no _b or _pb version, so the
    // load succeeds only if the path is left as it is.
    cases.push_back({"jpeg pair setting, exempt folder", {{"../fsdata/splash1.jpg", colourJpeg}},
                     "..\\fsdata\\splash1.jpg", true, 24, 16, false, 3, BlockProbes(true, false, 255), 4});
    cases.push_back({"jpeg pair setting, exempt name", {{"pics/advertisement.png", RgbaPng(false)}},
                     "pics\\advertisement.png", true, W, H, true, 4, AllPixels(Source), 0});
    return cases;
}

using ImageDecodeTest = ImageFolderTest;

TEST_F(ImageDecodeTest, PicturesDecodePadAndAnswerTheirSize)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        for (const auto& file : c.files)
            Write(file.first, file.second);
        // The setting is global and decides which files a path stands for, so it has to be in
        // place before either way of loading and before ReadInfo, and is switched off at the end
        // of the case.
        JpegPairMode = c.pairMode;
        // Loaded at once, or decoded ahead on a worker thread and taken.
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(ahead ? "decoded ahead" : "loaded at once");
            // The scratch images are shared between loads, so old contents are spoilt first.
            // Pixels that the decoder or the padding forgets to write then fail the checks.
            DirtyScratch();
            Image image;
            if (ahead) {
                PrefetchImages({c.path});
                // The picture is asked for right after the request, so taking it has to wait for
                // the worker rather than report that nothing is ready.
                ASSERT_TRUE(TakePrefetchedImage(c.path, image));
                StopImagePrefetch();
            } else {
                ASSERT_TRUE(Image::Load(image, c.path));
            }
            EXPECT_EQ(image.width, c.width);
            EXPECT_EQ(image.height, c.height);
            EXPECT_EQ(image.bytesPerPixel, 4u);
            EXPECT_EQ(image.hasAlpha, c.hasAlpha);
            for (const Probe& p : c.probes)
                EXPECT_TRUE(Near(PixelAt(image, p.x, p.y), p.want, c.tolerance)) << "at " << p.x << "," << p.y;

            // The picture keeps its bottom left corner when padded, so the same probes hold
            // afterwards. 5 x 3 grows to 8 x 4, and 24 x 16 to 32 x 16.
            Image::PadToPowerOfTwo(image);
            ASSERT_EQ(image.width, PowerOfTwo(c.width));
            ASSERT_EQ(image.height, PowerOfTwo(c.height));
            for (const Probe& p : c.probes)
                EXPECT_TRUE(Near(PixelAt(image, p.x, p.y), p.want, c.tolerance)) << "padded, at " << p.x << "," << p.y;
            // The padding right of and above the picture is transparent black.
            EXPECT_TRUE(Near(PixelAt(image, c.width, 0), Bgra{0, 0, 0, 0}, 0));
            // A height of 16 is already a power of two, so the JPEG pictures gain no rows and have
            // nothing above them to check.
            if (c.height < image.height) {
                EXPECT_TRUE(Near(PixelAt(image, 0, c.height), Bgra{0, 0, 0, 0}, 0));
            }
            EXPECT_TRUE(Near(PixelAt(image, image.width - 1, image.height - 1), Bgra{0, 0, 0, 0}, 0));
        }

        Image info;
        if (c.infoBytesPerPixel < 0) {
            EXPECT_FALSE(Image::ReadInfo(info, c.path));  // mask pairs have no header reader
        } else {
            ASSERT_TRUE(Image::ReadInfo(info, c.path));
            EXPECT_EQ(info.width, c.width);
            EXPECT_EQ(info.height, c.height);
            EXPECT_EQ(int(info.bytesPerPixel), c.infoBytesPerPixel);
        }
        // A good picture must not raise an error box on any of the ways above.
        EXPECT_TRUE(boxes.empty());
        JpegPairMode = false;
    }
}

// ---------------------------------------------------------------- bad input

Bytes Cut(const Bytes& bytes, size_t keep) { return bytes.substr(0, keep); }

Bytes CorruptCrc(Bytes png)
{
    // This finds the chunk's type field; its data begins 4 bytes later. Offset 6 therefore passes
    // the two-byte zlib header and hits the compressed stream itself.
    const size_t idat = png.find("IDAT");
    png[idat + 6] = char(png[idat + 6] ^ 0x5A);  // compressed data no longer matches its CRC
    return png;
}

// A PNG whose header declares a picture too large for the scratch images.
Bytes HugePng()
{
    PngPicture p;
    p.width = 4096;
    p.height = 1024;  // 16 MB of pixels
    p.colourType = PNG_COLOR_TYPE_GRAY;
    p.bitDepth = 1;
    // At one bit per pixel a row takes 4096 / 8 = 512 bytes. The file stays small and valid, and
    // only its decoded size is too large.
    p.rows.assign(p.height, std::vector<uint8_t>(p.width / 8, 0));
    return EncodePng(p);
}

// One picture that must fail to load, with what the failure reports and leaves behind. The size is
// 0 x 0 when no usable header was read, when the picture is too large or when a PNG or JPEG fails.
// A TGA that fails after its header keeps the header's size, and a pair whose alpha half fails
// keeps the colour file's.
struct BadCase {
    std::string name;
    Files files;
    std::string path;
    bool pairMode;
    std::string logged;  // expected in the log ("" = nothing asked)
    std::string box;     // expected "caption|text" of an error box, "" = none
    int width, height;   // the picture the failed load leaves
};

std::vector<BadCase> BadCases()
{
    const Bytes png = RgbaPng(false);
    const Bytes jpeg = BlockJpeg(3, 2, 3, kBlocks);
    // Two by two blocks give 16 x 16, which cannot cover the 24 x 16 colour file.
    const Bytes smallAlpha = BlockJpeg(2, 2, 1, {{0}, {0}, {0}, {0}});
    Bytes wrongSignature = png;
    // Byte 1 of the PNG signature is the letter P; the rest of the file stays intact.
    wrongSignature[1] = 'Q';
    // The pixel data is complete at 6 * 4 * 2 = 48 bytes, so the depth is the one thing to
    // complain about.
    Bytes tgaDepth16 = TgaHeader(2, 6, 4, 16) + Bytes(6 * 4 * 2, 'x');
    // Unsupported TGA kinds raise a box, while truncated or oversized ones are just logged. A TGA
    // header takes 18 bytes, so the cut at 11 ends inside it.
    return {
        {"missing png", {}, "pics\\none.png", false, "Cannot open file pics\\none.png", "", 0, 0},
        {"missing jpeg", {}, "pics\\none.jpg", false, "Cannot open file pics\\none.jpg", "", 0, 0},
        {"missing tga", {}, "pics\\none.tga", false, "Cannot open file pics\\none.tga", "", 0, 0},
        {"png signature", {{"pics/a.png", wrongSignature}}, "pics\\a.png", false,
         "Can't load texture pics\\a.png. Error while opening file.", "", 0, 0},
        {"png truncated", {{"pics/a.png", Cut(png, png.size() - 30)}}, "pics\\a.png", false,
         "Can't load texture pics\\a.png.", "", 0, 0},
        {"png header only", {{"pics/a.png", Cut(png, 20)}}, "pics\\a.png", false, "Can't load texture pics\\a.png.", "",
         0, 0},
        {"png bad crc", {{"pics/a.png", CorruptCrc(png)}}, "pics\\a.png", false, "Can't load texture pics\\a.png.", "",
         0, 0},
        {"png too large", {{"pics/huge.png", HugePng()}}, "pics\\huge.png", false, "does not fit", "", 0, 0},
        {"jpeg cut in its header", {{"pics/c.jpg", Cut(jpeg, 200)}}, "pics\\c.jpg", false,
         "Can't load texture pics\\c.jpg.", "", 0, 0},
        {"jpeg cut in its data", {{"pics/c.jpg", Cut(jpeg, jpeg.size() - 40)}}, "pics\\c.jpg", false,
         "Premature end of JPEG file", "", 0, 0},
        {"jpeg garbage", {{"pics/c.jpg", Bytes(300, 'z')}}, "pics\\c.jpg", false, "Can't load texture pics\\c.jpg.", "",
         0, 0},
        {"jpeg empty", {{"pics/c.jpg", Bytes()}}, "pics\\c.jpg", false, "Can't load texture pics\\c.jpg.", "", 0, 0},
        {"tga type 2 depth 16", {{"pics/t.tga", tgaDepth16}}, "pics\\t.tga", false, "Unsupported image depth.",
         "Ошибка TGA|Unsupported image depth.", 6, 4},
        {"tga type 5", {{"pics/t.tga", TgaHeader(5, 6, 4, 32)}}, "pics\\t.tga", false, "", "Ошибка TGA|Unsupported image type.",
         6, 4},
        {"tga grey type 3", {{"pics/t.tga", TgaHeader(3, 6, 4, 24) + Bytes(72, 'x')}}, "pics\\t.tga", false, "",
         "Ошибка TGA|Unsupported image type.", 6, 4},
        {"tga palette of 16 bits", {{"pics/t.tga", TgaHeader(1, 6, 4, 8, 1, 4, 16)}}, "pics\\t.tga", false, "",
         "Ошибка TGA|Only 24bit paletted images are supported.", 6, 4},
        {"tga truncated header", {{"pics/t.tga", Cut(TgaHeader(2, 6, 4, 32), 11)}}, "pics\\t.tga", false,
         "The TGA header is truncated.", "", 0, 0},
        {"tga truncated pixels", {{"pics/t.tga", Cut(TgaPicture(2, 32), 40)}}, "pics\\t.tga", false,
         "The TGA pixel data is truncated.", "", W, H},
        {"tga truncated run", {{"pics/t.tga", Cut(TgaPicture(10, 24), 30)}}, "pics\\t.tga", false,
         "The TGA pixel data is truncated.", "", W, H},
        {"tga too large", {{"pics/t.tga", TgaHeader(2, 4096, 1024, 32)}}, "pics\\t.tga", false, "does not fit", "", 0,
         0},
        {"pair alpha of another size", {{"pics/mb.jpg", jpeg}, {"pics/ma.jpg", smallAlpha}}, "pics\\m.msk", false,
         "The alpha file pics\\ma.jpg is 16x16, the colour file 24x16.", "", 24, 16},
        {"pair alpha missing", {{"textures/bg_pb.jpg", jpeg}}, "textures\\bg.png", true,
         "Cannot open file textures\\bg_pa.jpg", "", 24, 16},
        {"pair colour missing", {{"textures/bg_pa.jpg", jpeg}}, "textures\\bg.png", true,
         "Cannot open file textures\\bg_pb.jpg", "", 0, 0},
        {"extension of other case", {{"pics/a.Png", png}}, "pics\\a.Png", false, "No reader for this kind of file.", "",
         0, 0},
        {"pair setting, msk", {{"pics/mb.jpg", jpeg}, {"pics/ma.jpg", jpeg}}, "pics\\m.msk", true,
         "No reader for this kind of file.", "", 0, 0},
    };
}

TEST_F(ImageDecodeTest, BadPicturesAreReportedAndTransparent)
{
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.name);
        // Files of an earlier case could otherwise satisfy a later one: the case without a colour
        // half would find the bg_pb.jpg written by the case before it.
        for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/game"))
            std::filesystem::remove_all(entry.path());
        for (const auto& file : c.files)
            Write(file.first, file.second);
        JpegPairMode = c.pairMode;
        boxes.clear();
        // Cases of one kind log the same line, and the log writes a line
        // repeated word for word in its second only once.
        gameLog.Write(c.name);
        // Taken after the case's name is logged, so that line is not mistaken for output of the
        // loader.
        const size_t logBefore = LogText().size();
        // A worker that decodes it ahead says nothing and hands nothing
        // over: the load on the game's thread reports it, once.
        PrefetchImages({c.path});
        Image ahead;
        EXPECT_FALSE(TakePrefetchedImage(c.path, ahead));
        StopImagePrefetch();
        // Compared once the worker has been stopped, so no late line can slip in after the check.
        EXPECT_EQ(LogText().size(), logBefore);
        EXPECT_TRUE(boxes.empty());
        // Spoilt again before the real load, so that a failing decoder which leaves the scratch
        // untouched shows old pixels instead of transparent ones.
        DirtyScratch();

        Image image;
        EXPECT_FALSE(Image::Load(image, c.path));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        const std::string logged = LogText().substr(logBefore);
        if (!c.logged.empty()) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        }
        // Checked for each case, including those that name no text of their own in the table.
        EXPECT_NE(logged.find("Color = Red"), std::string::npos) << "every failure leaves an error line";
        if (c.box.empty())
            EXPECT_TRUE(boxes.empty());
        else
            EXPECT_EQ(boxes, std::vector<std::string>{c.box});

        // What the failed load left is transparent, before and after padding.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_EQ(PixelAt(image, x, y).a, 0) << x << "," << y;
        // Padding must not bring back spoilt scratch pixels. A 6 x 4 picture becomes 8 x 4 and has
        // to be transparent throughout; the loops use the size after padding.
        Image::PadToPowerOfTwo(image);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_EQ(PixelAt(image, x, y).a, 0) << "padded " << x << "," << y;
        JpegPairMode = false;
    }
}

// Decoding the same file again after a failure gives the picture again: no
// state of the failed decoder lingers.
TEST_F(ImageDecodeTest, DecodersRecoverAfterAFailure)
{
    Write("pics/a.png", RgbaPng(false));
    // The signature and the IHDR chunk take 33 bytes, so a cut at 60 lets the header be read and
    // fails later, with the decoder already at work.
    Write("pics/bad.png", Cut(RgbaPng(false), 60));
    Write("pics/c.jpg", BlockJpeg(3, 2, 3, kBlocks));
    Write("pics/bad.jpg", Bytes(64, 'q'));
    // Repeating the round also puts each failure after a success, so leftovers are caught in both
    // directions.
    for (int round = 0; round < 3; ++round) {
        Image bad, good;
        EXPECT_FALSE(Image::Load(bad, "pics\\bad.png"));
        ASSERT_TRUE(Image::Load(good, "pics\\a.png"));
        // The bottom right pixel is Source(4, 2): blue 80, green 140, red 170, alpha 230.
        EXPECT_TRUE(Near(PixelAt(good, 4, 0), Source(4, 2), 0));
        EXPECT_FALSE(Image::Load(bad, "pics\\bad.jpg"));
        ASSERT_TRUE(Image::Load(good, "pics\\c.jpg"));
        // Row 11 from the bottom is row 4 from the top of 16, so this is the middle of the first
        // block: red 250, with green and blue 20.
        EXPECT_TRUE(Near(PixelAt(good, 4, 11), Bgra{20, 20, 250, 255}, 4));
    }
}

}  // namespace
}  // namespace imagetest
