// The game's one account of pictures on the device: what a resource file,
// a picture file or a file's own picture list asks beyond it is left out
// with a line, draws nothing, and comes in once releases make room.
#include "tests/resources/ResourceTestSupport.h"

#include <algorithm>

#include "foundation/BigTexture.h"
#include "foundation/PictureBudget.h"
#include "foundation/ResourceBudget.h"
#include "foundation/Texture.h"
#include "tests/support/TextCount.h"

namespace resourcetest {
namespace {

constexpr uint64_t kMegabyte = uint64_t(1) << 20;

// A driver that makes no texture (one out of video memory).
class TexturelessDevice : public RecordingDevice {
public:
    platform::TextureHandle CreateTexture(int, int, bool, const void*, int, int, int) override { return 0; }
};

class ResourceBudgetTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        resourceBudget.pictures.Reset();
        resourceBudget.pictures.SetLimit(2 * kMegabyte);
        // 512 x 512 as RGBA is 1 MB on the device.
        for (const char* name : {"a", "b", "c", "d"})
            Write(std::string("pics/") + name + ".png", SolidPng(512, 512, Bgra{40, 50, 60, 255}));
        Write("Pictures.xml",
              "<Resources><Textures2D>"
              "<texture2D id='a' path='pics\\a.png' group='Left' upload='false'/>"
              "<texture2D id='b' path='pics\\b.png' group='Right' upload='false'/>"
              "<texture2D id='c' path='pics\\c.png' group='Right' upload='false'/>"
              "<texture2D id='d' path='pics\\d.png' group='Right' upload='false'/>"
              "</Textures2D></Resources>");
        resourceManager.LoadResourceFile("Pictures.xml");
    }
    void TearDown() override
    {
        resourceManager.Clear();
        resourceBudget.pictures.Reset();
        resourceBudget.pictures.SetLimit(ResourceBudget::kPictureBytes);
        ResourceTest::TearDown();
    }
    Texture& Picture(const std::string& id) { return *resourceManager.Textures2D().at(id).resource; }
    size_t Occurrences(const std::string& text) const { return ::Occurrences(LogText(), text); }
    // The device texture is the 4 x 4 transparent stand-in.
    void ExpectPlaceholder(const TextureBase& texture)
    {
        ASSERT_NE(texture.deviceTexture, 0u);
        const auto& record = rec->textures.at(texture.deviceTexture);
        EXPECT_EQ(record.width, 4);
        EXPECT_EQ(record.height, 4);
        EXPECT_TRUE(std::all_of(record.pixels.begin(), record.pixels.end(), [](uint8_t b) { return b == 0; }));
    }
    void ExpectPicture(const TextureBase& texture)
    {
        ASSERT_NE(texture.deviceTexture, 0u);
        const auto& record = rec->textures.at(texture.deviceTexture);
        EXPECT_EQ(record.width, 512);
        EXPECT_EQ(record.height, 512);
        EXPECT_EQ(record.pixels[0], 40);
    }
};

TEST_F(ResourceBudgetTest, TexturesBeyondTheGamesPictureMemoryAreLeftOutWithALine)
{
    resourceManager.UploadGroup("Right");
    ExpectPicture(Picture("b"));
    ExpectPicture(Picture("c"));
    ExpectPlaceholder(Picture("d"));
    EXPECT_EQ(resourceBudget.pictures.Used(), 2 * kMegabyte);
    const std::string line = "Картинки: на все картинки игры отведено 2.0 МБ, занято 2.0 МБ; d (512x512, 1.0 МБ) не загружена";
    EXPECT_EQ(Occurrences(line), 1u);
    // The picture keeps its size for whoever lays it out.
    EXPECT_EQ(Picture("d").GetRect().width, 512);

    // A group uploaded again names the same picture again: no second line.
    resourceManager.ReleaseGroup("Right");
    resourceManager.UploadGroup("Right");
    ExpectPlaceholder(Picture("d"));
    EXPECT_EQ(Occurrences("; d (512x512"), 1u);
}

TEST_F(ResourceBudgetTest, ALeftOutTextureDrawsNothing)
{
    resourceManager.UploadGroup("Right");
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        rec->ClearLog();
        renderDevice.ResetColor();
        Picture("d").Bind();
        renderDevice.DrawRect(0, 0, 512, 512);
        ASSERT_FALSE(rec->draws.empty());
        // Never untextured (a white quad), and the group is not asked again.
        EXPECT_NE(rec->draws.back().state.texture0, 0u);
        EXPECT_EQ(rec->draws.back().state.texture0, Picture("d").deviceTexture);
        ExpectPlaceholder(Picture("d"));
        EXPECT_EQ(CreatedTextures(), 0u);
    }
}

TEST_F(ResourceBudgetTest, ReleasingAGroupGivesItsBytesBackAndTheNextUploadFits)
{
    resourceManager.UploadGroup("Left");
    resourceManager.UploadGroup("Right");
    ExpectPicture(Picture("a"));
    ExpectPicture(Picture("b"));
    ExpectPlaceholder(Picture("c"));
    ExpectPlaceholder(Picture("d"));

    resourceManager.ReleaseGroup("Left");
    resourceManager.ReleaseGroup("Right");
    EXPECT_EQ(resourceBudget.pictures.Used(), 0u);
    resourceManager.UploadGroup("Right");
    ExpectPicture(Picture("b"));
    ExpectPicture(Picture("c"));
    ExpectPlaceholder(Picture("d"));

    // A picture bound while its group is out comes in with the room a
    // release made.
    resourceManager.ReleaseGroup("Right");
    Picture("a").Bind();
    ExpectPicture(Picture("a"));
    EXPECT_TRUE(resourceManager.Textures2D().at("a").loaded);
}

TEST_F(ResourceBudgetTest, TenRoundsOfUploadAndReleaseEndWhereTheyBegan)
{
    resourceBudget.pictures.SetLimit(8 * kMegabyte);
    resourceManager.UploadGroup("Left");
    const uint64_t used = resourceBudget.pictures.Used();
    const size_t textures = DeviceTextures();
    for (int round = 0; round < 10; ++round) {
        resourceManager.UploadGroup("Right");
        Picture("b").Bind();
        resourceManager.ReleaseGroup("Right");
    }
    EXPECT_EQ(resourceBudget.pictures.Used(), used);
    EXPECT_EQ(DeviceTextures(), textures);
    resourceManager.ReleaseGroup("Left");
    EXPECT_EQ(resourceBudget.pictures.Used(), 0u);
    EXPECT_EQ(DeviceTextures(), 0u);
}

TEST_F(ResourceBudgetTest, AFileTextureBeyondTheAccountIsAPlaceholder)
{
    resourceManager.UploadGroup("Right");  // the account is full
    std::unique_ptr<Texture> file(resourceManager.GetTexture("pics\\a.png", true));
    ASSERT_NE(file, nullptr);
    ExpectPlaceholder(*file);
    EXPECT_TRUE(file->linearFilter);
    EXPECT_EQ(file->GetRect().width, 512);
    EXPECT_EQ(Occurrences("; pics\\a.png (512x512, 1.0 МБ) не загружена"), 1u);

    resourceManager.ReleaseGroup("Right");
    std::unique_ptr<Texture> again(resourceManager.GetTexture("pics\\a.png"));
    ASSERT_NE(again, nullptr);
    ExpectPicture(*again);
    EXPECT_EQ(resourceBudget.pictures.Used(), kMegabyte);
    again.reset();
    EXPECT_EQ(resourceBudget.pictures.Used(), 0u);
}

TEST_F(ResourceBudgetTest, PerFileBudgetAlsoStopsAtTheGamesAccount)
{
    resourceManager.UploadGroup("Right");  // the account is full
    PictureBudget budget("Differences.xml");
    EXPECT_FALSE(budget.Admits("pics\\a.png"));
    EXPECT_EQ(resourceManager.GetTexture("pics\\a.png", false, &budget), nullptr);
    EXPECT_EQ(Occurrences("; pics\\a.png (512x512, 1.0 МБ) не загружена"), 1u);

    // Only that picture was left out: once there is room the file goes on.
    resourceManager.ReleaseGroup("Right");
    std::unique_ptr<Texture> next(resourceManager.GetTexture("pics\\b.png", false, &budget));
    ASSERT_NE(next, nullptr);
    ExpectPicture(*next);
}

TEST_F(ResourceBudgetTest, ABigTextureBeyondTheAccountIsLeftOutWhole)
{
    Write("pics/wide.png", SolidPng(1024, 512));  // 8 chunks of 256 x 256: 2 MB
    Write("Big.xml",
          "<Resources><BigTextures><bigtexture id='wide' path='pics\\wide.png' group='Wide' upload='false'/>"
          "</BigTextures></Resources>");
    resourceManager.LoadResourceFile("Big.xml");
    resourceManager.UploadGroup("Left");
    resourceManager.UploadGroup("Wide");
    BigTexture* wide = resourceManager.GetBigTexture("wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->chunks.empty());
    EXPECT_EQ(Occurrences("; wide (1024x512, 2.0 МБ) не загружена"), 1u);
    EXPECT_EQ(resourceBudget.pictures.Used(), kMegabyte);

    // Drawn, it shows nothing and does not ask for its group again.
    rec->ClearLog();
    wide->Draw(Point(0, 0));
    EXPECT_TRUE(rec->draws.empty());
    EXPECT_EQ(CreatedTextures(), 0u);

    resourceManager.ReleaseGroup("Left");
    resourceManager.ReleaseGroup("Wide");
    resourceManager.UploadGroup("Wide");
    EXPECT_EQ(wide->chunks.size(), 8u);
    EXPECT_EQ(resourceBudget.pictures.Used(), 2 * kMegabyte);
}

// A texture the driver did not make takes nothing of the account, whether
// it belongs to a group or to whoever asked for its file: once the driver
// makes textures again, every picture that fits comes in.
TEST_F(ResourceBudgetTest, ATextureTheDriverDidNotMakeTakesNothing)
{
    auto textureless = std::make_unique<TexturelessDevice>();
    rec = textureless.get();
    renderDevice.Create(nullptr, std::move(textureless));
    std::unique_ptr<Texture> file(resourceManager.GetTexture("pics\\a.png"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->deviceTexture, 0u);
    EXPECT_EQ(resourceBudget.pictures.Used(), 0u);
    file.reset();
    resourceManager.UploadGroup("Right");
    EXPECT_EQ(Picture("b").deviceTexture, 0u);
    EXPECT_EQ(resourceBudget.pictures.Used(), 0u);
    resourceManager.ReleaseGroup("Right");
    EXPECT_EQ(resourceBudget.pictures.Used(), 0u);

    auto device = std::make_unique<RecordingDevice>();
    rec = device.get();
    renderDevice.Create(nullptr, std::move(device));
    resourceManager.UploadGroup("Right");
    ExpectPicture(Picture("b"));
    ExpectPicture(Picture("c"));
    ExpectPlaceholder(Picture("d"));
    EXPECT_EQ(resourceBudget.pictures.Used(), 2 * kMegabyte);
}

// Giving back more than was taken means some account of the caller's went
// wrong: it is counted and named in the log, and the account goes on from
// empty.
TEST_F(ResourceBudgetTest, GivingBackMoreThanWasTakenIsReported)
{
    MemoryAccount account("test", 100);
    ASSERT_TRUE(account.Take(40));
    account.Give(30);
    EXPECT_EQ(account.Used(), 10u);
    EXPECT_EQ(account.Mismatches(), 0u);
    account.Give(25);
    EXPECT_EQ(account.Used(), 0u);
    EXPECT_EQ(account.Mismatches(), 1u);
    EXPECT_EQ(Occurrences("Учёт памяти test: возвращено 25 байт, а занято было 10"), 1u);
    EXPECT_TRUE(account.Take(100));
    account.Reset();
    EXPECT_EQ(account.Mismatches(), 0u);
}

}  // namespace
}  // namespace resourcetest
