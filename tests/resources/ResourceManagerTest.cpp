// The resource manager: a resource file fills the tables, the font table
// and the sound system; "#" names and paths resolve to textures; groups and
// single resources upload and release once each, with their time left out
// of the frame's time step; bad resource files are named in the log and
// the rest of the file still loads.
#include "tests/resources/ResourceTestSupport.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/Application.h"
#include "foundation/ImageFile.h"
#include "foundation/BitmapFont.h"
#include "foundation/SoundSystem.h"
#include "platform/Clock.h"

namespace resourcetest {
namespace {

// The application's part in loading, played by the test: the load time goes
// to a frame timer, the load steps are counted.
class WatchingObserver : public LoadObserver {
public:
    void LoadStarted() override { timer.BeginLoad(); }
    void LoadEnded() override { timer.EndLoad(); }
    void LoadStep() override { ++steps; }
    FrameTimer timer;
    int steps = 0;
};

class ResourceManagerTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        Write("pics/atlas.png", SolidPng(64, 64, Bgra{1, 1, 1, 255}));
        Write("pics/button.png", Png(40, 20, [](int x, int) { return Bgra{2, 2, 2, x < 10 ? 127 : 128}; }));
        Write("pics/bg.png", SolidPng(300, 200, Bgra{3, 3, 3, 255}));
        Write("pics/plain.png", SolidPng(16, 16, Bgra{4, 4, 4, 255}));
        Write("pics/scene.png", SolidPng(300, 100, Bgra{5, 5, 5, 255}));
        Write("seq/g01.png", SolidPng(8, 8, Bgra{6, 6, 6, 255}));
        Write("seq/g02.png", SolidPng(8, 8, Bgra{7, 7, 7, 255}));
        std::filesystem::create_directories(folder_ + "/game/font");
        for (const char* file : {"Tiny.txt", "Tiny.png"})
            std::filesystem::copy_file(std::string(QV_TEST_DATA) + "/fonts/font/" + file,
                                       folder_ + "/game/font/" + file);
        std::filesystem::copy_file(std::string(QV_TEST_DATA) + "/resources/AllSections.xml",
                                   folder_ + "/game/AllSections.xml");
    }
    void TearDown() override
    {
        renderDevice.ReleaseFonts();
        platform::SetCounterSource(nullptr, 0);
        SetLoadObserver(nullptr);
        ResourceTest::TearDown();
    }

    template <typename T>
    static const ResourceEntry<T>& Entry(const ResourceManager::Table<T>& table, const std::string& id)
    {
        static const ResourceEntry<T> none;
        auto it = table.find(id);
        EXPECT_NE(it, table.end()) << id;
        return it == table.end() ? none : it->second;
    }
    static const ResourceEntry<Texture>& Tex2D(const std::string& id)
    {
        return Entry(resourceManager.Textures2D(), id);
    }
    // The device picture's first byte (blue of the bottom-left pixel).
    int FirstByte(const TextureBase& t) const { return rec->textures.at(t.deviceTexture).pixels.at(0); }
};

TEST_F(ResourceManagerTest, ResourceFileFillsEveryTableInTheFixedOrder)
{
    resourceManager.LoadResourceFile("AllSections.xml");

    const auto& font = renderDevice.GetFont("Tiny");
    EXPECT_TRUE(font.loaded);
    EXPECT_FLOAT_EQ(font.track, 3.0f);
    EXPECT_EQ(font.spaceSize, 5);

    const auto& plain = Entry(resourceManager.Textures(), "plain");
    EXPECT_FALSE(plain.loaded);
    EXPECT_EQ(plain.path, "pics\\plain.png");
    EXPECT_EQ(plain.group, "Menu");
    EXPECT_TRUE(plain.resource->linearFilter);
    EXPECT_FALSE(Entry(resourceManager.Textures(), "plainTwin").resource->linearFilter);

    const auto& atlas = Tex2D("atlas");
    EXPECT_FALSE(atlas.loaded);
    EXPECT_FALSE(atlas.resource->IsUploaded());
    EXPECT_EQ(atlas.resource->pictureWidth, 64);  // the size is known before any upload
    EXPECT_EQ(atlas.resource->name, "atlas");
    EXPECT_EQ(atlas.resource->group, "Help");

    const auto& button = Tex2D("button");
    EXPECT_TRUE(button.loaded);
    ASSERT_TRUE(button.resource->IsUploaded());
    EXPECT_TRUE(button.resource->IsTransparentAt(9, 5));  // alpha 127 under the limit 128
    EXPECT_FALSE(button.resource->IsTransparentAt(10, 5));
    EXPECT_EQ(button.resource->image.pixels, nullptr);  // CPU pixels are not kept
    EXPECT_TRUE(Tex2D("bg").loaded);
    EXPECT_EQ(Tex2D("bg").group, "Common");
    EXPECT_FALSE(Tex2D("plainTwin").resource->biteMask);  // "1" is not "true" here

    const auto& scene = Entry(resourceManager.BigTextures(), "scene");
    EXPECT_TRUE(scene.loaded);
    EXPECT_EQ(scene.resource->chunkWidth, 128);
    EXPECT_EQ(scene.resource->chunks.size(), 2u);  // three columns, the middle one ignored
    EXPECT_TRUE(scene.resource->chunks[0].texture->IsUploaded());

    const auto* click = soundSystem.FindSample("allClick");
    ASSERT_NE(click, nullptr);
    EXPECT_FLOAT_EQ(click->volumeFactor, 0.5f);
    EXPECT_FLOAT_EQ(click->freqFactor, 1.5f);
    EXPECT_FLOAT_EQ(click->freqFactorVariation, 0.1f);
    EXPECT_EQ(click->pan, 20);
    EXPECT_EQ(click->variants.size(), 2u);
    const auto* theme = soundSystem.FindTrack("allTheme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->tag, "Music");
    EXPECT_TRUE(theme->useSoundVolume);

    // The animation found the 2D texture read earlier from the same file.
    const auto& spark = Entry(resourceManager.Animations(), "spark");
    EXPECT_EQ(spark.path, "None");
    EXPECT_EQ(spark.group, "Common");
    EXPECT_EQ(spark.resource->GetTexture(), atlas.resource.get());
    EXPECT_TRUE(atlas.resource->linearFilter);
    EXPECT_EQ(resourceManager.GetAnimation("spark"), spark.resource.get());

    EXPECT_TRUE(Entry(resourceManager.TextureSequences(), "gear").loaded);
    EXPECT_TRUE(resourceManager.GetTextureSequence("gear")->GetFrame(1)->IsUploaded());
    EXPECT_FALSE(Entry(resourceManager.TextureSequences(), "lazyGear").loaded);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ResourceManagerTest, ReadingAFileAgainMakesAndUploadsNothingNew)
{
    resourceManager.LoadResourceFile("AllSections.xml");
    const Texture* button = Tex2D("button").resource.get();
    const size_t created = CreatedTextures();
    resourceManager.LoadResourceFile("AllSections.xml");
    EXPECT_EQ(CreatedTextures(), created);
    EXPECT_EQ(Tex2D("button").resource.get(), button);
    EXPECT_EQ(LogText().find("уже есть"), std::string::npos);
}

// A resource file gives up to 2048 entries, counted in the order its
// sections are read (Textures before Textures2D, whatever the file's
// order); past them the file is named in the log once and the rest is left
// out.
TEST_F(ResourceManagerTest, AFilesEntriesAreReadUpToTheirBound)
{
    const auto file = [](int textures2D, int textures) {
        std::string s = "<Resources><Textures2D>";
        for (int i = 0; i < textures2D; ++i)
            s += "<texture2D id=\"b" + std::to_string(i) + "\" path=\"pics\\plain.png\"/>";
        s += "</Textures2D><Textures>";
        for (int i = 0; i < textures; ++i)
            s += "<texture id=\"a" + std::to_string(i) + "\" path=\"pics\\plain.png\"/>";
        return s + "</Textures></Resources>";
    };
    const struct {
        const char* what;
        std::string text;
        size_t textures, textures2D;
        bool leftOut;
    } cases[] = {
        {"2048 entries", file(1048, 1000), 1000, 1048, false},
        {"2049 entries: the last texture2D is not read", file(1049, 1000), 1000, 1048, true},
        {"2049 textures: the last is not read, nor any texture2D", file(3, 2049), 2048, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resourceManager.Clear();
        Write("Many.xml", c.text);
        const size_t logBefore = LogText().size();
        resourceManager.LoadResourceFile("Many.xml");
        EXPECT_EQ(resourceManager.Textures().size(), c.textures);
        EXPECT_EQ(resourceManager.Textures2D().size(), c.textures2D);
        const std::string logged = LogText().substr(logBefore);
        const std::string line = "Many.xml: ресурсов больше 2048, лишние не читаются";
        const size_t at = logged.find(line);
        EXPECT_EQ(at != std::string::npos, c.leftOut) << logged;
        if (at != std::string::npos) {
            EXPECT_EQ(logged.find(line, at + 1), std::string::npos) << "logged once";
        }
    }
}

TEST_F(ResourceManagerTest, NamesResolveToTextures)
{
    resourceManager.LoadResourceFile("AllSections.xml");
    EXPECT_EQ(resourceManager.GetTexture("#bg"), Tex2D("bg").resource.get());
    EXPECT_FALSE(resourceManager.GetTexture("#bg")->linearFilter);
    EXPECT_TRUE(resourceManager.GetTexture("#bg", true)->linearFilter);

    // A path makes a new texture each time, uploaded at once and the caller's.
    std::unique_ptr<Texture> a(resourceManager.GetTexture("pics\\plain.png"));
    std::unique_ptr<Texture> b(resourceManager.GetTexture("pics\\plain.png", true));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->IsUploaded());
    EXPECT_EQ(FirstByte(*a), 4);
    EXPECT_FALSE(a->linearFilter);
    EXPECT_TRUE(b->linearFilter);
    EXPECT_TRUE(a->group.empty());

    // Misses: the 2D table only, and every lookup by id.
    struct Miss {
        std::function<bool()> lookup;
        const char* id;
    } misses[] = {
        {[] { return resourceManager.GetTexture("#plain") == nullptr; }, "plain"},
        {[] { return resourceManager.GetTexture("#nothing", true) == nullptr; }, "nothing"},
        {[] { return resourceManager.GetAnimation("atlas") == nullptr; }, "atlas"},
        {[] { return resourceManager.GetTextureSequence("spark") == nullptr; }, "spark"},
        {[] { return resourceManager.GetBigTexture("bg") == nullptr; }, "bg"},
    };
    for (const Miss& miss : misses) {
        SCOPED_TRACE(miss.id);
        boxes.clear();
        EXPECT_TRUE(miss.lookup());
        ASSERT_EQ(boxes.size(), 1u);
        const std::string text = std::string("Не найден ресурс ") + miss.id;
        EXPECT_EQ(boxes[0], text + "|" + text);
    }
}

TEST_F(ResourceManagerTest, GroupsUploadAndReleaseOnce)
{
    resourceManager.LoadResourceFile("AllSections.xml");
    const FrameAnimation* spark = resourceManager.GetAnimation("spark");
    size_t created = CreatedTextures();

    resourceManager.UploadGroup("Help");  // atlas and the two frames of lazyGear
    EXPECT_EQ(CreatedTextures() - created, 3u);
    EXPECT_TRUE(Tex2D("atlas").loaded);
    EXPECT_TRUE(Entry(resourceManager.TextureSequences(), "lazyGear").loaded);
    created = CreatedTextures();
    resourceManager.UploadGroup("Help");
    resourceManager.UploadGroup("help");  // names are case-sensitive
    EXPECT_EQ(CreatedTextures(), created);

    const size_t before = DeviceTextures();
    resourceManager.ReleaseGroup("Help");  // atlas, gear and lazyGear
    EXPECT_EQ(before - DeviceTextures(), 5u);
    EXPECT_FALSE(Tex2D("atlas").loaded);
    EXPECT_FALSE(Tex2D("atlas").resource->IsUploaded());
    resourceManager.ReleaseGroup("Help");
    resourceManager.ReleaseGroup("NoSuchGroup");
    EXPECT_EQ(before - DeviceTextures(), 5u);

    // The release frees the hit mask; the next upload builds it again.
    resourceManager.ReleaseGroup("Menu");
    EXPECT_FALSE(Tex2D("button").resource->HasHitMask());
    BigTexture* scene = resourceManager.GetBigTexture("scene");
    EXPECT_FALSE(scene->chunks[0].texture->IsUploaded());
    // A big texture drawn while its group is out brings the whole group in
    // before any chunk is bound: its picture is read again.
    DirtyScratch();
    renderDevice.ResetColor();
    const size_t withoutGroup = DeviceTextures();
    scene->Draw(Point(0, 0));
    EXPECT_TRUE(Entry(resourceManager.BigTextures(), "scene").loaded);
    ASSERT_TRUE(scene->chunks[1].texture->IsUploaded());
    EXPECT_EQ(FirstByte(*scene->chunks[1].texture), 5);
    EXPECT_EQ(DeviceTextures(), withoutGroup + 2 + 4);  // both chunks, button, plain and both plainTwins
    const size_t withGroup = DeviceTextures();
    resourceManager.UploadGroup("Menu");  // in already
    EXPECT_EQ(DeviceTextures(), withGroup);
    EXPECT_TRUE(Tex2D("button").resource->HasHitMask());
    EXPECT_TRUE(Entry(resourceManager.Textures(), "plain").loaded);
    EXPECT_EQ(FirstByte(*Entry(resourceManager.Textures(), "plain").resource), 4);

    // A frame animation's entry never takes part.
    EXPECT_EQ(resourceManager.GetAnimation("spark"), spark);
    EXPECT_FALSE(Entry(resourceManager.Animations(), "spark").loaded);
}

// Pages of a scratch image that are resident.
size_t ResidentPages(const uint8_t* scratch)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((ScratchImageBytes + page - 1) / page);
    if (::mincore(const_cast<uint8_t*>(scratch), ScratchImageBytes, resident.data()) != 0)
        return size_t(-1);
    size_t n = 0;
    for (unsigned char r : resident)
        n += r & 1;
    return n;
}

// Once a group's pictures are in, the scratch images' memory goes back to
// the system; a group that reads nothing leaves a picture read before it
// where it is.
TEST_F(ResourceManagerTest, ScratchImagesAreGivenBackOnceAGroupIsIn)
{
    resourceManager.LoadResourceFile("AllSections.xml");
    AllocateScratchImages();
    std::memset(ScratchImage1, 1, ScratchImageBytes);
    std::memset(ScratchImage2, 2, ScratchImageBytes);
    ASSERT_GT(ResidentPages(ScratchImage2), 0u);

    resourceManager.UploadGroup("Help");
    EXPECT_EQ(ResidentPages(ScratchImage1), 0u);
    EXPECT_EQ(ResidentPages(ScratchImage2), 0u);
    EXPECT_EQ(ScratchImage2[0], 0);

    Image picture;
    ASSERT_TRUE(Image::Load(picture, "pics\\plain.png"));
    resourceManager.UploadGroup("Help");
    EXPECT_EQ(ScratchImage2[0], 4);
}

TEST_F(ResourceManagerTest, SingleResourcesUploadInEveryTableThatHoldsTheirId)
{
    resourceManager.LoadResourceFile("AllSections.xml");
    const size_t created = CreatedTextures();
    resourceManager.UploadResource("plainTwin");  // a texture and a 2D texture
    EXPECT_EQ(CreatedTextures() - created, 2u);
    EXPECT_TRUE(Entry(resourceManager.Textures(), "plainTwin").loaded);
    EXPECT_TRUE(Tex2D("plainTwin").loaded);
    resourceManager.UploadResource("plainTwin");
    resourceManager.UploadResource("noSuchId");
    EXPECT_EQ(CreatedTextures() - created, 2u);

    resourceManager.ReleaseResource("plainTwin");
    EXPECT_FALSE(Entry(resourceManager.Textures(), "plainTwin").resource->IsUploaded());
    EXPECT_FALSE(Tex2D("plainTwin").resource->IsUploaded());
    resourceManager.ReleaseResource("spark");  // an animation: nothing to release
    EXPECT_NE(resourceManager.GetAnimation("spark"), nullptr);
}

TEST_F(ResourceManagerTest, BindingATextureThatIsNotUploadedBringsInItsGroup)
{
    resourceManager.LoadResourceFile("AllSections.xml");
    Texture* atlas = resourceManager.GetTexture("#atlas");
    DirtyScratch();
    atlas->Bind();
    ASSERT_TRUE(atlas->IsUploaded());
    EXPECT_EQ(FirstByte(*atlas), 1);  // its own picture
    EXPECT_TRUE(Entry(resourceManager.TextureSequences(), "lazyGear").loaded);

    // A frame of a released sequence brings its sequence back the same way.
    resourceManager.ReleaseGroup("Help");
    Texture* frame = resourceManager.GetTextureSequence("gear")->GetFrame(1);
    DirtyScratch();
    frame->Bind();
    ASSERT_TRUE(frame->IsUploaded());
    EXPECT_EQ(FirstByte(*frame), 7);
}

TEST_F(ResourceManagerTest, TextureWithoutAGroupLoadsItsOwnFile)
{
    Write("loose.xml",
          "<Resources><Textures2D><texture2D id='loose' path='pics\\plain.png' group='' upload='false'/>"
          "<texture2D id='other' path='pics\\bg.png' group='' upload='false'/></Textures2D>"
          "<Textures><texture id='looseBase' path='pics\\atlas.png' group='' upload='false'/></Textures>"
          "<FrameAnimations><animation id='looseSeq' path='seq\\' prefix='g' format='png' keys='2' start='1'"
          " group='' upload='false'/></FrameAnimations></Resources>");
    resourceManager.LoadResourceFile("loose.xml");
    struct Case {
        std::function<TextureBase*()> texture;
        int firstByte;
    } cases[] = {
        {[] { return resourceManager.GetTexture("#loose"); }, 4},
        {[] { return Entry(resourceManager.Textures(), "looseBase").resource.get(); }, 1},
        {[] { return resourceManager.GetTextureSequence("looseSeq")->GetFrame(0); }, 6},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(round);
            const size_t created = CreatedTextures();
            DirtyScratch();  // what an earlier load left behind must not show
            c.texture()->Bind();
            ASSERT_TRUE(c.texture()->IsUploaded());
            EXPECT_EQ(FirstByte(*c.texture()), c.firstByte);
            c.texture()->Bind();  // uploaded once only
            EXPECT_LE(CreatedTextures() - created, 2u);
        }
        EXPECT_FALSE(Tex2D("other").loaded);  // only the texture that was bound
        resourceManager.ReleaseResource("loose");
        resourceManager.ReleaseResource("looseBase");
        resourceManager.ReleaseResource("looseSeq");
    }
    // The group named by nothing is still a group of its own for scripts.
    resourceManager.UploadGroup("");
    EXPECT_TRUE(Tex2D("other").loaded);
}

// Reading a file takes one load step per font, texture, uploaded 2D
// texture, big texture and sample, and one per frame of an uploaded
// texture sequence; the observer the application installs hears each.
TEST_F(ResourceManagerTest, EveryLoadStepOfAFileReachesTheLoadObserver)
{
    resourceManager.LoadResourceFile("AllSections.xml");  // nobody watches: nothing happens
    resourceManager.Clear();
    renderDevice.ReleaseFonts();

    WatchingObserver observer;
    EXPECT_EQ(SetLoadObserver(&observer), nullptr);
    resourceManager.LoadResourceFile("AllSections.xml");
    // The font Tiny; the textures plain and plainTwin; the 2D textures button
    // and bg (atlas and plainTwin are not uploaded); the big texture scene;
    // the sample allClick (the track takes none); the two frames of gear
    // (lazyGear is not uploaded).
    EXPECT_EQ(observer.steps, 1 + 2 + 2 + 1 + 1 + 2);
    EXPECT_EQ(SetLoadObserver(nullptr), &observer);
}

TEST_F(ResourceManagerTest, UploadTimeIsLeftOutOfTheFrameStep)
{
    // Every reading of the counter moves it on by 100 ticks.
    uint64_t ticks = 0;
    platform::SetCounterSource([&ticks] { return ticks += 100; }, 1000);
    WatchingObserver observer;
    SetLoadObserver(&observer);
    const FrameTimer& timer = observer.timer;

    resourceManager.LoadResourceFile("AllSections.xml");
    EXPECT_EQ(timer.loadTime, 0u);  // reading a file is not counted

    const std::function<void()> steps[] = {
        [] { resourceManager.UploadGroup("Help"); },
        [] { resourceManager.ReleaseGroup("Help"); },
        [] { resourceManager.UploadResource("atlas"); },
        [] { resourceManager.ReleaseResource("atlas"); },
        [] { resourceManager.GetTexture("#atlas")->Bind(); },
        [] {
            LoadTimeScope outer;  // nested brackets count once
            resourceManager.UploadGroup("Menu");
            resourceManager.ReleaseGroup("Menu");
        },
    };
    uint64_t expected = 0;
    for (const auto& step : steps) {
        step();
        expected += 100;
        EXPECT_EQ(timer.loadTime, expected);
    }
}

TEST_F(ResourceManagerTest, ReleaseAllDeletesTheTexturesOnly)
{
    resourceManager.LoadResourceFile("AllSections.xml");
    resourceManager.ReleaseAll();
    EXPECT_EQ(Tex2D("bg").resource, nullptr);
    EXPECT_FALSE(Tex2D("bg").loaded);
    EXPECT_EQ(Entry(resourceManager.Textures(), "plain").resource, nullptr);
    EXPECT_EQ(resourceManager.GetTexture("#bg"), nullptr);
    EXPECT_TRUE(Entry(resourceManager.BigTextures(), "scene").loaded);
    EXPECT_TRUE(Entry(resourceManager.TextureSequences(), "gear").loaded);
    resourceManager.UploadGroup("Help");  // entries without objects are passed over
    resourceManager.ReleaseGroup("Menu");
}

TEST_F(ResourceManagerTest, BadResourceFilesAreNamedInTheLogAndTheRestLoads)
{
    // Each file also holds a good 2D texture "good", which must load.
    const std::string good = "<texture2D id='good' path='pics\\bg.png'/>";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> logged;
    } cases[] = {
        {"noId", "<Resources><Textures2D><texture2D path='pics\\bg.png'/>" + good + "</Textures2D></Resources>",
         {"noId.xml, texture2D (строка 1): нет атрибута id"}},
        {"noPath",
         "<Resources><Textures2D><texture2D id='x'/>" + good +
             "</Textures2D><Textures><texture id='y'/></Textures><BigTextures><bigtexture id='z'/></BigTextures>"
             "</Resources>",
         {"texture2D (строка 1): нет атрибута path", "texture (строка 1): нет атрибута path",
          "bigtexture (строка 1): нет атрибута path"}},
        {"unknownSection",
         "<Resources><Textures3D><texture3D id='q' path='pics\\bg.png'/></Textures3D><Textures2D>" + good +
             "</Textures2D></Resources>",
         {"unknownSection.xml, Textures3D (строка 1): неизвестный раздел"}},
        {"missingPicture",
         "<Resources><Textures2D><texture2D id='gone' path='pics\\gone.png'/>" + good + "</Textures2D></Resources>",
         {"нет картинки pics\\gone.png", "Текстура gone: не удалось прочитать pics\\gone.png"}},
        {"repeatedSection",
         "<Resources><Textures2D>" + good + "</Textures2D><Textures2D><texture2D id='late' path='pics\\bg.png'/>"
         "</Textures2D></Resources>",
         {"раздел повторяется"}},
        {"duplicateId",
         "<Resources><Textures2D>" + good + "<texture2D id='good' path='pics\\plain.png'/></Textures2D></Resources>",
         {"Ресурс good уже есть"}},
        {"badFont", "<Resources><Fonts><font scale='2'/></Fonts><Textures2D>" + good + "</Textures2D></Resources>",
         {"font (строка 1): нет атрибута name"}},
        {"badAnimations",
         "<Resources><Textures2D>" + good +
             "</Textures2D><Animations><animation texture='#good'/><animation id='slow' texture='#good'>"
             "<frames width='4' height='4'/></animation></Animations><FrameAnimations>"
             "<animation id='s' prefix='g' format='png' keys='1'/></FrameAnimations></Resources>",
         {"animation (строка 1): нет атрибута id", "slow: не задан fps", "нет атрибута path"}},
        {"badSounds", "<Resources><Sounds><sample/><track/></Sounds><Textures2D>" + good + "</Textures2D></Resources>",
         {"у звука нет id или path", "у мелодии нет id или path"}},
        {"notResources", "<Resource><Textures2D>" + good + "</Textures2D></Resource>", {"нет элемента Resources"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resourceManager.Clear();
        Write(std::string(c.name) + ".xml", c.text);
        resourceManager.LoadResourceFile(std::string(c.name) + ".xml");
        const std::string log = LogText();
        for (const std::string& line : c.logged)
            EXPECT_NE(log.find(line), std::string::npos) << line;
        if (std::string(c.name) != "notResources") {
            ASSERT_EQ(resourceManager.Textures2D().count("good"), 1u);
            EXPECT_TRUE(Tex2D("good").resource->IsUploaded());
            EXPECT_EQ(FirstByte(*Tex2D("good").resource), 3);  // the first of a repeated id stays
        }
    }
    EXPECT_EQ(resourceManager.Textures2D().count("late"), 0u);
    EXPECT_TRUE(boxes.empty());

    // Files that do not load: the XML loader's box, and nothing is created.
    resourceManager.Clear();
    Write("broken.xml", "<Resources><Textures2D>" + good + "</Textures2D");
    resourceManager.LoadResourceFile("broken.xml");
    resourceManager.LoadResourceFile("absent.xml");
    EXPECT_TRUE(resourceManager.Textures2D().empty());
    EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
}  // namespace resourcetest
