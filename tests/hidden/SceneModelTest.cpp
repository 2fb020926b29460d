// The scene of a hidden-object level as its reader builds it from files:
// hit tests under zoom and turn, the objects' margin, ties by name,
// restoring what a player found, the reader's edge cases and bad input, and
// the timeline of a region's actions.
#include <cmath>

#include "HiddenFixture.h"
#include "hidden/ISpyActions.h"
#include "tests/support/PictureCompare.h"

namespace {

using hidden_test::HiddenTest;
using hidden_test::Listener;
using hidden_test::Pic;

class SceneTest : public HiddenTest {
protected:
    void SetUp() override
    {
        HiddenTest::SetUp();
        level = AddToLayer("ISpyLevel", new Listener("ISpyLevel"));
        Picture("bar.tga", 20, 10);
        Picture("square.tga", 40, 40);
    }

    bool Load(const std::string& levelXml, const std::string& actionsXml, const std::set<std::string>& items = {},
              const std::set<std::string>& regions = {})
    {
        Write("level.xml", levelXml);
        Write("actions.xml", actionsXml);
        return scene.LoadLevelFiles("level.xml", "actions.xml", items, regions);
    }

    // Found events the scene sent, oldest first; forgotten afterwards.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> out;
        out.swap(level->heard);
        return out;
    }

    ISpyScene scene{"Scene"};
    Listener* level = nullptr;
};

const char kNoActions[] = "<a><defaultAction start='0' duration='1'/></a>";

TEST_F(SceneTest, HitTestsFollowZoomAndTurnWithAMarginForObjectsOnly)
{
    // A 20 x 10 bar, doubled and turned upright: x 90..110, y 80..120 around
    // (100, 100); the region's mask the same around (300, 100).
    const std::string turned = "angle='90' xZoom='2' yZoom='2' alpha='255'";
    ASSERT_TRUE(Load(LevelFile({{"bar", "bar.tga"}},
                               {{"bar", "bar", 100, 100, "", turned},
                                {"zone_mask", "bar", 300, 100, "regionId='zone' type='mask'", turned}}),
                     kNoActions));
    ISpyObject* bar = scene.objects->Find("bar");
    ISpyRegion* zone = scene.regions->Find("zone");
    ASSERT_TRUE(bar && zone);
    const struct {
        int dx, dy;
        bool picture, object;
    } cases[] = {
        {0, 17, true, true},    // near the top end
        {0, 22, false, true},   // past it, within the margin
        {8, 0, true, true},     // near the right side
        {12, 0, false, true},   // past it, within the margin
        {17, 0, false, false},  // past the margin
        {0, 28, false, false},
    };
    for (const auto& c : cases) {
        const Point p(100 + c.dx, 100 + c.dy), q(300 + c.dx, 300 - 200 + c.dy);
        EXPECT_EQ(bar->picture->HitTest(p), c.picture) << c.dx << "," << c.dy;
        EXPECT_EQ(bar->HitTest(p), c.object) << c.dx << "," << c.dy;
        // A region's mask has no margin.
        EXPECT_EQ(zone->HitTest(q), c.picture) << c.dx << "," << c.dy;
    }
    // Hidden or disabled objects are never hit.
    bar->isEnabled = false;
    EXPECT_FALSE(bar->HitTest(Point(100, 100)));
}

TEST_F(SceneTest, OverlappingObjectsGoToTheFirstNameUnlessTheOtherIsHovered)
{
    ASSERT_TRUE(Load(LevelFile({{"square", "square.tga"}},
                               {{"b_obj", "square", 100, 100}, {"a_obj", "square", 120, 100}, {"c_obj", "square", 400, 400}}),
                     kNoActions));
    // In the overlap the first name wins.
    scene.MouseMove(Point(110, 100));
    EXPECT_EQ(scene.objects->hovered, scene.objects->Find("a_obj"));
    scene.MouseDown(Point(110, 100));
    EXPECT_EQ(Heard(), std::vector<std::string>{"ItemFound:a_obj"});
    EXPECT_EQ(gameInfo.ActivePlayer()->FoundItems, std::set<std::string>{"a_obj"});

    // One hovered already keeps the overlap.
    ASSERT_TRUE(Load(LevelFile({{"square", "square.tga"}}, {{"b_obj", "square", 100, 100}, {"a_obj", "square", 120, 100}}),
                     kNoActions));
    scene.MouseMove(Point(85, 100));
    scene.MouseMove(Point(110, 100));
    EXPECT_EQ(scene.objects->hovered, scene.objects->Find("b_obj"));
    scene.MouseDown(Point(110, 100));
    EXPECT_EQ(Heard(), std::vector<std::string>{"ItemFound:b_obj"});
    // A click on nothing says so.
    TakeSounds();
    scene.MouseDown(Point(600, 500));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"ISpyFail"});
}

TEST_F(SceneTest, RestoringFoundSetsDoesWhatWasDoneWithoutMessagesOrSamples)
{
    const std::string level =
        LevelFile({{"square", "square.tga"}},
                  {{"p1", "square", 100, 100, "splitItemId='it' offsetx='0' offsety='0'"},
                   {"p2", "square", 200, 100, "splitItemId='it' offsetx='5' offsety='0'"},
                   {"appears", "square", 300, 300, "", "", false, false},
                   {"goes", "square", 400, 300},
                   {"later", "square", 500, 300},
                   {"r_mask", "square", 600, 100, "regionId='r' type='mask'"},
                   {"r_outline", "square", 600, 100, "regionId='r' type='outline'"},
                   {"r2_mask", "square", 700, 100, "regionId='r2' type='mask'"}});
    const std::string actions =
        "<a><defaultAction start='0' duration='1'/><region id='r'><actionSplitItem splitItemId='it'/>"
        "<action type='show' objectId='appears'/><action type='hide' objectId='goes'/>"
        "<action type='sound' soundId='Chime'/><action type='enable' regionId='r2'/>"
        "<action type='enableitem' itemId='later'/>"
        "<action type='effect' effectId='Burst' needDead='true' insertBefore='r_outline'/></region></a>";
    ASSERT_TRUE(Load(level, actions, {"p1", "p2", "nowhere"}, {"r", "elsewhere"}));
    ISpySplitItem* item = scene.splitItems->Find("it");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->complete);
    EXPECT_FALSE(item->shown);
    EXPECT_EQ(item->pieces[0].object->picture->alpha, 255);
    EXPECT_FALSE(scene.regions->Find("r")->isEnabled);
    EXPECT_FALSE(scene.regions->Find("r")->ActionsRunning());
    EXPECT_TRUE(scene.regions->Find("r2")->isEnabled);
    EXPECT_TRUE(scene.objects->Find("later")->isEnabled);
    EXPECT_TRUE(scene.objects->Find("appears")->isVisible);
    EXPECT_FALSE(scene.objects->Find("goes")->isVisible);
    // The effect that must die with its first showing is not brought back.
    const ISpyActionList& list = *scene.regions->Find("r")->actions;
    EXPECT_FALSE(list.actions.back()->effectItem->started);
    // Nothing is told or heard; the item completes quietly in its update too.
    scene.Update(0.1f);
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(SceneTest, ReaderKeepsFileOrderAndDefaults)
{
    // Alpha 10 in column 0, 20 in column 1: opaque from 16, the default.
    Picture("faint.tga", 2, 1, [](int x, int) { return x == 0 ? 10 : 20; });
    const std::string level = LevelFile(
        {{"square", "square.tga"}, {"faint", "faint.tga"}},
        {{"z_piece", "square", 100, 100, "splitItemId='first' offsetx='1' offsety='2'"},
         {"other", "square", 200, 100, "splitItemId='second' offsetx='0' offsety='0'"},
         {"a_piece", "square", 300, 100, "splitItemId='first' offsetx='3' offsety='4'"},
         {"dim", "faint", 400, 100},
         {"shade", "square", 500, 100, "", "angle='0' xZoom='1' yZoom='1' alpha='255' mode='Multiply'"}});
    const std::string actions =
        "<a><defaultAction start='2' duration='3'/><region id='r'>"
        "<action type='show' objectId='other'/><action type='show' objectId='other' start='1'/>"
        "<action type='effect' effectId='E1' duration='9' insertAfter='nothing'/>"
        "<action type='effect' effectId='E2' insertBefore='nothing'/><action type='effect' effectId='E3'/></region></a>";
    ASSERT_TRUE(Load(level, actions));
    ASSERT_EQ(scene.splitItems->Size(), 2u);
    EXPECT_EQ(scene.splitItems->items[0].first, "first");
    const ISpySplitItem& first = *scene.splitItems->At(0);
    ASSERT_EQ(first.pieces.size(), 2u);
    EXPECT_EQ(first.pieces[0].object->name, "z_piece");
    EXPECT_EQ(first.PieceOffset(first.pieces[1].object), Point(3, 4));
    const Texture* faint = scene.objects->Find("dim")->picture->texture;
    EXPECT_FALSE(faint->IsOpaqueAt(0, 0));
    EXPECT_TRUE(faint->IsOpaqueAt(1, 0));
    EXPECT_EQ(scene.objects->Find("shade")->picture->mode, 0);

    const auto& list = scene.regions->Find("r")->actions->actions;
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0]->start, 2.0f);
    EXPECT_EQ(list[0]->duration, 3.0f);
    EXPECT_EQ(list[1]->start, 1.0f);
    EXPECT_EQ(list[2]->duration, 0.0f);
    // A missing anchor puts insertAfter at the end, insertBefore at the
    // front; an effect with neither is not drawn.
    const auto& order = scene.drawList->entries;
    EXPECT_EQ(order.back(), list[2]->target);
    EXPECT_EQ(order.front(), list[3]->target);
    EXPECT_EQ(std::count(order.begin(), order.end(), list[4]->target), 0);
}

TEST_F(SceneTest, BadInputIsLoggedAndLeftOut)
{
    const std::string level = LevelFile(
        {{"square", "square.tga"}, {"lost", "missing.tga"}},
        {{"flat", "square", 100, 100, "", "angle='0' xZoom='0' yZoom='1' alpha='255'"},
         {"ghost", "nothing", 200, 100},
         {"gone", "lost", 300, 100},
         {"stray_mask", "square", 400, 100, "regionId='stray' type='mask' splitItemId='it' offsetx='0' offsety='0'"},
         {"ok", "square", 500, 100}});
    const std::string actions =
        "<a><defaultAction start='0' duration='1'/><region id='maskless'><actionSplitItem splitItemId='none'/>"
        "<action type='show' objectId='nobody'/><action type='jump'/><action type='sound' soundId='s'/></region></a>";
    ASSERT_TRUE(Load(level, actions));
    EXPECT_EQ(scene.objects->objects.size(), 1u);
    EXPECT_NE(scene.objects->Find("ok"), nullptr);
    ISpyRegion* maskless = scene.regions->Find("maskless");
    ASSERT_NE(maskless, nullptr);
    EXPECT_EQ(maskless->splitItem, nullptr);
    EXPECT_EQ(maskless->actions->actions.size(), 1u);
    // A region without a mask is never found, nor pointed at.
    EXPECT_EQ(scene.regions->FirstReady(), scene.regions->Find("stray"));
    const std::string log = ReadLog();
    for (const char* said : {"flat", "nothing", "missing.tga", "stray", "maskless", "nobody", "jump"})
        EXPECT_NE(log.find(said), std::string::npos) << said;

    // Without either file there is no scene at all.
    Write("broken.xml", "<ISpyLevel><objects>");
    EXPECT_FALSE(scene.LoadLevelFiles("broken.xml", "actions.xml", {}, {}));
    EXPECT_FALSE(scene.HasScene());
    EXPECT_FALSE(scene.LoadLevelFiles("level.xml", "absent.xml", {}, {}));
    EXPECT_FALSE(scene.HasScene());
}

// A level file gives up to 1000 pictures; past them the file is named in
// the log and the rest is left out.
TEST_F(SceneTest, ALevelsPicturesAreReadUpToTheirBound)
{
    for (const size_t count : {1000u, 1001u}) {
        SCOPED_TRACE(count);
        std::vector<Pic> pictures;
        for (size_t i = 0; i < count; ++i)
            pictures.emplace_back("p" + std::to_string(i), "square", 100, 100);
        const size_t logBefore = ReadLog().size();
        ASSERT_TRUE(Load(LevelFile({{"square", "square.tga"}}, pictures), kNoActions));
        EXPECT_EQ(scene.pictures->size(), 1000u);
        EXPECT_EQ(scene.objects->objects.size(), 1000u);
        EXPECT_NE(scene.objects->Find("p999"), nullptr);
        const std::string logged = ReadLog().substr(logBefore);
        const size_t line = logged.find("level.xml: картинок больше 1000, лишние не читаются");
        EXPECT_EQ(line != std::string::npos, count == 1001u) << logged;
    }
}

// A level's textures are decoded up to 33,554,432 pixels in all (32
// pictures of 1024 x 1024); one pixel more and the file is named in the
// log, the texture is left out and so are its pictures.
TEST_F(SceneTest, ALevelsTexturesAreDecodedWithinATotal)
{
    ASSERT_TRUE(test_support::WritePlainPng("big.png", 1024, 1024));
    ASSERT_TRUE(test_support::WritePlainPng("dot.png", 1, 1));
    for (const bool dot : {false, true}) {
        SCOPED_TRACE(dot);
        std::map<std::string, std::string> textures;
        std::vector<Pic> pictures;
        for (int i = 0; i < 32; ++i) {
            const std::string id = "b" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            textures[id] = "big.png";
            pictures.emplace_back("p" + std::to_string(i), id, 100, 100);
        }
        if (dot) {
            textures["dot"] = "dot.png";
            pictures.emplace_back("d", "dot", 100, 100);
        }
        const size_t logBefore = ReadLog().size();
        ASSERT_TRUE(Load(LevelFile(textures, pictures), kNoActions));
        EXPECT_EQ(scene.textures->size(), 32u);
        EXPECT_EQ(scene.objects->objects.size(), 32u);
        EXPECT_EQ(scene.objects->Find("d"), nullptr);
        const std::string logged = ReadLog().substr(logBefore);
        const size_t line = logged.find("level.xml: картинки больше 33554432 точек в сумме; dot.png и следующие не читаются");
        EXPECT_EQ(line != std::string::npos, dot) << logged;
        scene.DestroyCollections();
    }
}

TEST_F(SceneTest, ActionsFollowTheirTimeline)
{
    const std::string level = LevelFile({{"square", "square.tga"}},
                                        {{"lamp", "square", 100, 100, "", "", false, false},
                                         {"shade", "square", 200, 100},
                                         {"snap", "square", 300, 100, "", "angle='0' xZoom='1' yZoom='1' alpha='77'", false, false},
                                         {"r_mask", "square", 600, 100, "regionId='r' type='mask'"},
                                         {"door_mask", "square", 700, 100, "regionId='door' type='mask'"}});
    const std::string actions =
        "<a><defaultAction start='0' duration='1'/><region id='r'>"
        "<action type='show' objectId='lamp' start='1' duration='2'/>"
        "<action type='show' objectId='lamp' start='1.5' duration='0.5'/>"
        "<action type='hide' objectId='shade' start='0' duration='2'/>"
        "<action type='show' objectId='snap' start='0.5' duration='0'/>"
        "<action type='enable' regionId='door' start='1' duration='2'/>"
        "<action type='sound' soundId='Ding' start='0.5'/></region><region id='empty'/></a>";
    ASSERT_TRUE(Load(level, actions));
    ISpyObject* lamp = scene.objects->Find("lamp");
    ISpyObject* shade = scene.objects->Find("shade");
    ISpyObject* snap = scene.objects->Find("snap");
    ISpyRegion* door = scene.regions->Find("door");
    EXPECT_FALSE(door->isEnabled);
    ISpyActionList& list = *scene.regions->Find("r")->actions;
    list.Start();
    TakeSounds();
    // t: lamp visible, lamp alpha, shade visible, shade alpha, snap alpha, door enabled, samples
    const struct {
        float t;
        bool lampVisible;
        int lampAlpha;
        bool shadeVisible;
        int shadeAlpha;
        bool snapVisible;
        bool doorEnabled;
        int samples;
    } steps[] = {
        {0.5f, false, 255, true, 191, true, false, 1},
        {1.0f, true, 0, true, 128, true, false, 0},
        {2.0f, true, 128, true, 0, true, false, 0},
        {3.0f, true, 255, false, 0, true, false, 0},
        {3.5f, true, 255, false, 0, true, true, 0},
    };
    float t = 0.0f;
    for (const auto& s : steps) {
        list.Update(s.t - t);
        t = s.t;
        EXPECT_EQ(lamp->isVisible, s.lampVisible) << t;
        EXPECT_EQ(lamp->picture->alpha, s.lampAlpha) << t;
        EXPECT_EQ(shade->isVisible, s.shadeVisible) << t;
        EXPECT_EQ(shade->picture->alpha, s.shadeAlpha) << t;
        // Shown in no time: visible at once, its alpha untouched (no fade
        // over a window of length 0).
        EXPECT_EQ(snap->isVisible, s.snapVisible) << t;
        EXPECT_EQ(snap->picture->alpha, 77) << t;
        EXPECT_EQ(door->isEnabled, s.doorEnabled) << t;
        EXPECT_EQ(TakeSounds().size(), size_t(s.samples)) << t;
    }
    // The second show waited for the first and its window had passed.
    EXPECT_EQ(list.actions[1]->state, 2);
    EXPECT_FALSE(list.running);
    // A list without actions stops at its first update.
    ISpyActionList& empty = *scene.regions->Find("empty")->actions;
    empty.Start();
    empty.Update(0.01f);
    EXPECT_FALSE(empty.running);
}

}  // namespace
