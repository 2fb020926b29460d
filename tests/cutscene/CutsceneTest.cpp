// Cut-scenes: the scene read from mults.xml, published to the real Lua
// state and driven frame by frame by mult.lua, drawn through the recording
// device.
#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <luabind/luabind.hpp>
#include <tinyxml.h>

#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/LayeredAnimation.h"
#include "engine/LoadScreen.h"
#include "engine/LuaBridge.h"
#include "engine/ScriptBindings.h"
#include "engine/TypeRegistry.h"
#include "fairy/Faerie.h"
#include "foundation/LoadObserver.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/TextureSequence.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "tests/support/RecordingFixture.h"

namespace fs = std::filesystem;

namespace {

class CutsceneTest : public test_support::RecordingFixture {
protected:
    void SetUp() override
    {
        StartRecording("cutscene");
        resourceManager.Clear();
        resourceManager.LoadResourceFile("Resources.xml");  // the frame picture
        RegisterGameTypes();
        CreateLuaState();
        RegisterScriptBindings();
        Cutscene() = CutsceneGlobals();
    }

    void TearDown() override
    {
        widget.reset();
        kernel.FlushPending();
        GUI.Clear();
        CloseLuaState();
        resourceManager.Clear();
        StopRecording();
    }

    void Make()
    {
        TiXmlDocument doc;
        doc.Parse("<LayeredAnimation name=\"Mult\"/>");
        widget.reset(static_cast<LayeredAnimation*>(widgetFactory.Create(doc.RootElement())));
        ASSERT_NE(widget, nullptr);
    }

    // Loads the scene and starts its player as the main loop would.
    void Upload()
    {
        Make();
        widget->AcceptMessage(Message("Upload"));
        kernel.FlushPending();
    }

    template <class T>
    T Global(const char* name)
    {
        return luabind::object_cast<T>(luabind::globals(LuaState())[name]);
    }

    LayerObject* Object(const std::string& layer, const std::string& object)
    {
        AnimLayer* l = widget->set.getLayer(layer);
        return l ? l->getObject(object) : nullptr;
    }

    size_t PlayersInKernel() const
    {
        auto all = kernel.ActiveControllers();
        return size_t(std::count_if(all.begin(), all.end(),
                                    [](IController* c) { return c->name == "LayeredAnimationPlayer"; }));
    }

    std::unique_ptr<LayeredAnimation> widget;
};

TEST_F(CutsceneTest, LoadsTheSceneOnceAndPublishesItsObjectsByName)
{
    Make();
    // Before the first upload there is nothing to play or reset.
    widget->AcceptMessage(Message("Play"));
    widget->AcceptMessage(Message("Reset"));
    EXPECT_FALSE(widget->loaded);

    widget->AcceptMessage(Message("Upload"));
    kernel.FlushPending();
    ASSERT_TRUE(widget->loaded);
    EXPECT_EQ(widget->set.name, "Test");
    ASSERT_EQ(widget->set.layers.size(), 2u);
    std::vector<std::string> names;
    for (const auto& object : widget->set.getLayer("Back")->objects)
        names.push_back(object->name);
    // The unnamed texture and the unknown tag are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"Moon", "Box", "Lost"}));
    // A plain rectangle stands at its centre until the script moves it.
    EXPECT_FLOAT_EQ(Object("Back", "Box")->x, 20.0f);
    EXPECT_FLOAT_EQ(Object("Back", "Box")->y, 10.0f);
    EXPECT_FLOAT_EQ(Object("Front", "Faerie")->x, 120.0f);
    // The player's making resets, then the widget initialises and resets.
    EXPECT_EQ(Global<std::string>("Trace"), "Reset;Init;Reset;");
    EXPECT_EQ(PlayersInKernel(), 1u);

    // By name from the script: the globals and the classes' lookups.
    RunScriptString("Test.Back.Box.x = 77; Test.Front.layer:getObject('Box').scale = 2; "
                    "Test.Back.layer.scale = 0.5");
    EXPECT_FLOAT_EQ(Object("Back", "Box")->x, 77.0f);
    EXPECT_FLOAT_EQ(Object("Front", "Box")->scale, 2.0f);
    EXPECT_FLOAT_EQ(widget->set.getLayer("Back")->scale, 0.5f);
    RunScriptString("Missing = Test.Back.layer:getObject('Nobody') == nil");
    EXPECT_TRUE(Global<bool>("Missing"));

    widget->AcceptMessage(Message("Release"));
    widget->AcceptMessage(Message("Upload"));
    kernel.FlushPending();
    EXPECT_EQ(Global<std::string>("Trace"), "Reset;Init;Reset;") << "mult.lua is run once";
    EXPECT_EQ(PlayersInKernel(), 1u);
    EXPECT_FLOAT_EQ(Object("Back", "Box")->x, 77.0f);

    widget->AcceptMessage(Message("Reset"));
    EXPECT_EQ(Global<std::string>("Trace"), "Reset;Init;Reset;Reset;");
}

TEST_F(CutsceneTest, ThePlayerDrivesTheScriptFrameByFrameUntilStopped)
{
    Upload();
    kernel.Update(0.25f);
    EXPECT_EQ(Global<int>("Frames"), 0) << "the player starts stopped";

    widget->AcceptMessage(Message("Play"));
    for (int i = 0; i < 3; ++i)
        kernel.Update(0.25f);
    EXPECT_EQ(Global<int>("Frames"), 3);
    EXPECT_FLOAT_EQ(Global<float>("LastDt"), 0.25f);
    EXPECT_FLOAT_EQ(Object("Back", "Box")->x, 50.0f);

    widget->AcceptMessage(Message("Stop"));
    kernel.Update(0.25f);
    EXPECT_EQ(Global<int>("Frames"), 3);
    // Drawing goes on while stopped.
    rec->ClearLog();
    widget->Draw();
    EXPECT_FALSE(rec->draws.empty());

    // A script error is logged under the player's name and play goes on.
    RunScriptString("FailOnFrame = 5");
    widget->AcceptMessage(Message("Play"));
    for (int i = 0; i < 3; ++i)
        kernel.Update(0.1f);
    EXPECT_EQ(Global<int>("Frames"), 6);
    const std::string log = LogText();
    EXPECT_NE(log.find("LUA Error calling [LayeredAnimationPlayer]"), std::string::npos) << log;
    EXPECT_NE(log.find("broken frame"), std::string::npos) << log;
    EXPECT_TRUE(boxes.empty()) << "no box for an error of a frame: " << (boxes.empty() ? "" : boxes[0]);
}

TEST_F(CutsceneTest, DrawsInItsWindowAndAHiddenLayerReleasesItsPictures)
{
    Upload();
    rec->ClearLog();
    widget->Draw();
    // The first upload places a picture file's object at the picture's centre.
    EXPECT_FLOAT_EQ(Object("Back", "Moon")->x, 32.0f);
    RunScriptString("Test.Back.Moon.x = 100; Test.Back.Moon.y = 50");
    // The 500 x 340 window 150 from the left, 28 from the top; then the whole screen again.
    EXPECT_EQ(rec->CallsStartingWith("Viewport 150 28 500 340").size(), 1u);
    EXPECT_EQ(rec->state.viewport[2], 800);
    // The frame picture over the whole screen, at its padded size.
    ASSERT_NE(widget->frame, nullptr);
    EXPECT_EQ(rec->draws.back().state.texture0, widget->frame->deviceTexture);
    auto* moon = static_cast<TextureObject*>(Object("Back", "Moon"));
    ASSERT_NE(moon->texture, nullptr);
    EXPECT_TRUE(moon->texture->IsUploaded());
    // The missing picture is logged with its object and draws nothing.
    EXPECT_NE(LogText().find("Lost"), std::string::npos);
    EXPECT_EQ(static_cast<TextureObject*>(Object("Back", "Lost"))->texture, nullptr);

    RunScriptString("Test.Back.layer.isVisible = false");
    widget->Draw();
    EXPECT_FALSE(moon->texture->IsUploaded());
    RunScriptString("Test.Back.layer.isVisible = true");
    widget->Draw();
    EXPECT_TRUE(moon->texture->IsUploaded());
    // Shown again, the moon keeps the place the script gave it.
    EXPECT_FLOAT_EQ(moon->x, 100.0f);
    EXPECT_FLOAT_EQ(moon->y, 50.0f);
}

TEST_F(CutsceneTest, APictureWrappedBothWaysIsTurnedAboutItsPivot)
{
    Upload();
    RunScriptString("local m = Test.Back.Moon; m.rotX = 6; m.rotY = -4; m.scaleX = 1.5");
    widget->Draw();  // uploads the picture
    auto* moon = static_cast<TextureObject*>(Object("Back", "Moon"));
    const auto quadOf = [&]() {
        rec->ClearLog();
        moon->Draw();
        std::vector<std::pair<float, float>> corners;
        for (const RenderVertex& v : rec->draws.at(0).vertices)
            corners.emplace_back(v.x, v.y);
        std::sort(corners.begin(), corners.end());
        return corners;
    };
    auto plain = quadOf();
    moon->Do("WrapH");
    moon->Do("WrapV");
    auto turned = quadOf();
    for (auto& c : plain)
        c = {-c.first, -c.second};
    std::sort(plain.begin(), plain.end());
    ASSERT_EQ(plain.size(), turned.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_FLOAT_EQ(turned[i].first, plain[i].first);
        EXPECT_FLOAT_EQ(turned[i].second, plain[i].second);
    }
}

TEST_F(CutsceneTest, TheSceneNumberChoosesTheTitleInTheScriptsAlpha)
{
    const std::pair<int, const char*> titles[] = {{1, "Scene_1"}, {7, "Scene_7"}, {8, "Scene_9"}, {9, "Scene_8"},
                                                  {10, "Scene_10"}, {30, "Scene_3a"}, {0, ""}, {11, ""}};
    for (const auto& t : titles)
        EXPECT_EQ(SceneTitleId(t.first), t.second) << t.first;

    GUI.LoadText("Texts.xml");
    Upload();
    RunScriptString("SetIdTextScene(8, 400, 100); SetAlpha(300); SetSpeed(9)");
    EXPECT_EQ(widget->QueryState(Message("GetCurrentScene")).getIntegerParam(), 8);
    EXPECT_EQ(widget->QueryState(Message("GetCurrentScene")).name, "SceneNumber");
    EXPECT_EQ(widget->QueryState(Message("Other")).name, "");
    widget->Draw();
    FormattedText* title = GetGlobalFormattedText("Scene_9");
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(title->lines.empty());
    EXPECT_EQ(title->lines[0].colour, Color(255, 255, 255, 44)) << "the low byte of 300";
}

TEST_F(CutsceneTest, WithoutItsFilesTheSceneIsLoggedAndStandsEmpty)
{
    fs::current_path(temp_);  // neither mults.xml nor mult.lua
    Upload();
    widget->AcceptMessage(Message("Play"));
    kernel.Update(0.1f);
    widget->Draw();
    const std::string log = LogText();
    EXPECT_NE(log.find("mults.xml"), std::string::npos) << log;
    EXPECT_NE(log.find("mult.lua"), std::string::npos) << log;
    EXPECT_EQ(log.find("LUA Error calling"), std::string::npos) << "nothing is called without the script";
    EXPECT_TRUE(widget->set.layers.empty());
}

}  // namespace

namespace {

TEST_F(CutsceneTest, TheFairySitsWhereTheSceneDrawsHerAndRaisesHerHand)
{
    faerie.jobs.clear();
    faerie.position = FaeriePlace{300.0f, 200.0f};
    Upload();
    widget->Draw();  // the layer with her comes up
    // The scene's placement alone puts her in place.
    EXPECT_FLOAT_EQ(faerie.position.x, 0.0f);
    EXPECT_FLOAT_EQ(faerie.position.y, 0.0f);
    ASSERT_EQ(faerie.jobs.size(), 1u);
    EXPECT_EQ(faerie.jobs.back().type, int(FaerieJob::kPlay));
    EXPECT_EQ(faerie.jobs.back().animationName, "001 Siting  02");
    EXPECT_FLOAT_EQ(faerie.jobs.back().timeScale, 2.5f);

    RunScriptString("Test.Front.Faerie:Do('HandUp')");
    ASSERT_EQ(faerie.jobs.size(), 2u);
    EXPECT_EQ(faerie.jobs[0].animationName, "001 Siting   add   01  1");
    EXPECT_EQ(faerie.jobs[0].loops, 1);
    EXPECT_FALSE(faerie.jobs[0].looped) << "the raised hand must not loop back down";
    EXPECT_FLOAT_EQ(faerie.jobs[0].timeScale, 2.5f);
    EXPECT_EQ(faerie.jobs[1].animationName, "001 Siting  02");
    EXPECT_EQ(faerie.jobs[1].loops, -1) << "she goes on sitting";
    EXPECT_TRUE(faerie.jobs[1].looped);
    EXPECT_FLOAT_EQ(faerie.jobs[1].timeScale, 2.5f);
    faerie.ClearJobs();
}

}  // namespace

namespace {

// The sample game's own scene plays its frames without a script error.
TEST_F(CutsceneTest, TheSampleScenePlaysCleanly)
{
    fs::current_path(fs::path(QV_SOURCE_DIR) / "data");
    resourceManager.Clear();
    resourceManager.LoadResourceFile("MultResource.xml");
    faerie.jobs.clear();
    Upload();
    widget->AcceptMessage(Message("Play"));
    for (int frame = 0; frame < 100; ++frame) {
        kernel.Update(0.1f);
        widget->Draw();
    }
    const std::string log = LogText();
    EXPECT_EQ(log.find("LUA"), std::string::npos) << log;
    EXPECT_EQ(log.find("Мультфильм"), std::string::npos) << log;
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // Ten seconds in: the veil is gone, the title shown, the fairy's hand up.
    EXPECT_EQ(Object("Clouds", "Veil")->color.a, 0);
    EXPECT_EQ(Cutscene().sceneNumber, 1);
    EXPECT_EQ(Cutscene().titleAlpha, 255);
    ASSERT_FALSE(faerie.jobs.empty());
    EXPECT_EQ(faerie.jobs.back().loops, -1);
    faerie.ClearJobs();
}

}  // namespace

namespace {

// Load steps go to the load screen, as the running game sends them.
class LoadScreenSteps : public LoadObserver {
public:
    void LoadStarted() override {}
    void LoadEnded() override {}
    void LoadStep() override { DrawLoadProgress(); }
};

// A scene whose sequence is uploaded on its first draw, with the load screen
// up and never released, as the sample scripts leave it.
TEST_F(CutsceneTest, ASequenceUploadedWhileDrawingLeavesTheFrameWhole)
{
    // The load screen's pictures are entries of the manager: it starts empty
    // before them.
    fs::current_path(fs::path(QV_SOURCE_DIR) / "data");
    resourceManager.Clear();
    ResetLoadScreen();
    InitLoadScreen();
    SetLoadProgress(true);
    fs::current_path(fs::path(QV_TEST_DATA) / "cutscene" / "sequence");
    resourceManager.LoadResourceFile("Resources.xml");
    LoadScreenSteps steps;
    LoadObserver* previous = SetLoadObserver(&steps);

    Upload();
    ASSERT_NE(Object("Hearth", "Flame"), nullptr);
    TextureSequence* flame = resourceManager.GetTextureSequence("Flame");
    ASSERT_NE(flame, nullptr);
    rec->presents = 0;
    rec->clears = 0;
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        renderDevice.BeginFrame();
        renderDevice.Begin2D();
        widget->Draw();
        renderDevice.End2D();
        renderDevice.EndFrame();
        EXPECT_TRUE(flame->GetFrame(2)->IsUploaded());
        EXPECT_EQ(rec->presents, frame);
        EXPECT_EQ(rec->clears, frame) << "nothing drawn before the upload is wiped";
    }
    // Outside a frame the steps draw the load screen as before.
    const int before = rec->presents;
    for (int i = 0; i < 3; ++i)
        DrawLoadProgress();
    EXPECT_EQ(rec->presents, before + 1);

    SetLoadObserver(previous);
    ResetLoadScreen();
}

}  // namespace
