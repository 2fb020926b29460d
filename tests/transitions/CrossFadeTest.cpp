// CrossFade: the veil over the frames (drawn through the recording device),
// the one black frame, the swap with its groups, hooks and player file, the
// end handler, and a window closed half-way.
#include "TransitionFixture.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <tinyxml.h>

#include "engine/CrossFade.h"
#include "engine/GUIManager.h"
#include "engine/ScriptHandles.h"
#include "foundation/ResourceManager.h"
#include "foundation/StartupFlags.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"
#include "widgets/Panel.h"

namespace fs = std::filesystem;

namespace transition_test {
namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CrossFadeTest : public TransitionFixture {
protected:
    void SetUp() override
    {
        TransitionFixture::SetUp();
        data_ = fs::path(getenv("XDG_DATA_HOME")) / ("crossfade-" + std::to_string(++runs_));
        fs::create_directories(data_);
        oldUse_ = UsePerUserFolder;
        oldData_ = DataFolder;
        UsePerUserFolder = true;
        DataFolder = data_.string();
        gameInfo.AddNewPlayer("Anna");
        gameInfo.setScore(4321);

        for (const char* name : {"Old1", "Old2", "New1", "New2", "New3"}) {
            std::string widget = name;
            widget[0] = char(std::tolower(widget[0]));
            AddLayer(name, {widget});
            auto texture = std::make_unique<Texture>();
            const std::string picture = std::string(QV_TEST_DATA) + "/gui/back.png";
            texture->ReadImageInfo(picture);
            resourceManager.AddEntry(name, std::move(texture), picture, name);
        }
        Layer& cross = AddLayer("Cross");
        veil_ = Make<SolidRect>("<SolidRect name='BlackScreen'><rectangle width='800' height='600'/></SolidRect>")
                    .release();
        cross.AddWidget(veil_);
        AddLayer("Hint", {"Hint"});

        resourceManager.UploadGroup("Old1");
        resourceManager.UploadGroup("Old2");
        screen.pushLayer(GUI.getLayer("Old1"));
        screen.pushLayer(GUI.getLayer("Old2"));
    }
    void TearDown() override
    {
        onScript = nullptr;
        gameInfo.DeletePlayer("Anna");
        UsePerUserFolder = oldUse_;
        DataFolder = oldData_;
        resourceManager.ReleaseAll();
        TransitionFixture::TearDown();
    }

    VariableSet Change()
    {
        VariableSet set;
        set.setString("Layer1", "New1");
        set.setString("Layer2", "New2");
        set.setString("Layer3", "New3");
        set.setString("CrossHandler", "OnCross");
        set.setString("EndHandler", "OnEnd");
        return set;
    }

    bool Uploaded(const std::string& group) const
    {
        return resourceManager.Textures2D().at(group).resource->IsUploaded();
    }

    // The veil's alpha as drawn in a frame of the whole screen; -1 when it
    // is not drawn (a clear veil draws nothing).
    int DrawnVeilAlpha()
    {
        rec->ClearLog();
        screen.RenderFrame();
        int alpha = -1;
        for (const auto& draw : rec->draws) {
            const Rect r = Bounds(draw);
            if (r == Rect(0, 0, 800, 600) && (draw.vertices[0].color & 0x00FFFFFFu) == 0)
                alpha = int(draw.vertices[0].color >> 24);
        }
        return alpha;
    }

    fs::path PlayerFile() const { return data_ / "GameInfo.xml"; }
    // A player file of an earlier moment (another score), as its text.
    std::string SaveEarlier()
    {
        gameInfo.setScore(1111);
        EXPECT_TRUE(gameInfo.Save());
        gameInfo.setScore(4321);
        return ReadFile(PlayerFile());
    }

    fs::path data_;
    SolidRect* veil_ = nullptr;
    static int runs_;

private:
    bool oldUse_ = false;
    std::string oldData_;
};

int CrossFadeTest::runs_ = 0;

// Frames of 1/8 s: the veil darkens for four frames, the fourth is drawn
// fully black, the fifth swaps the screen and starts to clear, the eighth
// removes Cross, the ninth calls the end handler.
TEST_F(CrossFadeTest, DarkensSwapsWhileBlackAndClears)
{
    VariableSet set = Change();
    Start("CrossFade", set);
    EXPECT_EQ(ScreenState(), "Old1 Old2|Cross");
    EXPECT_EQ(ActiveNames(), "BlackScreen") << "the veil's layer has the mouse";
    EXPECT_EQ(DrawnVeilAlpha(), -1);

    struct Step {
        int veilAlpha;  // as drawn
        const char* screenState;
        bool crossed;
        bool running;
    };
    // Alpha 0 + trunc(t x 255) while darkening, 255 + trunc(t x -255) while
    // clearing (a byte lerp), t stepping by a quarter.
    const Step steps[] = {
        {63, "Old1 Old2|Cross", false, true},
        {127, "Old1 Old2|Cross", false, true},
        {191, "Old1 Old2|Cross", false, true},
        {255, "Old1 Old2|Cross", false, true},
        {192, "New1 New2 New3|Cross", true, true},
        {128, "New1 New2 New3|Cross", true, true},
        {64, "New1 New2 New3|Cross", true, true},
        {-1, "New1 New2|New3", true, true},
        {-1, "New1 New2|New3", true, false},
    };
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(++frame));
        Frame(0.125f);
        if (s.running) {
            EXPECT_EQ(DrawnVeilAlpha(), s.veilAlpha);
        }
        EXPECT_EQ(ScreenState(), s.screenState);
        EXPECT_EQ(fs::exists(PlayerFile()), s.crossed);
        EXPECT_EQ(Running(), s.running);
        EXPECT_EQ(scripts.empty(), !s.crossed);
    }
    EXPECT_EQ(scripts, (std::vector<std::string>{"ResetFadeScreens", "ResetFadeScreens", "OnCross", "OnEnd"}));
    EXPECT_EQ(Probe("Hint", "Hint").messages, std::vector<std::string>{"Reset"});
    EXPECT_EQ(ActiveNames(), "new3");
}

// The swap in order: stacked groups released, the screen emptied, the new
// groups uploaded, the hooks called, then the player file written and the
// new layers put up.
TEST_F(CrossFadeTest, TheSwapReleasesUploadsCallsAndSavesInOrder)
{
    std::vector<std::string> seen;
    onScript = [&](const std::string& f) {
        seen.push_back(f + " [" + ScreenState() + "] old1 " + (Uploaded("Old1") ? "up" : "down") + ", new1 " +
                       (Uploaded("New1") ? "up" : "down") + ", file " +
                       (fs::exists(PlayerFile()) ? "written" : "none"));
    };
    VariableSet set = Change();
    Start("CrossFade", set);
    for (int i = 0; i < 5; ++i)
        Frame(0.125f);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "ResetFadeScreens [|-] old1 down, new1 down, file none",
                        "ResetFadeScreens [|-] old1 down, new1 up, file none",
                        "OnCross [|-] old1 down, new1 up, file none",
                    }));
    EXPECT_FALSE(Uploaded("Old2")) << "the old stacked layers' groups go";
    EXPECT_TRUE(Uploaded("New2"));
    EXPECT_TRUE(Uploaded("New3"));

    // The player file was written whole, through the atomic write: no
    // temporary file is left beside it.
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(PlayerFile().string().c_str()));
    EXPECT_NE(ReadFile(PlayerFile()).find("Anna"), std::string::npos);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(data_))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"GameInfo.xml"});
}

// With NeedReleaseResources false the old groups stay; with NeedResetHint
// false the hint window is left alone. A previous player file is kept as
// the backup.
TEST_F(CrossFadeTest, FlagsKeepGroupsAndHintAndTheOldFileIsTheBackup)
{
    const std::string previous = SaveEarlier();
    VariableSet set = Change();
    set.setBool("NeedReleaseResources", false);
    set.setBool("NeedResetHint", false);
    Start("CrossFade", set);
    for (int i = 0; i < 5; ++i)
        Frame(0.125f);
    EXPECT_TRUE(Uploaded("Old1"));
    EXPECT_TRUE(Uploaded("Old2"));
    EXPECT_TRUE(Probe("Hint", "Hint").messages.empty());
    EXPECT_NE(ReadFile(PlayerFile()), previous);
    EXPECT_EQ(ReadFile(data_ / "GameInfo.xml.bak"), previous);
}

// Big frame steps still show one whole black frame before the swap, and
// the swap resets the fade screens exactly twice.
TEST_F(CrossFadeTest, LongFramesStillShowOneBlackFrame)
{
    VariableSet set = Change();
    Start("CrossFade", set);
    Frame(0.6f);
    EXPECT_EQ(DrawnVeilAlpha(), 255);
    EXPECT_EQ(ScreenState(), "Old1 Old2|Cross");
    Frame(0.6f);
    EXPECT_EQ(ScreenState(), "New1 New2|New3") << "swapped and cleared in one frame";
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), "ResetFadeScreens"), 2);
    Frame(0.6f);
    EXPECT_FALSE(Running());
    EXPECT_EQ(scripts.back(), "OnEnd");
}

// Only the given layers come: without Layer1 the others are pushed on an
// empty screen; a name that is not loaded is skipped.
TEST_F(CrossFadeTest, MissingLayersAreSkipped)
{
    struct Case {
        const char* layer1;
        const char* layer2;
        const char* layer3;
        std::string after;
    };
    const Case cases[] = {
        {nullptr, "New2", "New3", "New2|New3"},
        {"New1", "Nowhere", nullptr, "|New1"},
        // Nothing to put up: Cross itself stays on top, its veil clear.
        {"Nowhere", nullptr, nullptr, "|Cross"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        screen.Clear();
        screen.pushLayer(GUI.getLayer("Old1"));
        VariableSet set;
        if (c.layer1)
            set.setString("Layer1", c.layer1);
        if (c.layer2)
            set.setString("Layer2", c.layer2);
        if (c.layer3)
            set.setString("Layer3", c.layer3);
        Start("CrossFade", set);
        for (int i = 0; i < 9; ++i)
            Frame(0.125f);
        EXPECT_FALSE(Running());
        EXPECT_EQ(ScreenState(), c.after);
    }
}

// The window closed during the fade: the transition is destroyed where it
// stands (the controller manager at exit) without touching the screen or
// the player file, and the exit's save writes the player's file whole.
TEST_F(CrossFadeTest, AWindowClosedHalfWayLosesNothing)
{
    const std::string previous = SaveEarlier();
    VariableSet set = Change();
    Start("CrossFade", set);
    for (int i = 0; i < 4; ++i)
        Frame(0.125f);  // up to the black frame
    manager.reset();
    EXPECT_EQ(ScreenState(), "Old1 Old2|Cross");
    EXPECT_TRUE(scripts.empty());
    EXPECT_EQ(ReadFile(PlayerFile()), previous);

    ASSERT_TRUE(gameInfo.Save());
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(PlayerFile().string().c_str()));
    EXPECT_NE(ReadFile(PlayerFile()).find("Anna"), std::string::npos);
    EXPECT_EQ(ReadFile(data_ / "GameInfo.xml.bak"), previous);
}

// Without the layer Cross or its veil the fade is refused and the screen
// stays as it was.
TEST_F(CrossFadeTest, WithoutTheVeilTheFadeIsRefused)
{
    VariableSet wrongKind = Change();
    wrongKind.setInt("NeedResetHint", 0);
    EXPECT_THROW(delete controlFactory.Create("CrossFade", wrongKind), ScriptError);
    GUI.getLayer("Cross")->RemoveWidget("BlackScreen");
    VariableSet set = Change();
    EXPECT_THROW(delete controlFactory.Create("CrossFade", set), ScriptError);
    GUI.layers.erase("Cross");
    EXPECT_THROW(delete controlFactory.Create("CrossFade", set), ScriptError);
    EXPECT_EQ(ScreenState(), "Old1|Old2");
    EXPECT_EQ(ActiveNames(), "old2");
}

}  // namespace
}  // namespace transition_test
