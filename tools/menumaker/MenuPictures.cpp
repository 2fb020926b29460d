// The main menu's pictures: the room, the lectern, the hand, the front
// frame, the logo, the candle glows, the swaying pictures, the rays' and
// motes' sprites with the rays' colour map, the round buttons with their
// captions, and the more-games panel.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/common/Canvas.h"
#include "tools/common/Lettering.h"
#include "tools/menumaker/MenuMaker.h"

namespace menumaker {
namespace {

using painter::Canvas;
using painter::Capsule;
using painter::Circle;
using painter::Colour;
using painter::Either;
using painter::Ellipse;
using painter::Except;
using painter::Inside;
using painter::Lettering;
using painter::Mix;
using painter::Polygon;
using painter::Rgba;
using painter::RoundRect;
using painter::Star;

std::string dataFolder;

bool Save(const Canvas& c, const std::string& path)
{
    const std::string full = dataFolder + path;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    if (jpeg ? c.WriteJpeg(full, 92) : c.WritePng(full))
        return true;
    std::fprintf(stderr, "menumaker: cannot write %s\n", full.c_str());
    return false;
}

Inside Everything()
{
    return [](float, float) { return true; };
}

Inside Box(float x0, float y0, float x1, float y1)
{
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// The shape as it shows once the picture is drawn turned by `degrees` about
// (px, py): the picture's pixel (x, y) stands at (originX + x, originY + y)
// before the turn.
Inside Turned(Inside shape, float originX, float originY, float px, float py, float degrees)
{
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    return [=](float x, float y) {
        const float dx = originX + x - px, dy = originY + y - py;
        return shape(px + dx * c - dy * s, py + dx * s + dy * c);
    };
}

// A vertical gradient over the shape, `bottom` at y0 and `top` at y1.
void Gradient(Canvas& c, const Inside& shape, float y0, float y1, Rgba bottom, Rgba top)
{
    c.Fill(shape, [=](float, float y) { return Mix(bottom, top, std::fmin(1.0f, std::fmax(0.0f, (y - y0) / (y1 - y0)))); });
}

// Text with a dark outline, centred on cx.
void Letter(Canvas& c, Lettering& font, const std::string& text, int size, float cx, float baseline, Rgba ink,
            Rgba outline = Colour(30, 16, 8, 220))
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                c.Fill(font.Text(text, size, cx + 1.5f * float(dx), baseline + 1.5f * float(dy)), outline);
    c.Fill(font.Text(text, size, cx, baseline), ink);
}

// ---- the room -----------------------------------------------------------------

const Rgba kWall = Colour(46, 36, 62);
const Rgba kWallLight = Colour(84, 66, 104);
const Rgba kWood = Colour(92, 58, 30);
const Rgba kWoodDark = Colour(52, 32, 16);
const Rgba kGold = Colour(214, 176, 84);

bool Background()
{
    Canvas c(800, 600);
    Gradient(c, Everything(), 0, 600, kWall, kWallLight);
    // Stone blocks.
    for (int row = 0; row < 12; ++row) {
        const float y = 120.0f + 42.0f * float(row);
        c.Fill(Box(0, y, 800, y + 2), Colour(30, 22, 40, 160));
        for (int col = 0; col < 9; ++col) {
            const float x = 100.0f * float(col) + (row % 2 ? 50.0f : 0.0f);
            c.Fill(Box(x, y, x + 2, y + 42), Colour(30, 22, 40, 120));
        }
    }
    // The floor.
    Gradient(c, Box(0, 0, 800, 120), 0, 120, kWoodDark, kWood);
    for (int i = 0; i < 8; ++i)
        c.Fill(Box(float(i * 100 + 30), 0, float(i * 100 + 32), 120), Colour(40, 24, 10, 150));
    // The round window: a night sky with stars, framed in stone.
    c.Fill(Circle(kCentreX, kCentreY, 160), Colour(70, 58, 80));
    Gradient(c, Circle(kCentreX, kCentreY, 146), 190, 490, Colour(18, 30, 78), Colour(6, 10, 34));
    for (int i = 0; i < 40; ++i) {
        const float a = float(i) * 2.39996f, r = 20.0f + float((i * 37) % 120);
        c.Fill(Circle(kCentreX + r * std::cos(a), kCentreY + r * std::sin(a), 1.3f), Colour(255, 250, 220, 220));
    }
    c.Fill(Either(Box(kCentreX - 3, 193, kCentreX + 3, 485), Box(254, kCentreY - 3, 546, kCentreY + 3)),
           Colour(60, 48, 70));
    // Dark boards behind the button columns, so that the captions read.
    c.Fill(RoundRect(70, 326, 300, 566, 18), Colour(24, 16, 30, 200));
    c.Fill(RoundRect(500, 326, 730, 566, 18), Colour(24, 16, 30, 200));
    // The curtain rod over the window.
    c.Fill(Capsule(170, 560, 630, 560, 5, 5), kGold);
    return Save(c, "textures/menu/mainmenu/background.png");
}

bool Desk()
{
    Canvas c(256, 256);
    // A lectern: a post on a foot, a slanted board with an open book.
    c.Fill(Polygon({60, 0, 190, 0, 170, 20, 80, 20}), kWoodDark);
    c.Fill(Box(112, 20, 140, 140), kWood);
    c.Fill(Polygon({20, 130, 236, 150, 230, 200, 26, 180}), kWood);
    c.Fill(Polygon({20, 130, 236, 150, 236, 156, 20, 136}), kWoodDark);
    c.Fill(Polygon({40, 150, 126, 160, 126, 205, 44, 192}), Colour(240, 228, 196));
    c.Fill(Polygon({130, 160, 216, 170, 212, 214, 130, 205}), Colour(232, 220, 186));
    for (int i = 0; i < 4; ++i) {
        const float y = 168.0f + 8.0f * float(i);
        c.Fill(Capsule(52, y, 116, y + 6, 1, 1), Colour(120, 100, 80));
        c.Fill(Capsule(140, y + 8, 204, y + 13, 1, 1), Colour(120, 100, 80));
    }
    return Save(c, "textures/menu/mainmenu/desk.png");
}

bool Hand()
{
    // A crystal lantern hanging on its chain from a hook by the right post,
    // whole inside the window (the menu sways the picture about the hook).
    // Drawn turned back by the 20 degrees at which the menu shows it, so
    // that it hangs straight down.
    const float ox = 723, oy = 172, px = 755, py = 496;
    // Short, so that as it sways it stays clear of the frame's post at x 778.
    const Inside chain = Capsule(px - 4, py, px - 4, py - 24, 1.5f, 1.5f);
    const Inside cap = Polygon({px - 13, py - 24, px + 5, py - 24, px + 1, py - 30, px - 9, py - 30});
    const Inside glass = Polygon({px - 14, py - 30, px + 6, py - 30, px + 3, py - 58, px - 11, py - 58});
    const Inside crystal = Polygon({px - 4, py - 34, px + 1, py - 44, px - 4, py - 54, px - 9, py - 44});
    const Inside base = RoundRect(px - 13, py - 63, px + 5, py - 58, 2);
    Canvas c(128, 512);
    c.Fill(Turned(Circle(px, py, 4), ox, oy, px, py, 20), kGold);
    c.Fill(Turned(chain, ox, oy, px, py, 20), kGold);
    c.Fill(Turned(cap, ox, oy, px, py, 20), kGold);
    c.Fill(Turned(glass, ox, oy, px, py, 20), Colour(120, 150, 190, 140));
    c.Fill(Turned(crystal, ox, oy, px, py, 20), Colour(150, 230, 255));
    c.Fill(Turned(base, ox, oy, px, py, 20), kGold);
    return Save(c, "textures/menu/mainmenu/hand.png");
}

// The wax, the holder and the wick of a candle whose flame burns at (x, y).
void Candle(Canvas& c, float x, float y)
{
    c.Fill(RoundRect(x - 7, y - 46, x + 7, y - 6, 3), Colour(246, 236, 210));
    c.Fill(Capsule(x, y - 6, x, y - 2, 1, 1), Colour(40, 30, 20));
    c.Fill(Ellipse(x, y - 48, 18, 5), kGold);
    c.Fill(Box(x - 3, y - 70, x + 3, y - 48), kGold);
}

bool Front(Lettering& serif)
{
    Canvas c(800, 600);
    const Inside frame = Except(Box(0, 0, 800, 600), RoundRect(22, 118, 778, 572, 40));
    Gradient(c, frame, 0, 600, kWoodDark, kWood);
    c.Fill(Except(RoundRect(18, 114, 782, 576, 44), RoundRect(24, 120, 776, 570, 38)), kGold);
    // The top arch with the game's name.
    c.Fill(RoundRect(250, 548, 550, 596, 20), kWoodDark);
    c.Fill(Except(RoundRect(250, 548, 550, 596, 20), RoundRect(254, 552, 546, 592, 16)), kGold);
    Letter(c, serif, "Quarvel", 34, 400, 559, Colour(255, 224, 140));
    // Gold rims round the button columns; the menu draws the buttons
    // before the front, so inside them the front stays clear.
    for (float x : {70.0f, 500.0f})
        c.Fill(Except(RoundRect(x, 326, x + 230, 566, 18), RoundRect(x + 3, 329, x + 227, 563, 15)), kGold);
    // The player panel on the console, the fairy's seat at its left.
    c.Fill(RoundRect(230, 4, 760, 112, 20), Colour(60, 36, 18));
    c.Fill(Except(RoundRect(230, 4, 760, 112, 20), RoundRect(235, 9, 755, 107, 16)), kGold);
    c.Fill(RoundRect(400, 22, 596, 76, 12), Colour(24, 14, 8, 200));
    c.Fill(Ellipse(330, 104, 46, 10), Colour(110, 40, 60));
    // The candles on the frame: a sconce on the left post, one on the
    // bottom-left corner, one on the right post.
    for (int i = 0; i < 3; ++i)
        Candle(c, float(kCandleX[i]), float(kCandleY[i]));
    return Save(c, "textures/menu/mainmenu/front.png");
}

bool Logo(Lettering& serif)
{
    Canvas c(128, 128);
    const float cx = float(kCentreX - 344), cy = float(kCentreY - 282);
    c.Glow(cx, cy, 56, Colour(255, 230, 150, 200));
    c.Fill(Circle(cx, cy, 40), Colour(120, 70, 20));
    c.Fill(Circle(cx, cy, 36), Colour(230, 180, 70));
    c.Fill(Star(cx, cy, 30, 12, 8, 0), Colour(255, 244, 200));
    // The name as large as fits inside the inner gold ring.
    int size = 17;
    while (size > 8 && serif.Width("Quarvel", size) > 58)
        --size;
    Letter(c, serif, "Quarvel", size, cx, cy - 5, Colour(110, 40, 20), Colour(255, 240, 190, 200));
    return Save(c, "textures/menu/mainmenu/center_logo.png");
}

bool CandleGlows()
{
    // Each glow's centre is its candle's flame, from the glow's corner.
    const int cornerX[3] = {0, 68, 670}, cornerY[3] = {244, 2, 0};
    for (int i = 0; i < 3; ++i) {
        Canvas c(256, 256);
        c.Glow(float(kCandleX[i] - cornerX[i]), float(kCandleY[i] - cornerY[i]), 110, Colour(255, 220, 150, 150));
        if (!Save(c, "textures/menu/mainmenu/candle_mask" + std::to_string(i + 1) + ".png"))
            return false;
    }
    return true;
}

// ---- the swaying pictures ---------------------------------------------------

bool Curtain(const std::string& path, bool mirrored)
{
    Canvas c(128, 512);
    // 100 x 380, folds running down, the hem gathered.
    c.Fill(Box(0, 0, 100, 380), [=](float x, float) {
        const float fold = 0.5f + 0.5f * std::sin((mirrored ? 100 - x : x) * 0.19f);
        return Mix(Colour(110, 20, 40), Colour(190, 50, 70), fold);
    });
    c.Fill(Box(0, 0, 100, 12), kGold);
    for (int i = 0; i < 6; ++i)
        c.Fill(Circle(8.0f + 17.0f * float(i), 372, 5), kGold);
    return Save(c, path);
}

bool Pennant()
{
    Canvas c(64, 128);
    c.Fill(Polygon({0, 110, 40, 110, 40, 10, 20, 30, 0, 10}), Colour(40, 80, 150));
    c.Fill(Box(0, 104, 40, 110), kGold);
    c.Fill(Star(20, 70, 10, 4, 5, 90), kGold);
    return Save(c, "textures/menu/mainmenu/pennant.png");
}

bool Plant()
{
    Canvas c(128, 256);
    c.Fill(Polygon({30, 0, 90, 0, 100, 50, 20, 50}), Colour(150, 80, 50));
    c.Fill(Box(16, 46, 104, 56), Colour(120, 60, 36));
    for (int i = 0; i < 7; ++i) {
        const float a = 0.6f + 0.3f * float(i), tipX = 60 + 70 * std::cos(a) * 0.8f, tipY = 60 + 150 * std::sin(a);
        c.Fill(Capsule(60, 56, tipX, tipY, 3, 1), Colour(40, 110, 40));
        c.Fill(Ellipse(tipX, tipY, 10, 18), Colour(60, 150, 60));
    }
    return Save(c, "textures/menu/mainmenu/plant.png");
}

// ---- rays and motes -----------------------------------------------------------

bool LightSprites()
{
    // The rays' sprite: a soft dot on black (the rays add it to the scene).
    Canvas ray(64, 64);
    ray.Fill(Everything(), Colour(0, 0, 0));
    ray.Glow(32, 32, 32, Colour(255, 255, 255, 255));
    // The motes' sprite: a soft white dot with its own alpha.
    Canvas mote(32, 32);
    mote.Glow(16, 16, 16, Colour(255, 255, 255, 255));
    // The rays' colours round the centre: gold inside, rose, then violet and
    // blue at the rim.
    Canvas map(256, 256);
    map.Fill(Everything(), [](float x, float y) {
        const float r = std::hypot(x - 128, y - 128) / 90.0f;
        const Rgba gold = Colour(255, 210, 110), rose = Colour(255, 120, 150), violet = Colour(150, 110, 255);
        const Rgba blue = Colour(90, 170, 255);
        return r < 0.5f ? Mix(gold, rose, r * 2) : r < 1 ? Mix(rose, violet, (r - 0.5f) * 2) : Mix(violet, blue, std::fmin(1.0f, r - 1));
    });
    return Save(ray, "textures/Particles/coin.jpg") && Save(mote, "textures/Particles/adot.png") &&
           Save(map, "textures/menu/menucentermask.jpg");
}

// ---- buttons ------------------------------------------------------------------

Rgba BallColour(const std::string& name)
{
    if (name == "StartGame")
        return Colour(70, 170, 70);
    if (name == "Exit")
        return Colour(180, 60, 50);
    if (name == "zMoreGamesButton" || name == "PartnerButton")
        return Colour(190, 130, 40);
    return Colour(70, 100, 180);
}

bool Buttons(Lettering& sans)
{
    for (const ButtonSpec& b : kButtons) {
        const float r = float(b.ball) / 2;
        const Rgba colour = BallColour(b.name);
        Canvas ball(b.ball, b.ball);
        ball.Fill(Circle(r, r, r - 1), [=](float x, float y) {
            const float d = std::hypot(x - r * 0.7f, y - r * 1.3f) / float(b.ball);
            return Mix(Mix(colour, Colour(255, 255, 255), 0.35f), Colour(10, 10, 20), std::fmin(d * 0.9f, 0.6f));
        });
        ball.Fill(Except(Circle(r, r, r - 1), Circle(r, r, r - 4)), kGold);
        ball.Fill(Ellipse(r * 0.75f, r * 1.4f, r * 0.35f, r * 0.2f), Colour(255, 255, 255, 110));
        const bool beside = b.captionSide != 0;
        Canvas caption(beside ? kCaptionWidth : b.ball + 16, beside ? kCaptionHeight : 20);
        // A caption beside its ball stands against the ball's side, small
        // enough to stay inside its column's rim.
        int size = beside ? 20 : 12;
        float cx = float(caption.width) / 2;
        if (!beside) {
            // A caption across its ball keeps clear of the golden rim, with
            // air on both sides.
            while (size > 7 && sans.Width(b.caption, size) > float(b.ball - kCaptionAir))
                --size;
        } else {
            while (size > 12 && sans.Width(b.caption, size) > kCaptionWidth - 40)
                --size;
            const float half = sans.Width(b.caption, size) / 2 + 2;
            cx = b.captionSide > 0 ? half + 2 : float(caption.width) - half - 2;
        }
        Letter(caption, sans, b.caption, size, cx, beside ? 9.0f : 5.0f, Colour(255, 236, 170));
        const std::string base = std::string("textures/menu/mainmenu/") + b.name;
        if (!Save(ball, base + "_ball.png") || !Save(caption, base + "_caption.png"))
            return false;
    }
    // The plaque behind the more-games button.
    Canvas substrate(128, 128);
    substrate.Fill(RoundRect(8, 8, 92, 92, 16), kWoodDark);
    substrate.Fill(Except(RoundRect(8, 8, 92, 92, 16), RoundRect(12, 12, 88, 88, 12)), kGold);
    return Save(substrate, "textures/menu/mainmenu/moregames_substrate.png");
}

// ---- the more-games panel -----------------------------------------------------

bool MoreGamesPanel(Lettering& serif, Lettering& sans)
{
    Canvas back(800, 600);
    Gradient(back, Everything(), 0, 600, Colour(40, 60, 50), Colour(80, 110, 90));
    back.Fill(RoundRect(30, 60, 770, 570, 30), Colour(236, 220, 180));
    back.Fill(Except(RoundRect(30, 60, 770, 570, 30), RoundRect(38, 68, 762, 562, 24)), kGold);
    Letter(back, serif, "Ещё игры", 40, 400, 500, Colour(120, 60, 20), Colour(255, 250, 230, 200));

    Canvas dragon(256, 256);
    const Rgba green = Colour(60, 140, 70);
    dragon.Fill(Ellipse(140, 70, 70, 40), green);
    dragon.Fill(Capsule(190, 90, 200, 170, 18, 12), green);
    dragon.Fill(Ellipse(205, 185, 26, 16), green);
    dragon.Fill(Polygon({110, 100, 60, 220, 120, 170, 150, 110}), Colour(90, 170, 90));
    dragon.Fill(Capsule(80, 60, 20, 40, 14, 4), green);
    dragon.Fill(Circle(214, 190, 4), Colour(255, 220, 60));

    const bool ok = Save(back, "textures/menu/mainmenu/moregames_back.png") &&
                    Save(dragon, "textures/menu/mainmenu/moregames_dragon.png");
    if (!ok)
        return false;

    const Rgba faces[3] = {Colour(160, 100, 40), Colour(210, 150, 60), Colour(120, 70, 30)};
    const char* const states[3] = {"normal", "active", "pressed"};
    for (int i = 0; i < 3; ++i) {
        Canvas button(160, 48);
        button.Fill(RoundRect(1, 1, 159, 47, 22), Colour(60, 36, 18));
        button.Fill(RoundRect(4, 4, 156, 44, 19), faces[i]);
        Letter(button, sans, "Все игры", 18, 80, 17, Colour(255, 244, 210));
        if (!Save(button, std::string("textures/menu/mainmenu/trymore_") + states[i] + ".png"))
            return false;
    }

    const Rgba boxes[kItemCount] = {Colour(70, 90, 170), Colour(150, 70, 140), Colour(40, 130, 150)};
    for (int i = 0; i < kItemCount; ++i) {
        Canvas item(kItemWidth, kItemHeight);
        item.Fill(RoundRect(2, 2, 158, 118, 12), boxes[i]);
        item.Fill(Except(RoundRect(2, 2, 158, 118, 12), RoundRect(6, 6, 154, 114, 9)), kGold);
        if (i == 0)
            item.Fill(Except(Circle(80, 72, 26), Circle(92, 80, 22)), Colour(255, 240, 170));
        else if (i == 1)
            item.Fill(Star(80, 72, 28, 11, 5, 90), Colour(255, 240, 170));
        else
            item.Fill(Except(Circle(80, 72, 24), Circle(80, 72, 14)), Colour(255, 240, 170));
        Letter(item, sans, kItemNames[i], 14, 80, 18, Colour(255, 255, 255));
        if (!Save(item, "textures/menu/mainmenu/moregames_item" + std::to_string(i + 1) + ".png"))
            return false;
    }
    return true;
}

}  // namespace

bool MakePictures(const std::string& data, const std::string& faces)
{
    dataFolder = data;
    Lettering serif(faces + "DejaVuSerif-Bold.ttf");
    Lettering sans(faces + "DejaVuSans-Bold.ttf");
    if (!serif.Ok() || !sans.Ok()) {
        std::fprintf(stderr, "menumaker: cannot read the DejaVu faces in %s\n", faces.c_str());
        return false;
    }
    return Background() && Desk() && Hand() && Front(serif) && Logo(serif) && CandleGlows() &&
           Curtain("textures/menu/mainmenu/curtain_left.png", false) &&
           Curtain("textures/menu/mainmenu/curtain_right.png", true) && Pennant() && Plant() && LightSprites() &&
           Buttons(sans) && MoreGamesPanel(serif, sans);
}

}  // namespace menumaker
