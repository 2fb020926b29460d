// The four scenes: what each is made of and where everything stands. The
// earth level holds what its tutorial names (the lamp's two pieces where
// the fairy points, the dragon where she flies to), the water level the
// pearl and trident that the presentation clicks, the air level the eagles'
// region. Every piece stands clear of the others; but for the tutorial's
// earth level, the maker hides it among things of its own colours and
// shapes, and each scene's covers lie over one of its edges.
#include <cmath>

#include "tools/scenemaker/SceneArt.h"

namespace scenes {

namespace {

using painter::Capsule;
using painter::Circle;
using painter::Ellipse;
using painter::Polygon;
using painter::RoundRect;
using painter::Star;

// One dark outline colour serves the pieces and the leaf, stone and weed covers alike, so a
// cover's edge looks like the edge of the piece it overlaps. Puff is the one cover drawn without
// it.
const Rgba kRim = Rgb(35, 25, 20);

// Accepts each point, so a Fill with it repaints the whole canvas. That is why SkyAndGround has to
// come first in a background: shapes drawn before it would be lost.
Inside Everything()
{
    return [](float, float) { return true; };
}

Inside Below(float y0)
{
    return [y0](float, float y) { return y < y0; };
}

// Cuts a shape down to a rectangle, which is how one outline becomes several pieces (egg, nest,
// pinion, rosette). The low edges belong to the result and the high edges do not, so two clips
// that share an edge value never both claim a point on it. A bound of 48 or -48 in the calls below
// lies beyond the shape and means no cut on that side.
Inside Clip(Inside a, float x0, float y0, float x1, float y1)
{
    // The bounds and the shape are captured by value because the returned function is called after
    // Clip has returned.
    return painter::Both(a, [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
}

// Turns a drawing into a findable piece. The pieces of one item are drawn in one shared frame
// around (0, 0), in the positions they have when the item is whole; where a piece lies in the
// scene comes later, from the scene's placements, matched by name.
Piece MakePiece(const std::string& name, Look look)
{
    Look rimmed = Rimmed(look, kRim);
    // The box is measured on the rimmed look, not the bare one, or the outline would stick out of
    // it. The shapes in this file keep within 48 units of the origin in each direction, the same
    // number passed here; a larger drawing would need this number raised too.
    const Box box = Bounds(Any(rimmed), 48);
    return Piece{name, rimmed, box};
}

// A sky from `top` down to `horizon` colour, then ground below groundY.
void SkyAndGround(painter::Canvas& c, Rgba top, Rgba horizon, Rgba groundTop, Rgba groundBottom, float groundY)
{
    // The colour depends on height alone, with y growing upwards from 0 at the bottom to 600 at
    // the top. groundY must lie strictly between those two, since both 600 - groundY and groundY
    // are divisors; the scenes use 190 to 340.
    c.Fill(Everything(), [=](float, float y) {
        // Runs from the horizon colour at groundY to the top colour at 600. With groundY 340, a
        // point at y = 470 gives 130 / 260 = 0.5, halfway between the two.
        if (y >= groundY)
            return painter::Mix(horizon, top, (y - groundY) / (600.0f - groundY));
        // The same blend for the ground, from groundBottom at y = 0 towards groundTop just under
        // the horizon. With groundY 340, y = 170 gives 0.5.
        return painter::Mix(groundBottom, groundTop, y / groundY);
    });
}

// Paints with no offset, so shapes given to it are in scene coordinates, unlike the looks of
// pieces and decor, which have small frames of their own.
void Draw(painter::Canvas& c, const Look& look)
{
    Paint(c, look, 0.0f, 0.0f);
}

// Here (x, y) is the foot of the trunk and h the full height. The crown is centred at 0.7h with a
// half-height of 0.32h, so it reaches down to 0.38h and hides the trunk's end at 0.6h. For h = 140
// the trunk's line stops at 84 and the crown starts at about 53, both measured from the foot.
Look Tree(float x, float y, float h, Rgba leaves)
{
    // The trunk is listed before the crown because a look's parts go from back to front; the other
    // looks here rely on the same order.
    return {Solid(Capsule(x, y, x, y + h * 0.6f, 7, 5), Rgb(90, 60, 35)),
            Shaded(Ellipse(x, y + h * 0.7f, h * 0.35f, h * 0.32f), leaves, y + h * 0.4f, y + h)};
}

// ---- what covers the pieces' edges ----------------------------------------------------

// Three pointed leaves from (x, y), turned by the cover's number.
Look Leaves(float x, float y, float r, int k, Rgba colour)
{
    Look look;
    for (int i = 0; i < 3; ++i) {
        // The angles are in radians. A step of 2.1 is close to a third of a turn, so the three
        // leaves spread almost evenly, and each next cover number turns the whole bunch by 0.9,
        // about 52 degrees. Nothing is random, so the same number gives the same leaves each time.
        const float a = 0.9f * float(k) + 2.1f * float(i), c = std::cos(a), s = std::sin(a);
        // The middle of the leaf's length, from which its two side corners are set off at right
        // angles.
        const float mx = x + 0.5f * r * c, my = y + 0.5f * r * s;
        // Each leaf is a four-cornered kite: base, side, tip, side. For x = y = 0, r = 10, k = 0
        // and i = 0 the corners are (0, 0), (5, 3), (10, 0) and (5, -3), so a leaf is r long and
        // 0.6r wide. The middle leaf is mixed a fifth of the way to pale yellow to set it apart
        // from its neighbours.
        look.push_back(Shaded(Polygon({x, y, mx - 0.3f * r * s, my + 0.3f * r * c, x + r * c, y + r * s, mx + 0.3f * r * s,
                                       my - 0.3f * r * c}),
                              i == 1 ? painter::Mix(colour, Rgb(255, 255, 200), 0.2f) : colour, y - r, y + r));
    }
    // Covers ask for a rim width of 1 explicitly, while MakePiece leaves the width to Rimmed's
    // default.
    return Rimmed(look, kRim, 1.0f);
}

// A round stone, lit from above.
Look Stone(float x, float y, float r, Rgba colour)
{
    // The stone is flattened to three quarters of its width, and its shading range is exactly its
    // own bottom and top. The highlight sits up and to the left, within the outline. The rim is
    // added around both parts together, so only the outer edge of the stone should carry it.
    return Rimmed({Shaded(Ellipse(x, y, r, 0.75f * r), colour, y - 0.75f * r, y + 0.75f * r),
                   Solid(Ellipse(x - 0.3f * r, y + 0.3f * r, 0.3f * r, 0.15f * r), painter::Mix(colour, Rgb(255, 255, 255), 0.3f))},
                  kRim, 1.0f);
}

// A puff of cloud or snow.
Look Puff(float x, float y, float r)
{
    const Rgba white = Rgb(245, 247, 255);
    // Three overlapping circles make one cloud. They share the shading range y - r to y + r
    // instead of each using its own, so the shade runs on from one circle to the next.
    return {Shaded(Circle(x - 0.45f * r, y - 0.1f * r, 0.55f * r), white, y - r, y + r),
            Shaded(Circle(x + 0.1f * r, y + 0.2f * r, 0.65f * r), white, y - r, y + r),
            Shaded(Circle(x + 0.55f * r, y - 0.15f * r, 0.5f * r), white, y - r, y + r)};
}

// Blades of weed rising from (x, y).
Look Weed(float x, float y, float r, int k)
{
    Look look;
    for (int i = 0; i < 3; ++i) {
        // The sine of the cover's number and the blade's index keeps the lean within half of r to
        // either side, different from blade to blade yet the same on each run.
        const float lean = 0.5f * std::sin(float(k) + 1.7f * float(i));
        // With i from 0 to 2 the feet stand at x - 0.4r, x and x + 0.4r.
        const float bx = x + (float(i) - 1) * 0.4f * r;
        // A blade starts 0.6r below the given point and ends r above it, narrowing from 0.22r to
        // 0.1r. The point is thus inside the clump, not at its root, and the weed covers something
        // at (x, y) much as a stone would.
        look.push_back(Solid(Capsule(bx, y - 0.6f * r, bx + lean * r, y + r, 0.22f * r, 0.1f * r),
                             i == 1 ? Rgb(60, 160, 90) : Rgb(40, 130, 70)));
    }
    return Rimmed(look, kRim, 1.0f);
}

// ---- earth -------------------------------------------------------------------

Item Lamp()
{
    const Rgba gold = Rgb(230, 180, 60), flame = Rgb(255, 150, 30);
    // An item lists its id, a resource name, a picture file, a title shown to the player and its
    // pieces. A region asks for the item by the id, here "lamp", and placements use the piece
    // names, so a change to either must be made in the scene as well. The lid in lamp_2 reaches
    // down to y = -6 and the body up to y = 0, so the two halves join without a gap.
    return {"lamp", "ISpyLamp", "lamp.png", "Волшебная лампа",
            {MakePiece("lamp_1", {Shaded(Ellipse(-4, -14, 30, 14), gold, -28, 0),
                                  Solid(Capsule(20, -12, 38, -2, 5, 3), gold),
                                  Solid(Ellipse(-4, -28, 14, 4), Rgb(160, 120, 40))}),
             MakePiece("lamp_2", {Solid(Ellipse(-4, 2, 14, 8), Rgb(200, 150, 50)), Solid(Circle(-4, 12, 3), gold),
                                  Solid(Ellipse(-4, 24, 6, 10), flame), Solid(Ellipse(-4, 22, 3, 6), Rgb(255, 240, 120))})}};
}

// The cuts follow the coordinates: the ring ends at x = -14 where key_2 begins, key_2 meets key_3
// at x = 14, and both teeth hang from the shaft's lower edge at y = -5. Moving one of these edges
// means moving its neighbour's too.
Item Key()
{
    const Rgba brass = Rgb(210, 170, 70);
    return {"key", "ISpyKey", "key.png", "Старинный ключ",
            {MakePiece("key_1", {Shaded(Circle(-28, 0, 14), brass, -14, 14), Solid(Circle(-28, 0, 5), Rgb(160, 40, 40))}),
             MakePiece("key_2", {Shaded(RoundRect(-14, -5, 14, 5, 2), brass, -5, 5)}),
             MakePiece("key_3", {Shaded(RoundRect(14, -5, 42, 5, 2), brass, -5, 5)}),
             MakePiece("key_4", {Shaded(RoundRect(20, -22, 28, -5, 1), brass, -22, -5)}),
             MakePiece("key_5", {Shaded(RoundRect(32, -18, 40, -5, 1), brass, -18, -5)})}};
}

// The handle is one bar cut at y = -6 and y = -26 into three pieces. The iron band, axe_6, runs
// from x = -7 to 9 and so overlaps the inner edges of both blades, at x = -4 and x = 6, and the
// top of the handle.
Item Axe()
{
    const Rgba steel = Rgb(190, 200, 210), wood = Rgb(150, 100, 55);
    return {"axe", "ISpyAxe", "axe.png", "Острый топор",
            {MakePiece("axe_1", {Shaded(Polygon({-4, 18, -30, 6, -38, 24, -30, 40, -4, 30}), steel, 6, 40)}),
             MakePiece("axe_2", {Shaded(Polygon({6, 18, 20, 14, 22, 34, 6, 30}), steel, 14, 34)}),
             MakePiece("axe_3", {Solid(RoundRect(-4, -6, 6, 14, 2), wood)}),
             MakePiece("axe_4", {Solid(RoundRect(-4, -26, 6, -6, 2), wood)}),
             MakePiece("axe_5", {Solid(RoundRect(-5, -44, 7, -26, 3), Rgb(110, 50, 30))}),
             MakePiece("axe_6", {Solid(RoundRect(-7, 14, 9, 36, 3), Rgb(80, 80, 95))})}};
}

// The sixth piece, the rim, is the one that Earth keeps back until the chest is opened. The item
// therefore cannot be completed before that region is solved.
Item WateringCan()
{
    const Rgba tin = Rgb(80, 170, 150);
    return {"watering_can", "ISpyWateringCan", "watering_can.png", "Лейка",
            {MakePiece("watering_can_1", {Shaded(RoundRect(-28, -34, 16, 8, 6), tin, -34, 8)}),
             MakePiece("watering_can_2", {Solid(Capsule(14, -20, 36, 12, 5, 3), tin)}),
             MakePiece("watering_can_3", {Solid(Capsule(-40, -18, -30, 6, 4, 4), Rgb(60, 130, 115))}),
             MakePiece("watering_can_4", {Solid(Ellipse(38, 20, 6, 8), Rgb(200, 200, 210)),
                                          Solid(Circle(38, 20, 2), Rgb(90, 90, 100))}),
             MakePiece("watering_can_5", {Solid(RoundRect(-18, 8, 4, 16, 3), Rgb(60, 130, 115))}),
             MakePiece("watering_can_6", {Solid(RoundRect(-30, -42, 18, -34, 2), Rgb(190, 150, 60))})}};
}

// Fills one Scene, and the other three builders follow the same pattern. Its parts are tied by
// plain strings: regions name items, actions name decor, pieces and other regions, and placements
// name pieces. The compiler cannot catch a misspelt name, so a rename has to be carried through
// the whole function. This scene leaves the greeting and its id unset, which the other three fill
// in.
Scene Earth()
{
    Scene s;
    s.element = "Earth";
    s.folder = "EarthLevel";
    s.tint = Rgb(110, 150, 70);
    s.track = "ISpyEarthBirds";
    s.keyHint = "Это ключ Земли! Он откроет первую книгу.";
    // The background is kept as a function that captures nothing, so it can be copied with the
    // scene and run after Earth has returned.
    s.background = [](painter::Canvas& c) {
        SkyAndGround(c, Rgb(40, 60, 130), Rgb(240, 170, 110), Rgb(120, 150, 70), Rgb(70, 95, 45), 340);
        // The hills lie across the horizon at y = 340: the first spans 270 to 390, which hides the
        // straight line where sky meets ground. The path is drawn after them and narrows from 40
        // at the bottom to 8 at the hills, which gives the depth.
        Draw(c, {Solid(Ellipse(200, 330, 260, 60), Rgb(90, 120, 70)), Solid(Ellipse(620, 320, 300, 70), Rgb(80, 110, 65)),
                 Solid(Capsule(330, 0, 420, 330, 40, 8), Rgb(170, 140, 95))});
        for (const auto& t : {std::make_pair(300.0f, 330.0f), std::make_pair(560.0f, 340.0f)})
            Draw(c, Tree(t.first, t.second, 140, Rgb(60, 110, 50)));
    };
    s.items = {Lamp(), Key(), Axe(), WateringCan()};
    // The tutorial's scene keeps its pieces in plain view (no cover): the
    // fairy teaches the game on it.

    auto dragon = [](float g) {
        // The factor g scales the brightness only, so the silhouette is the same for any g. At
        // 0.55 the body comes out as (38, 77, 38), the dark dragon of the decor; at 1.0 the same
        // shapes serve as the outline of the dragon's region. Fractions are cut off by the
        // conversion to int.
        const Rgba body = Rgb(int(70 * g), int(140 * g), int(70 * g));
        return Look{Solid(Polygon({40, 70, 80, 125, 100, 70}), Rgb(int(50 * g), int(110 * g), int(60 * g))),
                    Shaded(Ellipse(80, 55, 55, 30), body, 25, 85), Solid(Capsule(30, 45, 4, 20, 10, 4), body),
                    Shaded(Circle(135, 80, 22), body, 58, 102), Solid(Circle(142, 86, 4), Rgb(250, 230, 60)),
                    Solid(Capsule(60, 30, 60, 6, 7, 6), body), Solid(Capsule(100, 30, 100, 6, 7, 6), body)};
    };
    Decor chest{"chest_closed", {Shaded(RoundRect(5, 5, 105, 60, 6), Rgb(140, 85, 40), 5, 60),
                                 Solid(RoundRect(5, 40, 105, 48, 1), Rgb(90, 90, 100)),
                                 Solid(RoundRect(48, 24, 62, 44, 2), Rgb(230, 190, 60))},
                110, 70, 250, 215};
    // The open chest is 100 high and the closed one 70, so its centre is 15 higher, 230 against
    // 215. Both bottoms are then at y = 180 and the chest does not jump when one fades into the
    // other. The final false keeps it out of sight until the region's action shows it.
    Decor chestOpen{"chest_open", {Shaded(RoundRect(5, 5, 105, 60, 6), Rgb(140, 85, 40), 5, 60),
                                   Solid(RoundRect(12, 45, 98, 60, 3), Rgb(255, 215, 90)),
                                   Solid(Polygon({5, 60, 105, 60, 95, 95, 15, 95}), Rgb(120, 70, 35))},
                    110, 100, 250, 230, false};
    // Each entry gives a look in its own small frame, then the width and height of that frame and
    // its centre in the scene. An addition such as dragon_light or bush_flowers repeats the box of
    // the thing it lies on, so both can be drawn in the same local coordinates. Those marked false
    // are results that a region's show action brings in later.
    s.decor = {
        {"tree_shadow", {Solid(Ellipse(60, 20, 58, 18), Rgb(120, 120, 150))}, 120, 40, 330, 175, true, true},
        {"dragon", dragon(0.55f), 170, 130, 680, 395},
        {"dragon_light", {Solid(Ellipse(85, 65, 85, 65), Rgb(255, 210, 120, 110))}, 170, 130, 680, 395, false},
        chest, chestOpen,
        {"stones", {Shaded(Ellipse(40, 30, 38, 26), Rgb(140, 140, 150), 4, 56), Shaded(Ellipse(100, 28, 44, 24), Rgb(125, 125, 135), 4, 52),
                    Shaded(Ellipse(72, 55, 34, 22), Rgb(150, 150, 160), 33, 77)},
         150, 80, 440, 200},
        {"stones_roots", {Solid(Capsule(10, 60, 140, 20, 5, 4), Rgb(100, 70, 40)), Solid(Capsule(20, 15, 130, 65, 5, 4), Rgb(100, 70, 40))},
         150, 80, 440, 200},
        {"stones_gem", {Solid(Star(20, 20, 16, 7, 5, 0), Rgb(120, 230, 255))}, 40, 40, 452, 232, false},
        {"bush", {Shaded(Ellipse(60, 45, 56, 40), Rgb(60, 130, 55), 5, 85)}, 120, 90, 110, 205},
        {"bush_flowers", {Solid(Circle(30, 60, 9), Rgb(250, 120, 170)), Solid(Circle(60, 75, 9), Rgb(255, 240, 120)),
                          Solid(Circle(90, 55, 9), Rgb(250, 120, 170)), Solid(Circle(55, 35, 9), Rgb(240, 160, 230))},
         120, 90, 110, 205, false},
    };
    s.overlay = {{"firefly", {Solid(Circle(10, 10, 8), Rgb(255, 250, 150))}, 20, 20, 520, 560, true, false, 255, true}};

    // Each region repeats the width, height and centre of its decor, so that its shape, in local
    // coordinates, falls on the picture; move the two together. The chest has to come before the
    // bush: its actions reveal and enable watering_can_6, without which the watering can is
    // incomplete, and also enable earth_bush, where the can is used. The key must never have a
    // piece locked in the chest, or neither could be finished.
    s.regions = {
        {"earth_dragon", Any(dragon(1.0f)), 170, 130, 680, 395, "lamp", 679, 366, "ISpyEarthDragonHint",
         "Дракону темно. Отнеси ему лампу.", "Дракон боится темноты: посвети ему лампой!",
         {R"(<action type="show" objectId="dragon_light" start="0" duration="1"/>)",
          R"(<action type="effect" effectId="ISpySparkles" x="680" y="410" insertBefore="dragon_light"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
        {"earth_chest", RoundRect(5, 5, 105, 60, 6), 110, 70, 250, 215, "key", 250, 230, "ISpyEarthChestHint",
         "Сундук заперт. Нужен ключ.", "Сундук откроется ключом.",
         {R"(<action type="hide" objectId="chest_closed" start="0" duration="0.8"/>)",
          R"(<action type="show" objectId="chest_open" start="0" duration="0.8"/>)",
          R"(<action type="show" objectId="watering_can_6" start="0.5" duration="0.5"/>)",
          R"(<action type="enableitem" itemId="watering_can_6" start="0.5" duration="0.5"/>)",
          R"(<action type="enable" regionId="earth_bush" start="0" duration="1"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
        {"earth_stones", Ellipse(75, 40, 75, 40), 150, 80, 440, 200, "axe", 440, 215, "ISpyEarthStonesHint",
         "Камни оплели корни. Их можно разрубить.", "Корни разрубит топор.",
         {R"(<action type="hide" objectId="stones_roots" start="0" duration="1"/>)",
          R"(<action type="effect" effectId="ISpyDust" x="440" y="200" insertAfter="stones"/>)",
          R"(<action type="track" trackId="ISpyEarthBirds" start="0.5"/>)",
          R"(<action type="show" objectId="stones_gem" start="0.5" duration="1"/>)"}},
        {"earth_bush", Ellipse(60, 45, 56, 40), 120, 90, 110, 205, "watering_can", 115, 215, "ISpyEarthBushHint",
         "Куст засох. Его надо полить.", "Полей куст из лейки, и он зацветёт.",
         {R"(<action type="show" objectId="bush_flowers" start="0" duration="1.5"/>)",
          R"(<action type="effect" effectId="ISpySparkles" x="110" y="225" insertBefore="bush_flowers"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
    };
    // One row for each of the 19 pieces of the four items: name, position, then optionally turn
    // and size. The enlargements go to small pieces: key_4 is 8 by 17 units before its rim, and at
    // 1.8 it becomes about 14 by 31. The closing false on watering_can_6 holds it back inside the
    // chest, whose centre is (250, 215), until the chest's actions release it.
    s.placements = {
        {"lamp_1", 70, 355},
        {"lamp_2", 572, 183},
        {"key_1", 330, 470},
        {"key_2", 480, 320, 25.0f, 1.3f},
        {"key_3", 180, 420, -40.0f, 1.3f},
        {"key_4", 745, 250, 0.0f, 1.8f},
        {"key_5", 300, 300, 30.0f, 1.8f},
        {"axe_1", 150, 300},
        {"axe_2", 565, 535, 20.0f},
        {"axe_3", 395, 375, 90.0f},
        {"axe_4", 620, 290, -60.0f},
        {"axe_5", 90, 520, 0.0f, 1.2f, true},
        {"axe_6", 460, 430},
        {"watering_can_1", 680, 515},
        {"watering_can_2", 250, 540, 20.0f},
        {"watering_can_3", 530, 420, 0.0f, 1.2f},
        {"watering_can_4", 210, 350, 0.0f, 1.4f},
        {"watering_can_5", 650, 170},
        {"watering_can_6", 250, 228, 0.0f, 1.0f, false, false},
    };
    return s;
}

// ---- fire -----------------------------------------------------------------------

Item SteelAndFlint()
{
    return {"steel_flint", "ISpySteelAndFlinth", "steel_flint.png", "Огниво",
            {MakePiece("steel_flint_1", {Shaded(RoundRect(-30, -26, 30, -14, 5), Rgb(150, 155, 170), -26, -14),
                                         Solid(Circle(-30, -20, 7), Rgb(120, 125, 140)), Solid(Circle(30, -20, 7), Rgb(120, 125, 140))}),
             MakePiece("steel_flint_2", {Shaded(Polygon({-34, 0, -20, 22, 2, 16, 6, -2, -14, -8}), Rgb(170, 150, 120), -8, 22)}),
             MakePiece("steel_flint_3", {Solid(Ellipse(22, 8, 14, 10), Rgb(220, 190, 120)), Solid(Ellipse(22, 10, 7, 4), Rgb(240, 220, 160))})}};
}

// The blade is cut at x = 4 and x = 24, and the polygons on both sides of a cut use the same two
// corner points, so the curve runs on unbroken. Change such a corner in both pieces.
Item Yataghan()
{
    const Rgba blade = Rgb(215, 220, 230);
    return {"yataghan", "ISpyYataghan", "yataghan.png", "Ятаган",
            {MakePiece("yataghan_1", {Solid(RoundRect(-44, -6, -24, 6, 3), Rgb(110, 60, 30)), Solid(Circle(-38, 0, 6), Rgb(200, 160, 60))}),
             MakePiece("yataghan_2", {Solid(RoundRect(-24, -12, -18, 12, 2), Rgb(220, 180, 60))}),
             MakePiece("yataghan_3", {Shaded(Polygon({-18, -5, 4, -4, 4, 6, -18, 5}), blade, -5, 6)}),
             MakePiece("yataghan_4", {Shaded(Polygon({4, -4, 24, 0, 24, 12, 4, 6}), blade, -4, 12)}),
             MakePiece("yataghan_5", {Shaded(Polygon({24, 0, 44, 14, 24, 12}), blade, 0, 14)})}};
}

// Cuts one egg shape into quarters in a loop, so the outer curve matches from piece to piece. The
// pieces are numbered from 1: top left, top right, bottom left, bottom right.
Item Egg()
{
    const Inside egg = Ellipse(0, 0, 26, 34);
    const Rgba shell = Rgb(240, 150, 60);
    Item item{"egg", "ISpyEgg", "egg.png", "Яйцо жар-птицы", {}};
    // Each row is x0, y0, x1, y1 for Clip. The left quarters end at -0.5 and the right ones start
    // at 0.5, and the lower ones stop at -0.5 while the upper start at 0, which leaves a narrow
    // seam for the rims.
    const float quarters[4][4] = {{-28, 0, -0.5f, 36}, {0.5f, 0, 28, 36}, {-28, -36, -0.5f, -0.5f}, {0.5f, -36, 28, -0.5f}};
    // The spot's centre is found with whole-number arithmetic: i % 2 picks the column and i / 2
    // the row. For i = 2 that gives (-8, -14), in the lower left quarter. With a radius of 4, each
    // spot stays clear of the cuts. The shell's shading uses the full -34 to 34 in all quarters,
    // so it continues across the seams.
    for (int i = 0; i < 4; ++i) {
        const float* q = quarters[i];
        item.pieces.push_back(MakePiece("egg_" + std::to_string(i + 1),
                                        {Shaded(Clip(egg, q[0], q[1], q[2], q[3]), shell, -34, 34),
                                         Solid(Clip(Circle(-8 + 16 * (i % 2), 14 - 28 * (i / 2), 4), q[0], q[1], q[2], q[3]),
                                               Rgb(250, 220, 90))}));
    }
    return item;
}

// The four facets meet at the point (0, 4), and the two colours alternate so that facets that
// share an edge differ. Shared corners have to be moved in all the facets that use them.
Item Crystal()
{
    const Rgba c1 = Rgb(150, 120, 240), c2 = Rgb(110, 90, 210);
    return {"crystal", "ISpyCrystal", "crystal.png", "Кристалл",
            {MakePiece("crystal_1", {Solid(Polygon({0, 40, -24, 14, 0, 4}), c1)}),
             MakePiece("crystal_2", {Solid(Polygon({0, 40, 24, 14, 0, 4}), c2)}),
             MakePiece("crystal_3", {Solid(Polygon({-24, 14, 0, 4, 0, -36, -18, -36}), c2)}),
             MakePiece("crystal_4", {Solid(Polygon({24, 14, 0, 4, 0, -36, 18, -36}), c1)})}};
}

Scene Fire()
{
    Scene s;
    s.element = "Fire";
    s.folder = "FireLevel";
    s.greetingId = "ISpyFireHelp";
    s.greeting = "Это пещера огня. Собери предметы и верни огонь в очаг!";
    s.tint = Rgb(190, 80, 40);
    s.track = "ISpyFireCrackle";
    s.keyHint = "Ключ Огня! Он откроет вторую книгу.";
    // The two rock walls start at y = 300, the same value as the ground line passed above them, so
    // they stand on the ground. The lava is a wide orange band with a thinner yellow one painted
    // over it, which makes the bright core.
    s.background = [](painter::Canvas& c) {
        SkyAndGround(c, Rgb(40, 15, 20), Rgb(150, 50, 30), Rgb(90, 45, 35), Rgb(50, 25, 25), 300);
        Draw(c, {Solid(Polygon({0, 300, 120, 520, 260, 380, 380, 600, 0, 600}), Rgb(60, 30, 30)),
                 Solid(Polygon({800, 300, 690, 500, 560, 400, 470, 600, 800, 600}), Rgb(60, 30, 30)),
                 Solid(Capsule(120, 150, 690, 170, 14, 20), Rgb(240, 120, 30)),
                 Solid(Capsule(140, 152, 670, 168, 6, 8), Rgb(255, 210, 80))});
    };
    s.items = {SteelAndFlint(), Yataghan(), Egg(), Crystal()};
    // Odd cover numbers give the darker stone and even ones the lighter, both in browns near those
    // of the rock and ground behind them.
    s.cover = [](float x, float y, float r, int k) {
        return Stone(x, y, r, k % 2 ? Rgb(95, 55, 45) : Rgb(120, 80, 60));
    };
    // The cage and the rope are separate so that they can vanish at different times, but they must
    // meet. The cage's bottom is 470 - 57.5 = 412.5, and its top edge at local 110 comes to 522.5;
    // the rope's bottom is 490 - 82.5 = 407.5, and its lower end at local 115 also comes to 522.5.
    // The cage's inside is half transparent, so what lies in it still shows through.
    s.decor = {
        {"hearth", {Shaded(RoundRect(5, 5, 125, 30, 6), Rgb(120, 110, 110), 5, 30), Solid(Polygon({25, 30, 65, 55, 105, 30}), Rgb(90, 60, 40))},
         130, 60, 140, 230},
        {"hearth_fire", {Solid(Ellipse(65, 45, 30, 25), Rgb(255, 140, 30)), Solid(Ellipse(65, 40, 15, 14), Rgb(255, 230, 90))},
         130, 80, 140, 245, false},
        {"cage", {Solid(RoundRect(10, 5, 100, 110, 6), Rgb(60, 50, 50, 120)),
                  Solid(painter::Either(painter::Either(RoundRect(20, 5, 26, 110, 1), RoundRect(50, 5, 56, 110, 1)),
                                        RoundRect(80, 5, 86, 110, 1)), Rgb(170, 160, 150))},
         110, 115, 460, 470},
        {"rope", {Solid(Capsule(55, 115, 55, 160, 3, 3), Rgb(200, 170, 110))}, 110, 165, 460, 490},
        {"nest", {Shaded(Ellipse(60, 25, 55, 22), Rgb(130, 80, 40), 3, 47)}, 120, 50, 660, 230},
        {"phoenix", {Solid(Ellipse(60, 60, 30, 20), Rgb(255, 120, 40)), Solid(Polygon({30, 60, 0, 95, 45, 70}), Rgb(255, 200, 60)),
                     Solid(Circle(88, 72, 10), Rgb(255, 140, 50))},
         120, 100, 660, 255, false},
        {"altar", {Shaded(RoundRect(10, 5, 90, 70, 4), Rgb(110, 100, 120), 5, 70)}, 100, 75, 300, 430},
        {"altar_glow", {Solid(Ellipse(50, 55, 50, 40), Rgb(180, 150, 255, 140))}, 100, 110, 300, 470, false},
    };
    s.overlay = {{"ember", {Solid(Circle(9, 9, 8), Rgb(255, 200, 80))}, 18, 18, 740, 470, true, false, 255, true}};
    // The region for the rope is 30 wide though the rope itself is 6, which makes a thin thing
    // easier to hit. Cutting it fades the rope first, then the cage from 0.2, and brings in
    // crystal_4 at 0.5, while the cage is still going. It also enables fire_nest. The altar waits
    // on the rope in another way: its crystal lacks a piece until then.
    s.regions = {
        {"fire_hearth", RoundRect(5, 5, 125, 55, 6), 130, 60, 140, 230, "steel_flint", 140, 240, "ISpyFireHearthHint",
         "Очаг погас. Разожги его огнивом.", "Разожги очаг огнивом!",
         {R"(<action type="show" objectId="hearth_fire" start="0" duration="1"/>)",
          R"(<action type="effect" effectId="ISpyFlames" x="140" y="250" insertBefore="hearth_fire"/>)",
          R"(<action type="track" trackId="ISpyFireCrackle" start="0.2"/>)"}},
        {"fire_rope", RoundRect(40, 100, 70, 165, 4), 110, 165, 460, 490, "yataghan", 460, 520, "ISpyFireRopeHint",
         "Клетка висит на верёвке.", "Перережь верёвку ятаганом.",
         {R"(<action type="hide" objectId="rope" start="0" duration="0.5"/>)",
          R"(<action type="hide" objectId="cage" start="0.2" duration="1"/>)",
          R"(<action type="show" objectId="crystal_4" start="0.5" duration="0.5"/>)",
          R"(<action type="enableitem" itemId="crystal_4" start="0.5" duration="0.5"/>)",
          R"(<action type="enable" regionId="fire_nest" start="0" duration="1"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
        {"fire_nest", Ellipse(60, 25, 58, 24), 120, 50, 660, 230, "egg", 660, 245, "ISpyFireNestHint",
         "Пустое гнездо жар-птицы.", "Верни яйцо в гнездо.",
         {R"(<action type="show" objectId="phoenix" start="0" duration="1.2"/>)",
          R"(<action type="effect" effectId="ISpySparkles" x="660" y="260" insertAfter="phoenix"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
        {"fire_altar", RoundRect(10, 5, 90, 70, 4), 100, 75, 300, 430, "crystal", 300, 440, "ISpyFireAltarHint",
         "На алтаре чего-то не хватает.", "Поставь кристалл на алтарь.",
         {R"(<action type="show" objectId="altar_glow" start="0" duration="1"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
    };
    // The 16 rows match the 16 pieces of the four items. crystal_4 is held back at (460, 435),
    // which is inside the cage's box of 405 to 515 by 412.5 to 527.5, so it appears where the cage
    // was; if the cage moves, this row has to follow.
    s.placements = {
        {"steel_flint_1", 560, 330, 15.0f},
        {"steel_flint_2", 80, 420},
        {"steel_flint_3", 390, 200},
        {"yataghan_1", 720, 340, -30.0f, 1.3f},
        {"yataghan_2", 250, 300, 0.0f, 1.5f},
        {"yataghan_3", 600, 450, 40.0f},
        {"yataghan_4", 90, 300, 0.0f, 1.3f},
        {"yataghan_5", 520, 540, -20.0f, 1.3f, true},
        {"egg_1", 200, 520},
        {"egg_2", 380, 330},
        {"egg_3", 710, 540},
        {"egg_4", 500, 250},
        {"crystal_1", 160, 380},
        {"crystal_2", 620, 380, 0.0f, 1.2f},
        {"crystal_3", 320, 540},
        {"crystal_4", 460, 435, 0.0f, 1.0f, false, false},
    };
    return s;
}

// ---- air ------------------------------------------------------------------------

Item Nest()
{
    // The whole bowl is cut by Clip at x = -14 to -13 and 13 to 14, which leaves one unit of seam
    // each time. The three parts share the shading range -32 to 12, the bowl's full height, so
    // they look like one bowl when put together.
    const Inside bowl = Ellipse(0, -10, 40, 22);
    const Rgba twigs = Rgb(150, 105, 60);
    return {"nest", "ISpyNest", "nest.png", "Гнездо",
            {MakePiece("nest_1", {Shaded(Clip(bowl, -48, -48, -14, 48), twigs, -32, 12)}),
             MakePiece("nest_2", {Shaded(Clip(bowl, -13, -48, 13, 48), twigs, -32, 12)}),
             MakePiece("nest_3", {Shaded(Clip(bowl, 14, -48, 48, 48), twigs, -32, 12)}),
             MakePiece("nest_4", {Solid(Ellipse(-6, 14, 8, 10), Rgb(170, 220, 240)), Solid(Ellipse(6, 14, 8, 10), Rgb(190, 230, 245))})}};
}

// The vane is cut across between y = 15 and y = 16. Here each part has a shading range of its own,
// and the quill's line is drawn on the lower part only, ending at the cut.
Item Pinion()
{
    const Inside vane = Ellipse(0, 8, 14, 32);
    const Rgba white = Rgb(240, 240, 250);
    return {"pinion", "ISpyPinion", "pinion.png", "Орлиное перо",
            {MakePiece("pinion_1", {Shaded(Clip(vane, -48, 16, 48, 48), white, 16, 40)}),
             MakePiece("pinion_2", {Shaded(Clip(vane, -48, -48, 48, 15), white, -24, 15), Solid(Capsule(0, -24, 0, 15, 1.5f, 1.0f), Rgb(150, 150, 160))}),
             MakePiece("pinion_3", {Solid(Capsule(0, -42, 0, -22, 3, 2), Rgb(200, 190, 160))})}};
}

Item Spade()
{
    const Rgba wood = Rgb(160, 110, 60);
    return {"spade", "ISpySpade", "spade.png", "Лопата",
            {MakePiece("spade_1", {Shaded(RoundRect(-14, -44, 14, -10, 6), Rgb(170, 180, 190), -44, -10)}),
             MakePiece("spade_2", {Solid(RoundRect(-3, -10, 3, 12, 1), wood)}),
             MakePiece("spade_3", {Solid(RoundRect(-3, 12, 3, 32, 1), wood)}),
             MakePiece("spade_4", {Solid(RoundRect(-14, 30, 14, 40, 4), Rgb(120, 70, 40))})}};
}

// Builds the star from five equal kites that meet at the centre, starting with the upright point
// and going anticlockwise. The last one, glass_star_5, points to the right and slightly up.
Item GlassStar()
{
    Item item{"glass_star", "ISpyGlassStar", "glass_star.png", "Стеклянная звезда", {}};
    for (int k = 0; k < 5; ++k) {
        // The factor turns degrees into radians. The tips stand at 90, 162, 234, 306 and 378
        // degrees.
        const float a = (90.0f + 72.0f * float(k)) * 0.017453292f;
        // The notches lie 36 degrees to either side of the tip, half of the 72 between tips, so
        // the second notch of one point is the first notch of the next and the edges meet exactly.
        const float l = a - 36.0f * 0.017453292f, r = a + 36.0f * 0.017453292f;
        // For k = 0 the corners are the centre, about (10, 13.8), the tip (0, 40) and about (-10,
        // 13.8).
        const Inside point = Polygon({0.0f, 0.0f, 17.0f * std::cos(l), 17.0f * std::sin(l), 40.0f * std::cos(a),
                                      40.0f * std::sin(a), 17.0f * std::cos(r), 17.0f * std::sin(r)});
        item.pieces.push_back(MakePiece("glass_star_" + std::to_string(k + 1), {Solid(point, Rgb(150, 220, 255, 230))}));
    }
    return item;
}

Scene Air()
{
    Scene s;
    s.element = "Air";
    s.folder = "AirLevel";
    s.greetingId = "ISpyAirHelp";
    s.greeting = "Мы высоко в горах. Помоги жителям неба!";
    s.tint = Rgb(110, 160, 220);
    s.track = "ISpyAirWind";
    s.keyHint = "Ключ Воздуха! Он откроет третью книгу.";
    // Both mountains rest on y = 260, the ground line passed to SkyAndGround, and the white cap
    // shares the first mountain's peak at (180, 520). If the ground line moves, the feet of the
    // mountains have to move with it.
    s.background = [](painter::Canvas& c) {
        SkyAndGround(c, Rgb(60, 120, 210), Rgb(200, 230, 250), Rgb(150, 160, 150), Rgb(100, 110, 100), 260);
        Draw(c, {Solid(Polygon({0, 260, 180, 520, 330, 260}), Rgb(170, 175, 185)), Solid(Polygon({300, 260, 520, 470, 720, 260}), Rgb(150, 155, 170)),
                 Solid(Polygon({150, 480, 180, 520, 210, 480}), Rgb(250, 250, 255)), Solid(Ellipse(120, 560, 70, 18), Rgb(255, 255, 255, 200)),
                 Solid(Ellipse(480, 580, 90, 16), Rgb(255, 255, 255, 200))});
    };
    s.items = {Nest(), Pinion(), Spade(), GlassStar()};
    // The kinds take turns by the remainder of k: 0 gives a puff, 1 leaves, 2 a stone, 3 a puff
    // again. The leaves are drawn a fifth larger because they leave open gaps between them where
    // the other two are solid.
    s.cover = [](float x, float y, float r, int k) {
        return k % 3 == 2 ? Stone(x, y, r, Rgb(150, 150, 160))
               : k % 3 == 1 ? Leaves(x, y, r * 1.2f, k, Rgb(95, 130, 90))
                            : Puff(x, y, r);
    };
    // The windmill's box is 110 high and the sails' 160, with centres at 230 and 255, so both
    // start at y = 175. That lets the sails begin at local (50, 95), exactly on the hub. The tower
    // and its light, and the garden and its sprouts, share a bottom edge in the same way.
    s.decor = {
        {"eagles_rock", {Shaded(Polygon({0, 0, 150, 0, 130, 50, 20, 60}), Rgb(130, 120, 110), 0, 60),
                         Solid(Ellipse(50, 70, 14, 18), Rgb(110, 80, 50)), Solid(Ellipse(95, 72, 14, 18), Rgb(110, 80, 50)),
                         Solid(Circle(50, 90, 8), Rgb(240, 240, 240)), Solid(Circle(95, 92, 8), Rgb(240, 240, 240))},
         150, 100, 640, 470},
        {"eagles_nest", {Shaded(Ellipse(40, 15, 38, 14), Rgb(150, 105, 60), 1, 29)}, 80, 30, 640, 440, false},
        {"windmill", {Shaded(RoundRect(35, 0, 65, 90, 4), Rgb(200, 190, 170), 0, 90), Solid(Circle(50, 95, 8), Rgb(120, 90, 60))}, 100, 110, 160, 230},
        {"windmill_sails", {Solid(Capsule(50, 95, 50, 155, 6, 6), Rgb(235, 230, 215)), Solid(Capsule(50, 95, 100, 95, 6, 6), Rgb(235, 230, 215))},
         100, 160, 160, 255, false},
        {"garden", {Shaded(Ellipse(60, 20, 58, 18), Rgb(110, 80, 50), 2, 38)}, 120, 40, 420, 175},
        {"garden_sprouts", {Solid(Capsule(30, 20, 30, 45, 3, 2), Rgb(80, 170, 60)), Solid(Capsule(60, 20, 60, 50, 3, 2), Rgb(80, 170, 60)),
                            Solid(Capsule(90, 20, 90, 45, 3, 2), Rgb(80, 170, 60))},
         120, 60, 420, 185, false},
        {"tower", {Shaded(RoundRect(20, 0, 60, 120, 5), Rgb(170, 160, 190), 0, 120), Solid(Polygon({15, 120, 40, 150, 65, 120}), Rgb(130, 80, 90))},
         80, 150, 320, 430},
        {"tower_light", {Solid(Circle(40, 135, 30), Rgb(255, 250, 180, 170))}, 80, 170, 320, 440, false},
    };
    s.overlay = {{"star_twinkle", {Solid(Star(10, 10, 10, 4, 4, 0), Rgb(255, 255, 220))}, 20, 20, 740, 560, true, false, 255, true}};
    // The garden leads to the tower twice over: its actions reveal and enable glass_star_5, the
    // last point of the star, and enable air_tower, where the star is used. No piece of the spade
    // may therefore be hidden behind the garden or the tower.
    s.regions = {
        {"air_eagles", Polygon({0, 0, 150, 0, 130, 50, 20, 60}), 150, 100, 640, 470, "nest", 640, 470, "ISpyAirEaglesHint",
         "Орлам негде вывести птенцов.", "Орлам нужно гнездо!",
         {R"(<action type="show" objectId="eagles_nest" start="0" duration="1"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
        {"air_windmill", RoundRect(30, 0, 70, 100, 4), 100, 110, 160, 230, "pinion", 160, 240, "ISpyAirWindmillHint",
         "Мельнице не хватает крыльев.", "Перо станет крылом мельницы.",
         {R"(<action type="show" objectId="windmill_sails" start="0" duration="1"/>)",
          R"(<action type="effect" effectId="ISpySparkles" x="160" y="290" insertBefore="windmill_sails"/>)",
          R"(<action type="track" trackId="ISpyAirWind" start="0.3"/>)"}},
        {"air_garden", Ellipse(60, 20, 58, 18), 120, 40, 420, 175, "spade", 420, 185, "ISpyAirGardenHint",
         "Грядку надо вскопать.", "Вскопай грядку лопатой.",
         {R"(<action type="show" objectId="garden_sprouts" start="0" duration="1"/>)",
          R"(<action type="show" objectId="glass_star_5" start="0.5" duration="0.5"/>)",
          R"(<action type="enableitem" itemId="glass_star_5" start="0.5" duration="0.5"/>)",
          R"(<action type="enable" regionId="air_tower" start="0" duration="1"/>)",
          R"(<action type="effect" effectId="ISpyDust" x="420" y="175" insertAfter="garden_sprouts"/>)"}},
        {"air_tower", RoundRect(20, 0, 60, 150, 5), 80, 150, 320, 430, "glass_star", 320, 450, "ISpyAirTowerHint",
         "Маяк погас.", "Зажги маяк стеклянной звездой.",
         {R"(<action type="show" objectId="tower_light" start="0" duration="1"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
    };
    // glass_star_5 waits at (445, 180), within the garden's box, until the digging reveals it; the
    // other 15 pieces are there from the start.
    s.placements = {
        {"nest_1", 90, 330},
        {"nest_2", 520, 330, 15.0f},
        {"nest_3", 230, 540, -20.0f},
        {"nest_4", 720, 300, 0.0f, 1.3f},
        {"pinion_1", 410, 520, 60.0f},
        {"pinion_2", 600, 200, 0.0f, 1.2f},
        {"pinion_3", 250, 370, -30.0f, 1.5f, true},
        {"spade_1", 530, 420},
        {"spade_2", 80, 480, 50.0f, 1.4f},
        {"spade_3", 740, 200, 0.0f, 1.4f},
        {"spade_4", 280, 200},
        {"glass_star_1", 150, 420},
        {"glass_star_2", 450, 300},
        {"glass_star_3", 600, 540},
        {"glass_star_4", 50, 200},
        {"glass_star_5", 445, 180, 0.0f, 1.0f, false, false},
    };
    return s;
}

// ---- water ------------------------------------------------------------------------

Item Pearl()
{
    Item item{"pearl", "ISpyPearl", "pearl.png", "Жемчужное ожерелье", {}};
    // The big pearl hangs at the bottom of the string.
    const int order[7] = {3, 0, 1, 2, 4, 5, 6};
    // The loop counter n gives the piece's number and k its place on the string, counted from the
    // left end. The big pearl at place 3 thus becomes pearl_1, places 0 to 2 become pearl_2 to
    // pearl_4, and places 4 to 6 become pearl_5 to pearl_7.
    for (int n = 0; n < 7; ++n) {
        const int k = order[n];
        // Places are 24 degrees apart around 270, which is straight down. Place 3 gives (0, -20);
        // places 0 and 6 give 198 and 342 degrees, about (-32, 3.5) and (32, 3.5), so the string
        // hangs evenly.
        const float a = (270.0f + float(k - 3) * 24.0f) * 0.017453292f;
        // Neighbours on the string are about 14.1 apart, so two small pearls of radius 7.5 just
        // overlap and the necklace shows no gaps. A smaller radius would open them.
        const float r = k == 3 ? 11.0f : 7.5f;
        const float x = 34.0f * std::cos(a), y = 14.0f + 34.0f * std::sin(a);
        item.pieces.push_back(MakePiece("pearl_" + std::to_string(n + 1),
                                        {Shaded(Circle(x, y, r), Rgb(245, 235, 240), y - r, y + r),
                                         Solid(Circle(x - r * 0.35f, y + r * 0.35f, r * 0.3f), Rgb(255, 255, 255))}));
    }
    return item;
}

// The staff is cut at y = -8 and y = -25, and each part begins where the one above ends. The
// crossbar spans y = 8 to 16 and covers both the staff's top at 9 and the lower ends of the outer
// prongs, so the joints are hidden.
Item Trident()
{
    const Rgba gold = Rgb(230, 190, 70);
    return {"trident", "ISpyTrident", "trident.png", "Трезубец",
            {MakePiece("trident_1", {Solid(Capsule(-18, 14, -18, 38, 3.5f, 2), gold), Solid(Polygon({-24, 34, -18, 44, -12, 34}), gold)}),
             MakePiece("trident_2", {Solid(Capsule(0, 16, 0, 38, 3.5f, 2), gold), Solid(Polygon({-6, 36, 0, 46, 6, 36}), gold)}),
             MakePiece("trident_3", {Solid(Capsule(18, 14, 18, 38, 3.5f, 2), gold), Solid(Polygon({12, 34, 18, 44, 24, 34}), gold)}),
             MakePiece("trident_4", {Solid(Capsule(-20, 12, 20, 12, 4, 4), Rgb(200, 160, 60))}),
             MakePiece("trident_5", {Solid(RoundRect(-3, -8, 3, 9, 1), Rgb(160, 120, 70))}),
             MakePiece("trident_6", {Solid(RoundRect(-3, -25, 3, -8, 1), Rgb(160, 120, 70))}),
             MakePiece("trident_7", {Solid(RoundRect(-3, -38, 3, -25, 1), Rgb(160, 120, 70))}),
             MakePiece("trident_8", {Solid(Ellipse(0, -40, 7, 4), gold)})}};
}

// Two halves of one medal, each with its own ribbon. The clips stop half a unit short of the
// middle on both sides, and the slightly different reds keep the halves apart even when joined.
Item Rosette()
{
    const Inside medal = Circle(0, 8, 24);
    return {"rosette", "ISpyRosette", "rosette.png", "Розетка",
            {MakePiece("rosette_1", {Solid(Polygon({-6, -10, -20, -40, -8, -36, 0, -10}), Rgb(60, 90, 200)),
                                     Shaded(Clip(medal, -48, -48, -0.5f, 48), Rgb(220, 60, 70), -16, 32)}),
             MakePiece("rosette_2", {Solid(Polygon({6, -10, 20, -40, 8, -36, 0, -10}), Rgb(60, 90, 200)),
                                     Shaded(Clip(medal, 0.5f, -48, 48, 48), Rgb(200, 50, 60), -16, 32)})}};
}

// The second piece is the first mirrored about x = 0. The blades cross just below the origin, at
// about (0, -0.9), so each handle is on the opposite side from its blade's tip.
Item Shears()
{
    const Rgba steel = Rgb(200, 205, 215), handle = Rgb(200, 60, 50);
    return {"shears", "ISpyShears", "shears.png", "Ножницы",
            {MakePiece("shears_1", {Solid(Capsule(-6, -6, 34, 28, 4, 2), steel), Solid(Capsule(-6, -6, -22, -22, 3, 3), steel),
                                    Solid(Circle(-26, -26, 9), handle)}),
             MakePiece("shears_2", {Solid(Capsule(6, -6, -34, 28, 4, 2), steel), Solid(Capsule(6, -6, 22, -22, 3, 3), steel),
                                    Solid(Circle(26, -26, 9), handle)})}};
}

Scene Water()
{
    Scene s;
    s.element = "Water";
    s.folder = "WaterLevel";
    s.greetingId = "ISpyWaterHelp";
    s.greeting = "Мы на дне моря! Морской царь ждёт свой трезубец.";
    s.tint = Rgb(50, 120, 170);
    s.track = "ISpyWaterBubbles";
    s.keyHint = "Ключ Воды! Он откроет последнюю книгу.";
    s.background = [](painter::Canvas& c) {
        SkyAndGround(c, Rgb(10, 40, 90), Rgb(40, 120, 160), Rgb(190, 170, 110), Rgb(140, 120, 80), 190);
        Draw(c, {Solid(Polygon({60, 560, 120, 600, 180, 600, 100, 540}), Rgb(90, 170, 200, 90)),
                 Solid(Polygon({500, 560, 560, 600, 640, 600, 540, 540}), Rgb(90, 170, 200, 90)),
                 Solid(Capsule(30, 150, 40, 280, 6, 3), Rgb(40, 140, 70)), Solid(Capsule(770, 150, 760, 300, 6, 3), Rgb(40, 140, 70)),
                 Solid(Ellipse(560, 175, 70, 25), Rgb(110, 100, 90))});
    };
    s.items = {Pearl(), Trident(), Rosette(), Shears()};
    // Odd numbers give weed, which also uses k for the lean of its blades, and even ones a
    // sand-coloured stone.
    s.cover = [](float x, float y, float r, int k) {
        return k % 2 ? Weed(x, y, r, k) : Stone(x, y, r, Rgb(150, 130, 100));
    };
    // The order of this list matters: the net is reached below as entry 6, and its threads as part
    // 1 of its look, so adding or moving an entry above it would clip the wrong shape. The
    // statue's trident has a box 20 wider than the statue and a centre 10 further right; both left
    // edges are then at x = 157, and the staff at local x = 105 runs through the raised hand. The
    // 200 in the thread pattern keeps x - y + 200 positive throughout the box, so the diagonals
    // stay evenly spaced.
    s.decor = {
        {"clam", {Shaded(Ellipse(75, 30, 72, 28), Rgb(200, 150, 170), 2, 58)}, 150, 60, 655, 240},
        {"clam_open", {Shaded(Ellipse(75, 75, 72, 30), Rgb(220, 170, 190), 45, 105), Solid(Circle(75, 40, 12), Rgb(255, 250, 255))},
         150, 110, 655, 265, false},
        {"statue", {Shaded(RoundRect(30, 0, 80, 110, 8), Rgb(160, 170, 180), 0, 110), Solid(Circle(55, 125, 22), Rgb(170, 180, 190)),
                    Solid(Capsule(80, 90, 105, 120, 7, 6), Rgb(160, 170, 180))},
         110, 160, 212, 450},
        {"statue_trident", {Solid(Capsule(105, 40, 105, 150, 3, 3), Rgb(230, 190, 70)), Solid(Capsule(90, 140, 120, 140, 3, 3), Rgb(230, 190, 70))},
         130, 160, 222, 450, false},
        {"door_closed", {Shaded(RoundRect(5, 0, 95, 130, 14), Rgb(120, 110, 100), 0, 130), Solid(Circle(50, 75, 16), Rgb(60, 55, 50))},
         100, 135, 420, 300},
        {"door_open", {Solid(RoundRect(5, 0, 95, 130, 14), Rgb(20, 30, 50))}, 100, 135, 420, 300, false},
        {"net", {Solid(Ellipse(65, 40, 45, 30), Rgb(255, 150, 50)),
                 Solid([](float x, float y) { return std::fmod(std::fabs(x + y), 16.0f) < 2.5f || std::fmod(std::fabs(x - y + 200), 16.0f) < 2.5f; },
                       Rgb(230, 230, 200))},
         130, 100, 110, 255},
        {"fish_free", {Solid(Ellipse(65, 50, 40, 22), Rgb(255, 150, 50)), Solid(Polygon({20, 50, 0, 70, 0, 30}), Rgb(255, 120, 40))},
         130, 100, 110, 270, false},
    };
    // The net's threads fall into a round bag, not over the whole box.
    s.decor[6].look[1].inside = painter::Both(s.decor[6].look[1].inside, Ellipse(65, 45, 60, 45));
    s.overlay = {{"glowfish", {Solid(Ellipse(12, 8, 12, 7), Rgb(180, 255, 200))}, 24, 16, 560, 540, true, false, 255, true}};
    // The door gives out shears_2 and enables water_net, where the shears are used, so it has to
    // be solved before the net. The caught fish is part of the net's look and fades with it, while
    // fish_free begins at 0.3 and is drawn 25 units higher, so the fish seems to rise out of the
    // net.
    s.regions = {
        {"water_clam", Ellipse(75, 30, 72, 28), 150, 60, 655, 240, "pearl", 655, 250, "ISpyWaterClamHint",
         "Раковина тоскует по жемчугу.", "Отдай ожерелье раковине.",
         {R"(<action type="hide" objectId="clam" start="0" duration="0.8"/>)",
          R"(<action type="show" objectId="clam_open" start="0" duration="0.8"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
        {"water_statue", RoundRect(20, 0, 110, 160, 8), 110, 160, 212, 450, "trident", 212, 488, "ISpyWaterStatueHint",
         "Морской царь без трезубца.", "Верни трезубец морскому царю.",
         {R"(<action type="show" objectId="statue_trident" start="0" duration="1"/>)",
          R"(<action type="effect" effectId="ISpyBubbles" x="212" y="470" insertBefore="statue_trident"/>)",
          R"(<action type="sound" soundId="ISpyRegionDone"/>)"}},
        {"water_door", RoundRect(5, 0, 95, 130, 14), 100, 135, 420, 300, "rosette", 420, 320, "ISpyWaterDoorHint",
         "Дверь с круглым замком.", "Вставь розетку в замок двери.",
         {R"(<action type="hide" objectId="door_closed" start="0" duration="1"/>)",
          R"(<action type="show" objectId="door_open" start="0" duration="1"/>)",
          R"(<action type="show" objectId="shears_2" start="0.5" duration="0.5"/>)",
          R"(<action type="enableitem" itemId="shears_2" start="0.5" duration="0.5"/>)",
          R"(<action type="enable" regionId="water_net" start="0" duration="1"/>)"}},
        {"water_net", Ellipse(65, 45, 60, 45), 130, 100, 110, 255, "shears", 110, 270, "ISpyWaterNetHint",
         "Рыбка попала в сеть!", "Разрежь сеть ножницами.",
         {R"(<action type="hide" objectId="net" start="0" duration="1"/>)",
          R"(<action type="show" objectId="fish_free" start="0.3" duration="1"/>)",
          R"(<action type="effect" effectId="ISpyBubbles" x="110" y="270" insertAfter="fish_free" needDead="true"/>)",
          R"(<action type="track" trackId="ISpyWaterBubbles" start="0.2"/>)"}},
    };
    // These 19 rows cover all the pieces. The pearls and the thin parts of the staff are enlarged
    // so that they can be seen: a small pearl is 15 wide and becomes 22.5 at 1.5. shears_2 is held
    // back within the door's box and appears as the door opens.
    s.placements = {
        {"pearl_1", 659, 391, 0.0f, 1.3f},
        {"pearl_2", 300, 250, 0.0f, 1.5f},
        {"pearl_3", 520, 470, 0.0f, 1.5f},
        {"pearl_4", 80, 420, 0.0f, 1.5f},
        {"pearl_5", 740, 320, 0.0f, 1.5f},
        {"pearl_6", 360, 540, 0.0f, 1.5f},
        {"pearl_7", 560, 300, 0.0f, 1.5f},
        {"trident_1", 320, 400, 30.0f, 1.4f},
        {"trident_2", 700, 480, -20.0f, 1.4f},
        {"trident_3", 605, 178, 0.0f, 1.3f},
        {"trident_4", 470, 420, 0.0f, 1.2f},
        {"trident_5", 60, 520, 0.0f, 1.6f},
        {"trident_6", 760, 540, 45.0f, 1.6f},
        {"trident_7", 250, 200, -45.0f, 1.6f, true},
        {"trident_8", 120, 360, 0.0f, 1.6f},
        {"rosette_1", 560, 390},
        {"rosette_2", 330, 180},
        {"shears_1", 590, 470, 20.0f, 0.8f},
        {"shears_2", 420, 290, 0.0f, 1.0f, false, false},
    };
    return s;
}

}  // namespace

// Builds the four scenes afresh on each call, and they share no state. The order agrees with the
// key hints, which speak of the first, second, third and last book, so reordering the list would
// call for new texts.
std::vector<Scene> MakeScenes()
{
    return {Earth(), Fire(), Air(), Water()};
}

}  // namespace scenes
