// Picture sizes from "GfxFileInfo.xml" and from headers, padding to powers
// of two, and merging a grey picture into the alpha channel.
#include "tests/images/ImageTestSupport.h"

#include <cstring>

namespace imagetest {
namespace {

using ImageInfoTest = ImageFolderTest;

// Two entries share the name textures\a.png but differ in every value, so a lookup shows which one
// was kept. The third has another element name and "yes" as its alpha flag, and the last lacks a
// height.
const char* kInfoXml =
    "<root>\n"
    "  <File fileName=\"textures\\a.png\" width=\"512\" height=\"256\" origWidth=\"300\" origHeight=\"200\""
    " components=\"4\" alphaChannel=\"true\"/>\n"
    "  <File fileName=\"textures\\a.png\" width=\"8\" height=\"8\" origWidth=\"8\" origHeight=\"8\""
    " components=\"3\" alphaChannel=\"false\"/>\n"
    "  <Other fileName=\"b.jpg\" width=\"64\" height=\"32\" origWidth=\"60\" origHeight=\"30\""
    " components=\"3\" alphaChannel=\"yes\"/>\n"
    "  <File fileName=\"c.png\" width=\"64\" origWidth=\"60\" origHeight=\"30\" components=\"4\""
    " alphaChannel=\"true\"/>\n"
    "</root>\n";

TEST_F(ImageInfoTest, CacheAnswersExactNamesAndKeepsTheFirstEntry)
{
    Write("GfxFileInfo.xml", kInfoXml);
    LoadGfxFileInfo();
    // Four entries become two: the second a.png is a duplicate and c.png is dropped as incomplete.
    EXPECT_EQ(gfxFileInfo.Size(), 2u);

    Image a;
    ASSERT_TRUE(Image::ReadInfo(a, "textures\\a.png"));  // no such file: the cache answers
    EXPECT_EQ(a.width, 512);
    EXPECT_EQ(a.height, 256);
    EXPECT_EQ(a.origWidth, 300);
    EXPECT_EQ(a.origHeight, 200);
    EXPECT_EQ(a.bytesPerPixel, 4u);
    EXPECT_TRUE(a.hasAlpha);

    Image b;
    ASSERT_TRUE(Image::ReadInfo(b, "b.jpg"));  // element names are not checked
    EXPECT_EQ(b.width, 64);
    EXPECT_FALSE(b.hasAlpha);  // only "true" is true

    // Keys are compared byte for byte, so a forward slash or a capital T misses. None of these
    // files exists on disk either, so the read fails and the width keeps its initial 0.
    for (const char* miss : {"textures/a.png", "Textures\\a.png", "c.png"}) {
        Image m;
        EXPECT_FALSE(Image::ReadInfo(m, miss)) << miss;
        EXPECT_EQ(m.width, 0) << miss;
    }
    // The entry without a height was dropped, and said so.
    EXPECT_NE(LogText().find("incomplete entry for c.png"), std::string::npos);
    // A dropped entry is reported in the log only, not in a message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageInfoTest, MissingOrBrokenCacheFileLeavesTheCacheEmpty)
{
    // A stale entry goes in first, so the size of 0 proves that loading empties the cache even
    // when there is no file to read.
    gfxFileInfo.Insert("old.png", GfxFileInfoEntry());
    LoadGfxFileInfo();  // no file: silently empty
    EXPECT_EQ(gfxFileInfo.Size(), 0u);
    EXPECT_TRUE(boxes.empty());

    Write("GfxFileInfo.xml", "<root><File fileName=\"x.png\" width=");
    LoadGfxFileInfo();
    EXPECT_EQ(gfxFileInfo.Size(), 0u);
    EXPECT_EQ(boxes.size(), 1u);  // the XML loader reports the broken file
}

TEST_F(ImageInfoTest, PngHeadersEnterTheCache)
{
    // One bit per pixel makes a row of 300 pixels take 37.5 bytes, rounded up to the 38 zero bytes
    // given to each of the 20 rows.
    PngPicture p;
    p.width = 300;
    p.height = 20;
    p.colourType = PNG_COLOR_TYPE_GRAY;
    p.bitDepth = 1;
    p.rows.assign(20, std::vector<uint8_t>(38, 0));
    Write("pics/wide.png", EncodePng(p));

    Image image;
    // An arbitrary value set before the call. It turns up in the cache entry below, which shows
    // that the entry takes its original width from the caller's image.
    image.origWidth = 7;
    ASSERT_TRUE(Image::ReadInfo(image, "pics\\wide.png"));
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 20);
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(gfxFileInfo.Find("pics\\wide.png"), nullptr);
    EXPECT_EQ(gfxFileInfo.Find("pics\\wide.png")->origWidth, 7);

    // With the file gone, only the cache can answer the second read. The key keeps the backslash
    // of the request, although the file was written with a forward slash.
    std::filesystem::remove(folder_ + "/game/pics/wide.png");
    Image again;
    ASSERT_TRUE(Image::ReadInfo(again, "pics\\wide.png"));
    EXPECT_EQ(again.width, 300);
}

TEST_F(ImageInfoTest, UnreadableFilesLeaveTheImageAsItWas)
{
    Write("pics/bad.png", "not a png at all");
    Write("pics/bad.jpg", "not a jpeg at all");
    Write("pics/bad.tga", "short");
    // The paths cover missing files, files with broken contents and two further extensions. With
    // pairMode on, the missing pictures are asked for again, to take the paired-JPEG route as
    // well.
    struct Case {
        const char* path;
        bool pairMode;
    } cases[] = {{"pics\\none.png", false}, {"pics\\none.jpg", false}, {"pics\\none.tga", false},
                 {"pics\\bad.png", false},  {"pics\\bad.jpg", false},  {"pics\\bad.tga", false},
                 {"pics\\none.png", true},  {"pics\\none.tga", true},  {"pics\\none.jpg", true},
                 {"pics\\a.msk", false},    {"pics\\a.bmp", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        JpegPairMode = c.pairMode;
        Image image;
        // Values unlike those of a fresh Image, so that both a half-finished write and a reset to
        // defaults would be noticed.
        image.width = 33;
        image.height = 44;
        image.bytesPerPixel = 2;
        EXPECT_FALSE(Image::ReadInfo(image, c.path));
        EXPECT_EQ(image.width, 33);
        EXPECT_EQ(image.height, 44);
        EXPECT_EQ(image.bytesPerPixel, 2u);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST(PowerOfTwoTest, SmallestPowerOfAtLeastFour)
{
    // Each pair is input and result. Exact powers stay as they are (256 gives 256), one more
    // doubles them (257 gives 512), and anything below 4, zero included, gives 4.
    const int cases[][2] = {{0, 4},     {1, 4},     {2, 4},      {3, 4},      {4, 4},      {5, 8},
                            {200, 256}, {256, 256}, {257, 512},  {300, 512},  {4096, 4096}, {4097, 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(PowerOfTwo(c[0]), c[1]) << c[0];
}

// A picture of w x h in the second scratch image, every pixel opaque and
// telling its own position.
Image ScratchPicture(int w, int h)
{
    // The scratch buffers must exist before the loop below writes into ScratchImage2.
    AllocateScratchImages();
    Image image;
    image.width = w;
    image.height = h;
    image.bytesPerPixel = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are packed without gaps, w * 4 bytes each, which is the layout PixelAt reads
            // back; y = 0 is therefore the bottom row.
            uint8_t* p = ScratchImage2 + (size_t(y) * w + x) * 4;
            // Positions wrap at 256, so column 1099 is stored as 75. Expected values for larger
            // pictures need the same cast.
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 77;
            p[3] = 255;
        }
    // The image carries sizes but no pixel pointer. Its bytes stay in ScratchImage2, so the
    // picture lasts only until the next call.
    return image;
}

TEST_F(ImageInfoTest, PaddingKeepsThePictureInTheBottomLeftCorner)
{
    // Old 0xFF bytes fill the buffer, so zeros found in the margin must have been written by the
    // padding.
    DirtyScratch();
    Image image = ScratchPicture(100, 50);
    Image::PadToPowerOfTwo(image);
    ASSERT_EQ(image.width, 128);
    ASSERT_EQ(image.height, 64);
    // The picture's top-right pixel. Rows grow from 400 to 512 bytes, so each row above the first
    // has to move; columns from 100 and rows from 50 on are margin.
    EXPECT_TRUE(Near(PixelAt(image, 99, 49), Bgra{99, 49, 77, 255}, 0));
    EXPECT_TRUE(Near(PixelAt(image, 0, 0), Bgra{0, 0, 77, 255}, 0));
    EXPECT_TRUE(Near(PixelAt(image, 100, 0), Bgra{0, 0, 0, 0}, 0));
    EXPECT_TRUE(Near(PixelAt(image, 0, 50), Bgra{0, 0, 0, 0}, 0));
    EXPECT_TRUE(Near(PixelAt(image, 127, 63), Bgra{0, 0, 0, 0}, 0));

    // Both sides are already powers of two, so size and pixels must come through unchanged.
    Image square = ScratchPicture(256, 256);
    Image::PadToPowerOfTwo(square);
    EXPECT_EQ(square.width, 256);
    EXPECT_TRUE(Near(PixelAt(square, 255, 255), Bgra{255, 255, 77, 255}, 0));
}

TEST_F(ImageInfoTest, PaddingThatWouldOverflowTheScratchImageGivesAnEmptyPicture)
{
    // 1100 x 1100 fits the 8 MB buffer, but 2048 x 2048 does not.
    Image image = ScratchPicture(1100, 1100);
    // The picture takes 1100 * 1100 * 4 = 4,840,000 bytes of 8,388,608, while the padded one would
    // need 16,777,216. The result is a 4 x 4 transparent picture and a log line.
    Image::PadToPowerOfTwo(image);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(image, x, y).a, 0);
    EXPECT_NE(LogText().find("does not fit"), std::string::npos);

    Image fits = ScratchPicture(1100, 1000);  // 2048 x 1024: exactly 8 MB
    Image::PadToPowerOfTwo(fits);
    EXPECT_EQ(fits.width, 2048);
    // The casts repeat the wrapping of ScratchPicture: 1099 becomes 75 and 999 becomes 231.
    EXPECT_TRUE(Near(PixelAt(fits, 1099, 999), Bgra{uint8_t(1099), uint8_t(999), 77, 255}, 0));
}

// Makes an image with its own heap buffer, each byte set to fill. Whoever calls this must call
// FreePixels when done.
Image OwnedImage(int w, int h, int bpp, uint8_t fill)
{
    Image image;
    image.width = w;
    image.height = h;
    image.bytesPerPixel = uint32_t(bpp);
    image.pixels = new uint8_t[size_t(w) * h * bpp];
    std::memset(image.pixels, fill, size_t(w) * h * bpp);
    image.ownsPixels = true;
    return image;
}

TEST(MergeAlphaChannelTest, GreyBytesBecomeTheAlpha)
{
    // A mask of one byte per pixel holding 1, 11, 21, 31, 41 and 51, all different, so a misplaced
    // value shows up.
    Image alpha = OwnedImage(3, 2, 1, 0);
    for (int i = 0; i < 6; ++i)
        alpha.pixels[i] = uint8_t(10 * i + 1);

    Image four = OwnedImage(3, 2, 4, 200);
    MergeAlphaChannel(alpha, four);
    EXPECT_TRUE(four.hasAlpha);
    for (int i = 0; i < 6; ++i) {
        // With four bytes per pixel the mask lands in byte 3 of each pixel, in place, and the
        // colour byte keeps its 200.
        EXPECT_EQ(four.pixels[i * 4 + 3], 10 * i + 1);
        EXPECT_EQ(four.pixels[i * 4], 200);
    }

    // Three bytes a pixel: a new buffer, the alpha byte first.
    Image three = OwnedImage(3, 2, 3, 50);
    // The buffer must grow from 18 to 24 bytes. The image has to own the new one, or the
    // FreePixels call at the end would not release it.
    MergeAlphaChannel(alpha, three);
    EXPECT_EQ(three.bytesPerPixel, 4u);
    EXPECT_TRUE(three.ownsPixels);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(three.pixels[i * 4], 10 * i + 1);
        EXPECT_EQ(three.pixels[i * 4 + 1], 50);
        EXPECT_EQ(three.pixels[i * 4 + 3], 50);
    }

    // A mask smaller than the picture touches only where they overlap.
    Image wide = OwnedImage(5, 2, 4, 9);
    // Mask and picture are matched by coordinates, not by running index. Mask byte 1 * 3 + 2 = 5,
    // value 51, goes to pixel (2, 1), while columns 3 and 4 lie outside the mask and keep their 9.
    MergeAlphaChannel(alpha, wide);
    EXPECT_EQ(wide.pixels[(1 * 5 + 2) * 4 + 3], 10 * 5 + 1);
    EXPECT_EQ(wide.pixels[(1 * 5 + 3) * 4 + 3], 9);
    EXPECT_EQ(wide.pixels[(0 * 5 + 4) * 4 + 3], 9);

    alpha.FreePixels();
    four.FreePixels();
    three.FreePixels();
    wide.FreePixels();
}

}  // namespace
}  // namespace imagetest
