// Texture sequences load their numbered files; big textures cut their
// picture into chunks, leave ignored chunks out, replace their chunks when
// loaded again and keep no pixels once they are on the device.
#include "tests/resources/ResourceTestSupport.h"

#include "foundation/BigTexture.h"
#include "foundation/Texture.h"
#include "foundation/TextureSequence.h"

namespace resourcetest {
namespace {

using PicturesTest = ResourceTest;

// A file's number is start + i * step, padded to at least two digits. Start 0 with step 5 gives
// 00, 05, 10. The case from 99 to 100 shows that the padding is a minimum width: a third digit is
// kept, not cut off.
TEST_F(PicturesTest, SequenceFileNamesCountFromStartByStep)
{
    struct Case {
        int start, step, keys;
        std::vector<std::string> files;
    } cases[] = {
        {8, 1, 3, {"seq\\g08.png", "seq\\g09.png", "seq\\g10.png"}},
        {1, 1, 2, {"seq\\g01.png", "seq\\g02.png"}},
        {0, 5, 3, {"seq\\g00.png", "seq\\g05.png", "seq\\g10.png"}},
        {99, 1, 2, {"seq\\g99.png", "seq\\g100.png"}},
    };
    for (const Case& c : cases) {
        TextureSequence sequence("seq\\", "g", "png", c.keys, c.start, c.step);
        ASSERT_EQ(sequence.Count(), c.keys);
        for (int i = 0; i < c.keys; ++i)
            EXPECT_EQ(sequence.FrameFileName(i), c.files[size_t(i)]);
    }
}

// Reading the element makes the frames with their filter set but loads no picture. Load puts each
// frame on the device as a texture of its own, and Release takes all three off again.
TEST_F(PicturesTest, SequenceLoadsEveryFrameAsItsOwnTexture)
{
    // Each file differs in both width (20 + n) and blue (n), so frame i must come out 28 + i wide
    // with blue 8 + i. A frame loaded from a neighbour's file would fail on either count.
    for (int n = 8; n <= 10; ++n)
        Write("textures/gear/g" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".png",
              SolidPng(20 + n, 16, Bgra{uint8_t(n), 0, 0, 255}));
    XmlElement e("<animation id='gear' path='textures\\gear\\' prefix='g' format='png' keys='3' start='8'/>");
    auto sequence = ReadTextureSequence(e.get());
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sequence->GetFrame(i)->linearFilter);
        EXPECT_FALSE(sequence->GetFrame(i)->IsUploaded());  // nothing is loaded yet
    }
    // An index equal to the count gives null, so callers must check a frame they ask for past the
    // end.
    EXPECT_EQ(sequence->GetFrame(3), nullptr);

    sequence->Load();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Texture* frame = sequence->GetFrame(i);
        // This has to stop the test: the lookup by device handle below throws when the frame has
        // no device texture.
        ASSERT_TRUE(frame->IsUploaded());
        EXPECT_EQ(frame->pictureWidth, 28 + i);
        // Widths 28, 29 and 30 all pad up to 32, while pictureWidth keeps the real size.
        EXPECT_EQ(frame->paddedWidth, 32);
        EXPECT_TRUE(frame->linearFilter);
        EXPECT_EQ(rec->textures.at(frame->deviceTexture).pixels[0], 8 + i);  // blue tells the file
    }
    EXPECT_EQ(DeviceTextures(), 3u);
    sequence->Release();
    EXPECT_EQ(DeviceTextures(), 0u);
}

// Only a01 is written, so frame 1 asks for a02. The load still gives that frame a device texture
// with every byte zero, so it can be bound and shows nothing, and the log names the file.
TEST_F(PicturesTest, SequenceWithAMissingFrameIsLoggedAndTransparent)
{
    Write("seq/a01.png", SolidPng(8, 8));
    TextureSequence sequence("seq\\", "a", "png", 2, 1, 1);
    sequence.Load();
    EXPECT_NE(LogText().find("seq\\a02.png"), std::string::npos);
    ASSERT_TRUE(sequence.GetFrame(1)->IsUploaded());
    for (uint8_t byte : rec->textures.at(sequence.GetFrame(1)->deviceTexture).pixels)
        ASSERT_EQ(byte, 0);
}

TEST_F(PicturesTest, SequenceElementsWithoutARequiredAttributeAreRefused)
{
    // The first four elements each lack one of path, prefix, format and keys. The last has them
    // all but asks for two billion frames, which must be refused before anything is made for them.
    const char* elements[] = {
        "<animation prefix='g' format='png' keys='3'/>",
        "<animation path='p\\' format='png' keys='3'/>",
        "<animation path='p\\' prefix='g' keys='3'/>",
        "<animation path='p\\' prefix='g' format='png'/>",
        "<animation path='p\\' prefix='g' format='png' keys='2000000000'/>",
    };
    for (const char* element : elements) {
        SCOPED_TRACE(element);
        XmlElement e(element);
        EXPECT_EQ(ReadTextureSequence(e.get()), nullptr);
    }
    // Without start and step, numbering begins at 0 and goes up by 1.
    XmlElement defaults("<animation path='p\\' prefix='g' format='tga' keys='2'/>");
    auto sequence = ReadTextureSequence(defaults.get());
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->FrameFileName(0), "p\\g00.tga");
    EXPECT_EQ(sequence->FrameFileName(1), "p\\g01.tga");
}

// A side that is missing, zero or negative becomes 256. Others go up to the next power of two: 300
// to 512, 100 to 128, 3 to 4, while 1 and 128 already are powers and stay. Two billion is held to
// 4096; its next power of two, 2^31, would not fit an int.
TEST_F(PicturesTest, ChunkSidesAreRoundedUpToPowersOfTwo)
{
    struct Case {
        const char* attributes;
        int width, height;
    } cases[] = {
        {"", 256, 256},
        {"chunkWidth='300'", 512, 256},
        {"chunkWidth='0' chunkHeight='-4'", 256, 256},
        {"chunkWidth='128' chunkHeight='100'", 128, 128},
        {"chunkWidth='1' chunkHeight='3'", 1, 4},
        {"chunkWidth='2000000000'", 4096, 256},
    };
    Write("big/tiny.png", SolidPng(4, 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        XmlElement e(std::string("<bigtexture path='big\\tiny.png' ") + c.attributes + "/>");
        auto big = ReadBigTexture(e.get());
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->chunkWidth, c.width);
        EXPECT_EQ(big->chunkHeight, c.height);
    }
    XmlElement noPath("<bigtexture chunkWidth='64'/>");
    EXPECT_EQ(ReadBigTexture(noPath.get()), nullptr);
}

TEST_F(PicturesTest, BigPictureIsCutIntoChunks)
{
    // The colour tells the pixel: blue = x / 4, green = y / 4.
    Write("big/scene.png", Png(600, 300, [](int x, int y) { return Bgra{x / 4, y / 4, 7, 255}; }));
    // With 256 x 256 chunks, a 600 x 300 picture needs 3 columns and 2 rows. Chunks are listed row
    // by row, and an ignored one is skipped without a gap in the list, so an index into chunks is
    // not row * columns + column once something is ignored.
    struct Case {
        const char* children;
        std::vector<std::pair<int, int>> corners;  // (x, y) of each chunk in order
    } cases[] = {
        {"", {{0, 0}, {256, 0}, {512, 0}, {0, 256}, {256, 256}, {512, 256}}},
        {"<ignore row='1' col='2'/>", {{0, 0}, {256, 0}, {512, 0}, {0, 256}, {256, 256}}},
        {"<ignore row='0' col='0'/><ignore row='1' col='1'/>", {{256, 0}, {512, 0}, {0, 256}, {512, 256}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        XmlElement e(std::string("<bigtexture path='big\\scene.png'>") + c.children + "</bigtexture>");
        auto big = ReadBigTexture(e.get());
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->columns, 3);  // from the picture's size alone
        EXPECT_EQ(big->rows, 2);
        EXPECT_TRUE(big->chunks.empty());
        big->Load(big->path);
        EXPECT_EQ(big->columns, 3);
        EXPECT_EQ(big->rows, 2);
        ASSERT_EQ(big->chunks.size(), c.corners.size());
        for (size_t i = 0; i < c.corners.size(); ++i) {
            EXPECT_EQ(big->chunks[i].x, c.corners[i].first);
            EXPECT_EQ(big->chunks[i].y, c.corners[i].second);
            // Edge chunks are full size too: the one at x = 512 has only 88 columns of picture,
            // and the rest is padding.
            EXPECT_EQ(big->chunks[i].texture->image.width, 256);
            EXPECT_EQ(big->chunks[i].texture->image.height, 256);
        }
    }

    XmlElement e("<bigtexture path='big\\scene.png'/>");
    auto big = ReadBigTexture(e.get());
    big->Load(big->path);
    big->Upload();
    ASSERT_EQ(DeviceTextures(), 6u);
    // Pixel (x, y) of the picture in its chunk; beyond the picture, transparent black.
    auto pixel = [&](int x, int y) {
        // The lambda looks through the chunks as they are at each call, so it also serves after
        // the reload at the end of the test.
        for (const BigTexture::Chunk& chunk : big->chunks)
            if (x >= chunk.x && x < chunk.x + 256 && y >= chunk.y && y < chunk.y + 256) {
                const auto& record = rec->textures.at(chunk.texture->deviceTexture);
                EXPECT_EQ(record.width, 256);
                // Rows are 256 pixels of 4 bytes. Picture pixel (300, 260) is in the chunk at
                // (256, 256), at offset (44, 4): 4 * 256 + 44 = pixel 1068, byte 4272.
                const uint8_t* p = &record.pixels[(size_t(y - chunk.y) * 256 + size_t(x - chunk.x)) * 4];
                return Bgra{p[0], p[1], p[2], p[3]};
            }
        // No real pixel has a channel of -1, so a point that no chunk covers fails its probe.
        return Bgra{-1, -1, -1, -1};
    };
    // The probes sit on the seams and edges: (255, 255) and (256, 0) on either side of a chunk
    // border, (599, 299) the picture's last pixel, (600, 0) and (0, 300) the first ones outside
    // it, (767, 511) the last pixel of the last chunk.
    struct Probe {
        int x, y;
        Bgra want;
    } probes[] = {
        {0, 0, {0, 0, 7, 255}},         {255, 255, {63, 63, 7, 255}}, {256, 0, {64, 0, 7, 255}},
        {599, 299, {149, 74, 7, 255}},  {600, 0, {0, 0, 0, 0}},       {0, 300, {0, 0, 0, 0}},
        {767, 511, {0, 0, 0, 0}},       {300, 260, {75, 65, 7, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_TRUE(imagetest::Near(pixel(p.x, p.y), p.want, 0));
    }

    // Drawn chunk by chunk at their corners.
    rec->ClearLog();
    renderDevice.ResetColor();
    big->Draw(Point(10, 20));
    ASSERT_EQ(rec->draws.size(), 6u);
    // Chunk 5 has its corner at (512, 256), so drawing at (10, 20) puts its first vertex at (522,
    // 276).
    EXPECT_FLOAT_EQ(rec->draws[5].vertices[0].x, 10 + 512);
    EXPECT_FLOAT_EQ(rec->draws[5].vertices[0].y, 20 + 256);
    EXPECT_EQ(rec->draws[5].state.texture0, big->chunks[5].texture->deviceTexture);

    big->Release();
    EXPECT_EQ(DeviceTextures(), 0u);
    big->Upload();  // the pixels went with the first upload: nothing to upload
    EXPECT_EQ(DeviceTextures(), 0u);
    // Only reading the file again gives Upload something to send.
    big->Load(big->path);
    big->Upload();
    EXPECT_EQ(DeviceTextures(), 6u);
    EXPECT_TRUE(imagetest::Near(pixel(599, 299), Bgra{149, 74, 7, 255}, 0));
}

// The ignore list belongs to the big texture and not to one load, so both loads give 6 - 1 = 5
// chunks.
TEST_F(PicturesTest, ReloadReplacesChunksAndKeepsIgnoredOnesOut)
{
    Write("big/scene.png", SolidPng(600, 300, Bgra{1, 2, 3, 255}));
    XmlElement e("<bigtexture path='big\\scene.png'><ignore row='1' col='2'/></bigtexture>");
    auto big = ReadBigTexture(e.get());
    big->Load(big->path);
    ASSERT_EQ(big->chunks.size(), 5u);
    big->Upload();
    // The same file now has another colour, so blue 9 at the end proves the new picture was read
    // and blue 1 would mean old pixels.
    Write("big/scene.png", SolidPng(600, 300, Bgra{9, 9, 9, 255}));
    big->Load("big\\scene.png");  // loaded again before the next upload
    EXPECT_EQ(big->chunks.size(), 5u);
    EXPECT_EQ(DeviceTextures(), 0u);  // the old chunks' device textures went with them
    big->Upload();
    EXPECT_EQ(DeviceTextures(), 5u);
    EXPECT_EQ(rec->textures.at(big->chunks[0].texture->deviceTexture).pixels[0], 9);
}

TEST_F(PicturesTest, ABigTextureKeepsNoPixelsAndDrawsItsPictureAgainAfterARelease)
{
    // The colour tells the pixel: blue = x / 4, green = y / 4.
    Write("big/scene.png", Png(600, 300, [](int x, int y) { return Bgra{x / 4, y / 4, 7, 255}; }));
    // The two entries share a picture but not a group: scene is uploaded as the file is read,
    // later is not, and releasing one group leaves the other alone.
    Write("Big.xml",
          "<Resources><BigTextures>"
          "<bigtexture id='scene' path='big\\scene.png' group='Scene'/>"
          "<bigtexture id='later' path='big\\scene.png' group='Later' upload='false'/>"
          "</BigTextures></Resources>");
    resourceManager.LoadResourceFile("Big.xml");
    BigTexture* scene = resourceManager.GetBigTexture("scene");
    BigTexture* later = resourceManager.GetBigTexture("later");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(scene->chunks.size(), 6u);
    for (const BigTexture::Chunk& chunk : scene->chunks) {
        EXPECT_TRUE(chunk.texture->IsUploaded());
        // Pixels could be held in the chunk or in its texture's image, so both must be empty after
        // the upload.
        EXPECT_TRUE(chunk.pixels.empty());
        EXPECT_EQ(chunk.texture->image.pixels, nullptr);
    }
    // Not uploaded: nothing of its picture is held, yet its size is known.
    EXPECT_TRUE(later->chunks.empty());
    EXPECT_EQ(later->columns, 3);
    EXPECT_EQ(later->rows, 2);

    resourceManager.ReleaseGroup("Scene");
    EXPECT_EQ(DeviceTextures(), 0u);
    // Whatever the scratch images hold now is not what the chunks draw.
    DirtyScratch();
    rec->ClearLog();
    renderDevice.ResetColor();
    // With no pixels kept, this draw has to bring the group back by reading the picture file
    // again. The scratch images were dirtied first so that chunks cut from leftovers would show
    // wrong colours.
    scene->Draw(Point(0, 0));
    ASSERT_EQ(rec->draws.size(), 6u);
    // Chunk 5 starts at (512, 256), so (87, 43) in it is picture pixel (599, 299), the last one,
    // and (88, 0) is x = 600, the first column of padding.
    struct Probe {
        size_t chunk;
        int x, y;  // in the chunk
        Bgra want;
    } probes[] = {
        {0, 0, 0, {0, 0, 7, 255}},
        {1, 0, 0, {64, 0, 7, 255}},
        {5, 87, 43, {149, 74, 7, 255}},
        {5, 88, 0, {0, 0, 0, 0}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.chunk);
        // The handle comes from the recorded draw, so the probes look at what was really bound and
        // not just at what the chunk holds.
        const platform::TextureHandle handle = rec->draws[p.chunk].state.texture0;
        EXPECT_EQ(handle, scene->chunks[p.chunk].texture->deviceTexture);
        const auto& record = rec->textures.at(handle);
        const uint8_t* px = &record.pixels[(size_t(p.y) * 256 + size_t(p.x)) * 4];
        EXPECT_TRUE(imagetest::Near(Bgra{px[0], px[1], px[2], px[3]}, p.want, 0));
    }
    for (const BigTexture::Chunk& chunk : scene->chunks)
        EXPECT_TRUE(chunk.pixels.empty());

    // One not uploaded since it was read is loaded by its first draw.
    later->Draw(Point(0, 0));
    EXPECT_EQ(later->chunks.size(), 6u);
    EXPECT_TRUE(resourceManager.BigTextures().at("later").loaded);
}

// A missing picture still gives an object, with no rows. Load then leaves the chunk list empty and
// Upload has nothing to do, so callers can go through the usual steps without a special case.
TEST_F(PicturesTest, UnreadableBigPictureIsLoggedAndGivesNoChunks)
{
    XmlElement e("<bigtexture path='big\\missing.png'/>");
    auto big = ReadBigTexture(e.get());
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->rows, 0);
    big->Load(big->path);
    EXPECT_TRUE(big->chunks.empty());
    EXPECT_NE(LogText().find("big\\missing.png"), std::string::npos);
    big->Upload();
    EXPECT_EQ(DeviceTextures(), 0u);
}

}  // namespace
}  // namespace resourcetest
