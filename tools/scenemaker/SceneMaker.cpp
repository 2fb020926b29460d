// scenemaker: paints the hidden-object levels and writes their files.
//
//   scenemaker <data folder>
//
// Into textures\ISpy\ the screen's shared pictures (frame, lights, slot
// mask, sparks, solved sign, gear, buttons); into textures\ISpyLevels\<L>\
// each scene's background, pieces, decorations, region masks and outlines,
// item pictures, corner panels, key and aura; into sound\ the levels'
// samples and loops; and beside them ISpy<L>Level.xml with its actions file,
// ISpyResources.xml, ISpyTexts.xml and ISpyHints.xml. Before writing, every
// piece is checked to be opaque at its centre and to stand clear of the
// others, so that a player (or a test clicking the places in the level
// file) finds it. Coordinates are pixels from the bottom-left corner, y up.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/DataFile.h"
#include "tools/common/Synth.h"
#include "tools/scenemaker/SceneArt.h"

namespace fs = std::filesystem;
using namespace scenes;
using painter::Canvas;

namespace {

fs::path gData;
bool gOk = true;

void Fail(const std::string& text)
{
    std::fprintf(stderr, "scenemaker: %s\n", text.c_str());
    gOk = false;
}

// The game's path of a picture under textures\.
std::string GamePath(const std::string& folder, const std::string& file)
{
    return "textures\\" + folder + "\\" + file;
}

void Save(const Canvas& c, const std::string& folder, const std::string& file)
{
    std::string native = folder;
    for (char& ch : native)
        if (ch == '\\')
            ch = '/';
    const fs::path path = gData / "textures" / native / file;
    fs::create_directories(path.parent_path());
    if (!c.WritePng(path.string()))
        Fail("cannot write " + path.string());
}

void WriteText(const std::string& file, const std::string& text)
{
    if (!datafile::Write((gData / file).string(), text))
        gOk = false;
}

std::string Num(float v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// ---- the screen's shared pictures -------------------------------------------------

struct Point {
    int x, y;
};

const Point kSlotCentres[4] = {{198, 68}, {332, 68}, {466, 68}, {603, 68}};
// Every group of the levels' pictures is uploaded when a level starts (the
// levels' scripts do it), not when the file is read.
const char* const kLater = " upload=\"false\"";
const Point kLights[4] = {{235, 11}, {371, 11}, {508, 11}, {645, 11}};

void SharedPictures()
{
    const std::string folder = "ISpy";
    // The frame: a border and the slot panel along the bottom, where the
    // slots sit in wells; the rest is clear for the scene.
    Canvas frame(800, 600);
    const Rgba wood = Rgb(95, 65, 40), dark = Rgb(60, 40, 25);
    // The corner panels are drawn beneath the frame: it leaves room for them.
    const Inside panels = painter::Either(painter::RoundRect(18, 27, 126, 127, 14), painter::RoundRect(707, 8, 787, 124, 14));
    frame.Fill([panels](float x, float y) { return (x < 12 || x > 788 || y > 588 || y < 128) && !panels(x, y); },
               [=](float, float y) { return y < 128 ? painter::Mix(dark, wood, y / 128.0f) : wood; });
    frame.Fill(painter::Except(painter::RoundRect(4, 120, 796, 128, 3), panels), Rgb(150, 110, 60));
    for (const Point& c : kSlotCentres)
        frame.Fill(painter::Circle(float(c.x), float(c.y), 50), Rgb(45, 30, 20));
    for (const Point& l : kLights)
        frame.Fill(painter::Circle(float(l.x + 13), float(l.y + 13), 15), Rgb(30, 20, 15));
    Save(frame, folder, "frame.png");

    Canvas red(26, 26), green(26, 26);
    red.Fill(painter::Circle(13, 13, 12), Rgb(200, 40, 30));
    red.Glow(10, 16, 8, Rgb(255, 160, 140, 200));
    green.Fill(painter::Circle(13, 13, 12), Rgb(40, 190, 60));
    green.Glow(10, 16, 8, Rgb(170, 255, 170, 200));
    Save(red, folder, "red_light.png");
    Save(green, folder, "green_light.png");

    Canvas check(22, 18);
    check.Fill(painter::Either(painter::Capsule(3, 9, 8, 3, 2.5f, 2.5f), painter::Capsule(8, 3, 19, 15, 2.5f, 2.5f)),
               Rgb(255, 255, 255));
    Save(check, folder, "check.png");

    Canvas mask(96, 96);
    mask.Fill(painter::RoundRect(2, 2, 94, 94, 14), Rgb(70, 50, 35, 230));
    mask.Fill(painter::Either(painter::Capsule(40, 60, 56, 60, 5, 5), painter::Capsule(56, 60, 48, 44, 5, 5)),
              Rgb(110, 85, 60));
    mask.Fill(painter::Circle(48, 32, 5), Rgb(110, 85, 60));
    Save(mask, folder, "slot_mask.png");

    Canvas spark(32, 32);
    spark.Glow(16, 16, 16, Rgb(255, 255, 255));
    Save(spark, folder, "appear_light.png");

    // Gold, so that a used item's slot is told from a complete one's.
    Canvas solved(80, 80);
    solved.Fill(painter::Circle(40, 40, 36), Rgb(230, 180, 40));
    solved.Fill(painter::Either(painter::Capsule(22, 42, 34, 28, 6, 6), painter::Capsule(34, 28, 58, 54, 6, 6)),
                Rgb(255, 250, 220));
    Save(solved, folder, "solved.png");

    // A cog turning through eight frames.
    Canvas gear(256, 32);
    for (int f = 0; f < 8; ++f) {
        const float cx = 16.0f + 32.0f * float(f);
        gear.Fill(painter::Star(cx, 16, 14, 10, 8, float(f) * 5.625f), Rgb(200, 200, 210));
        gear.Fill(painter::Circle(cx, 16, 4), Rgb(90, 90, 100));
    }
    Save(gear, folder, "gear.png");

    // The two round buttons: a hint ball that fills up again after a hint,
    // and the menu.
    Canvas hintBall(80, 80), hintCharged(80, 80), hintLabel(80, 80), menuBall(72, 72), menuLabel(72, 72);
    hintBall.Fill(painter::Circle(40, 40, 38), Rgb(60, 70, 110));
    hintCharged.Fill(painter::Circle(40, 40, 38), Rgb(90, 150, 255));
    hintCharged.Glow(30, 52, 20, Rgb(220, 240, 255, 200));
    hintLabel.Fill(painter::Either(painter::Capsule(30, 52, 40, 60, 5, 5),
                                   painter::Either(painter::Capsule(40, 60, 50, 50, 5, 5), painter::Capsule(50, 50, 40, 38, 5, 5))),
                   Rgb(255, 255, 255));
    hintLabel.Fill(painter::Circle(40, 22, 5), Rgb(255, 255, 255));
    menuBall.Fill(painter::Circle(36, 36, 34), Rgb(140, 90, 50));
    for (float y : {24.0f, 36.0f, 48.0f})
        menuLabel.Fill(painter::Capsule(22, y, 50, y, 4, 4), Rgb(255, 240, 210));
    Save(hintBall, folder, "hint_ball.png");
    Save(hintCharged, folder, "hint_ball_charged.png");
    Save(hintLabel, folder, "hint_label.png");
    Save(menuBall, folder, "menu_ball.png");
    Save(menuLabel, folder, "menu_label.png");
}

// ---- a level's pictures ------------------------------------------------------------

// Where a piece's picture lies in the scene, as a circle round its centre.
struct Spot {
    std::string name;
    float x, y, r;
};

bool PieceCentreOpaque(const Piece& p)
{
    const float cx = float(p.box.x0 + p.box.Width() / 2) + 0.5f;
    const float cy = float(p.box.y0 + p.box.Height() / 2) + 0.5f;
    return Any(p.look)(cx, cy);
}

const Piece* FindPiece(const Scene& s, const std::string& name, const Item** owner)
{
    for (const Item& item : s.items)
        for (const Piece& piece : item.pieces)
            if (piece.name == name) {
                *owner = &item;
                return &piece;
            }
    return nullptr;
}

std::string Picture(const std::string& objectId, const std::string& textureId, int x, int y, float angle, float zoom,
                    int alpha, bool enabled, bool visible, bool multiply, const std::string& attributes)
{
    std::ostringstream s;
    s << "    <picture objectId=\"" << objectId << "\" textureId=\"" << textureId << "\" x=\"" << x << "\" y=\"" << y
      << "\" angle=\"" << Num(angle) << "\" xZoom=\"" << Num(zoom) << "\" yZoom=\"" << Num(zoom) << "\" alpha=\""
      << alpha << "\"" << (multiply ? " mode=\"multiply\"" : "") << " enabled=\"" << (enabled ? "true" : "false")
      << "\" visible=\"" << (visible ? "true" : "false") << "\"";
    if (attributes.empty())
        s << "/>\n";
    else
        s << ">\n      <attributes " << attributes << "/>\n    </picture>\n";
    return s.str();
}

std::string RegionTextId(const Region& r)
{
    return r.nameId.substr(0, r.nameId.size() - 4) + "Text";
}

struct LevelTexts {
    std::string strings;  // text resources
    std::string hints;    // hint messages
    std::string resources;
};

// `extra`: more children of the message, such as a shift of the window.
std::string HintMessage(const std::string& id, const std::string& text, const std::string& extra = "")
{
    return "    <Message id=\"" + id + "\" onlyOkButton=\"true\" fromLevel=\"0\">\n        <formatedText text=\"" + text +
           "\" font=\"Interface18\" formateWidth=\"260\" />\n" + extra + "    </Message>\n";
}

std::string FormattedText(const std::string& id, const std::vector<std::string>& lines)
{
    std::string out = "  <text id=\"" + id + "\">";
    for (const std::string& line : lines)
        out += "<formatedText text=\"" + line + "\" font=\"Interface18\" formateWidth=\"220\"/>";
    return out + "</text>\n";
}

// ---- hiding the pieces ---------------------------------------------------------------

// The game's own kind of generator, so that the scenes come out the same on
// every machine.
class Random {
public:
    explicit Random(uint32_t seed) : seed_(seed) {}
    float Unit()
    {
        seed_ = seed_ * 214013u + 2531011u;
        return float((seed_ >> 16) & 0x7FFF) / 32767.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    uint32_t seed_;
};

// A visible piece where the scene places it: the look's centre, the circle
// its picture covers.
struct Placed {
    const Piece* piece;
    const Item* item;
    float x, y, r, angle, zoom;
};

std::vector<Placed> VisiblePieces(const Scene& s)
{
    std::vector<Placed> out;
    for (const Placement& p : s.placements) {
        const Item* item = nullptr;
        const Piece* piece = FindPiece(s, p.piece, &item);
        if (!piece || !p.visible)
            continue;
        const float r = 0.5f * std::hypot(float(piece->box.Width()), float(piece->box.Height())) * p.zoom;
        out.push_back(Placed{piece, item, float(p.x), float(p.y), r, p.angle, p.zoom});
    }
    return out;
}

// The piece's look turned and scaled as given, centred in a picture of its own.
Canvas Stamp(const Piece& piece, float degrees, float zoom, float& radius)
{
    radius = 0.5f * std::hypot(float(piece.box.Width()), float(piece.box.Height())) * zoom;
    const int size = int(std::ceil(2 * radius)) + 4;
    Canvas c(size, size);
    const float cx = float(piece.box.x0) + float(piece.box.Width()) / 2;
    const float cy = float(piece.box.y0) + float(piece.box.Height()) / 2;
    Paint(c, Turned(piece.look, degrees, zoom, cx, cy, float(size) / 2, float(size) / 2), 0, 0);
    return c;
}

// Whether a thing of radius r at (x, y) leaves every piece's middle clear
// (the player sees a piece go when it is found) and stays inside the frame.
bool LeavesPiecesClear(const std::vector<Placed>& pieces, float x, float y, float r)
{
    if (x - r < 14 || x + r > 786 || y - r < 130 || y + r > 586)
        return false;
    for (const Placed& p : pieces)
        if (std::hypot(p.x - x, p.y - y) < r + 8)
            return false;
    return true;
}

// Things of the pieces' own colours and shapes painted into the background:
// beside every piece, its item's other pieces and a duller copy of itself,
// turned; and all over the scene, pieces of every item. None lies on a
// piece's middle.
void Clutter(const Scene& s, Canvas& back, uint32_t seed)
{
    const std::vector<Placed> pieces = VisiblePieces(s);
    Random random(seed);
    auto lay = [&](const Piece& piece, float x, float y, float degrees, float zoom, float dull) {
        float radius = 0;
        Canvas c = Stamp(piece, degrees, zoom, radius);
        if (!LeavesPiecesClear(pieces, x, y, radius))
            return false;
        if (dull > 0) {
            const Rgba ground = back.At(int(x), int(y));
            Canvas dulled(c.width, c.height);
            for (int py = 0; py < c.height; ++py)
                for (int px = 0; px < c.width; ++px) {
                    Rgba v = c.At(px, py);
                    const float alpha = v.a;
                    v = painter::Mix(v, ground, dull);
                    v.a = alpha;
                    dulled.Cover(px, py, v, 1.0f);
                }
            c = dulled;
        }
        LayOver(back, c, int(std::lround(x - float(c.width) / 2)), int(std::lround(y - float(c.height) / 2)));
        return true;
    };
    for (const Placed& p : pieces) {
        const std::vector<Piece>& kin = p.item->pieces;
        const float start = random.Range(0, 6.2832f);
        int laid = 0;
        for (int k = 0; k < 12 && laid < 3; ++k) {
            const Piece& piece = laid == 2 ? *p.piece : kin[size_t(k + laid + 1) % kin.size()];
            const float zoom = p.zoom * random.Range(0.8f, 1.1f);
            const float a = start + 2.0944f * float(laid) + 0.5f * float(k);
            const float d = p.r + 0.6f * zoom * 0.5f * std::hypot(float(piece.box.Width()), float(piece.box.Height()));
            if (lay(piece, p.x + d * std::cos(a), p.y + d * std::sin(a), p.angle + random.Range(60, 300), zoom,
                    laid == 2 ? 0.3f : 0.1f))
                ++laid;
        }
    }
    for (int k = 0, laid = 0; k < 400 && laid < 45; ++k) {
        const Item& item = s.items[size_t(random.Range(0, float(s.items.size()) - 0.01f))];
        const Piece& piece = item.pieces[size_t(random.Range(0, float(item.pieces.size()) - 0.01f))];
        laid += lay(piece, random.Range(20, 780), random.Range(140, 580), random.Range(0, 360), random.Range(0.9f, 1.5f),
                    random.Range(0.1f, 0.35f));
    }
}

// Over the pieces: the scene's covers, each over one edge of a piece, its
// middle left clear so that it is still seen and clicked there.
Decor Covers(const Scene& s, uint32_t seed)
{
    const std::vector<Placed> pieces = VisiblePieces(s);
    Random random(seed);
    Look look;
    int k = 0;
    for (const Placed& p : pieces) {
        const float r = std::max(6.0f, std::min(0.55f * p.r, 0.85f * p.r - 6));
        for (int tries = 0; tries < 8; ++tries) {
            const float a = random.Range(0, 6.2832f), d = 0.85f * p.r;
            const float x = p.x + d * std::cos(a), y = p.y + d * std::sin(a);
            bool clear = x - r > 14 && x + r < 786 && y - r > 130 && y + r < 586;
            for (const Placed& other : pieces)
                clear = clear && std::hypot(other.x - x, other.y - y) >= r + 6;
            if (!clear)
                continue;
            for (const Shape& shape : s.cover(x, y, r, k++)) {
                // A quick bound, so that the full-screen picture is filled fast.
                const Inside inside = shape.inside;
                const float reach = 2 * r + 4;
                look.push_back(Shape{[=](float px, float py) {
                                         return std::fabs(px - x) < reach && std::fabs(py - y) < reach && inside(px, py);
                                     },
                                     shape.paint});
            }
            break;
        }
    }
    return Decor{"covers", look, 800, 600, 400, 300};
}

void MakeLevel(const Scene& s, int index, LevelTexts& texts)
{
    const std::string folder = "ISpyLevels\\" + s.folder;
    const std::string group = "ISpy" + s.element + "Level";
    std::string lower = s.element;
    for (char& ch : lower)
        ch = char(std::tolower(ch));
    std::ostringstream resources, objects, pieces, regions;

    auto texture = [&](const std::string& id, const std::string& file) {
        resources << datafile::Texture2D(id, GamePath(folder, file));
    };

    Canvas back(800, 600);
    s.background(back);
    if (s.cover)
        Clutter(s, back, uint32_t(7 + 31 * index));
    Save(back, folder, "background.png");
    texture("background", "background.png");
    objects << Picture("background", "background", 400, 300, 0, 1, 255, false, true, false, "");

    auto decor = [&](const Decor& d, std::ostringstream& out) {
        Canvas c(d.w, d.h);
        Paint(c, d.look, 0, 0);
        Save(c, folder, d.id + ".png");
        texture(d.id, d.id + ".png");
        out << Picture(d.id, d.id, d.x, d.y, 0, 1, d.alpha, false, d.visible, d.multiply, d.flick ? "flick=\"1\"" : "");
    };
    for (const Decor& d : s.decor)
        decor(d, objects);

    // Regions: the mask is the hit area, the outline a ring round its edge.
    for (const Region& r : s.regions) {
        Canvas mask(r.w, r.h);
        mask.Fill(r.mask, Rgb(255, 255, 255, 160));
        Save(mask, folder, r.id + "_mask.png");
        const Inside inside = r.mask;
        const Inside ring = [inside](float x, float y) {
            const bool in = inside(x, y);
            for (float a = 0; a < 6.28f; a += 0.785f)
                if (inside(x + 3.0f * std::cos(a), y + 3.0f * std::sin(a)) != in)
                    return true;
            return false;
        };
        Canvas outline(r.w + 8, r.h + 8);
        outline.Fill([ring](float x, float y) { return ring(x - 4, y - 4); }, Rgb(255, 240, 150));
        Save(outline, folder, r.id + "_outline.png");
        texture(r.id + "_mask", r.id + "_mask.png");
        texture(r.id + "_outline", r.id + "_outline.png");
        regions << Picture(r.id + "_mask", r.id + "_mask", r.x, r.y, 0, 1, 255, false, false, false,
                           "regionId=\"" + r.id + "\" type=\"mask\"");
        regions << Picture(r.id + "_outline", r.id + "_outline", r.x, r.y, 0, 1, 255, false, true, false,
                           "regionId=\"" + r.id + "\" type=\"outline\"");
    }

    // Pieces, checked before they are written.
    std::vector<Spot> spots;
    std::map<std::string, int> placed;
    for (const Placement& p : s.placements) {
        const Item* item = nullptr;
        const Piece* piece = FindPiece(s, p.piece, &item);
        if (!piece) {
            Fail(s.element + ": no piece " + p.piece);
            continue;
        }
        ++placed[p.piece];
        if (!PieceCentreOpaque(*piece))
            Fail(s.element + ": " + p.piece + " is not opaque at its centre");
        const float r = 0.5f * std::hypot(float(piece->box.Width()), float(piece->box.Height())) * p.zoom;
        if (p.x - r < 14 || p.x + r > 786 || p.y - r * 0.6f < 130 || p.y + r > 586)
            Fail(s.element + ": " + p.piece + " reaches under the frame");
        for (const Spot& other : spots)
            if (std::hypot(other.x - float(p.x), other.y - float(p.y)) < other.r + r)
                Fail(s.element + ": " + p.piece + " lies on " + other.name);
        spots.push_back(Spot{p.piece, float(p.x), float(p.y), r});

        Canvas c(piece->box.Width(), piece->box.Height());
        Paint(c, piece->look, float(piece->box.x0), float(piece->box.y0));
        Save(c, folder, p.piece + ".png");
        texture(p.piece, p.piece + ".png");
        pieces << Picture(p.piece, p.piece, p.x, p.y, p.angle, p.zoom, 255, true, p.visible, p.multiply,
                          "splitItemId=\"" + item->id + "\" offsetx=\"" + std::to_string(piece->box.x0) +
                              "\" offsety=\"" + std::to_string(piece->box.y0) + "\"");
    }
    for (const Item& item : s.items)
        for (const Piece& piece : item.pieces)
            if (placed[piece.name] != 1)
                Fail(s.element + ": " + piece.name + " placed " + std::to_string(placed[piece.name]) + " times");

    std::ostringstream overlay;
    if (s.cover)
        decor(Covers(s, uint32_t(11 + 37 * index)), overlay);
    for (const Decor& d : s.overlay)
        decor(d, overlay);

    // The whole items, for the slots' glow and shadow.
    for (const Item& item : s.items) {
        Canvas c(96, 96);
        for (const Piece& piece : item.pieces)
            Paint(c, piece.look, -48, -48);
        Save(c, folder, item.file);
        texts.resources += datafile::Texture2D(item.textureId, GamePath(folder, item.file), group, kLater);
    }

    // The corner panels, in the level's colour.
    Canvas left(120, 112), right(92, 128);
    left.Fill(painter::RoundRect(0, 0, 120, 112, 18), painter::Mix(s.tint, Rgb(40, 30, 20), 0.4f));
    left.Fill(painter::RoundRect(6, 6, 114, 106, 14), s.tint);
    right.Fill(painter::RoundRect(0, 0, 92, 128, 18), painter::Mix(s.tint, Rgb(40, 30, 20), 0.4f));
    right.Fill(painter::RoundRect(6, 6, 86, 122, 14), s.tint);
    Save(left, folder, "bottom_left.png");
    Save(right, folder, "bottom_right.png");
    for (const char* side : {"Left", "Right"})
        texts.resources += datafile::Texture2D(
            "ISpy" + s.element + "Bottom" + side,
            GamePath(folder, std::string("bottom_") + (side[0] == 'L' ? "left" : "right") + ".png"), group,
            std::string(kLater) + " biteMask=\"true\" alphaLimit=\"128\"");

    // The key: a bow with a hole, a shaft through the middle row, two teeth.
    const Rgba metal = painter::Mix(s.tint, Rgb(255, 220, 120), 0.5f);
    Canvas key(256, 128), aura(256, 128);
    const Inside shape = painter::Either(
        painter::Except(painter::Circle(52, 64, 40), painter::Circle(52, 64, 16)),
        painter::Either(painter::RoundRect(88, 54, 236, 74, 4),
                        painter::Either(painter::RoundRect(200, 24, 214, 56, 2), painter::RoundRect(220, 30, 232, 56, 2))));
    key.Fill(Grow(shape, 3), Rgb(60, 40, 20));
    key.Fill(shape, [metal](float, float y) { return painter::Mix(painter::Mix(metal, Rgb(0, 0, 0), 0.35f), metal, y / 128.0f); });
    aura.Fill(painter::Ellipse(128, 64, 126, 62), [metal](float x, float y) {
        const float d = std::hypot((x - 128) / 126, (y - 64) / 62);
        Rgba c = painter::Mix(metal, Rgb(255, 255, 255), 0.5f);
        c.a = (1.0f - d) * 0.8f;
        return c;
    });
    Save(key, folder, lower + "_key.png");
    Save(aura, folder, lower + "_key_aura.png");

    // Texts and hints of the items and regions.
    for (const Item& item : s.items) {
        texts.strings += FormattedText(item.textureId + "Text", {item.caption, "#ISpyItemHint#"});
    }
    std::ostringstream hints;
    for (const Item& item : s.items)
        hints << "    <hint splitItemId=\"" << item.id << "\" textId=\"" << item.textureId << "Text\"/>\n";
    for (const Region& r : s.regions) {
        hints << "    <hint regionId=\"" << r.id << "\" textId=\"" << RegionTextId(r) << "\" nameId=\"" << r.nameId
              << "\" x=\"" << r.hintX << "\" y=\"" << r.hintY << "\"/>\n";
        texts.strings += FormattedText(RegionTextId(r), {r.caption});
        texts.hints += HintMessage(r.nameId, r.hintText);
    }
    if (!s.greetingId.empty())
        texts.hints += HintMessage(s.greetingId, s.greeting);
    // The fairy says it from the bottom middle, her window opening to the
    // right: it is moved back left to stay on the screen.
    texts.hints += HintMessage("ISpyKeyFound" + std::to_string(index), s.keyHint,
                               "        <ToRightOrientShift x=\"-120\" y=\"40\" />\n");

    const std::string prolog = datafile::Prolog("Made by tools/scenemaker.");
    WriteText("ISpy" + s.element + "Level.xml",
              datafile::Document(prolog, "ISpyLevel",
                                 "  <Resources>\n" + resources.str() + "  </Resources>\n  <objects>\n" + objects.str() +
                                     regions.str() + pieces.str() + overlay.str() + "  </objects>\n  <hints>\n" +
                                     hints.str() + "  </hints>\n"));

    std::ostringstream actions;
    actions << "  <defaultAction start=\"0\" duration=\"1\"/>\n";
    for (const Region& r : s.regions) {
        actions << "  <region id=\"" << r.id << "\">\n    <actionSplitItem splitItemId=\"" << r.item << "\"/>\n";
        for (const std::string& a : r.actions)
            actions << "    " << a << "\n";
        actions << "  </region>\n";
    }
    WriteText("ISpy" + s.element + "Level_actions.xml", datafile::Document(prolog, "ISpyActions", actions.str()));
}

// ---- sounds --------------------------------------------------------------------------

void Sounds()
{
    using namespace synth;
    const fs::path folder = gData / "sound";
    fs::create_directories(folder);
    auto sweep = [] {
        Mono out = Silence(0.5);
        Noise noise;
        double phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kRate;
            phase += 2 * kPi * (300 + 1500 * t) / kRate;
            out[i] = float(Envelope(t, 0.05, 0.25) * (0.4 * std::sin(phase) + 0.2 * noise.Next()));
        }
        return out;
    };
    auto buzz = [] {
        Mono out = Silence(0.2);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kRate;
            out[i] = float(Envelope(t, 0.005, 0.08) * 0.5 * (std::fmod(t * 140, 1.0) - 0.5));
        }
        return out;
    };
    // Loops of a second that repeat without a seam.
    auto loop = [](double frequency, double rate) {
        Mono out = Silence(1.0);
        for (double start = 0; start < 0.9; start += 1.0 / rate)
            AddTone(out, start, 0.1, frequency * (1.0 + 0.2 * std::sin(start * 7)), 0.3, 0.03);
        return out;
    };
    const std::vector<std::pair<std::string, Mono>> sounds = {
        {"ispy_found.wav", Chime({79, 84}, 0.06, 0.4)},
        {"ispy_ready.wav", Chime({72, 76, 79, 84, 88}, 0.07, 0.4)},
        {"ispy_take.wav", Click()},
        {"ispy_cancel.wav", Chime({67, 60}, 0.06, 0.3)},
        {"ispy_fail.wav", buzz()},
        {"ispy_arrive.wav", Tick()},
        {"ispy_key_appear.wav", Chime({84, 91, 96}, 0.12, 0.4)},
        {"ispy_key_fly.wav", sweep()},
        {"ispy_region.wav", Chime({60, 67, 72, 79}, 0.1, 0.4)},
        {"ispy_birds.wav", loop(2200, 4)},
        {"ispy_crackle.wav", Rattle()},
        {"ispy_wind.wav", loop(500, 3)},
        {"ispy_bubbles.wav", loop(900, 6)},
    };
    for (const auto& s : sounds)
        if (!WriteSound((folder / s.first).string(), s.second))
            Fail("cannot write " + s.first);
}

// ---- resource, text and hint files ----------------------------------------------------------

void WriteShared(const LevelTexts& texts)
{
    datafile::Resources r;
    r.fonts = datafile::Font("Windsor_22");
    const char* const shared[][3] = {
        {"ISpyRamka", "frame.png", " biteMask=\"true\" alphaLimit=\"128\""},
        {"ISpyRedLight", "red_light.png", ""},
        {"ISpyGreenLight", "green_light.png", ""},
        {"ISpyCheck", "check.png", ""},
        {"ISpySlotMask", "slot_mask.png", ""},
        {"ISpyAppearLight", "appear_light.png", ""},
        {"ISpySolved", "solved.png", ""},
        {"ISpyGear", "gear.png", ""},
        {"ISpyHintBall", "hint_ball.png", ""},
        {"ISpyHintBallCharged", "hint_ball_charged.png", ""},
        {"ISpyHintLabel", "hint_label.png", ""},
        {"ISpyMenuBall", "menu_ball.png", ""},
        {"ISpyMenuLabel", "menu_label.png", ""},
    };
    for (const auto& t : shared)
        r.textures += datafile::Texture2D(t[0], GamePath("ISpy", t[1]), "ISpy", std::string(kLater) + t[2]);
    r.textures += texts.resources;
    r.animations = "    <animation id=\"ISpyGearAnimation\" texture=\"#ISpyGear\">\n"
                   "      <frames width=\"32\" height=\"32\" count=\"8\" last=\"7\"/>\n"
                   "      <playback fps=\"12\" loop=\"true\"/>\n    </animation>\n";
    const char* const samples[][2] = {
        {"ISpySuccess", "ispy_found.wav"},     {"ISpyItemReady", "ispy_ready.wav"},     {"ClickBonus", "ispy_take.wav"},
        {"CancelBonus", "ispy_cancel.wav"},    {"ISpyFail", "ispy_fail.wav"},          {"ISpyItemArrive", "ispy_arrive.wav"},
        {"ISpyKeyAppear", "ispy_key_appear.wav"}, {"ISpyKeyFly", "ispy_key_fly.wav"}, {"ISpyRegionDone", "ispy_region.wav"},
    };
    for (const auto& s : samples)
        r.sounds += datafile::Sample(s[0], s[1], 2);
    const char* const tracks[][2] = {{"ISpyEarthBirds", "ispy_birds.wav"},
                                     {"ISpyFireCrackle", "ispy_crackle.wav"},
                                     {"ISpyAirWind", "ispy_wind.wav"},
                                     {"ISpyWaterBubbles", "ispy_bubbles.wav"}};
    for (const auto& t : tracks)
        r.sounds += datafile::Track(t[0], t[1], "ISpy");
    WriteText("ISpyResources.xml",
              datafile::ResourceFile(
                  datafile::Prolog("The hidden-object levels' resources, made by tools/scenemaker (the font by\n"
                                   "     tools/fontmaker): \"ISpy\" holds what every level shows, each level's group\n"
                                   "     its panels and item pictures. Each group is uploaded when its level\n"
                                   "     starts, not at start."),
                  r));

    WriteText("ISpyTexts.xml",
              datafile::Document(datafile::Prolog("The hidden-object levels' texts, made by tools/scenemaker."),
                                 "TextResources",
                                 "  <string id=\"ISpyPiecesLeft\">Осталось найти</string>\n"
                                 "  <string id=\"ISpyReadyToUse\">Готово! Отнеси на место.</string>\n"
                                 "  <string id=\"ISpyPaused\">Пауза</string>\n"
                                 "  <string id=\"ISpyContinue\">Дальше</string>\n"
                                 "  <string id=\"ISpyLeave\">Выйти</string>\n" +
                                     texts.strings));

    // The tutorial of the earth level, step by step (step 2 says nothing).
    const char* const tutorial[][2] = {
        {"ISpyHelp1", "Привет! Здесь спрятаны части четырёх вещей. Найди их и собери вещи в ячейках внизу."},
        {"ISpyHelp3", "Вот часть лампы. Щёлкни по ней!"},
        {"ISpyHelp4", "А здесь вторая часть лампы. Найди её!"},
        {"ISpyHelp5", "Лампа собрана! Собранные вещи ждут в ячейках внизу."},
        {"ISpyHelp6", "Щёлкни по лампе в ячейке, чтобы взять её."},
        {"ISpyHelp7", "Отнеси лампу дракону и щёлкни по нему."},
        {"ISpyHelp8", "Отлично! Так же собери и используй остальные вещи."},
        {"ISpyHelp9", "Если не можешь что-то найти, нажми на шар с вопросом, и я подскажу."},
        {"ISpyHelp10", "Удачи! Когда всё будет сделано, ты получишь ключ."},
        {"ISpyKeyFoundHelp1", "Щёлкни по ключу!"},
    };
    std::string h;
    for (const auto& t : tutorial)
        h += HintMessage(t[0], t[1]);
    WriteText(
        "ISpyHints.xml",
        datafile::Document(datafile::Prolog("The fairy's hints on the hidden-object levels, made by tools/scenemaker."),
                           "HintMessages", h + texts.hints));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scenemaker <data folder>\n");
        return 2;
    }
    gData = argv[1];
    SharedPictures();
    const std::vector<Scene> all = MakeScenes();
    LevelTexts texts;
    for (size_t i = 0; i < all.size(); ++i)
        MakeLevel(all[i], int(i), texts);
    Sounds();
    WriteShared(texts);
    return gOk ? 0 : 1;
}
