// The progress frames drawn while the game loads, and the load-screen widget
// that finishes the bar and turns into the title picture.
#include "tests/loadscreen/LoadScreenTestSupport.h"

#include <tinyxml.h>

#include "engine/Layer.h"
#include "engine/Screen.h"
#include "engine/TypeRegistry.h"

namespace {

// The fill picture is 344 x 24, padded to 512 x 32.
constexpr int kFillWidth = 344;

// Draws `steps` progress frames: three load steps each.
void LoadSteps(int steps)
{
    for (int i = 0; i < steps * 3; ++i)
        DrawLoadProgress();
}

struct BarCase {
    int previous;  // steps the previous run counted; -1: none saved
    int drawn;     // frames drawn before the one looked at
    int width;     // of the bar's filled part in that frame
};

TEST_F(LoadScreenTest, BarUncoversTheFillFromTheLeftByThePreviousRunsCount)
{
    const BarCase cases[] = {
        {100, 1, 3},            // trunc(344 * 0.01)
        {100, 50, kFillWidth / 2},
        {-1, 25, 86},           // a first run counts against 100
        {40, 10, 86},
        {40, 40, kFillWidth},
        {40, 90, kFillWidth},   // more steps than last time: the bar stays full
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE("previous " + std::to_string(c.previous) + ", drawn " + std::to_string(c.drawn));
        PreviousRunCounted(c.previous);
        ResetLoadScreen();
        InitLoadScreen();
        SetLoadProgress(true);
        rec->presents = 0;
        rec->clears = 0;
        LoadSteps(c.drawn);
        rec->ClearLog();
        LoadSteps(1);
        EXPECT_EQ(rec->presents, c.drawn + 1);
        EXPECT_EQ(rec->clears, rec->presents) << "every step draws a whole frame";
        EXPECT_EQ(LoadProgress().drawnSteps, c.drawn + 1);
        const int expected = c.width;
        // The empty bar, then its filled part over it.
        const auto* fill = QuadAt(kLoadBarX, kLoadBarY, 1);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(int(Width(*fill)), expected);
        EXPECT_FLOAT_EQ(MaxU(*fill), float(expected) / 512.0f);
        EXPECT_NE(QuadAt(0, 0), nullptr);
        EXPECT_NE(QuadAt(kLoadBarX - 10, kLoadBarY - 10), nullptr);
    }
}

TEST_F(LoadScreenTest, LoadStepsDrawOnlyWhileProgressIsOnAndThePicturesExist)
{
    PreviousRunCounted(100);
    SetLoadProgress(true);
    // Before the pictures are loaded a step has nothing to draw.
    LoadSteps(5);
    EXPECT_EQ(rec->presents, 0);
    EXPECT_EQ(LoadProgress().drawnSteps, 0);

    InitLoadScreen();
    SetLoadProgress(false);
    LoadSteps(5);
    EXPECT_EQ(rec->presents, 0);

    SetLoadProgress(true);
    DrawLoadProgress();
    DrawLoadProgress();
    EXPECT_EQ(rec->presents, 0) << "only every third step draws";
    DrawLoadProgress();
    EXPECT_EQ(rec->presents, 1);

    ReleaseLoadScreen();
    LoadSteps(5);
    EXPECT_EQ(rec->presents, 1) << "the pictures were freed";
    EXPECT_EQ(LoadProgress().drawnSteps, 1);
}

TEST_F(LoadScreenTest, MissingPicturesAreLoggedAndTheFramesGoOnWithoutThem)
{
    // Only the loading picture itself is there.
    const fs::path game = Temp() / "game";
    const fs::path folder = game / "textures" / "Local" / "LoadScreen";
    fs::create_directories(folder);
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "data" / "textures" / "Local" / "LoadScreen" / "LoadScreen.jpg",
                  folder / "LoadScreen.jpg");
    EnterGameFolder(game);
    InitLoadScreen();
    const std::string log = LogText();
    for (const char* file : {"LoadScreen2.png", "LoadProgressFill.png", "LoadPanel.png", "LoadProgressEmpty.png"})
        EXPECT_NE(log.find(file), std::string::npos) << file;
    EXPECT_EQ(log.find("LoadScreen.jpg"), std::string::npos);
    SetLoadProgress(true);
    LoadSteps(3);
    EXPECT_EQ(rec->presents, 3);
    ASSERT_EQ(rec->draws.size(), 3u) << "the background alone, once a frame";
    EXPECT_NE(QuadAt(0, 0), nullptr);

    // Without any picture there is nothing to show.
    ResetLoadScreen();
    fs::remove(folder / "LoadScreen.jpg");
    InitLoadScreen();
    SetLoadProgress(true);
    LoadSteps(3);
    EXPECT_EQ(rec->presents, 3);
}

class LoadScreenWidgetTest : public LoadScreenTest {
protected:
    void SetUp() override
    {
        LoadScreenTest::SetUp();
        RegisterGameTypes();
        PreviousRunCounted(100);
        InitLoadScreen();
        TiXmlDocument doc;
        doc.Parse("<LoadScreenWidget name=\"LoadScreen\"/>");
        widget.reset(static_cast<LoadScreenWidget*>(widgetFactory.Create(doc.RootElement())));
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override
    {
        widget.reset();
        LoadScreenTest::TearDown();
    }

    int Posted()
    {
        const int n = int(messageManager.MainQueue().size());
        messageManager.ClearAll();
        return n;
    }

    std::unique_ptr<LoadScreenWidget> widget;
};

TEST_F(LoadScreenWidgetTest, SetModeOneKeepsTheProgressPictureAndClicksDoNothing)
{
    widget->AcceptMessage(Message("SetMode", "1"));
    for (int i = 0; i < 100; ++i)
        widget->Update(0.05f);
    EXPECT_EQ(widget->mode, 0);
    EXPECT_FALSE(widget->MouseDown(Point(400, 300)));
    EXPECT_EQ(Posted(), 0);
    EXPECT_EQ(widget->glow1, nullptr);
    rec->ClearLog();
    widget->Draw();
    EXPECT_NE(QuadAt(kLoadBarX, kLoadBarY), nullptr) << "the bar of the progress picture";
}

TEST_F(LoadScreenWidgetTest, FinishesTheBarThenTheTitleAnswersAClickWithStart)
{
    widget->AcceptMessage(Message("SetMode", "0"));
    EXPECT_EQ(widget->mode, 1);
    EXPECT_FLOAT_EQ(widget->fakeTime, 2.5f);

    // 2.5 seconds of frames of 0.01 s: a bar step every third frame at most
    // (35 a second), each one counted for the next run as well.
    int frames = 0;
    while (widget->fakeTime >= 0) {
        widget->Update(0.01f);
        ++frames;
        if (frames == 100) {
            EXPECT_FALSE(widget->MouseDown(Point(400, 300)));
            EXPECT_EQ(Posted(), 0) << "no start while the bar fills";
        }
    }
    EXPECT_NEAR(frames, 251, 1);
    EXPECT_NEAR(LoadProgress().drawnSteps, 83, 1);

    // Steps of 0.5 s: one step per frame at most.
    const int before = LoadProgress().drawnSteps;
    widget->AcceptMessage(Message("SetMode", "0"));
    widget->Update(0.5f);
    EXPECT_EQ(LoadProgress().drawnSteps, before + 1);
    while (widget->fakeTime >= 0)
        widget->Update(0.5f);

    // The title comes in over a second; the text starts a second later.
    widget->Update(0.25f);
    EXPECT_FLOAT_EQ(widget->titleFade, 0.25f);
    EXPECT_FLOAT_EQ(widget->textFade, -1.5f);
    EXPECT_NE(widget->glow1, nullptr);
    EXPECT_NE(widget->glow2, nullptr);
    rec->ClearLog();
    widget->Draw();
    // Background and title picture at (0, 0), in their cross-fade alphas.
    std::vector<uint32_t> alphas;
    for (const auto& d : rec->draws)
        if (!d.vertices.empty() && d.vertices[0].x == 0 && d.vertices[0].y == 0)
            alphas.push_back(d.vertices[0].color >> 24);
    ASSERT_GE(alphas.size(), 2u);
    EXPECT_EQ(alphas[0], 191u);
    EXPECT_EQ(alphas[1], 63u);

    EXPECT_FALSE(widget->MouseDown(Point(10, 10))) << "the press is never taken";
    ASSERT_EQ(messageManager.MainQueue().size(), 1u);
    EXPECT_EQ(messageManager.MainQueue().front().name, "Start");
    messageManager.ClearAll();

    widget->AcceptMessage(Message("Release"));
    EXPECT_TRUE(LoadProgress().released);
    rec->ClearLog();
    widget->Draw();
    widget->AcceptMessage(Message("DrawPresentation"));
    EXPECT_TRUE(rec->draws.empty()) << "nothing is drawn from freed pictures";
}

}  // namespace

namespace {

// The title's layer under the cross-fade's own: the cross releases the
// groups named like the layers it covers.
class LeavingTheTitleTest : public LoadScreenWidgetTest {
protected:
    void SetUp() override
    {
        LoadScreenWidgetTest::SetUp();
        title_.AddWidget(new Widget("LoadScreen"));
        screen.Forget();
        screen.pushLayer(&title_);
        screen.pushLayer(&cross_);
    }
    void TearDown() override
    {
        screen.Forget();
        LoadScreenWidgetTest::TearDown();
    }

    void LeaveTheTitle() { screen.ReleaseStackedGroups(); }

    // The pixels of every texture the drawings since the last ClearLog
    // were made with, in drawing order.
    std::vector<std::vector<uint8_t>> DrawnPictures() const
    {
        std::vector<std::vector<uint8_t>> pictures;
        for (const auto& d : rec->draws) {
            auto it = rec->textures.find(d.state.texture0);
            pictures.push_back(it == rec->textures.end() ? std::vector<uint8_t>() : it->second.pixels);
        }
        return pictures;
    }

    Layer title_{"LoadScreen"};
    Layer cross_{"Cross"};
};

TEST_F(LeavingTheTitleTest, LeavingTheTitleReleasesItsPicturesAndThePresentationBringsThemBack)
{
    rec->ClearLog();
    widget->AcceptMessage(Message("DrawPresentation"));
    const auto before = DrawnPictures();
    ASSERT_GE(before.size(), 3u) << "background, title picture, label";
    const size_t uploaded = rec->textures.size();
    ASSERT_GE(uploaded, 7u);

    LeaveTheTitle();
    EXPECT_EQ(rec->textures.size(), uploaded - 7) << "the seven pictures are gone from the device";
    EXPECT_FALSE(LoadProgress().released) << "the presentation still draws them";

    rec->ClearLog();
    widget->AcceptMessage(Message("DrawPresentation"));
    const auto after = DrawnPictures();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_FALSE(after[i].empty()) << "draw " << i << " has a texture";
        EXPECT_TRUE(after[i] == before[i]) << "draw " << i << " shows the same picture as before";
    }
    EXPECT_EQ(rec->textures.size(), uploaded) << "the seven pictures are back, once each";
}

TEST_F(LeavingTheTitleTest, LoadStepsAfterTheTitleWasLeftDrawNothing)
{
    SetLoadProgress(true);
    LoadSteps(1);
    ASSERT_EQ(rec->presents, 1) << "while the title stands, steps draw";

    LeaveTheTitle();
    const size_t uploaded = rec->textures.size();
    LoadSteps(3);
    EXPECT_EQ(rec->presents, 1);
    EXPECT_EQ(rec->textures.size(), uploaded) << "no step brings the pictures back";

    // Drawn again by the presentation, the pictures lead no step back to the
    // loading picture either.
    widget->AcceptMessage(Message("DrawPresentation"));
    LoadSteps(3);
    EXPECT_EQ(rec->presents, 1);
    EXPECT_EQ(LoadProgress().drawnSteps, 1);
}

}  // namespace
