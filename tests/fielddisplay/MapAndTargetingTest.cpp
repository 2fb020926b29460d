// The overview map, the display's texts and the tools' targeting of squares.
#include <cmath>

#include "engine/EffectObserver.h"
#include "engine/Input.h"
#include "engine/ParticleEffect.h"
#include "fairy/Faerie.h"
#include "field/rules/TextControllers.h"
#include "tests/fielddisplay/DisplayFixture.h"
#include "tests/support/TestFonts.h"

namespace display_test {
namespace {

class Map : public DisplayFixture {
protected:
    void StartLines(const std::vector<std::string>& lines, bool receiver)
    {
        LevelSpec plan;
        plan.lines = lines;
        plan.hasReceiver = receiver;
        Start(plan);
        field->ComputeUsedBounds();
        field->BuildMap();
    }
    // Blocks of the ground list in map cells (width x height).
    std::vector<std::pair<int, int>> Blocks()
    {
        const GameField::MapGeometry g = field->ComputeMapGeometry();
        std::vector<std::pair<int, int>> out;
        for (const GameField::MapQuad& q : field->mapGround)
            out.emplace_back(int(float(q.right - q.left) / g.cell + 0.5f), int(float(q.top - q.bottom) / g.cell + 0.5f));
        return out;
    }
};

TEST_F(Map, OneSquareHasOneBlockAndFourCornerTiles)
{
    StartLines({"e"}, false);
    EXPECT_EQ(Blocks(), (std::vector<std::pair<int, int>>{{1, 1}}));
    ASSERT_EQ(field->mapBorder.size(), 4u);
    // Corners below-left (mask 8: tile 16), below-right (4: 18), above-left (2: 0), above-right (1: 2).
    struct Tile {
        int left, bottom, tile;
    };
    const Tile expected[4] = {{-16, -16, 16}, {-16, 16, 0}, {16, -16, 18}, {16, 16, 2}};
    for (size_t i = 0; i < 4; ++i) {
        const GameField::MapQuad& q = field->mapBorder[i];
        EXPECT_EQ(q.left, expected[i].left) << i;
        EXPECT_EQ(q.bottom, expected[i].bottom) << i;
        EXPECT_FLOAT_EQ(q.uL, float(32 * (expected[i].tile % 8)) / 256) << i;
        EXPECT_FLOAT_EQ(q.vB, 1 - float(32 * (expected[i].tile / 8 + 1)) / 256) << i;
    }
}

TEST_F(Map, FourByFourIsCoveredByTheLargestBlocksFirst)
{
    StartLines({"0000", "0000", "0000", "e000"}, false);
    EXPECT_EQ(Blocks(), (std::vector<std::pair<int, int>>{{3, 3}, {3, 1}, {1, 3}, {1, 1}}));
    for (const GameField::MapQuad& q : field->mapGround) {
        EXPECT_FLOAT_EQ(q.uL, float(q.left) / 256);
        EXPECT_FLOAT_EQ(q.vT, float(q.top) / 256);
    }
}

TEST_F(Map, AnEmptyFieldGivesAnEmptyMap)
{
    StartLines({"e"}, false);
    field->usedColumnEnd = field->usedColumnFirst;
    field->usedRowEnd = field->usedRowFirst;
    field->BuildMap();
    field->BuildPauseMap();
    EXPECT_TRUE(field->mapGround.empty());
    EXPECT_TRUE(field->mapEnergy.empty());
    field->mapShown = true;
    field->mapProgress = 1;
    DrawFrame();
    EXPECT_EQ(DrawsOf("Map").size(), 1u);
    EXPECT_TRUE(DrawsOf("MapSymbols").empty());
}

TEST_F(Map, TheSourceArrowAndReceiverSymbol)
{
    struct Case {
        bool receiver;
        size_t symbols;  // the arrow, plus the receiver's symbol
    };
    for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
        StartLines({"000000", "000000", "000000", "000000", "e00000"}, c.receiver);
        field->mapShown = true;
        field->mapProgress = 1;
        DrawFrame();
        EXPECT_EQ(DrawsOf("MapSymbols").size(), c.symbols) << c.receiver;
        field.reset();
    }
}

TEST_F(Map, TheArrowPointsToTheNeighbourNearestTheReceiverAndUpWithoutOne)
{
    StartLines({"000", "0e0", "000"}, false);
    const int c = field->energySourceColumn, r = field->energySourceRow;
    struct Case {
        const char* what;
        float up, right, down, left;
        int direction;
    };
    for (const Case& k : {Case{"none nearer", 9, 9, 9, 9, 0}, Case{"right", 9, 3, 4, 9, 1},
                          Case{"down", 9, 9, 2, 9, 2}, Case{"left beats down", 9, 9, 2, 1, 3},
                          Case{"unreached", -1, -1, -1, -1, 0}}) {
        auto at = [&](int x, int y) -> float& { return field->receiverDistance[size_t(GameField::GridIndex(x, y))]; };
        at(c, r) = 5;
        at(c, r + 1) = k.up;
        at(c + 1, r) = k.right;
        at(c, r - 1) = k.down;
        at(c - 1, r) = k.left;
        EXPECT_EQ(field->MapSourceDirection(), k.direction) << k.what;
    }
}

// The map button's first-time tip: the fairy's wand ends on the map
// button, at its place in the display's top strip (760, 575).
TEST_F(Map, TheMapButtonsTipPointsAtTheMapButton)
{
    Write("MapHint.xml", "<HintMessages><Message id=\"THIS_IS_MAP_BUTTON\" fromLevel=\"0\">"
                         "<formatedText text=\"a\"/></Message></HintMessages>");
    Write("MapPresets.xml", "<JobPresets><JobPreset name=\"HintRightUp_js\">"
                            "<Job type=\"Play\" name=\"HintRightUp_js\"/></JobPreset></JobPresets>");
    gameInfo.LoadHintMessages(folder_ + "/MapHint.xml");
    faerie.presets = FaerieJobPresets();
    faerie.presets.Load(folder_ + "/MapPresets.xml");
    faerie.Hide(true, true);
    faerie.ClearJobs();
    gameInfo.setHintsEnabled(true);
    gameInfo.DoCommand("ClearShowedHints");
    StartLines({"0000", "e000"}, true);
    const bool shown = field->ShowFirstTimeTip(12, 0, 0, false, false);
    const Vec3 wand = faerie.GetWandPointInAnimation("HintRightUp_js", 1.0f);
    const float x = faerie.position.x + wand.x, y = faerie.position.y + wand.y;
    gameInfo.HintWindowShown = false;
    gameInfo.setHintsEnabled(false);
    faerie.Hide(true, true);
    faerie.ClearJobs();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(x, 760, 0.5f);
    EXPECT_NEAR(y, 575, 0.5f);
}

TEST_F(Map, TheScreenSlidesUpFromBelow)
{
    StartLines({"0000", "e000"}, true);
    field->mapShown = true;
    struct Case {
        float progress;
        float offset;
    };
    for (const Case& c : {Case{0, -600}, Case{1, 0}}) {
        field->mapProgress = c.progress;
        DrawFrame();
        const auto panel = DrawsOf("Map");
        ASSERT_EQ(panel.size(), 1u);
        float bottom = 1e9f;
        for (const RenderVertex& v : panel[0]->vertices)
            bottom = std::min(bottom, v.y);
        // Panel 512 high: drawn from (600 - 512) / 2 + 30 = 74 up, moved by the slide.
        EXPECT_NEAR(bottom + panel[0]->state.world.m[3][1] - rec->draws[0].state.world.m[3][1], 74 + c.offset, 1.0f)
            << c.progress;
    }
}

// The book's glow belongs to the map screen: it opens and closes with the
// map and is drawn from the book's own placement on the panel.
TEST_F(Map, TheBookGlowIsTheMapScreensOwn)
{
    StartLines({"0000", "e000"}, true);
    const size_t before = field->fieldEffects.Size();
    field->OpenPauseMap();
    ASSERT_EQ(field->mapEffects.Size(), 1u);
    EXPECT_EQ(field->fieldEffects.Size(), before);
    EXPECT_EQ(field->mapEffects.Records()[0]->name, "BookGlow1");
    field->mapProgress = 1;
    DrawFrame();
    const ParticleEffect* glow = field->mapEffects.Records()[0]->effect;
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->x, 0.0f) << "placed by the book's translation alone";
    EXPECT_EQ(glow->y, 0.0f);
    field->ClosePauseMap();
    Run(0.6f);
    EXPECT_FALSE(field->mapShown);
    EXPECT_EQ(field->mapGlow.Pointer(), nullptr) << "finished and let go";
}

class Display : public DisplayFixture {};

TEST_F(Display, TheLevelTextsComeFromTheGroupAndNumber)
{
    struct Case {
        int level;
        const char* group;
        const char* number;
    };
    for (const Case& c : {Case{0, "LevelName0", "1"}, Case{4, "LevelName0", "5"}, Case{5, "LevelName1", "5"},
                          Case{79, "LevelName15", "65"}}) {
        StartPlain(c.level);
        EXPECT_EQ(field->levelGroupName, getGlobalString(c.group)) << c.level;
        EXPECT_EQ(field->levelNumberText, getGlobalString("Level") + " " + c.number) << c.level;
        field.reset();
    }
}

TEST_F(Display, TheGaugeIsFullWithoutAReceiverOrTime)
{
    struct Case {
        bool receiver;
        float time;  // 0: the editor's time slider reaches it (a file's 0 is refused)
        float countdown;
        float share;
    };
    for (const Case& c : {Case{true, 100, 25, 0.25f}, Case{true, 0, 0, 1}, Case{false, 100, 0, 1}}) {
        LevelSpec plan;
        plan.lines = {"000", "e00"};
        plan.hasReceiver = c.receiver;
        plan.receiver = "<Rect x=\"2\" y=\"1\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                        "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
        Start(plan);
        if (c.receiver) {
            field->receivers.back().time = c.time;
            field->receivers.back().countdown = c.countdown;
        }
        EXPECT_FLOAT_EQ(field->GaugeShare(), c.share);
        field.reset();
    }
}

TEST_F(Display, TheGroupNameIsScaledOnlyWithTheAttribute)
{
    // Capitals 8 wide under the display's small font.
    test_support::CapitalsFont look;
    look.height = 14;
    look.upload = true;
    test_support::AddCapitalsFont("Windsor14", look);
    StartPlain();
    field->levelGroupName = "GROUP";
    field->levelNumberText = "";
    for (float scale : {0.0f, 0.8f}) {
        field->hasLevelNameScale = scale > 0;
        field->levelNameScale = scale;
        DrawFrame();
        const platform::TextureHandle h = renderDevice.GetFont("Windsor14").texture->deviceTexture;
        const auto text = DrawsOf(h);
        ASSERT_FALSE(text.empty()) << scale;
        const auto& m = text[0]->state.world.m;
        EXPECT_NEAR(m[0][0] / m[1][1], scale > 0 ? 0.8f : 1.0f, 1e-4f) << scale;
        // Centred on x 132 whatever the scale: the text starts half its scaled width left of it.
        const float base = rec->draws[0].state.world.m[3][0];
        const float half = float(renderDevice.GetTextWidth("GROUP", "Windsor14") / 2) * (scale > 0 ? scale : 1);
        EXPECT_NEAR(m[3][0] - base, 132 - half, 0.5f) << scale;
    }
}

// The move hint over an iced chip: the chip again and the ice cover the chip
// layer draws, the 52 px cell at (172, 92) of "#Ice" over the square and 4 px
// round it, never the whole picture.
TEST_F(Display, TheMoveHintOverAnIcedChipDrawsTheIceCoverCell)
{
    StartPlain();
    At(1, 1).ice = 1;
    auto* hint = StartController<ShowMaybeMove>(Chain{{1, 1}, {2, 1}, {3, 1}}, field.get());
    hint->visibility = 1;
    rec->ClearLog();
    renderDevice.Begin2D();
    hint->DrawOver();
    renderDevice.End2D();
    const auto ice = DrawsOf("Ice");
    ASSERT_EQ(ice.size(), 1u);
    float left = 1e9f, right = -1e9f, uLeft = 1e9f, uRight = -1e9f, vBottom = 1e9f, vTop = -1e9f;
    for (const RenderVertex& v : ice[0]->vertices) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        uLeft = std::min(uLeft, v.u);
        uRight = std::max(uRight, v.u);
        vBottom = std::min(vBottom, v.v);
        vTop = std::max(vTop, v.v);
    }
    EXPECT_NEAR(right - left, 52, 0.01f);
    EXPECT_NEAR(uLeft, 172 / 256.0f, 1e-4f);
    EXPECT_NEAR(uRight, 224 / 256.0f, 1e-4f);
    EXPECT_NEAR(vBottom, 1 - 92 / 256.0f, 1e-4f);
    EXPECT_NEAR(vTop, 1 - 40 / 256.0f, 1e-4f);
}

class Targeting : public DisplayFixture {
protected:
    void StartSeven()
    {
        LevelSpec plan;
        plan.lines = {"0000000", "0000000", "0000000", "000e000", "0000000", "0000000", "0000000"};
        Start(plan);
        field->cameraX = 0;
        field->cameraY = 0;
        Clear();
    }
    void Clear()
    {
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 7; ++r) {
                At(c, r).wobbleHighlight = 0;
                At(c, r).digHighlight = 0;
            }
    }
    int Wobbling()
    {
        int n = 0;
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 7; ++r)
                n += At(c, r).wobbleHighlight;
        return n;
    }
    Point Over(int column, int row) { return Point(column * 44 + 22, row * 44 + 22 + 44); }
};

TEST_F(Targeting, TheBombWobblesThirteenSquares)
{
    StartSeven();
    field->selectedBonus = 1;
    field->UpdateBonusTargeting(Over(3, 3));
    EXPECT_EQ(Wobbling(), 13);
    for (auto [c, r] : {std::pair<int, int>{1, 3}, {5, 3}, {3, 1}, {3, 5}, {2, 2}, {4, 4}})
        EXPECT_EQ(At(c, r).wobbleHighlight, 1) << c << "," << r;
    EXPECT_EQ(At(1, 1).wobbleHighlight, 0);
    Clear();
    field->UpdateBonusTargeting(Over(0, 0));
    EXPECT_EQ(Wobbling(), 6);  // only the squares that exist
}

TEST_F(Targeting, TheSwapSkipsStonesIceBonusesAndTheFirstChipsKind)
{
    StartSeven();
    field->selectedBonus = 2;
    SetChips({"0000000", "0000000", "0000000", "0000000", "0000000", "0000000", "0120000"});
    struct Case {
        const char* what;
        int firstColumn;
        int column;
        bool stone, ice, bonus;
        bool wobbles;
    };
    for (const Case& c : {Case{"plain", -1, 1, false, false, false, true}, Case{"stone", -1, 1, true, false, false, false},
                          Case{"iced", -1, 1, false, true, false, false},
                          Case{"bonus square", -1, 1, false, false, true, false},
                          Case{"same kind as first", 0, 0, false, false, false, false},
                          Case{"other kind than first", 0, 1, false, false, false, true}}) {
        Clear();
        Square& s = At(c.column == 0 ? 3 : c.column, 0);
        if (c.firstColumn >= 0) {
            field->swapFirstColumn = 3;  // kind 0, like column 0
            field->swapFirstRow = 1;
            At(3, 1).chipKind = At(0, 0).chipKind;
            if (c.column == 0)
                s.chipKind = At(0, 0).chipKind;
        } else {
            field->swapFirstColumn = field->swapFirstRow = -1;
        }
        s.stone = c.stone;
        s.ice = c.ice ? 1 : 0;
        s.bonusKind = c.bonus ? 0 : -1;
        field->UpdateBonusTargeting(Over(c.column == 0 ? 3 : c.column, 0));
        EXPECT_EQ(s.wobbleHighlight, c.wobbles ? 1 : 0) << c.what;
        s.stone = 0;
        s.ice = 0;
        s.bonusKind = -1;
    }
}

TEST_F(Targeting, OffTheFieldOnlyTheSwapsFirstSquareWobbles)
{
    StartSeven();
    field->selectedBonus = 2;
    field->swapFirstColumn = 2;
    field->swapFirstRow = 2;
    for (Point p : {Point(400, 20), Point(400, 598), Point(-1, 300)}) {
        Clear();
        field->UpdateBonusTargeting(p);
        EXPECT_EQ(Wobbling(), 1) << p.x << "," << p.y;
        EXPECT_EQ(At(2, 2).wobbleHighlight, 1);
    }
}

TEST_F(Targeting, TheShovelFlagsOnlyADiggableSquare)
{
    StartSeven();
    field->selectedBonus = 0;
    struct Case {
        int earth, ice;
        bool stone;
        int dig;
    };
    for (const Case& c : {Case{1, 0, false, 1}, Case{0, 0, false, 0}, Case{2, 1, false, 0}, Case{1, 0, true, 0}}) {
        Clear();
        Square& s = At(2, 2);
        s.earthLevel = c.earth;
        s.ice = c.ice;
        s.stone = c.stone;
        field->UpdateBonusTargeting(Over(2, 2));
        EXPECT_EQ(s.digHighlight, c.dig) << c.earth << c.ice << c.stone;
        EXPECT_EQ(Wobbling(), 0);
    }
}

TEST_F(Targeting, APointerJustLeftOfANarrowFieldMarksNoColumn)
{
    // A narrow level is centred: the camera stands left of the field.
    StartSeven();
    field->cameraX = -100;
    field->cameraY = -100;
    field->selectedBonus = 3;
    // 90 px from the view's left edge is field x -10: left of column 0.
    field->UpdateBonusTargeting(Point(90, 200));
    EXPECT_EQ(Wobbling(), 0);
    int c = 0, r = 0;
    field->PointerSquare(Point(90, 130), c, r);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, -1);
    field->UpdateBonusTargeting(Point(110, 200));
    EXPECT_EQ(At(0, 1).wobbleHighlight, 1);
}

}  // namespace
}  // namespace display_test
