// The style's background, caustics, creatures and energy ramp.
#include <cmath>

#include "tests/fielddisplay/DisplayFixture.h"

namespace display_test {
namespace {

// Checks how a field style looks and behaves: the layers behind the board, the creatures and their
// paths, the energy colours and the accent on the source. Each test calls StartPlain, then sets
// field state directly (clock, camera, timers, path keys) so that the outcome is known in advance.
// It then either draws a frame and reads the recorded draw calls back, or calls one field or
// creature method and looks at the state it leaves. Style indices count from 0.
class StyleAmbience : public DisplayFixture {
protected:
    // Loads the style, draws one frame and treats each draw before the first "Empty" one as
    // background. Returns how many there are; fon and fish receive how many of them use the
    // style's own picture and a creature picture.
    int Background(int style, int& fon, int& fish)
    {
        field->LoadStyleVisuals(style);
        // A fixed clock keeps drift and animation the same on every run.
        field->clock = 1.3f;
        DrawFrame();
        const int end = FirstDraw("Empty");
        fon = fish = 0;
        // Picture names count from 1, so style 0 looks for Fon1.
        const platform::TextureHandle fonHandle = Handle("Fon" + std::to_string(style + 1));
        std::vector<platform::TextureHandle> fishHandles;
        for (const char* f : {"clown", "lion", "treug"})
            for (int i = 0; i < 16; ++i)
                fishHandles.push_back(Handle(f + std::to_string(i)));
        for (int i = 0; i < end; ++i) {
            const platform::TextureHandle h = rec->draws[size_t(i)].state.texture0;
            fon += h == fonHandle;
            // The comparison adds at most 1 per draw, even if several names in the list share a
            // handle.
            fish += std::count(fishHandles.begin(), fishHandles.end(), h) > 0;
        }
        return end;
    }
};

TEST_F(StyleAmbience, EachStyleKindDrawsItsOwnBackground)
{
    StartPlain();
    struct Case {
        int style;
        const char* name;
        int layers;
        int fon;
        int creatures;
        bool caustics;
    };
    // Plain: one layer. Air: three drifting layers. Shallow water: two
    // caustic frames and the background over them. Deep water: two caustic
    // frames, the gradient and the nine creatures, no background picture.
    for (const Case& c : {Case{0, "Plain0", 1, 1, 0, false}, Case{1, "AirDragon", 3, 3, 0, false},
                          Case{7, "AirKnight", 3, 3, 0, false}, Case{2, "WaterTurtle", 3, 1, 0, true},
                          Case{4, "WaterKnight", 3, 1, 0, true}, Case{3, "WaterDragon", 12, 0, 9, true},
                          Case{5, "WaterUndine", 12, 0, 9, true}}) {
        int fon = 0, fish = 0;
        const int layers = Background(c.style, fon, fish);
        EXPECT_EQ(layers, c.layers) << c.name;
        EXPECT_EQ(fon, c.fon) << c.name;
        EXPECT_EQ(fish, c.creatures) << c.name;
        EXPECT_EQ(field->causticFrames[0] != nullptr, c.caustics) << c.name;
    }
}

TEST_F(StyleAmbience, CausticSlotsAreReloadedInPlaceAndReleasedByAPlainStyle)
{
    StartPlain();
    field->LoadStyleVisuals(2);
    // The raw addresses are kept only to be compared. Equal addresses after the second load show
    // that the Texture objects were reused, not replaced.
    Texture* first = field->causticFrames[0].get();
    Texture* last = field->causticFrames[31].get();
    ASSERT_NE(first, nullptr);
    field->LoadStyleVisuals(3);
    EXPECT_EQ(field->causticFrames[0].get(), first);
    EXPECT_EQ(field->causticFrames[31].get(), last);
    field->LoadStyleVisuals(0);
    for (const auto& slot : field->causticFrames)
        EXPECT_EQ(slot, nullptr);
}

TEST_F(StyleAmbience, DeepWaterSortsCreaturesDeepestFirstUnderTheFullCamera)
{
    StartPlain();
    field->LoadStyleVisuals(3);
    field->cameraX = 100;
    field->cameraY = -40;
    // Shuffled on purpose: creatures drawn in array order would give unsorted alphas and fail the
    // last check.
    const float depths[9] = {0.5f, 0.1f, 0.9f, 0.3f, 0.7f, 0.2f, 0.8f, 0.4f, 0.6f};
    for (int i = 0; i < 9; ++i) {
        FieldCreature& c = *field->creatures[size_t(i)];
        c.depth.Clear();
        c.depth.addKey(depths[i]);
        // Two equal keys make the depth constant along the whole path, so the creature's progress
        // during the frame cannot change the expected alpha.
        c.depth.addKey(depths[i]);
        c.depth.CalculateGradient(false);
    }
    DrawFrame();
    // The parallax is half the camera offset: 100 gives 50 and -40 gives -20.
    EXPECT_FLOAT_EQ(field->parallaxX, 50.0f);
    EXPECT_FLOAT_EQ(field->parallaxY, -20.0f);
    // Alpha falls with depth from 255 to 0: deepest first means rising alpha.
    std::vector<int> alphas;
    // The draws are walked in the order they were issued, so alphas holds the drawing order. Depth
    // 0.9 should come first with an alpha of about 25, and depth 0.1 last with about 229.
    for (const RecordingDevice::DrawCall& d : rec->draws)
        for (const char* f : {"clown", "lion", "treug"})
            for (int i = 0; i < 16; ++i)
                if (d.state.texture0 == Handle(f + std::to_string(i)))
                    alphas.push_back(Alpha(d));
    ASSERT_EQ(alphas.size(), 9u);
    EXPECT_EQ(alphas.front(), LerpInt(255, 0, 0.9f));
    EXPECT_EQ(alphas.back(), LerpInt(255, 0, 0.1f));
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
}

TEST_F(StyleAmbience, CreaturesKeepInsideTheirPathsAndSpeedUpWhenPoked)
{
    StartPlain();
    FieldCreature& c = *field->creatures[0];
    EXPECT_GE(c.speed, 0.02f);
    EXPECT_LE(c.speed, 0.039f);
    // A known size fixes the hit box: it reaches a full image width and height to each side of the
    // position, with the far edge excluded. Here that is -64 to 63 across and -32 to 31 down.
    c.imageWidth = 64;
    c.imageHeight = 32;
    const int x = int(c.X()), y = int(c.Y());
    struct Poke {
        int dx, dy;
        bool hits;
    };
    for (const Poke& p : {Poke{0, 0, true}, Poke{-64, -32, true}, Poke{63, 31, true}, Poke{64, 0, false},
                          Poke{0, 32, false}, Poke{-65, 0, false}}) {
        // Read afresh for each poke, because every hit adds 0.02 to the speed and the gains pile
        // up over the loop.
        const float before = c.speed;
        c.Poke(x + p.dx, y + p.dy);
        EXPECT_FLOAT_EQ(c.speed - before, p.hits ? 0.02f : 0.0f) << p.dx << "," << p.dy;
    }
}

TEST_F(StyleAmbience, AVerticalStretchOfPathKeepsTheLastHeading)
{
    StartPlain();
    FieldCreature& c = *field->creatures[0];
    // An arbitrary value that must come through Update unchanged.
    c.heading = 33;
    c.pathX.Clear();
    c.pathY.Clear();
    for (int i = 0; i < 10; ++i) {
        // Every x key is 100 while y climbs from 0 to 450, so the path has no sideways movement to
        // take a heading from.
        c.pathX.addKey(100);
        c.pathY.addKey(float(i * 50));
    }
    c.pathX.CalculateGradient(false);
    c.pathY.CalculateGradient(false);
    c.progress = 0.3f;
    c.Update(0.01f);
    EXPECT_FLOAT_EQ(c.heading, 33.0f);
    EXPECT_TRUE(std::isfinite(c.heading));
}

TEST_F(StyleAmbience, APathThatEndsStartsANewOne)
{
    StartPlain();
    FieldCreature& c = *field->creatures[0];
    c.progress = 0.9999f;
    // Far above the 0.02 to 0.039 a new path may have, so the range checks below pass only if the
    // speed was chosen again.
    c.speed = 1;
    c.Update(0.1f);
    EXPECT_FLOAT_EQ(c.progress, 0.0f);
    EXPECT_GE(c.speed, 0.02f);
    EXPECT_LE(c.speed, 0.039f);
}

TEST_F(StyleAmbience, TheRampTakesSetThreeFromLevelEightyAndNeverWraps)
{
    // Set 3 ends in red 200; the others in 50. Every key lies in 0..20 or
    // 200..201, so a wrapped undershoot would show as a byte near 255.
    Write("FieldSettings.xml",
          "<Settings><EnergyColorSets>"
          "<EnergyColorSet element=\"0\"><Min r=\"0\" g=\"0\" b=\"0\"/><Max r=\"20\" g=\"20\" b=\"20\"/>"
          "<Fin r=\"50\" g=\"0\" b=\"0\"/></EnergyColorSet>"
          "<EnergyColorSet element=\"3\"><Min r=\"200\" g=\"0\" b=\"0\"/><Max r=\"201\" g=\"20\" b=\"20\"/>"
          "<Fin r=\"200\" g=\"0\" b=\"0\"/></EnergyColorSet>"
          "</EnergyColorSets></Settings>");
    StartPlain();
    struct Case {
        int level;
        int last;
    };
    // Levels 0 and 19 must end in set 0's red 50, and 80 and above in set 3's 200. Level 400 shows
    // that the last set also serves very high levels.
    for (const Case& c : {Case{0, 50}, Case{19, 50}, Case{80, 200}, Case{95, 200}, Case{400, 200}}) {
        gameInfo.setLevel(c.level);
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            // Seeding before each choice lets a failure be repeated from the seed it prints.
            platform::SeedRandom(seed);
            field->ChooseEnergyColors();
            EXPECT_EQ(field->style.energyRamp[255].r, c.last) << c.level;
            for (const Color& k : field->style.energyRamp) {
                // The limit is twice the highest key of 20, which leaves room for the curve to
                // overshoot between keys yet still catches a wrapped byte.
                EXPECT_LE(k.g, 40) << c.level << " seed " << seed;
                EXPECT_LE(k.b, 40) << c.level << " seed " << seed;
                EXPECT_EQ(k.a, 255);
            }
        }
    }
}

// The accent comes while only the source holds energy, stops for the rest
// of the level once a second square holds some, and comes again at the next
// level start.
TEST_F(StyleAmbience, TheSourceAccentComesEveryFourSecondsUntilTheEnergyLeavesTheSource)
{
    StartPlain();
    field->accentTimer = 0;
    field->At(0, 0)->energyCount = 40;
    Frame();
    // Cleared again because the frame may have moved the timer.
    field->accentTimer = 0;
    field->UpdateSourceAccent(3.9f);
    EXPECT_FLOAT_EQ(field->accentTimer, 3.9f);
    // 3.9 + 0.2 passes the four seconds, so the accent comes and the timer returns to 0.
    field->UpdateSourceAccent(0.2f);
    EXPECT_FLOAT_EQ(field->accentTimer, 0.0f);

    // The second square holds energy for one frame only and is empty again by the next. The timer
    // must still stand at 0 afterwards, so the field has to remember the spread rather than look
    // at the current counts.
    field->At(1, 0)->energyCount = 1;
    Frame();
    field->At(1, 0)->energyCount = 0;
    Frame();
    field->accentTimer = 0;
    field->UpdateSourceAccent(3.0f);
    EXPECT_FLOAT_EQ(field->accentTimer, 0.0f) << "the accent went on after the energy left the source";

    field->StartNamedLevel("Test");
    field->UpdateSourceAccent(3.0f);
    EXPECT_FLOAT_EQ(field->accentTimer, 3.0f);
}

}  // namespace
}  // namespace display_test

namespace display_test {
namespace {

TEST_F(StyleAmbience, PageUpAndDownStepThroughTheStylesInCheatMode)
{
    StartPlain();
    gameInfo.settings.setBool("CheatMode", true);
    const int first = field->styleIndex;
    field->AcceptMessage(Message("KeyPress", "-33"));
    // Wraps over 16 styles. The two steps back that follow end one below the start, written as
    // first + 15 to keep the remainder from going negative.
    EXPECT_EQ(field->styleIndex, (first + 1) % 16);
    field->AcceptMessage(Message("KeyPress", "-34"));
    field->AcceptMessage(Message("KeyPress", "-34"));
    EXPECT_EQ(field->styleIndex, (first + 15) % 16);
    gameInfo.settings.setBool("CheatMode", false);
}

}  // namespace
}  // namespace display_test
