// fairymaker: makes the fairy guide's data in the game folder:
//   textures/Faerie/*.png     her body parts, wings, wing blurs, glow and spark
//   Skeleton34.xml            bones turned to the right, angle sliders, draw order 0
//   Skeleton.xml              the same bones seen from the front
//   Skeleton34_Wrap.xml       turned to the left (pictures mirrored), draw order 1
//   FreeFlyPose.xml           the flight-direction wheel (up, right, down, left)
//   animations.xml            every animation the game's screens and idles name
//   JobPresets.xml            the job presets the screens queue by name
//   FaerieEffects.xml         her effects "Wand", "Faerie", "FaerieShow", "FaerieSparkle"
//   FaerieResource.xml        her sounds, in sound/FaerieShow.wav, FaerieHide.wav, FaerieWing.wav
//
//   fairymaker <game data folder>
//
// Bones lie along their own x axis (limbs) or y axis (body, head); a bone's
// picture has its joint at (cx, cy) from the picture's centre.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/Canvas.h"
#include "tools/common/DataFile.h"

using namespace painter;

namespace {

const float kPi = 3.14159265f;

// ------------------------------------------------------------------ pictures

const Rgba kSkin = Colour(255, 218, 190);
const Rgba kSkinShade = Colour(236, 180, 155);
const Rgba kDress = Colour(222, 84, 164);
const Rgba kDressLight = Colour(250, 150, 205);
const Rgba kHair = Colour(250, 176, 60);
const Rgba kHairDark = Colour(214, 120, 30);
const Rgba kTights = Colour(110, 196, 130);
const Rgba kTightsShade = Colour(80, 160, 100);
const Rgba kGold = Colour(240, 200, 70);

Paint Vertical(Rgba bottom, Rgba top, float y0, float y1)
{
    return [=](float, float y) { return Mix(bottom, top, std::fmin(1.0f, std::fmax(0.0f, (y - y0) / (y1 - y0)))); };
}

// A limb along +x from the joint at (jx, jy): a capsule with a darker edge.
void Limb(Canvas& c, float jx, float jy, float length, float r0, float r1, Rgba fill, Rgba edge)
{
    c.Fill(Capsule(jx, jy, jx + length, jy, r0, r1), edge);
    c.Fill(Capsule(jx, jy + 0.3f, jx + length, jy + 0.3f, r0 - 0.8f, r1 - 0.8f), fill);
}

Canvas Pelvis()
{
    Canvas c(64, 32);  // joint (32, 28)
    // A flared skirt with a scalloped hem and a golden belt.
    Inside skirt = Polygon({25, 29, 39, 29, 50, 7, 14, 7});
    for (float x = 17; x <= 47; x += 7.5f)
        skirt = Either(skirt, Circle(x, 7.5f, 4.0f));
    c.Fill(skirt, Colour(170, 50, 120));
    Inside inner = Polygon({26, 28, 38, 28, 48.5f, 8, 15.5f, 8});
    for (float x = 17; x <= 47; x += 7.5f)
        inner = Either(inner, Circle(x, 8.2f, 3.2f));
    c.Fill(inner, Vertical(kDressLight, kDress, 5, 28));
    c.Fill(Polygon({30, 27, 33, 27, 36, 9, 31, 9}), Colour(255, 200, 230, 110));
    c.Fill(Polygon({25, 30.5f, 39, 30.5f, 38.5f, 27, 25.5f, 27}), kGold);
    return c;
}

Canvas Body(bool front)
{
    Canvas c(32, 32);  // joint (16, 2), neck top (16, 26)
    c.Fill(Capsule(16, 18, 16, 27, 3.0f, 2.6f), kSkinShade);
    c.Fill(Capsule(16, 18, 16, 27, 2.3f, 2.0f), kSkin);
    const Inside bodice = Polygon({10, 1, 22, 1, 24, 17, 23, 21, 19, 22, 16, 19, 13, 22, 9, 21, 8, 17});
    c.Fill(bodice, Colour(170, 50, 120));
    const Inside inside = Polygon({11, 2, 21, 2, 23, 17, 22, 20, 19, 21, 16, 18, 13, 21, 10, 20, 9, 17});
    c.Fill(inside, Vertical(kDress, kDressLight, 1, 22));
    // The light falls from her front: the right side when she turns right.
    if (front)
        c.Fill(Polygon({14, 4, 18, 4, 19, 16, 13, 16}), Colour(255, 210, 235, 90));
    else
        c.Fill(Polygon({17, 4, 21, 4, 22, 16, 18, 16}), Colour(255, 210, 235, 110));
    c.Fill(Star(front ? 16 : 18, 13, 2.6f, 1.1f, 5, 0), kGold);
    return c;
}

Canvas Head(bool front)
{
    Canvas c(64, 64);  // joint (32, 16): the neck
    const float hx = front ? 32.0f : 33.0f, hy = 29.0f;
    // Hair behind the head: a mane, and a pony tail (or two plaits).
    c.Fill(Ellipse(hx - 1, hy + 2, 15.5f, 15.0f), kHairDark);
    c.Fill(Ellipse(hx - 1, hy + 3, 14.0f, 13.5f), kHair);
    if (front) {
        c.Fill(Capsule(hx - 14, hy + 2, hx - 17, hy - 12, 4.5f, 3.0f), kHairDark);
        c.Fill(Capsule(hx + 14, hy + 2, hx + 17, hy - 12, 4.5f, 3.0f), kHairDark);
        c.Fill(Capsule(hx - 14, hy + 2, hx - 17, hy - 11, 3.4f, 2.2f), kHair);
        c.Fill(Capsule(hx + 14, hy + 2, hx + 17, hy - 11, 3.4f, 2.2f), kHair);
    } else {
        c.Fill(Capsule(hx - 12, hy + 6, hx - 22, hy - 10, 6.0f, 2.5f), kHairDark);
        c.Fill(Capsule(hx - 12, hy + 6, hx - 21, hy - 9, 4.8f, 1.6f), kHair);
    }
    // Face.
    c.Fill(Circle(hx, hy, 12.0f), kSkinShade);
    c.Fill(Circle(hx + (front ? 0.0f : 0.6f), hy, 11.2f), kSkin);
    const float face = front ? 0.0f : 4.0f;  // features move towards where she looks
    const float e1 = hx - 4.5f + face, e2 = hx + 4.5f + face * 0.8f;
    for (float ex : {e1, e2}) {
        c.Fill(Ellipse(ex, hy + 0.5f, 1.9f, 2.6f), Colour(60, 40, 90));
        c.Fill(Circle(ex + 0.6f, hy + 1.3f, 0.7f), Colour(255, 255, 255));
    }
    c.Fill(Circle(e1 - 1.5f, hy - 4.0f, 2.3f), Colour(255, 120, 140, 90));
    c.Fill(Circle(e2 + 1.5f, hy - 4.0f, 2.3f), Colour(255, 120, 140, 90));
    c.Fill(Both(Ellipse(hx + face * 0.9f, hy - 5.5f, 2.8f, 1.8f), [&](float, float y) { return y < hy - 5.3f; }),
           Colour(200, 60, 90));
    // Fringe over the brow with a wavy edge, and a little flower.
    const Inside fringe = Both(Circle(hx, hy + 0.5f, 12.6f), [=](float x, float y) {
        return y > hy + 5.0f + 1.8f * std::sin((x - hx) * 0.9f) - (front ? 0.0f : (x - hx) * 0.12f);
    });
    c.Fill(fringe, kHair);
    c.Fill(Star(hx - 8 + face * 0.3f, hy + 11, 4.0f, 1.8f, 5, 12), Colour(255, 110, 190));
    c.Fill(Circle(hx - 8 + face * 0.3f, hy + 11, 1.3f), kGold);
    return c;
}

Canvas UpperArm()
{
    Canvas c(32, 16);  // joint (4, 8), elbow (17, 8)
    Limb(c, 4, 8, 13, 2.8f, 2.3f, kSkin, kSkinShade);
    c.Fill(Circle(6, 8, 4.6f), Colour(170, 50, 120));
    c.Fill(Circle(6, 8.3f, 3.8f), kDressLight);
    return c;
}

Canvas Forearm()
{
    Canvas c(32, 16);  // joint (4, 8), hand (20, 8)
    Limb(c, 4, 8, 12, 2.3f, 1.9f, kSkin, kSkinShade);
    c.Fill(Circle(19.5f, 8, 3.2f), kSkinShade);
    c.Fill(Circle(19.5f, 8.2f, 2.5f), kSkin);
    return c;
}

Canvas Wand()
{
    Canvas c(64, 32);  // joint (44, 16), tip (23, 16)
    c.Glow(23, 16, 12, Colour(255, 250, 200, 200));
    c.Fill(Capsule(45, 16, 26, 16, 1.6f, 1.2f), Colour(150, 100, 30));
    c.Fill(Capsule(45, 16.3f, 26, 16.3f, 1.0f, 0.7f), kGold);
    c.Fill(Star(23, 16, 7.5f, 3.2f, 5, 8), Colour(230, 160, 20));
    c.Fill(Star(23, 16, 6.0f, 2.5f, 5, 8), Colour(255, 235, 110));
    c.Fill(Circle(23, 16, 1.6f), Colour(255, 255, 240));
    return c;
}

Canvas Thigh()
{
    Canvas c(32, 16);  // joint (4, 8), knee (22, 8)
    Limb(c, 4, 8, 18, 3.4f, 2.8f, kTights, kTightsShade);
    return c;
}

Canvas Shin()
{
    Canvas c(32, 16);  // joint (4, 8), a pointed slipper at the end
    Limb(c, 4, 8, 16, 2.8f, 2.1f, kTights, kTightsShade);
    c.Fill(Ellipse(23, 8.3f, 4.8f, 2.6f), Colour(160, 30, 90));
    c.Fill(Capsule(23, 8.6f, 29, 10.0f, 2.0f, 0.8f), Colour(160, 30, 90));
    c.Fill(Ellipse(23, 8.6f, 4.0f, 1.8f), Colour(215, 60, 130));
    c.Fill(Circle(28.5f, 10.0f, 1.2f), kGold);
    return c;
}

// A wing from its root along `direction` (degrees): a long drop, pale and
// see-through, with a brighter rim and a few veins. `blur` widens and
// softens it; `opaque` is the wing at rest.
Canvas Wing(int size, float rootX, float rootY, float direction, float length, float width, int kind)
{
    Canvas c(size, size);
    const float a = direction * kPi / 180.0f, ux = std::cos(a), uy = std::sin(a);
    const float grow = kind == 1 ? 1.35f : 1.0f;
    auto half = [=](float u) {
        if (u < 0 || u > length)
            return -1.0f;
        const float t = u / length;
        return width * grow * 0.5f * std::pow(std::sin(kPi * std::pow(t, 0.75f)), 0.8f) * (0.75f + 0.25f * t);
    };
    auto frame = [=](float x, float y, float& u, float& v) {
        const float dx = x - rootX, dy = y - rootY;
        u = dx * ux + dy * uy;
        v = -dx * uy + dy * ux;
    };
    const Inside shape = [=](float x, float y) {
        float u, v;
        frame(x, y, u, v);
        const float h = half(u);
        return h > 0 && std::fabs(v) <= h;
    };
    const float baseAlpha = kind == 1 ? 0.28f : kind == 2 ? 0.78f : 0.58f;
    const Paint paint = [=](float x, float y) {
        float u, v;
        frame(x, y, u, v);
        const float h = std::fmax(half(u), 0.01f);
        const float t = u / length, edge = std::fabs(v) / h;
        Rgba colour = Mix(Colour(225, 200, 255), Colour(170, 235, 255), t);
        colour.a = baseAlpha * (0.75f + 0.25f * t);
        if (kind != 1) {
            if (edge > 0.82f)
                colour = Mix(colour, Colour(255, 255, 255, int(255 * std::fmin(1.0f, baseAlpha + 0.3f))), 0.8f);
            for (float k : {-0.45f, 0.0f, 0.45f})
                if (std::fabs(v - k * h * t) < 0.7f && t > 0.08f)
                    colour = Mix(colour, Colour(255, 255, 255, int(255 * std::fmin(1.0f, baseAlpha + 0.25f))), 0.7f);
        } else {
            colour.a *= 1.0f - edge * edge;
        }
        return colour;
    };
    c.Fill(shape, paint);
    return c;
}

Canvas Glow()
{
    Canvas c(128, 128);
    c.Glow(64, 64, 62, Colour(255, 236, 190, 110));
    c.Glow(64, 64, 30, Colour(255, 250, 225, 90));
    return c;
}

// The particles of her effects: a small soft star.
Canvas Spark()
{
    Canvas c(32, 32);
    c.Glow(16, 16, 15, Colour(255, 240, 200, 150));
    c.Fill(Star(16, 16, 13, 3, 4, 45), Colour(255, 255, 235, 230));
    return c;
}

// ------------------------------------------------------------------ bones

struct BoneDef {
    const char* name;
    const char* parent;
    float x, y;
    const char* texture;
    float cx, cy;
    float rest;  // the angle key of the skeleton file
};

// Joints of the centre bones and shoulders are the same in every variant,
// so a limb placed with its own variant sits on the body whatever way the
// body is turned.
const BoneDef kBones[] = {
    {"Pelvis", "", 0, 0, "Pelvis", 0, 12, 0},
    {"Body", "Pelvis", 0, 0, "Body", 0, -14, 0},
    {"Head", "Body", 0, 24, "Head", 0, -16, 0},
    {"LeftArm", "Body", 6, 19, "UpperArm", -12, 0, -60},
    {"LeftArm2", "LeftArm", 13, 0, "Forearm", -12, 0, 25},
    {"RightArm", "Body", -6, 19, "UpperArm", -12, 0, -125},
    {"RightArm2", "RightArm", 13, 0, "Forearm", -12, 0, -80},
    {"Wand", "RightArm2", 15, 0, "Wand", 12, 0, 170},
    {"LeftLeg", "Pelvis", 4, -5, "Thigh", -12, 0, -78},
    {"LeftLeg2", "LeftLeg", 18, 0, "Shin", -12, 0, -28},
    {"RightLeg", "Pelvis", -4, -5, "Thigh", -12, 0, -95},
    {"RightLeg2", "RightLeg", 18, 0, "Shin", -12, 0, -22},
};

// Back to front: turned right (and from the front) her left side is away
// from us; turned left her right side is.
const char* const kOrderRight[] = {"LeftLeg", "LeftLeg2", "LeftArm", "LeftArm2", "RightLeg", "RightLeg2",
                                   "Pelvis", "Body", "Head", "Wand", "RightArm", "RightArm2"};
const char* const kOrderLeft[] = {"RightLeg", "RightLeg2", "Wand", "RightArm", "RightArm2", "LeftLeg",
                                  "LeftLeg2", "Pelvis", "Body", "Head", "LeftArm", "LeftArm2"};

std::string Num(float v)
{
    std::ostringstream s;
    s << double(v);
    return s.str();
}

std::string TexturePath(const std::string& name) { return "textures\\Faerie\\" + name + ".png"; }


// variant 0 right, 1 front, 2 left (mirrored pictures of the right turn).
std::string SkeletonFile(int variant)
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\" ?>\n<Skeleton>\n";
    int slot = 0;
    for (const BoneDef& b : kBones) {
        std::string texture = b.texture;
        const bool centre = texture == "Body" || texture == "Head" || texture == "Pelvis";
        if (variant == 1 && (texture == "Body" || texture == "Head"))
            texture += "Front";
        s << "    <Bone name=\"" << b.name << "\"";
        if (variant == 0)
            s << " parent=\"" << b.parent << "\"";
        s << " x=\"" << Num(b.x) << "\" y=\"" << Num(b.y) << "\" cx=\"" << Num(b.cx) << "\" cy=\"" << Num(b.cy)
          << "\" scale=\"1\" wh=\"" << (variant == 2 && centre ? "true" : "false") << "\" wv=\"false\" texture=\""
          << TexturePath(texture) << "\"";
        if (variant == 0) {
            s << ">\n        <key value=\"" << Num(b.rest) << "\" />\n";
            s << "        <slider x=\"10\" y=\"" << 570 - slot * 20 << "\" />\n    </Bone>\n";
        } else {
            s << " />\n";
        }
        ++slot;
    }
    if (variant != 1) {
        s << "    <DrawOrder>\n";
        for (const char* name : variant == 0 ? kOrderRight : kOrderLeft)
            s << "        <Bone name=\"" << name << "\" />\n";
        s << "    </DrawOrder>\n";
    }
    s << "</Skeleton>\n";
    return s.str();
}

// ------------------------------------------------------------------ poses

struct Pose {
    std::map<std::string, float> angle;
    int param = 0;  // every bone: 0 turned right, 1 front, 2 turned left
    float xOffset = 0, yOffset = 0;

    Pose& Set(const std::string& bone, float a)
    {
        angle[bone] = a;
        return *this;
    }
    Pose& Add(const std::string& bone, float d)
    {
        angle[bone] += d;
        return *this;
    }
    Pose& Offset(float x, float y)
    {
        xOffset = x;
        yOffset = y;
        return *this;
    }
    Pose& Param(int p)
    {
        param = p;
        return *this;
    }
};

Pose Rest()
{
    Pose p;
    for (const BoneDef& b : kBones)
        p.angle[b.name] = b.rest;
    return p;
}

// The same pose turned the other way: centre bones lean the other way,
// limbs hanging from the centre point the other way about the vertical.
Pose Mirror(Pose p)
{
    for (auto& entry : p.angle) {
        const std::string& n = entry.first;
        const bool fromCentre = n == "LeftArm" || n == "RightArm" || n == "LeftLeg" || n == "RightLeg";
        entry.second = fromCentre ? 180.0f - entry.second : -entry.second;
    }
    p.param = 2 - p.param;
    p.xOffset = -p.xOffset;
    return p;
}

struct Animation {
    std::string name;
    float length;
    std::vector<Pose> poses;
};

// Angles within half a turn of `centre`.
float Wrap(float a, float centre = 0.0f)
{
    while (a > centre + 180.0f)
        a -= 360.0f;
    while (a <= centre - 180.0f)
        a += 360.0f;
    return a;
}

// The wand is held pointing back along the forearm and the wand arm is
// raised and lowered on its outer side: their angles are kept about those
// directions, so their poses never cross the seam of the range.
float WrapCentre(const std::string& bone)
{
    return bone == "Wand" ? 180.0f : bone == "RightArm" ? 135.0f : 0.0f;
}

// Angles about each bone's centre direction. A bone that would swing well over half a turn
// between two poses (or to close the loop) is named, so its poses can be
// mended.
void Unwrap(Animation& animation)
{
    for (const BoneDef& b : kBones) {
        for (Pose& pose : animation.poses)
            pose.angle[b.name] = Wrap(pose.angle[b.name], WrapCentre(b.name));
        const size_t n = animation.poses.size();
        for (size_t i = 0; i + 1 < n + 1 && n > 1; ++i) {
            const float from = animation.poses[i % n].angle[b.name];
            const float to = animation.poses[(i + 1) % n].angle[b.name];
            if (std::fabs(to - from) > 250.0f)
                std::fprintf(stderr, "fairymaker: %s: %s swings %g degrees after pose %d\n",
                             animation.name.c_str(), b.name, double(to - from), int(i));
        }
    }
}

std::string PosesXml(const Animation& animation, const std::string& indent)
{
    std::ostringstream s;
    for (const Pose& pose : animation.poses) {
        s << indent << "<Pose xOffset=\"" << Num(pose.xOffset) << "\" yOffset=\"" << Num(pose.yOffset) << "\">\n";
        for (const BoneDef& b : kBones)
            s << indent << "    <bone name=\"" << b.name << "\" angle=\"" << Num(pose.angle.at(b.name))
              << "\" param=\"" << pose.param << "\" />\n";
        s << indent << "</Pose>\n";
    }
    return s.str();
}

// --- the pose vocabulary ---

Pose Hover(float bob = 0)
{
    return Rest().Offset(0, bob);
}

// Wand arm stretched out to the right at `aim` degrees (0 right, -40 down).
Pose Point(float aim)
{
    Pose p = Rest();
    p.Set("Pelvis", -5).Set("Body", -5).Set("Head", aim * 0.25f);
    p.Set("RightArm", aim + 12).Set("RightArm2", -4).Set("Wand", 180 + 2 - 0.0f);
    p.Set("LeftArm", -30).Set("LeftArm2", 40);
    p.Set("LeftLeg", -100).Set("LeftLeg2", -30).Set("RightLeg", -115).Set("RightLeg2", -25);
    return p;
}

Pose Sit()
{
    Pose p = Rest();
    p.Set("Pelvis", 0).Set("Body", 3).Set("Head", -3);
    p.Set("LeftLeg", -10).Set("LeftLeg2", -80).Set("RightLeg", -16).Set("RightLeg2", -72);
    p.Set("LeftArm", -50).Set("LeftArm2", 50).Set("RightArm", -100).Set("RightArm2", 80).Set("Wand", 170);
    return p;
}

Pose ArmsWide()
{
    Pose p = Rest();
    p.Set("LeftArm", 20).Set("LeftArm2", 20).Set("RightArm", 160).Set("RightArm2", -20).Set("Wand", 200);
    p.Set("LeftLeg", -85).Set("LeftLeg2", -10).Set("RightLeg", -95).Set("RightLeg2", -10);
    return p;
}

std::vector<Animation> Animations()
{
    std::vector<Animation> list;
    auto add = [&](const std::string& name, float length, std::vector<Pose> poses) {
        list.push_back(Animation{name, length, poses});
    };

    // Hovering and her idles.
    add("Idle", 2.5f,
        {Hover(0), Hover(2.5f).Add("LeftArm", 6).Add("RightArm", -6).Add("LeftLeg", 4).Add("RightLeg", 3),
         Hover(0).Add("Head", 3), Hover(-2).Add("LeftArm", -4).Add("RightArm", 4).Add("LeftLeg", -3)});
    Pose scratchA = Rest().Set("RightArm", 60).Set("RightArm2", 90).Set("Head", 8);
    Pose scratchB = Pose(scratchA).Set("RightArm2", 105).Set("Head", 10);
    add("IdleScratch", 2.4f, {Hover(), scratchA, scratchB, scratchA, scratchB, Hover()});
    add("IdleNod", 2.0f,
        {Hover(), Hover().Set("Head", -12), Hover(1).Set("Head", 4), Hover().Set("Head", -12), Hover()});
    Pose lookRight = Rest().Set("LeftArm", 120).Set("LeftArm2", -60).Set("Head", 4);
    Pose lookLeft = Pose(lookRight).Param(1).Set("Head", -4);
    add("IdleWhereAreYouGuy?", 3.0f, {Hover(), lookRight, lookLeft, Mirror(lookRight), lookLeft, Hover()});
    Pose tap = Hover().Set("LeftLeg", -60).Set("LeftLeg2", -60);
    add("IdleFoot", 2.0f, {Hover(), tap, Hover(), tap, Hover()});
    Pose dance = Hover(3).Set("Pelvis", 10).Set("Body", -5).Set("LeftArm", 80).Set("LeftArm2", 30)
                     .Set("RightArm", 120).Set("RightArm2", -30).Set("LeftLeg", -60).Set("RightLeg", -110);
    Pose dance2 = Pose(dance).Offset(0, -1).Set("Pelvis", -8).Set("Body", 6).Set("LeftArm", 100);
    add("IdleDance", 3.0f, {Hover(), dance, Mirror(dance2), dance2, Mirror(dance)});
    Pose hair = Hover().Set("LeftArm", 70).Set("LeftArm2", 50).Set("Head", -8);
    add("IdleHair", 2.5f, {Hover(), hair, Pose(hair).Set("LeftArm2", 65).Set("Head", -10), hair, Hover()});
    Pose spin = ArmsWide();
    add("IdleDance2", 3.0f,
        {spin, Pose(spin).Param(1).Offset(0, 3), Mirror(spin), Pose(spin).Param(1).Offset(0, 3).Add("LeftArm", -15)});

    // Pointing with the wand: the first pose is where the wand ends.
    struct Side {
        const char* name;
        float aim;
        bool left;
    };
    for (const Side& side : {Side{"HintRight_js", 0, false}, Side{"HintRightDown_js", -40, false},
                             Side{"HintRightUp_js", 40, false}, Side{"HintLeft_js", 0, true},
                             Side{"HintLeftDown_js", -40, true}, Side{"HintLeftUp_js", 40, true},
                             Side{"HintLeft1", -10, true}}) {
        Pose still = Point(side.aim);
        Pose wiggle1 = Pose(still).Add("Wand", 8).Add("RightArm2", 4).Offset(0, 1.5f);
        Pose wiggle2 = Pose(still).Add("Wand", -8).Add("RightArm2", -3).Add("Head", 3).Offset(0, -1);
        if (side.left)
            add(side.name, 1.2f, {Mirror(still), Mirror(wiggle1), Mirror(wiggle2)});
        else
            add(side.name, 1.2f, {still, wiggle1, wiggle2});
    }

    // Seated on a panel or a book.
    Pose sitBreath = Sit().Add("Body", -2).Add("Head", 4).Add("LeftLeg2", 10).Add("RightLeg2", -10);
    add("001 Siting  02", 3.0f, {Sit(), sitBreath, Sit().Add("LeftLeg2", -8).Add("RightLeg2", 8), sitBreath});
    Pose handUp = Sit().Set("RightArm", 80).Set("RightArm2", 20).Set("Wand", 180).Set("Head", 6);
    add("001 Siting   add   01  1", 1.6f,
        {Sit(), handUp, Pose(handUp).Set("RightArm2", -10), handUp, Sit()});
    Pose look = Sit().Param(1).Set("Head", 5).Add("LeftLeg2", 20);
    add("001 Siting  add2  01", 1.6f, {Sit(), look, Mirror(Sit()).Param(1).Add("RightLeg2", -20), look, Sit()});
    add("SitandUpMove", 1.0f, {Sit(), Pose(Sit()).Set("LeftLeg", -50).Set("RightLeg", -60).Offset(0, 4), Hover()});
    Pose flourish = Hover().Set("RightArm", 60).Set("RightArm2", -20).Set("Wand", 200).Set("Head", 6);
    add("BeginMenuAnim", 1.0f, {Hover(), flourish, Pose(flourish).Add("Wand", -40), Hover()});
    Pose hang = Rest().Set("LeftArm", 80).Set("LeftArm2", 10).Set("RightArm", -110).Set("RightArm2", -20)
                    .Set("LeftLeg", -88).Set("LeftLeg2", -5).Set("RightLeg", -95).Set("RightLeg2", -5);
    add("UpMove", 1.5f, {hang, Pose(hang).Set("Pelvis", 3).Add("LeftLeg", 5), Pose(hang).Set("Pelvis", -3)});

    // The book shelf's key, the hidden-object tutorial, greetings and moods.
    add("KeyFoundHelp", 1.5f, {Point(-40), Point(-40).Offset(0, 3), Point(-40).Add("Wand", 10)});
    add("KeyMove", 1.5f, {Point(0), Point(0).Offset(0, 2).Add("LeftLeg", -8), Point(0).Add("RightLeg", 6)});
    add("KeyApply", 1.5f, {Point(0), Point(0).Add("Wand", 30), Point(0).Add("Wand", -30), Point(0)});
    Pose show = ArmsWide().Param(1);
    add("ItemsShow", 2.0f, {show, Pose(show).Offset(0, 2).Add("LeftArm", 10).Add("RightArm", -10), show});
    // The first level's last word: the wand down to the energy, the other
    // hand out to the receiver.
    Pose both = Point(-40).Set("LeftArm", 60).Set("LeftArm2", 10).Set("Head", 6);
    add("ShowEnergyAndReceiver", 1.6f, {both, Pose(both).Offset(0, 2).Add("LeftArm", 10), both});
    Pose wave = Hover().Set("LeftArm", 60).Set("LeftArm2", 40);
    add("Hand", 1.2f, {Hover(), wave, Pose(wave).Set("LeftArm2", 75), wave, Hover()});
    add("Wave", 1.6f, {wave, Pose(wave).Set("LeftArm2", 75), wave, Pose(wave).Set("LeftArm2", 75)});
    Pose castUp = Hover().Set("RightArm", 100).Set("RightArm2", 10).Set("Wand", 180);
    add("Cast", 1.2f, {Hover(), castUp, Point(-20), Hover()});
    Pose joy = Hover(6).Set("LeftArm", 70).Set("LeftArm2", 20).Set("RightArm", 110).Set("RightArm2", -20)
                   .Set("LeftLeg", -60).Set("LeftLeg2", -70).Set("Head", 8);
    add("Joy", 1.5f, {Hover(), joy, Hover(1), joy});
    Pose sad = Hover(-3).Set("Head", -20).Set("Body", -4).Set("LeftArm", -80).Set("LeftArm2", 5)
                   .Set("RightArm", -100).Set("RightArm2", -5).Set("Wand", 180);
    add("Sad", 2.0f, {sad, Pose(sad).Add("Head", 4), sad});
    Pose talk = Hover().Set("LeftArm", -20).Set("LeftArm2", 70);
    add("Talk", 2.0f, {talk, Pose(talk).Add("LeftArm2", -25).Add("Head", 4), talk, Pose(talk).Add("LeftArm", 10)});

    for (Animation& a : list)
        Unwrap(a);
    return list;
}

// ------------------------------------------------------------------ job presets

// One job of a preset: a play of an animation (loops 0: no `loops`, so it
// plays until the next job or its hint ends it) with optional sparkles.
struct PresetJob {
    std::string animation;
    int loops;
    float sparkleAt;  // phase of a wand sparkle, or below 0 for none
};

std::string PresetsFile()
{
    // Pointing presets have the animation's own name: she points once and
    // then hovers, so a hint attached to the last job opens once she has
    // pointed, and waits with her.
    const PresetJob idle{"Idle", 0, -1.0f};
    std::vector<std::pair<std::string, std::vector<PresetJob>>> presets = {
        {"Idle", {idle}},
    };
    for (const char* side : {"HintRight_js", "HintRightDown_js", "HintRightUp_js", "HintLeft_js", "HintLeftDown_js",
                             "HintLeftUp_js", "HintLeft1"})
        presets.push_back({side, {{side, 1, 0.8f}, idle}});
    const std::vector<std::pair<const char*, const char*>> pointing = {
        {"ISpyLeftRegionHint", "HintLeft_js"}, {"ISpyRightRegionHint", "HintRight_js"},
        {"ISpyLeftHint", "HintLeft_js"},       {"ISpyRightHint", "HintRight_js"},
        {"BonusHintLeft", "HintLeft_js"},      {"BonusHintRight", "HintRight_js"},
        {"BonusBombLeft", "HintLeft_js"},      {"BonusBombRight", "HintRight_js"},
        {"BonusLopataLeft", "HintLeft_js"},    {"BonusLopataRight", "HintRight_js"},
    };
    for (const auto& p : pointing)
        presets.push_back({p.first, {{p.second, 1, 0.8f}, idle}});
    presets.push_back({"BonusStart", {{"Wave", 1, -1.0f}, idle}});
    presets.push_back({"BonusHintTip", {{"Hand", 1, -1.0f}, idle}});
    presets.push_back({"BonusLightsTip", {{"Cast", 1, 0.6f}, idle}});
    presets.push_back({"ISpyKeyFound", {{"KeyFoundHelp", 1, 0.5f}, idle}});
    presets.push_back({"DoReshuffleBonus", {{"Cast", 1, 0.6f}}});
    presets.push_back({"DoSwapBonus", {{"Cast", 1, 0.6f}}});
    presets.push_back({"ShowEnergyMoving", {{"Hand", 1, -1.0f}}});
    presets.push_back({"ShowEnergyMovingEnd", {{"Wave", 1, -1.0f}}});
    presets.push_back({"ShowEnergyAndReceiver", {{"ShowEnergyAndReceiver", 1, 0.8f}, idle}});
    presets.push_back({"StartStat", {{"Joy", 1, 0.5f}}});
    presets.push_back({"LoseLife", {{"Sad", 1, -1.0f}}});

    std::ostringstream s;
    s << "<?xml version=\"1.0\" ?>\n<JobPresets>\n";
    for (const auto& preset : presets) {
        s << "    <JobPreset name=\"" << preset.first << "\">\n";
        for (const PresetJob& job : preset.second) {
            s << "        <Job type=\"Play\" name=\"" << job.animation << "\"";
            if (job.loops > 0)
                s << " loops=\"" << job.loops << "\"";
            if (job.sparkleAt < 0.0f) {
                s << "/>\n";
                continue;
            }
            s << ">\n            <Effect name=\"FaerieSparkle\" time=\"" << Num(job.sparkleAt) << "\"/>\n"
              << "        </Job>\n";
        }
        s << "    </JobPreset>\n";
    }
    s << "</JobPresets>\n";
    return s.str();
}

// ------------------------------------------------------------------ effects

// One emitter of spark particles, complete (the file has a version).
std::string Emitter(const std::string& name, int count, float life, float startTime, float speed, float size,
                    int green, int blue, bool selfEnding, float deadCountTime)
{
    std::ostringstream s;
    s << "        <ParticleSystem name=\"" << name << "\" texture=\"textures\\Faerie\\spark.png\" lifeInitial=\""
      << Num(life) << "\" lifeVariation=\"" << Num(life * 0.3f) << "\" startTime=\"" << Num(startTime)
      << "\" emitterAngle=\"0\" emitterRange=\"360\" emitterOrientation=\"0\" isVelocity=\"true\""
      << " additive=\"true\" numOfParticles=\"" << count << "\"";
    if (selfEnding)
        s << " needStartDeadCounter=\"1\" deadCountTime=\"" << Num(deadCountTime) << "\"";
    s << ">\n"
      << "            <Param name=\"v\" initial=\"" << Num(speed) << "\" variation=\"" << Num(speed * 0.5f) << "\"/>\n"
      << "            <Param name=\"size\" initial=\"" << Num(size) << "\" variation=\"" << Num(size * 0.3f) << "\"/>\n"
      << "            <Param name=\"red\" initial=\"255\"/>\n"
      << "            <Param name=\"green\" initial=\"" << green << "\"/>\n"
      << "            <Param name=\"blue\" initial=\"" << blue << "\"/>\n"
      << "            <Param name=\"alpha\"><spline><key initial=\"0\"/><key initial=\"230\"/><key initial=\"0\"/>"
      << "</spline></Param>\n"
      << "        </ParticleSystem>\n";
    return s.str();
}

// "Wand" and "Faerie" run until they are finished; "FaerieShow" is finished
// by the fairy once she has appeared; "FaerieSparkle" ends by itself.
std::string EffectsFile()
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\" ?>\n<Effects version=\"2\">\n"
      << "    <Effect name=\"Wand\">\n" << Emitter("WandSparks", 14, 0.6f, 0.6f, 14, 5, 235, 150, false, 0)
      << "    </Effect>\n"
      << "    <Effect name=\"Faerie\">\n" << Emitter("FaerieDust", 10, 1.2f, 1.2f, 8, 4, 210, 240, false, 0)
      << "    </Effect>\n"
      << "    <Effect name=\"FaerieShow\">\n" << Emitter("ShowBurst", 60, 0.7f, 0.4f, 70, 7, 220, 250, false, 0)
      << "    </Effect>\n"
      << "    <Effect name=\"FaerieSparkle\">\n"
      << Emitter("Sparkle", 24, 0.6f, 0.15f, 45, 6, 245, 160, true, 0.15f) << "    </Effect>\n"
      << "</Effects>\n";
    return s.str();
}

// ------------------------------------------------------------------ sounds

// 16-bit mono PCM at 22050 Hz.
bool WriteWav(const std::string& path, const std::vector<float>& samples)
{
    const uint32_t rate = 22050, bytes = uint32_t(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float v : samples) {
        const float c = v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
        u16(uint16_t(int16_t(c * 32000.0f)));
    }
    return bool(out);
}

// A glissando of soft bell tones, rising to appear and falling to vanish.
std::vector<float> Chime(bool rising)
{
    const int rate = 22050, n = rate * 7 / 10;
    std::vector<float> out(size_t(n), 0.0f);
    const float notes[] = {1318.5f, 1568.0f, 1760.0f, 2093.0f, 2637.0f};
    for (int k = 0; k < 5; ++k) {
        const float f = notes[rising ? k : 4 - k];
        const int start = k * rate / 12;
        for (int i = start; i < n; ++i) {
            const float t = float(i - start) / rate;
            out[size_t(i)] += 0.22f * std::exp(-t * 7.0f) * std::sin(6.2831853f * f * t);
        }
    }
    return out;
}

// The wings' soft buzz: a whole number of beats so that it loops cleanly.
std::vector<float> Buzz()
{
    const int rate = 22050, n = rate;  // one second: 42 wing beats, 180 Hz hum
    std::vector<float> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / rate;
        const float beat = 0.5f + 0.5f * std::sin(6.2831853f * 42.0f * t);
        out[size_t(i)] = 0.12f * beat * (std::sin(6.2831853f * 180.0f * t) + 0.4f * std::sin(6.2831853f * 360.0f * t));
    }
    return out;
}

std::string ResourceFile()
{
    return "<?xml version=\"1.0\" ?>\n<Resources>\n    <Sounds>\n"
           "        <sample id=\"FaerieShow\" path=\"FaerieShow.wav\"/>\n"
           "        <sample id=\"FaerieHide\" path=\"FaerieHide.wav\"/>\n"
           "        <track id=\"FaerieWing\" path=\"FaerieWing.wav\" useSoundVolume=\"true\"/>\n"
           "    </Sounds>\n</Resources>\n";
}

// Phase 0 flying up, 0.25 right, 0.5 down, 0.75 left.
Animation FlightWheel()
{
    Pose up = Rest().Param(1).Set("LeftArm", -40).Set("LeftArm2", 10).Set("RightArm", -140).Set("RightArm2", -10)
                  .Set("Wand", 170).Set("LeftLeg", -86).Set("LeftLeg2", -6).Set("RightLeg", -94).Set("RightLeg2", -6);
    Pose upRight = Point(20).Set("Pelvis", -15).Set("Body", -5).Set("LeftLeg", -105).Set("RightLeg", -115);
    Pose right = Point(0).Set("Pelvis", -35).Set("Body", -5).Set("Head", 20).Set("LeftLeg", -120).Set("LeftLeg2", -15)
                     .Set("RightLeg", -130).Set("RightLeg2", -10);
    Pose downRight = Point(-30).Set("Pelvis", -25).Set("Head", 10).Set("LeftLeg", -140).Set("LeftLeg2", 20)
                         .Set("RightLeg", -150).Set("RightLeg2", 25);
    Pose down = Rest().Param(1).Set("LeftArm", 30).Set("LeftArm2", 20).Set("RightArm", 150).Set("RightArm2", -20)
                    .Set("Wand", 190).Set("Head", -10).Set("LeftLeg", -65).Set("LeftLeg2", 20).Set("RightLeg", -115)
                    .Set("RightLeg2", -20);
    Animation wheel{"FreeFlyPose", 1.0f,
                    {up, upRight, right, downRight, down, Mirror(downRight), Mirror(right), Mirror(upRight)}};
    Unwrap(wheel);
    return wheel;
}

// ------------------------------------------------------------------ main

bool MakeFolder(const std::string& path)
{
    std::string partial;
    std::stringstream parts(path);
    std::string piece;
    if (!path.empty() && path[0] == '/')
        partial = "/";
    while (std::getline(parts, piece, '/')) {
        if (piece.empty())
            continue;
        partial += piece + "/";
        mkdir(partial.c_str(), 0755);
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <game data folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const std::string pictures = root + "/textures/Faerie";
    if (!MakeFolder(pictures)) {
        std::fprintf(stderr, "fairymaker: cannot make %s\n", pictures.c_str());
        return 1;
    }

    const std::vector<std::pair<std::string, Canvas>> canvases = {
        {"Pelvis", Pelvis()},
        {"Body", Body(false)},
        {"BodyFront", Body(true)},
        {"Head", Head(false)},
        {"HeadFront", Head(true)},
        {"UpperArm", UpperArm()},
        {"Forearm", Forearm()},
        {"Wand", Wand()},
        {"Thigh", Thigh()},
        {"Shin", Shin()},
        // Upper wings: root at (101, 7) of 128 (the pivot 37, -57 from the centre).
        {"wing", Wing(128, 101, 7, 100, 96, 34, 0)},
        {"wingblur", Wing(128, 101, 7, 100, 98, 34, 1)},
        {"wing_nomove", Wing(128, 101, 7, 100, 96, 34, 2)},
        // Lower wings: root at (57, 13) of 64 (the pivot 25, -19).
        {"wing2", Wing(64, 57, 13, 140, 50, 22, 0)},
        {"wingblur2", Wing(64, 57, 13, 140, 52, 22, 1)},
        {"wing2_nomove", Wing(64, 57, 13, 140, 50, 22, 2)},
        {"shadow", Glow()},
        {"spark", Spark()},
    };
    bool ok = true;
    for (const auto& entry : canvases) {
        const std::string path = pictures + "/" + entry.first + ".png";
        if (!entry.second.WritePng(path)) {
            std::fprintf(stderr, "fairymaker: cannot write %s\n", path.c_str());
            ok = false;
        }
    }

    datafile::Write(root + "/Skeleton34.xml", SkeletonFile(0));
    datafile::Write(root + "/Skeleton.xml", SkeletonFile(1));
    datafile::Write(root + "/Skeleton34_Wrap.xml", SkeletonFile(2));

    const Animation wheel = FlightWheel();
    datafile::Write(root + "/FreeFlyPose.xml",
              "<?xml version=\"1.0\" ?>\n<Animation name=\"FreeFlyPose\" length=\"" + Num(wheel.length) + "\">\n" +
                  PosesXml(wheel, "    ") + "</Animation>\n");

    std::ostringstream animations;
    animations << "<?xml version=\"1.0\" ?>\n<Animations>\n";
    for (const Animation& a : Animations())
        animations << "    <Animation length=\"" << Num(a.length) << "\" name=\"" << a.name << "\">\n"
                   << PosesXml(a, "        ") << "    </Animation>\n";
    animations << "</Animations>\n";
    datafile::Write(root + "/animations.xml", animations.str());

    datafile::Write(root + "/JobPresets.xml", PresetsFile());
    datafile::Write(root + "/FaerieEffects.xml", EffectsFile());
    datafile::Write(root + "/FaerieResource.xml", ResourceFile());
    const std::string sounds = root + "/sound";
    if (!MakeFolder(sounds)) {
        std::fprintf(stderr, "fairymaker: cannot make %s\n", sounds.c_str());
        return 1;
    }
    for (const auto& sound : {std::make_pair("FaerieShow", Chime(true)), std::make_pair("FaerieHide", Chime(false)),
                              std::make_pair("FaerieWing", Buzz())}) {
        const std::string path = sounds + "/" + sound.first + ".wav";
        if (!WriteWav(path, sound.second)) {
            std::fprintf(stderr, "fairymaker: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
