// The differences screen through its messages and frames: a level from
// "StartLevel" to the return to the books, the click, pause, the message
// handler's rows and the hint button.
#include "BonusTestSupport.h"

#include <functional>

#include "engine/EffectList.h"
#include "engine/ParticleEffect.h"

namespace bonus_test {
namespace {

using BonusLevelTest = BonusFixture;

// A whole card: the appear transition step by step, play, the last flame,
// the title, the leave transition and the hand-over to the books, with the
// saved-game place at each turn.
TEST_F(BonusLevelTest, ALevelFromStartToTheBooks)
{
    const int levelBefore = gameInfo.getLevel();
    level->AcceptMessage(Message("StartLevel", 5));
    EXPECT_EQ(level->card, 5);
    EXPECT_EQ(SavedInfo(), 2);
    EXPECT_EQ(samples, (std::vector<std::string>{"FlyCards1"}));
    struct Checkpoint {
        float at;  // seconds since "StartLevel"
        int state, step;
        bool booksDrawn;  // the books show instead of the background
        std::vector<std::string> newSamples;
    };
    // Glow in 1 s, fly right 2 s, the copy flies left 0.5 + 2 s; the veil
    // rises for the first second over the books.
    const Checkpoint appear[] = {
        {0.5f, 0, 2, true, {}},
        {1.1f, 0, 0, false, {"FlyCards1"}},
        {2.9f, 0, 0, false, {}},
        {3.1f, 0, 1, false, {"FlyCards2"}},
        {5.4f, 0, 1, false, {}},
        {5.6f, 2, 1, false, {}},
    };
    float now = 0;
    for (const Checkpoint& c : appear) {
        samples.clear();
        shelf->messages.clear();
        Run(c.at - now);
        now = c.at;
        level->Draw();
        EXPECT_EQ(level->state, c.state) << c.at;
        EXPECT_EQ(level->step, c.step) << c.at;
        EXPECT_EQ(shelf->Count("Draw") == 1, c.booksDrawn) << c.at;
        EXPECT_EQ(samples, c.newSamples) << c.at;
        EXPECT_EQ(SavedInfo(), c.state == 2 ? 3 : 2) << c.at;
    }
    // The books were kept alive under the transition.
    EXPECT_GT(shelf->updates, 100);
    EXPECT_EQ(hintWindow->Count("SetMenuButton"), 1);
    const VariableSet menuButton = hintWindow->messages.back().variables;
    EXPECT_EQ(VariableSet(menuButton).getString("Layer"), "BonusLevel");
    EXPECT_EQ(VariableSet(menuButton).getString("Widget"), "1_BonusExit");

    // Every difference found; nothing completes before the last flame.
    for (int i = 0; i < 5; ++i)
        level->MouseDown(Centre(i, i % 2 == 1));
    EXPECT_EQ(Found(), 5);
    EXPECT_EQ(level->flames.size(), 5u);
    Run(2.7f);
    EXPECT_FALSE(level->completing);
    EXPECT_EQ(gameInfo.getLevel(), levelBefore);
    EXPECT_EQ(SavedInfo(), 3);
    Run(0.2f);
    EXPECT_TRUE(level->flames.empty());
    EXPECT_EQ(level->litSlots, 5);
    EXPECT_TRUE(level->completing);
    EXPECT_EQ(SavedInfo(), 2);
    EXPECT_EQ(gameInfo.getLevel(), levelBefore + 1);

    // The title plays for 6.7 to 7.3 s, then the card leaves; then back
    // onto the right card 2.5 s, to the book 2 s, the glow out 2 s.
    const float title = RunUntil([&] { return level->state == 1; }, 8.0f);
    EXPECT_GT(title, 6.6f);
    EXPECT_LT(title, 7.4f);
    EXPECT_EQ(level->step, 1);
    samples.clear();
    EXPECT_NEAR(RunUntil([&] { return level->step == 0; }, 3.0f), 2.5f, 0.06f);
    EXPECT_EQ(samples, (std::vector<std::string>{"FlyCards1"}));
    EXPECT_NEAR(RunUntil([&] { return level->step == 2; }, 3.0f), 2.0f, 0.06f);
    EXPECT_EQ(shelf->Count("BonusLevelCardAppear"), 1);
    EXPECT_EQ(samples, (std::vector<std::string>{"FlyCards1", "CardComplete"}));
    EXPECT_TRUE(Posted().empty());
    EXPECT_NEAR(RunUntil([&] { return !Posted().empty(); }, 3.0f), 2.0f, 0.06f);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"CompleteLevelReturnToBooks"}));
    EXPECT_EQ(shelf->Count("BonusLevelCompleted"), 1);
    // Said again on every later update, until the game flow takes the screen away.
    Run(0.1f);
    EXPECT_EQ(Posted().size(), 3u);
    EXPECT_EQ(shelf->Count("BonusLevelCompleted"), 3);
    EXPECT_EQ(gameInfo.getLevel(), levelBefore + 1);
    EXPECT_EQ(SavedInfo(), 2);
}

// Without the books, their continue button or the hint button the screen
// goes through a whole level all the same, and says once what is missing.
TEST_F(BonusLevelTest, MissingNeighboursAreSkipped)
{
    GUI.layers.erase("BooksLayer");
    GUI.layers["BonusLevel"]->RemoveWidget("1_BonusHint");
    level->AcceptMessage(Message("Init"));
    level->AcceptMessage(Message("StartLevel", 4));
    Run(5.6f);
    EXPECT_EQ(level->state, 2);
    level->AcceptMessage(Message("FaerieBonusLevelShowHint"));
    level->AcceptMessage(Message("FaerieBonusLevelHide"));
    level->AcceptMessage(Message("GoCompleteLevel"));
    Run(7.0f);
    EXPECT_EQ(Posted().back(), "CompleteLevelReturnToBooks");
    const std::string log = LogText();
    EXPECT_NE(log.find("нет книжной полки (виджет Books слоя BooksLayer)"), std::string::npos);
    EXPECT_NE(log.find("нет кнопки подсказки 1_BonusHint"), std::string::npos);
}

// A press finds differences near it in either picture, up to 5 pixels
// beside their opaque part; between the pictures nothing happens.
TEST_F(BonusLevelTest, PressFindsDifferencesInEitherPicture)
{
    Play(1);
    const Point right = level->rightPos, left = level->leftPos;
    struct Case {
        const char* what;
        Point press;
        int found;
        const char* sample;
    };
    // Card 1: two 10 x 10 differences at (50, 50) and (58, 50), widened by 2.
    const Case cases[] = {
        {"between the pictures", Point(400, 300), 0, nullptr},
        {"right picture, away from all", Point(right.x + 200, right.y + 300), 0, "DiffBadClick"},
        {"left picture, over both", Point(left.x + 59, left.y + 55), 2, "DiffGoodClick"},
        {"on the found ones again", Point(right.x + 59, right.y + 55), 0, "DiffBadClick"},
    };
    for (const Case& c : cases) {
        samples.clear();
        const int before = Found();
        EXPECT_FALSE(level->MouseDown(c.press)) << c.what;
        EXPECT_EQ(Found() - before, c.found) << c.what;
        EXPECT_EQ(samples, c.sample ? std::vector<std::string>{c.sample} : std::vector<std::string>{}) << c.what;
    }
    // Two flames each, to consecutive slots, from the sparkles' mean point
    // and its mirror in the left picture.
    ASSERT_EQ(level->flames.size(), 2u);
    const BonusLevelFlame::State first = level->flames.front()->GetState();
    const BonusLevelFlame::State second = level->flames.back()->GetState();
    EXPECT_EQ(first.target, Point(400, 112));
    EXPECT_EQ(second.target, Point(400, 148));
    EXPECT_EQ(first.mirror, Point(first.start.x - 374, first.start.y));
    EXPECT_NEAR(first.start.x, right.x + 55, 8);
    EXPECT_NEAR(first.start.y, right.y + 55, 8);
    EXPECT_FALSE(level->sparkles.empty());
}

TEST_F(BonusLevelTest, PauseStopsEverythingAndContinueGoesOn)
{
    Play(5);
    level->MouseDown(Centre(0));
    Frame(0.3f);
    level->AcceptMessage(Message("FaerieBonusLevelShowHint"));
    const float hintTimer = level->hintTimer, sparkleTime = level->sparkleTime;
    const size_t sparkles = level->sparkles.size();
    const float fade = level->CurrentCard()->differences[0].fade;
    const float progress = level->flames.front()->GetState().progress;

    level->AcceptMessage(Message("Pause"));
    Run(1.0f);
    EXPECT_EQ(level->hintTimer, hintTimer);
    EXPECT_EQ(level->sparkleTime, sparkleTime);
    EXPECT_EQ(level->sparkles.size(), sparkles);
    EXPECT_EQ(level->CurrentCard()->differences[0].fade, fade);
    EXPECT_EQ(level->flames.front()->GetState().progress, progress);

    level->AcceptMessage(Message("Continue"));
    Run(0.5f);
    EXPECT_LT(level->hintTimer, hintTimer);
    EXPECT_GT(level->flames.front()->GetState().progress, progress);
    EXPECT_FALSE(level->paused);
    // "Continue" without a pause only clears the flag.
    level->AcceptMessage(Message("Continue"));
    EXPECT_FALSE(level->paused);
}

// A card left through the in-game menu just after its last find: its
// flames hold where they are (what a save then writes), so the menu's
// resume completes nothing off-screen; the next card drops them.
TEST_F(BonusLevelTest, LeavingThroughTheMenuHoldsTheFlames)
{
    const int levelBefore = gameInfo.getLevel();
    Play(5);
    for (int i = 0; i < 5; ++i)
        level->MouseDown(Centre(i, i % 2 == 1));
    Frame(0.5f);
    ASSERT_EQ(level->flames.size(), 5u);
    const float progress = level->flames.front()->GetState().progress;
    // The in-game menu: pause, then the exit, then its resume.
    level->AcceptMessage(Message("Pause"));
    level->AcceptMessage(Message("ResetByMenuInGameExit"));
    level->AcceptMessage(Message("Continue"));
    Run(4.0f);
    ASSERT_EQ(level->flames.size(), 5u);
    EXPECT_EQ(level->flames.front()->GetState().progress, progress);
    EXPECT_EQ(level->litSlots, 0);
    EXPECT_FALSE(level->completing);
    EXPECT_EQ(gameInfo.getLevel(), levelBefore);
    EXPECT_EQ(SavedInfo(), 3);

    // A new card starts without them.
    level->AcceptMessage(Message("StartLevel", 6));
    EXPECT_TRUE(level->flames.empty());
    Run(8.0f);
    EXPECT_EQ(level->litSlots, 0);
    EXPECT_FALSE(level->completing);
}

// The flights file is read whenever a flight starts, not once.
TEST_F(BonusLevelTest, EachFlightReadsTheFlightsFileAnew)
{
    WriteText(folder_ / "SplitCards.xml",
              "<SplitCards><ToRight><Card1><X><k value=\"300\"/></X></Card1></ToRight>"
              "<ToLeft><Card1><X><k value=\"-40\"/></X></Card1></ToLeft></SplitCards>");
    level->AcceptMessage(Message("StartLevel", 5));
    RunUntil([&] { return level->step == 0; }, 2.0f);
    EXPECT_FLOAT_EQ(level->flightPaths.x.getGlobalFrame(0.5f), 300.0f);
    RunUntil([&] { return level->step == 1; }, 3.0f);
    EXPECT_FLOAT_EQ(level->flightPaths.x.getGlobalFrame(0.5f), -40.0f);
}

// The handler's rows, each through what it changes.
TEST_F(BonusLevelTest, MessageHandlerRows)
{
    struct Row {
        const char* what;
        std::function<void(BonusLevelTest&)> before;
        Message message;
        std::function<void(BonusLevelTest&)> check;
    };
    auto cheat = [](bool on) { gameInfo.settings.setBool("CheatMode", on); };
    auto set = [](Message m, std::function<void(VariableSet&)> fill) {
        fill(m.getVariables());
        return m;
    };
    const Row rows[] = {
        {"Escape is the exit button, and ends there", [&](BonusLevelTest&) { cheat(true); },
         Message("KeyPress", "27"),
         [](BonusLevelTest& t) {
             EXPECT_EQ(t.Posted(), (std::vector<std::string>{"1_BonusExit:press"}));
             EXPECT_EQ(t.level->card, 5);
         }},
        {"Page Up without cheat mode", [&](BonusLevelTest&) { cheat(false); }, Message("KeyPress", "-33"),
         [](BonusLevelTest& t) { EXPECT_EQ(t.level->card, 5); }},
        {"Page Up in cheat mode", [&](BonusLevelTest&) { cheat(true); }, Message("KeyPress", "-33"),
         [](BonusLevelTest& t) { EXPECT_EQ(t.level->card, 6); }},
        {"Page Down wraps below 0", [&](BonusLevelTest& t) {
             cheat(true);
             t.level->AcceptMessage(Message("LoadCard", 0));
         },
         Message("KeyPress", "-34"), [](BonusLevelTest& t) { EXPECT_EQ(t.level->card, 15); }},
        {"space in cheat mode leaves the card", [&](BonusLevelTest&) { cheat(true); }, Message("KeyPress", "32"),
         [](BonusLevelTest& t) { EXPECT_EQ(t.level->state, 1); }},
        {"StartLevel shows the card afresh", [](BonusLevelTest& t) {
             t.level->MouseDown(t.Centre(0));
             t.level->hintTimer = 20;
         },
         Message("StartLevel", 3),
         [](BonusLevelTest& t) {
             EXPECT_EQ(t.level->card, 3);
             EXPECT_EQ(t.Found(), 0);
             EXPECT_EQ(t.level->litSlots, 0);
             EXPECT_EQ(t.level->hintTimer, 0.0f);
             EXPECT_EQ(t.level->state, 0);
         }},
        {"StartLevel of a card that is not there", nullptr, Message("StartLevel", 16),
         [](BonusLevelTest& t) {
             EXPECT_EQ(t.level->card, 5);
             EXPECT_EQ(t.level->state, 2);
             EXPECT_NE(t.LogText().find("StartLevel: нет карточки 16"), std::string::npos);
         }},
        {"LoadCard of a card that is not there", nullptr, Message("LoadCard", -1),
         [](BonusLevelTest& t) { EXPECT_EQ(t.level->card, 5); }},
        {"a busy fairy swallows StartLevel", [](BonusLevelTest& t) { t.level->AcceptMessage(Message("FaerieBonusLevelStart")); },
         Message("StartLevel", 3),
         [](BonusLevelTest& t) {
             EXPECT_TRUE(t.level->fairyBusy);
             EXPECT_EQ(t.level->card, 5);
         }},
        {"the hint is refused during a transition", [](BonusLevelTest& t) { t.level->state = 0; },
         Message("FaerieBonusLevelShowHint"),
         [](BonusLevelTest& t) {
             EXPECT_FALSE(t.level->fairyBusy);
             EXPECT_TRUE(faerie.jobs.empty());
         }},
        {"ResetByMenuInGameExit ends the help's marks and plays",
         [](BonusLevelTest& t) {
             t.level->AcceptMessage(Message("FirstDiff"));
             t.level->state = 1;
         },
         Message("ResetByMenuInGameExit"),
         [](BonusLevelTest& t) {
             EXPECT_EQ(t.level->state, 2);
             ASSERT_EQ(t.level->helpEffects->Size(), 1u);
             EXPECT_EQ(t.level->helpEffects->Records()[0]->effect->emitters.size(), 0u);
         }},
        {"the in-game exit ends a fairy sequence: the next level starts",
         [](BonusLevelTest& t) { t.level->AcceptMessage(Message("FaerieBonusLevelStart")); },
         Message("ResetByMenuInGameExit"),
         [](BonusLevelTest& t) {
             EXPECT_FALSE(t.level->fairyBusy);
             t.level->AcceptMessage(Message("StartLevel", 3));
             EXPECT_EQ(t.level->card, 3);
             EXPECT_EQ(t.level->state, 0);
         }},
        {"FirstDiff and SecondDiff mark the two pictures", [](BonusLevelTest& t) { t.level->AcceptMessage(Message("FirstDiff")); },
         Message("SecondDiff"),
         [](BonusLevelTest& t) {
             ASSERT_EQ(t.level->helpEffects->Size(), 2u);
             EXPECT_EQ(t.level->helpEffects->Records()[0]->effect->x, 507.0f);
             EXPECT_EQ(t.level->helpEffects->Records()[1]->effect->x, 131.0f);
             EXPECT_EQ(t.level->helpEffects->Records()[1]->effect->y, 209.0f);
         }},
        {"RunLayerAppearEffect places the layer's effect", nullptr,
         set(Message("RunLayerAppearEffect"),
             [](VariableSet& v) {
                 v.setInt("card", 8);
                 v.setInt("layer", 1);
                 v.setPoint("pos", Point(125, 106));
             }),
         [](BonusLevelTest& t) {
             ASSERT_EQ(t.level->layerEffects->Size(), 1u);
             EXPECT_EQ(t.level->layerEffects->Records()[0]->effect->x, 185.0f);
             EXPECT_EQ(t.level->layerEffects->Records()[0]->effect->y, 106.0f);
         }},
        {"RunLayerAppearEffect of a layer without effect", nullptr,
         set(Message("RunLayerAppearEffect"),
             [](VariableSet& v) {
                 v.setInt("card", 8);
                 v.setInt("layer", 0);
                 v.setPoint("pos", Point(125, 106));
             }),
         [](BonusLevelTest& t) { EXPECT_EQ(t.level->layerEffects->Size(), 0u); }},
        {"RunLayerAppearEffect of a layer that is not there", nullptr,
         set(Message("RunLayerAppearEffect"),
             [](VariableSet& v) {
                 v.setInt("card", 8);
                 v.setInt("layer", 4);
                 v.setPoint("pos", Point(125, 106));
             }),
         [](BonusLevelTest& t) {
             EXPECT_EQ(t.level->layerEffects->Size(), 0u);
             EXPECT_NE(t.LogText().find("нет слоя 4 карточки 8"), std::string::npos);
         }},
        {"DrawCard with a point where the layers count should be", nullptr,
         set(Message("DrawCard"),
             [](VariableSet& v) {
                 v.setInt("card", 3);
                 v.setPoint("layers", Point(1, 1));
                 v.setPoint("pos", Point(0, 0));
             }),
         [](BonusLevelTest& t) {
             EXPECT_TRUE(t.rec->draws.empty());
             EXPECT_NE(t.LogText().find("DrawCard без card, layers или pos"), std::string::npos);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Play(5);
        messageManager.ClearAll();
        if (row.before)
            row.before(*this);
        messageManager.ClearAll();
        rec->ClearLog();
        level->AcceptMessage(row.message);
        row.check(*this);
        // The next row starts from a card in play again.
        faerie.jobs.clear();
        level->fairyBusy = false;
        level->helpEffects->DetachAll();
        level->layerEffects->DetachAll();
        effectObserver.Update(0.0f);
        cheat(false);
    }
}

// "DrawCard" from the books draws the asked card at its place without the
// glow, its last layer at the asked opacity, and leaves the current card.
TEST_F(BonusLevelTest, BooksDrawACardThroughTheScreen)
{
    Play(5);
    Message draw("DrawCard");
    draw.getVariables().setInt("card", 3);
    draw.getVariables().setInt("layers", 2);
    draw.getVariables().setPoint("pos", Point(100, 50));
    draw.getVariables().setFloat("LastLayerAlphaFactor", 0.5f);
    rec->ClearLog();
    level->AcceptMessage(draw);
    EXPECT_EQ(level->card, 5);
    // The picture, two layers, the border of element 0.
    ASSERT_EQ(rec->draws.size(), 4u);
    auto corner = [&](size_t i) { return Point(int(rec->draws[i].vertices[0].x), int(rec->draws[i].vertices[0].y)); };
    EXPECT_EQ(corner(0), Point(100, 50));
    EXPECT_EQ(corner(1), Point(105, 56));
    EXPECT_EQ(corner(2), Point(160, 50));
    EXPECT_EQ(rec->draws[1].vertices[0].color >> 24, 255u);
    EXPECT_EQ(rec->draws[2].vertices[0].color >> 24, 127u);
    // Refused while the appear transition flies the card.
    level->AcceptMessage(Message("StartLevel", 2));
    Run(1.5f);
    rec->ClearLog();
    level->AcceptMessage(draw);
    EXPECT_TRUE(rec->draws.empty());
}

// The demonstration of the presentation: two flames per find, nothing of
// the player's progress touched, and a real level after it is a real one.
TEST_F(BonusLevelTest, PresentationChangesNoProgress)
{
    gameInfo.setSavedInfo(3);
    const int levelBefore = gameInfo.getLevel();
    level->AcceptMessage(Message("StartLevel", 6));
    level->AcceptMessage(Message("InitPresentation"));
    EXPECT_EQ(SavedInfo(), 3);
    EXPECT_TRUE(level->demoMode);
    EXPECT_EQ(level->state, 2);
    for (int i = 0; i < 5; ++i)
        level->MouseDown(Centre(i, true));
    EXPECT_EQ(level->flames.size(), 10u);
    EXPECT_EQ(level->foundCount, 5);
    Run(3.0f);
    EXPECT_EQ(level->litSlots, 10);
    const std::vector<uint8_t> before = {1, 2, 3};
    ASSERT_TRUE(gameInfo.WriteSavedStateFile(before));
    level->AcceptMessage(Message("SaveState"));
    std::vector<uint8_t> kept;
    ASSERT_TRUE(gameInfo.ReadSavedStateFile(kept));
    EXPECT_EQ(kept, before);
    EXPECT_EQ(gameInfo.getLevel(), levelBefore);
    EXPECT_EQ(SavedInfo(), 3);

    // A real card afterwards: one flame per find, and it completes at its
    // fifth slot.
    level->AcceptMessage(Message("StartLevel", 7));
    EXPECT_FALSE(level->demoMode);
    Run(5.6f);
    for (int i = 0; i < 5; ++i)
        level->MouseDown(Centre(i));
    EXPECT_EQ(level->flames.size(), 5u);
    Run(3.0f);
    EXPECT_EQ(level->litSlots, 5);
    EXPECT_TRUE(level->completing);
    EXPECT_EQ(gameInfo.getLevel(), levelBefore + 1);
    EXPECT_EQ(SavedInfo(), 2);
}

// The flying card's front faces the viewer and is drawn where the back is
// culled; turned over, the other way round (clockwise culling: triangles
// that appear clockwise on the screen go).
TEST_F(BonusLevelTest, FlightShowsTheFrontOrTheBackUnderCulling)
{
    const platform::TextureHandle front = [&] {
        Texture* picture = resourceManager.GetTexture("#pic");
        picture->Upload(false);
        return picture->deviceTexture;
    }();
    Texture* back = resourceManager.GetTexture("#fireBackShirt");
    back->Upload(false);
    // Which side of a draw reaches the screen: the first triangle's winding
    // after the transforms, as the device would cull it.
    auto kept = [](const platform::RecordingDevice::DrawCall& d) {
        const platform::Matrix m = d.state.world * d.state.view * d.state.projection;
        float sx[3], sy[3];
        for (int i = 0; i < 3; ++i) {
            const RenderVertex& v = d.vertices[size_t(i)];
            const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
            const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
            const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
            sx[i] = x / w;
            sy[i] = y / w;
        }
        const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        return d.state.cull == platform::CullMode::None || area > 0;
    };
    struct Case {
        const char* flight;
        bool frontShows;
    };
    // "ToRight" holds the card facing the viewer, "ToLeft" turned by 180
    // degrees about y.
    for (const Case& c : {Case{"ToRight", true}, Case{"ToLeft", false}}) {
        Play(5);
        if (std::string(c.flight) == "ToRight")
            level->StartFlyToRight();
        else
            level->StartFlyToLeft();
        level->phase = 0.5f;
        rec->ClearLog();
        level->DrawFlight();
        int frontDrawn = 0, backDrawn = 0;
        for (const auto& d : rec->draws) {
            if (d.state.texture0 == front)
                frontDrawn += kept(d);
            if (d.state.texture0 == back->deviceTexture)
                backDrawn += kept(d);
        }
        EXPECT_EQ(frontDrawn, c.frontShows ? 1 : 0) << c.flight;
        EXPECT_EQ(backDrawn, c.frontShows ? 0 : 1) << c.flight;
        EXPECT_EQ(rec->state.cull, platform::CullMode::None);
    }
}

}  // namespace
}  // namespace bonus_test
