// The hidden-object level screen on a small earth level: its slots and
// what clicks on them do, the frame and panels that take clicks, the
// descriptions, counts, the fairy's hint and its cooldown, pausing, saving,
// the completion, and what must never happen: a flight outliving its
// scene, a description of a freed record, the presentation counting a
// level, a developer key completing no level.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "HiddenFixture.h"
#include "hidden/ISpyControllers.h"

namespace {

using hidden_test::HiddenTest;
using hidden_test::Listener;

class ScreenTest : public HiddenTest {
protected:
    void SetUp() override
    {
        HiddenTest::SetUp();
        WriteEarthLevel();
        Write("Texts.xml", "<TextResources><string id='ISpyPiecesLeft'>Left</string>"
                           "<string id='ISpyReadyToUse'>Ready</string></TextResources>");
        GUI.LoadText("Texts.xml");
        // No tutorial here: it has tests of its own.
        Player().variables.setInt("ISpyHelp", 0);
        level = MakeScreen();
    }

    PlayerInfo& Player() { return *gameInfo.ActivePlayer(); }
    Listener& HintButton() { return *static_cast<Listener*>(GUI.getLayer("ISpyLevel")->getWidget("1_ISpyHint")); }

    void Find(int piece) { level->MouseDown(EarthPiece(piece)); }
    // Finds the pieces and lets them land.
    void Collect(int first, int last)
    {
        for (int k = first; k <= last; ++k)
            Find(k);
        Run(level, 3.2f);
    }
    // The controllers of that name, started or waiting to start.
    static size_t Flights(const std::string& name)
    {
        size_t n = 0;
        for (const auto& list : {kernel.ActiveControllers(), kernel.PendingControllers()})
            n += size_t(std::count_if(list.begin(), list.end(), [&](IController* c) { return c->name == name; }));
        return n;
    }
    size_t Posted(const std::string& name)
    {
        const std::vector<std::string> messages = TakeMessages();
        return size_t(std::count_if(messages.begin(), messages.end(),
                                    [&](const std::string& m) { return m.rfind(name + ":", 0) == 0; }));
    }

    ISpyLevel* level = nullptr;
};

TEST_F(ScreenTest, SlotClicksTakeAndPutBackByItemStateAndTutorialStep)
{
    ASSERT_TRUE(level->LoadLevel(0));
    Collect(0, 1);
    ISpySplitItem* lamp = level->SlotItem(0);
    ASSERT_TRUE(lamp->complete);
    const Point lampSlot(199, 63), keySlot(332, 62), dragon = EarthRegion("earth_dragon");
    const struct {
        int step;
        bool carried;
        bool right;
        Point at;
        bool carriedAfter;
        std::vector<std::string> sounds;
        bool continues;
    } cases[] = {
        {0, false, false, lampSlot, true, {"ClickBonus"}, false},
        // Put back; the click then goes on to the scene beneath.
        {0, true, false, lampSlot, false, {"CancelBonus", "ISpyFail"}, false},
        {0, true, true, dragon, false, {"CancelBonus"}, false},
        {0, false, false, keySlot, false, {"ISpyFail"}, false},  // still being collected
        {3, false, false, lampSlot, false, {}, false},
        {6, false, false, lampSlot, true, {"ClickBonus"}, true},
        {7, true, false, lampSlot, true, {}, false},
        {7, true, true, keySlot, true, {}, false},  // in step 7 a right click is an ordinary one
    };
    for (const auto& c : cases) {
        level->helpStep = c.step;
        level->continueHelp = false;
        level->carriedItem = c.carried ? lamp : nullptr;
        input.rightButton = c.right;
        TakeSounds();
        level->MouseDown(c.at);
        EXPECT_EQ(level->carriedItem == lamp, c.carriedAfter) << c.step << " " << c.at.x;
        EXPECT_EQ(TakeSounds(), c.sounds) << c.step << " " << c.at.x;
        EXPECT_EQ(level->continueHelp, c.continues) << c.step << " " << c.at.x;
    }
    input.rightButton = false;
    level->helpStep = 0;
    // The carried lamp finds its region; clicks never find objects then.
    level->carriedItem = lamp;
    level->MouseDown(EarthPiece(5));
    EXPECT_FALSE(level->objects->Find("key_4")->found);
    level->MouseDown(dragon);
    EXPECT_FALSE(level->regions->Find("earth_dragon")->isEnabled);
    EXPECT_TRUE(lamp->fading);
}

TEST_F(ScreenTest, FrameAndPanelPixelsTakeClicksQuietly)
{
    ASSERT_TRUE(level->LoadLevel(0));
    const struct {
        Point at;
        std::vector<std::string> sounds;
    } cases[] = {
        {Point(50, 10), {}},             // the frame, opaque below y 20
        {Point(40, 80), {}},             // the left panel's opaque half
        {Point(100, 80), {"ISpyFail"}},  // its clear half: the scene takes it
    };
    for (const auto& c : cases) {
        TakeSounds();
        level->MouseDown(c.at);
        EXPECT_EQ(TakeSounds(), c.sounds) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ScreenTest, DescriptionsWaitForThePointerToRest)
{
    ASSERT_TRUE(level->LoadLevel(0));
    Find(2);
    Run(level, 0.1f);
    auto pointAt = [&](const Point& p) {
        input.x = p.x;
        input.y = 600 - p.y;
        level->MouseMove(p);
    };
    // An item still being collected is described too, with its count.
    pointAt(Point(332, 62));
    Run(level, 0.2f);
    EXPECT_FALSE(level->hoverText.isVisible());
    Run(level, 0.1f);
    EXPECT_TRUE(level->hoverText.isVisible());
    EXPECT_EQ(GUI.TextVariable("ISpyItemHint"), "Left: 4");
    // Moving within the slot does not start the rest again; leaving does.
    pointAt(Point(340, 70));
    Run(level, 0.05f);
    EXPECT_TRUE(level->hoverText.isVisible());
    pointAt(Point(400, 200));
    Run(level, 0.05f);
    EXPECT_EQ(level->hoverTime, 0.0f);

    // A region under a carried item after 0.1 s.
    Collect(0, 1);
    level->carriedItem = level->SlotItem(0);
    pointAt(EarthRegion("earth_dragon"));
    Run(level, 0.1f);
    EXPECT_FALSE(level->hoverText.isVisible());
    Run(level, 0.1f);
    EXPECT_TRUE(level->hoverText.isVisible());
    EXPECT_EQ(level->hoverTextRegion, level->regions->Find("earth_dragon"));
}

TEST_F(ScreenTest, CountsCrossFadeOneFindAfterAnother)
{
    ASSERT_TRUE(level->LoadLevel(0));
    Find(2);
    Run(level, 0.05f);
    Find(3);
    const auto& queue = level->slots[1].countQueue;
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.front().first, 5);
    EXPECT_EQ(queue.back().first, 4);
    // Half a second on, the first find's count is half faded into the next.
    Run(level, 0.45f);
    rec->ClearLog();
    level->Draw();
    std::vector<int> alphas;
    for (const auto& d : rec->draws)
        if (d.state.texture0 == level->redLight->deviceTexture && d.vertices[0].x >= 371 && d.vertices[0].x < 400)
            alphas.push_back(int(d.vertices[0].color >> 24));
    EXPECT_EQ(alphas, (std::vector<int>{127, 128}));
    // Only the front ages: one second each.
    Run(level, 0.6f);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front().first, 4);
    Run(level, 1.0f);
    EXPECT_TRUE(queue.empty());
}

TEST_F(ScreenTest, HintPointsAtTheEarliestPieceThenCoolsDown)
{
    ASSERT_TRUE(level->LoadLevel(0));
    HintButton().heard.clear();
    level->AcceptMessage(Message("FaerieISpyHint"));
    EXPECT_EQ(ISpyLevel::hintCount, 1);
    // lamp_1 at (60, 300), on the left: the fairy flies to (146, 279).
    ASSERT_FALSE(faerie.currentJob.xKeys.empty());
    EXPECT_EQ(faerie.currentJob.xKeys.back().value, 146.0f);
    EXPECT_EQ(faerie.currentJob.yKeys.back().value, 279.0f);
    EXPECT_EQ(faerie.jobs.back().message.name, "FaerieISpyLevelHide");
    EXPECT_EQ(level->hintCooldown, 60.0f);
    EXPECT_EQ(HintButton().heard, std::vector<std::string>{"Active:"});

    auto blend = [&] {
        HintButton().heard.clear();
        level->Draw();
        return HintButton().integers.back();
    };
    EXPECT_EQ(blend(), 0);
    Run(level, 30.0f, 0.1f);
    EXPECT_EQ(blend(), 127);
    HintButton().heard.clear();
    Run(level, 30.1f, 0.1f);
    // Ready again: "Active" 1 in every update from then on.
    EXPECT_EQ(std::count(HintButton().heard.begin(), HintButton().heard.end(), "Active:"), 1);
    EXPECT_EQ(blend(), 255);

    // With every piece found, the first ready region by name: the chest
    // (the bush waits for the chest), on the right.
    for (const auto& entry : level->objects->objects) {
        entry.second->found = true;
        entry.second->SetVisible(false);
    }
    Run(level, 0.1f);
    level->AcceptMessage(Message("FaerieISpyHint"));
    EXPECT_EQ(faerie.currentJob.xKeys.back().value, 535.0f);
    EXPECT_EQ(faerie.currentJob.yKeys.back().value, 450.0f);
    // The chest's hint has no text in this test: the fairy still leaves.
    EXPECT_EQ(faerie.jobs.back().message.name, "FaerieISpyLevelHide");
    EXPECT_NE(ReadLog().find("earth_chest_hint"), std::string::npos);
}

TEST_F(ScreenTest, PauseStopsTheScreenAndItsFlights)
{
    ASSERT_TRUE(level->LoadLevel(0));
    Find(0);
    Run(level, 0.2f);
    ISpyFoundController* flight = nullptr;
    for (IController* c : kernel.ActiveControllers())
        if (c->name == "ISpyFoundController")
            flight = static_cast<ISpyFoundController*>(c);
    ASSERT_NE(flight, nullptr);
    const float progress = flight->progress, elapsed = ISpyLevel::elapsedTime;
    level->AcceptMessage(Message("Pause"));
    Run(level, 1.0f);
    EXPECT_EQ(flight->progress, progress);
    EXPECT_EQ(ISpyLevel::elapsedTime, elapsed);
    level->AcceptMessage(Message("Continue"));
    Run(level, 0.2f);
    EXPECT_GT(flight->progress, progress);
    EXPECT_GT(ISpyLevel::elapsedTime, elapsed);
}

TEST_F(ScreenTest, HintTimerIsKeptThroughSaveAndLoadWithinAMinute)
{
    const struct {
        float stored;
        float cooldown;
    } cases[] = {{30.0f, 30.0f}, {90.0f, 60.0f}, {-5.0f, 0.0f}};
    for (const auto& c : cases) {
        gameInfo.setISpyHintTimer(c.stored);
        level->AcceptMessage(Message("LoadState"));
        EXPECT_EQ(level->hintCooldown, c.cooldown) << c.stored;
        EXPECT_TRUE(level->isLoaded);
        EXPECT_EQ(level->levelIndex, 0);
        level->hintCooldown = 12.5f;
        level->AcceptMessage(Message("SaveState"));
        EXPECT_EQ(gameInfo.getISpyHintTimer(), 12.5f);
    }
    // A completed-level count out of range loads nothing.
    level->AcceptMessage(Message("Clear"));
    Player().variables.setInt("CompleteISpyLevels", 5);
    level->AcceptMessage(Message("LoadState"));
    EXPECT_FALSE(level->isLoaded);
    EXPECT_NE(ReadLog().find("CompleteISpyLevels = 5"), std::string::npos);
}

TEST_F(ScreenTest, CompletionIsSignalledOnceAfterTheLastActions)
{
    for (int k = 0; k < 19; ++k)
        Player().FoundItems.insert(kEarthPieces[k]);
    Player().FoundRegions = {"earth_bush", "earth_chest", "earth_stones"};
    ASSERT_TRUE(level->LoadLevel(0));
    TakeMessages();
    level->MouseDown(Point(199, 63));
    level->MouseDown(EarthRegion("earth_dragon"));
    EXPECT_FALSE(level->isCompleted);
    // The lamp has faded after half a second; the dragon's light takes a
    // whole one.
    Run(level, 0.6f);
    EXPECT_FALSE(level->SlotItem(0)->shown);
    EXPECT_FALSE(level->isCompleted);
    // A hint window over the level holds the signal back: its layer's
    // script would drop it.
    auto hint = std::make_unique<Layer>("Hint");
    screen.pushLayer(hint.get());
    Run(level, 0.5f);
    EXPECT_FALSE(level->isCompleted);
    screen.popLayer();
    Run(level, 0.05f);
    EXPECT_TRUE(level->isCompleted);
    EXPECT_EQ(gameInfo.getCompletedISpyLevels(), 1);
    EXPECT_EQ(gameInfo.getSavedInfo(), 2);
    EXPECT_EQ(Posted("StartISpyLevelComplete"), 1u);
    Run(level, 1.0f);
    EXPECT_EQ(Posted("StartISpyLevelComplete"), 0u);
    EXPECT_EQ(gameInfo.getCompletedISpyLevels(), 1);

    // A level all of whose items were used before completes at once.
    Player().FoundRegions.insert("earth_dragon");
    ASSERT_TRUE(level->LoadLevel(0));
    Run(level, 0.05f);
    EXPECT_EQ(Posted("StartISpyLevelComplete"), 1u);
}

TEST_F(ScreenTest, NoFlightOutlivesItsScene)
{
    ASSERT_TRUE(level->LoadLevel(0));
    // The lamp's last piece starts a flight and the lights in this frame,
    // and the scene goes in the same frame.
    Find(0);
    Run(level, 0.05f);
    Find(1);
    EXPECT_EQ(Flights("ISpyFoundController"), 2u);
    EXPECT_EQ(Flights("ISpyLightsController"), 1u);
    level->AcceptMessage(Message("Clear"));
    Run(level, 0.2f);
    EXPECT_EQ(Flights("ISpyFoundController"), 0u);
    EXPECT_EQ(Flights("ISpyLightsController"), 0u);

    // The screen itself going with flights under way.
    ASSERT_TRUE(level->LoadLevel(0));
    Find(2);
    Run(level, 0.2f);
    EXPECT_EQ(Flights("ISpyFoundController"), 1u);
    screen.Clear();
    GUI.Clear();
    kernel.Update(0.05f);
    EXPECT_EQ(Flights("ISpyFoundController"), 0u);
}

TEST_F(ScreenTest, ClearingForgetsTheDescribedItemAndRegion)
{
    ASSERT_TRUE(level->LoadLevel(0));
    input.x = 332;
    input.y = 600 - 62;
    level->MouseMove(Point(332, 62));
    level->carriedItem = level->SlotItem(0);
    level->MouseMove(EarthRegion("earth_dragon"));
    level->hoverTextItem = level->SlotItem(1);
    ASSERT_NE(level->hoverTextRegion, nullptr);
    level->ClearLevel();
    EXPECT_EQ(level->hoverTextItem, nullptr);
    EXPECT_EQ(level->hoverTextRegion, nullptr);
    // The next level's first update reads nothing of the old one.
    ASSERT_TRUE(level->LoadLevel(0));
    Run(level, 0.3f);
}

TEST_F(ScreenTest, ThePresentationChangesNoProgressAndStartLevelEndsIt)
{
    WriteEarthLevel("ISpyWaterLevel");
    Player().FoundRegions = {"earth_bush", "earth_chest", "earth_dragon", "earth_stones"};
    Player().variables.setInt("SavedInfo", 3);
    level->AcceptMessage(Message("InitPresentation"));
    ASSERT_TRUE(level->isLoaded);
    EXPECT_TRUE(level->presentationMode);
    // The player's sets are not this demonstration's.
    Run(level, 0.05f);
    EXPECT_FALSE(level->isCompleted);
    Find(0);
    EXPECT_EQ(Player().FoundItems.count("lamp_1"), 0u);
    // Done or not, it counts nothing.
    for (const auto& entry : level->splitItems->items)
        entry.second->shown = false;
    Run(level, 0.05f);
    EXPECT_TRUE(level->isCompleted);
    EXPECT_EQ(gameInfo.getCompletedISpyLevels(), 0);
    EXPECT_EQ(gameInfo.getSavedInfo(), 3);

    // A level the player starts is the player's, tutorial and all.
    Player().variables.setInt("ISpyHelp", 1);
    Player().FoundRegions.clear();
    level->AcceptMessage(Message("StartLevel", 0));
    EXPECT_FALSE(level->presentationMode);
    EXPECT_EQ(level->helpStep, 1);
    EXPECT_EQ(gameInfo.getSavedInfo(), 4);
}

TEST_F(ScreenTest, KeysPostTheMenuAndTheDeveloperCompletionNeedsALevel)
{
    level->AcceptMessage(Message("KeyPress", "27"));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"1_ISpyMenu:press"});
    gameInfo.settings.setBool("CheatMode", true);
    level->AcceptMessage(Message("KeyPress", "32"));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(gameInfo.getCompletedISpyLevels(), 0);
    ASSERT_TRUE(level->LoadLevel(0));
    level->AcceptMessage(Message("KeyPress", "32"));
    level->AcceptMessage(Message("KeyPress", "32"));
    EXPECT_EQ(Posted("StartISpyLevelComplete"), 1u);
    EXPECT_EQ(gameInfo.getCompletedISpyLevels(), 1);
    gameInfo.settings.setBool("CheatMode", false);
}

// The draws of one frame made with that texture, in order.
std::vector<platform::RecordingDevice::DrawCall> DrawsOf(const platform::RecordingDevice& rec, const Texture* texture)
{
    std::vector<platform::RecordingDevice::DrawCall> out;
    for (const auto& d : rec.draws)
        if (texture && d.state.texture0 == texture->deviceTexture)
            out.push_back(d);
    return out;
}

int Alpha(const platform::RecordingDevice::DrawCall& d)
{
    return int(d.vertices[0].color >> 24);
}

TEST_F(ScreenTest, SlotsShowMaskPulseLiftAndSolvedSign)
{
    ASSERT_TRUE(level->LoadLevel(0));
    Collect(0, 1);
    Run(level, 1.4f);
    ISpySplitItem* lamp = level->SlotItem(0);
    ASSERT_TRUE(lamp->complete);
    ASSERT_EQ(level->slots[0].appear, 1.0f);
    const Texture* lampTexture = level->slots[0].itemTexture;
    const Texture* piece = level->objects->Find("lamp_1")->picture->texture;

    // The mask of the complete lamp has faded out (it is not drawn); the
    // others are opaque. A pulse at its height: 2 % larger about the slot's
    // centre, a glow of 150.
    level->slots[0].phase = 3.1415926f / 2.0f;
    rec->ClearLog();
    level->Draw();
    std::vector<std::pair<Point, int>> masks;
    for (const auto& d : DrawsOf(*rec, level->slotMask))
        masks.emplace_back(Point(Bounds(d).x, Bounds(d).y), Alpha(d));
    EXPECT_EQ(masks, (std::vector<std::pair<Point, int>>{{Point(332 - 48, 62 - 48), 255},
                                                          {Point(471 - 48, 66 - 48), 255},
                                                          {Point(603 - 48, 62 - 48), 255}}));
    const auto glow = DrawsOf(*rec, lampTexture);
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_EQ(Alpha(glow[0]), 150);
    EXPECT_EQ(glow[0].state.blendDestination, platform::BlendFactor::One);
    EXPECT_EQ(Bounds(glow[0]).x, 199 - 48);
    const platform::Matrix& pulse = glow[0].state.world;
    EXPECT_NEAR(pulse.m[0][0], 1.02f, 1e-4f);
    // The centre (199, 63) stays where it is.
    EXPECT_NEAR(pulse.m[3][0] + 199.0f * pulse.m[0][0], 199.0f, 1e-3f);
    EXPECT_EQ(rec->state.blendDestination, platform::BlendFactor::InvSrcAlpha);

    // Pointed at, the lamp lifts 2 pixels up and left over a shadow of 128.
    input.x = 199;
    input.y = 600 - 63;
    level->MouseMove(Point(199, 63));
    Run(level, 0.1f);
    EXPECT_EQ(level->slots[0].highlight, 1.0f);
    rec->ClearLog();
    level->Draw();
    const auto lampDraws = DrawsOf(*rec, lampTexture);
    ASSERT_EQ(lampDraws.size(), 2u);
    EXPECT_EQ(lampDraws[0].state.combine, platform::TextureCombine::AlphaOnly);
    EXPECT_EQ(lampDraws[0].vertices[0].color, 0x80000000u);
    EXPECT_EQ(Bounds(lampDraws[0]).x, 199 - 48);
    EXPECT_EQ(Bounds(lampDraws[0]).y, 63 - 48);
    EXPECT_EQ(Bounds(lampDraws[1]).x, 197 - 48);
    EXPECT_EQ(Bounds(lampDraws[1]).y, 65 - 48);
    std::vector<Point> pieces;
    for (const auto& d : DrawsOf(*rec, piece))
        if (Bounds(d).y < 120 && Bounds(d).x >= 148 && Bounds(d).x <= 248)
            pieces.emplace_back(Bounds(d).x, Bounds(d).y);
    // In the lamp's slot: lamp_1 and lamp_2 at their offsets 0 and 4 from
    // the lifted centre.
    EXPECT_EQ(pieces, (std::vector<Point>{Point(197, 65), Point(201, 65)}));

    // Carried, the lamp leaves its slot for the pointer; the presentation
    // carries it at its own pointer.
    level->MouseDown(Point(199, 63));
    ASSERT_EQ(level->carriedItem, lamp);
    input.x = 500;
    input.y = 600 - 200;
    level->presentationPointer = Point(300, 400);
    for (const bool presentation : {false, true}) {
        level->presentationMode = presentation;
        rec->ClearLog();
        level->Draw();
        pieces.clear();
        // Neither in the slots nor in the scene's rows of pieces.
        for (const auto& d : DrawsOf(*rec, piece))
            if (Bounds(d).y >= 120 && Bounds(d).y != 295 && Bounds(d).y != 355)
                pieces.emplace_back(Bounds(d).x, Bounds(d).y);
        const Point at = presentation ? Point(300, 400) : Point(500, 200);
        EXPECT_EQ(pieces, (std::vector<Point>{at, Point(at.x + 4, at.y)})) << presentation;
    }
    level->presentationMode = false;

    // Used: it fades for half a second; from the update in which it is gone
    // the solved sign fades in to 150 over a second and a third, centred on
    // (198, 65).
    level->MouseDown(EarthRegion("earth_dragon"));
    for (int frames = 0; frames < 20 && lamp->shown; ++frames)
        Run(level, 0.05f);
    ASSERT_FALSE(lamp->shown);
    const struct {
        float after;
        int alpha;
    } ramp[] = {{0.0f, 5}, {1.35f, 150}};
    for (const auto& step : ramp) {
        Run(level, step.after);
        rec->ClearLog();
        level->Draw();
        const auto sign = DrawsOf(*rec, level->solvedTexture);
        ASSERT_EQ(sign.size(), 1u) << step.after;
        EXPECT_EQ(Alpha(sign[0]), step.alpha) << step.after;
        EXPECT_EQ(Bounds(sign[0]).x, 198 - 13);
        EXPECT_EQ(Bounds(sign[0]).y, 65 - 13);
    }
}

TEST_F(ScreenTest, SparksComeFromEveryEighthOpaqueTexelAndFadeWithinASecondAndAThird)
{
    // Pieces of 10 x 10 whose two right columns are clear: of the texels
    // (0, 0), (0, 8), (8, 0) and (8, 8) only the left two give sparks.
    Picture("piece.tga", 10, 10, [](int x, int) { return x >= 8 ? 0 : 255; });
    ASSERT_TRUE(level->LoadLevel(0));
    level->BurstItemSparks(*level->SlotItem(0), 199, 63);
    ASSERT_EQ(level->sparks.size(), 4u);
    std::vector<std::pair<float, float>> homes;
    for (const ISpySpark& spark : level->sparks) {
        homes.emplace_back(spark.xPath.getGlobalFrame(1.0f), spark.yPath.getGlobalFrame(1.0f));
        EXPECT_GE(spark.t, 0.0f);
        EXPECT_LE(spark.t, 0.2f);
        EXPECT_NEAR(spark.xPath.getGlobalFrame(0.0f), homes.back().first, 8.0f);
        EXPECT_EQ(spark.scalePath.getGlobalFrame(0.0f), 0.0f);
    }
    // lamp_1 at offset 0, lamp_2 at 4; each piece's column 0, rows 0 and 8.
    EXPECT_EQ(homes, (std::vector<std::pair<float, float>>{{199, 63}, {199, 71}, {203, 63}, {203, 71}}));

    // Grown out of their first size 0, every one is drawn, additively.
    Run(level, 0.3f);
    rec->ClearLog();
    level->Draw();
    const auto drawn = DrawsOf(*rec, level->appearLight);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].state.blendDestination, platform::BlendFactor::One);

    // Paused, they stand still; then each lives (1 - t) / 0.75 seconds,
    // t having started between 0 and 0.2.
    level->AcceptMessage(Message("Pause"));
    Run(level, 2.0f);
    EXPECT_EQ(level->sparks.size(), 4u);
    level->AcceptMessage(Message("Continue"));
    Run(level, 0.7f);
    EXPECT_EQ(level->sparks.size(), 4u);
    Run(level, 0.4f);
    EXPECT_TRUE(level->sparks.empty());
}

TEST_F(ScreenTest, FrameSlotsFlightsAndSparksAreDrawnInThatOrder)
{
    ASSERT_TRUE(level->LoadLevel(0));
    level->BurstItemSparks(*level->SlotItem(0), 199, 63);
    Find(2);
    Run(level, 0.2f);
    const Texture* piece = level->objects->Find("key_1")->picture->texture;
    rec->ClearLog();
    level->Draw();
    // Each kind first drawn after the one before: panels, frame, lights,
    // slots, the piece on its way from (140, 300) to its slot, above the
    // slot panel (the scene drew it too, beneath the frame), the sparks.
    int from = 0;
    auto next = [&](const Texture* t, const std::function<bool(const Rect&)>& where = nullptr) {
        for (size_t k = size_t(from); k < rec->draws.size(); ++k)
            if (rec->draws[k].state.texture0 == t->deviceTexture && (!where || where(Bounds(rec->draws[k])))) {
                from = int(k) + 1;
                return int(k);
            }
        return -1;
    };
    const int order[] = {
        next(level->bottomLeft),
        next(level->bottomRight),
        next(level->frameTexture),
        next(level->redLight),
        next(level->slotMask),
        next(piece, [](const Rect& r) { return r.y >= 120; }),
        next(level->appearLight),
    };
    for (size_t k = 0; k < sizeof order / sizeof order[0]; ++k)
        ASSERT_GE(order[k], 0) << k;
    // Nothing of the screen before the panels but the scene.
    for (size_t k = 0; k < size_t(order[0]); ++k)
        EXPECT_EQ(rec->draws[k].state.texture0, piece->deviceTexture) << k;
    EXPECT_EQ(Bounds(rec->draws[size_t(order[0])]).x, 12);
    EXPECT_EQ(Bounds(rec->draws[size_t(order[0])]).y, 21);
    EXPECT_EQ(Bounds(rec->draws[size_t(order[1])]).x, 701);
    EXPECT_EQ(Bounds(rec->draws[size_t(order[1])]).y, 2);
}

TEST_F(ScreenTest, ThePresentationsClicksPlayTheSampleWaterLevel)
{
    // The sample level, where the presentation's scripted cursor clicks:
    // the pearl's and the trident's last pieces, each item's slot, and the
    // item's region, at its thresholds of a 13-second step.
    std::filesystem::current_path(QV_SOURCE_DIR "/data");
    level->AcceptMessage(Message("InitPresentation"));
    ASSERT_TRUE(level->isLoaded);
    ASSERT_EQ(level->levelIndex, 3);
    const struct {
        float t;
        Point at;
    } clicks[] = {{0.1f, Point(659, 391)}, {0.2f, Point(605, 178)}, {0.5f, Point(211, 90)},
                  {0.6f, Point(655, 242)}, {0.7f, Point(328, 72)},  {0.8f, Point(212, 488)}};
    float t = 0.0f;
    for (const auto& click : clicks) {
        Run(level, (click.t - t) * 13.0f);
        t = click.t;
        level->MouseDown(click.at);
    }
    EXPECT_TRUE(level->objects->Find("pearl_1")->found);
    EXPECT_TRUE(level->objects->Find("trident_3")->found);
    Run(level, 2.0f);
    EXPECT_FALSE(level->SlotItem(0)->shown);
    EXPECT_FALSE(level->SlotItem(1)->shown);
    EXPECT_TRUE(Player().FoundItems.empty());
    EXPECT_TRUE(Player().FoundRegions.empty());
}

TEST_F(ScreenTest, ALevelWhoseFilesCannotBeReadIsNoLevelAndNeverCompletes)
{
    // A player who has used every item: a level that loaded would complete
    // in its first update.
    Player().FoundRegions = {"earth_bush", "earth_chest", "earth_dragon", "earth_stones"};
    Player().FoundItems = {"lamp_1", "lamp_2"};
    const struct {
        const char* file;
        const char* text;  // null: the file is missing
    } cases[] = {
        {"ISpyEarthLevel.xml", nullptr},
        {"ISpyEarthLevel.xml", "<ISpyLevel><objects>"},
        {"ISpyEarthLevel_actions.xml", nullptr},
        {"ISpyEarthLevel_actions.xml", "<a><region id='earth_dragon'>"},
    };
    for (const auto& c : cases) {
        WriteEarthLevel();
        if (c.text)
            Write(c.file, c.text);
        else
            std::filesystem::remove(folder_ / c.file);
        level->AcceptMessage(Message("StartLevel", 0));
        EXPECT_FALSE(level->isLoaded) << c.file;
        EXPECT_EQ(level->levelIndex, -1) << c.file;
        EXPECT_NE(ReadLog().find(c.file), std::string::npos) << c.file;
        Run(level, 0.1f);
        EXPECT_EQ(Posted("StartISpyLevelComplete"), 0u) << c.file;
        EXPECT_EQ(gameInfo.getCompletedISpyLevels(), 0) << c.file;
        EXPECT_EQ(Player().FoundItems.size(), 2u) << c.file;
        EXPECT_EQ(Player().FoundRegions.size(), 4u) << c.file;
        // Clicks and drawing on no level do nothing.
        level->MouseDown(EarthPiece(0));
        level->Draw();
    }
    // Whole again, the level completes at once.
    WriteEarthLevel();
    level->AcceptMessage(Message("StartLevel", 0));
    Run(level, 0.1f);
    EXPECT_EQ(Posted("StartISpyLevelComplete"), 1u);
}

}  // namespace
