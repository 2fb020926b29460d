// The book shelf's pictures: the shelf with openings for the card icons,
// the four books (earth, fire, air, water) and their covers, the locks and
// straps with their flying pieces, the pages and bookmarks, the numbered
// card icons, the progress ring, the keys the fairy carries and the
// screen's round buttons.
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/bookmaker/BookMaker.h"
#include "tools/common/Canvas.h"

namespace bookmaker {

// The position in this table is the book number used throughout: Emblem switches on it and kBookX
// and kBookY are read with it. The first string goes into file names such as BookEarth.png, and
// the numbers are red, green and blue from 0 to 255, which Shade scales to 0..1.
const Element kElements[kBooks] = {
    {"Earth", "Земля", 92, 128, 52}, {"Fire", "Огонь", 176, 52, 32},
    {"Air", "Воздух", 132, 156, 196}, {"Water", "Вода", 36, 78, 164}};

namespace {

using namespace painter;

constexpr float kPi = 3.14159265f;

// Save puts the relative path straight behind this string with no separator, so it has to end in
// one. MakePictures sets it before any picture is made.
std::string folder;  // data folder
// Goes from true to false at the first failed write and is not set back, so one failure anywhere
// decides the result of MakePictures.
bool ok = true;

// A failed write is reported and remembered but does not stop the run, so the remaining pictures
// are still made.
void Save(const Canvas& canvas, const std::string& path)
{
    if (!canvas.WritePng(folder + path)) {
        std::fprintf(stderr, "bookmaker: cannot write %s\n", path.c_str());
        ok = false;
    }
}

Rgba Shade(const Element& e, float f, float a = 1.0f)
{
    return Rgba{std::fmin(e.r * f / 255.0f, 1.0f), std::fmin(e.g * f / 255.0f, 1.0f),
                std::fmin(e.b * f / 255.0f, 1.0f), a};
}

const Rgba kGold = Colour(226, 184, 84);
const Rgba kDarkGold = Colour(150, 108, 40);
const Rgba kParchment = Colour(238, 222, 182);
const Rgba kInk = Colour(70, 44, 24);

// A 3 x 5 digit drawn in blocks of `cell` pixels, lower-left corner at (x, y).
void Digit(Canvas& c, int d, float x, float y, float cell, Rgba colour)
{
    // Fifteen characters a digit, three to a row starting with the top row; '1' is a filled block.
    // The index is the digit itself, so d must be 0..9.
    static const char* const kDigits[10] = {"111101101101111", "010110010010111", "111001111100111",
                                            "111001111001111", "101101111001001", "111100111001111",
                                            "111100111101111", "111001010010010", "111101111101111",
                                            "111101111001111"};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            if (kDigits[d][row * 3 + col] == '1') {
                // The table starts at the top while y grows upwards, hence 4 - row: row 0 lands at
                // y + 4 * cell and row 4 at y.
                const float x0 = x + col * cell, y0 = y + (4 - row) * cell;
                c.Fill(RoundRect(x0, y0, x0 + cell, y0 + cell, cell * 0.2f), colour);
            }
}

// Writes n centred on cx with its foot at y. n must not be negative: a minus sign would give Digit
// an index below 0.
void Number(Canvas& c, int n, float cx, float y, float cell, Rgba colour)
{
    const std::string text = std::to_string(n);
    // A digit takes four cells, three of blocks and one of gap, and the gap after the last is
    // dropped. For 12 at cell 4 the width is 2 * 16 - 4 = 28, so the digits start at cx - 14 and
    // cx + 2.
    const float w = float(text.size()) * 4 * cell - cell;
    for (size_t i = 0; i < text.size(); ++i)
        Digit(c, text[i] - '0', cx - w / 2 + float(i) * 4 * cell, y, cell, colour);
}

// The element's sign, centred at (cx, cy), size r.
void Emblem(Canvas& c, int book, float cx, float cy, float r, Rgba colour)
{
    switch (book) {
    case 0:  // earth: a mountain over the ground
        c.Fill(Polygon({cx - r, cy - 0.6f * r, cx - 0.2f * r, cy + 0.8f * r, cx + 0.2f * r, cy + 0.2f * r,
                        cx + 0.5f * r, cy + 0.6f * r, cx + r, cy - 0.6f * r}),
               colour);
        break;
    case 1: {  // fire: a flame of three tongues
        // Pairs of x and y in units of r from the centre, so the count must stay even. The outline
        // runs from the lower left over the three tips to the lower right; the pair 0, 1 is the
        // middle tip at (cx, cy + r).
        const float k[] = {-0.6f, -0.5f, -0.75f, 0.15f, -0.4f, -0.05f, -0.35f, 0.6f, -0.1f, 0.2f, 0.0f, 1.0f,
                           0.15f, 0.2f, 0.4f, 0.7f, 0.45f, -0.05f, 0.75f, 0.15f, 0.6f, -0.5f};
        std::vector<float> xy;
        for (size_t i = 0; i < sizeof k / sizeof k[0]; i += 2) {
            xy.push_back(cx + k[i] * r);
            xy.push_back(cy + k[i + 1] * r);
        }
        // Joined into one shape, so a translucent colour, as on the right pages, is laid once
        // where the circle and the tongues overlap.
        c.Fill(Either(Circle(cx, cy - 0.45f * r, 0.6f * r), Polygon(xy)), colour);
        break;
    }
    case 2:  // air: three swirls of wind
        for (int i = 0; i < 3; ++i) {
            // The swirls sit at cy - 0.55r, cy and cy + 0.55r. Each higher one starts 0.2r further
            // right, while all end at the same x, where the ring forms the curl.
            const float y = cy + (float(i) - 1) * 0.55f * r;
            c.Fill(Capsule(cx - 0.9f * r + 0.2f * i * r, y, cx + 0.6f * r, y, 0.12f * r, 0.12f * r), colour);
            c.Fill(Except(Circle(cx + 0.6f * r, y + 0.2f * r, 0.32f * r), Circle(cx + 0.6f * r, y + 0.2f * r, 0.12f * r)),
                   colour);
        }
        break;
    // Book 3, and also whatever other number is not handled above.
    default:  // water: a drop
        c.Fill(Either(Circle(cx, cy - 0.25f * r, 0.6f * r),
                      Polygon({cx - 0.55f * r, cy - 0.05f * r, cx, cy + r, cx + 0.55f * r, cy - 0.05f * r})),
               colour);
        break;
    }
}

// The cover over (x0, y0)..(x1, y1): a spine at the left, a gold frame, a
// title plate and the element's sign in a medallion.
void DrawCover(Canvas& c, int book, float x0, float y0, float x1, float y1)
{
    const Element& e = kElements[book];
    const float w = x1 - x0, h = y1 - y0;
    // Lighter towards the top and a little darker to the right: the factor is 0.75 at the lower
    // left, 1.10 at the upper left, 1.00 at the upper right and 0.65 at the lower right.
    c.Fill(RoundRect(x0, y0, x1, y1, 6), [&](float x, float y) {
        return Shade(e, 0.75f + 0.35f * (y - y0) / h - 0.1f * (x - x0) / w);
    });
    c.Fill(RoundRect(x0, y0, x0 + 0.12f * w, y1, 4), Shade(e, 0.55f));
    // The left inset of 0.2w keeps the frame clear of the spine, which takes 0.12w.
    const float fx0 = x0 + 0.2f * w, fx1 = x1 - 0.08f * w, fy0 = y0 + 0.06f * h, fy1 = y1 - 0.08f * h;
    c.Fill(Except(RoundRect(fx0, fy0, fx1, fy1, 5), RoundRect(fx0 + 3, fy0 + 3, fx1 - 3, fy1 - 3, 4)), kGold);
    c.Fill(RoundRect(fx0 + 12, fy1 - 0.18f * h, fx1 - 12, fy1 - 0.07f * h, 3), kParchment);
    for (int i = 0; i < 3; ++i) {
        // The lines of "writing" start 0.155h, 0.125h and 0.095h below the frame's top, inside the
        // plate that spans 0.18h to 0.07h. The middle one is 8 pixels shorter.
        const float y = fy1 - 0.155f * h + i * 0.03f * h;
        c.Fill(RoundRect(fx0 + 18, y, fx1 - 18 - 8 * (i % 2), y + 0.012f * h, 1), kInk);
    }
    // The medallion is centred in the frame, not on the cover, because the spine pushes the frame
    // to the right. For a 256 pixel cover the centre is about (143, 99).
    const float cx = (fx0 + fx1) / 2, cy = fy0 + 0.38f * (fy1 - fy0);
    // The larger disc comes first; the smaller one over it leaves a rim 0.03w wide.
    c.Fill(Circle(cx, cy, 0.26f * w), kDarkGold);
    c.Fill(Circle(cx, cy, 0.23f * w), Shade(e, 0.5f));
    Emblem(c, book, cx, cy, 0.16f * w, kGold);
}

// A closed book seen from the front: pages at the fore-edge and the foot
// under its cover.
void DrawBookFront(Canvas& c, int book, float w, float h)
{
    // Drawn before the cover, which hides it except for 8 pixels at the right and 8 at the foot.
    // The lines below mark single sheets in those strips.
    c.Fill(RoundRect(10, 0, w, h - 10, 4), kParchment);
    for (int i = 0; i < 5; ++i)
        c.Fill(RoundRect(12, 2 + 2.0f * i, w - 2, 2.6f + 2.0f * i, 0.5f), Colour(200, 182, 140));
    DrawCover(c, book, 0, 8, w - 8, h);
}

void MakeShelf()
{
    // The shelf, with an opening at every card icon and one in the middle
    // for the start button (they are drawn under it).
    Canvas bg(800, 600);
    // Grows by union with each card's opening, and the wood is then painted everywhere except
    // here. The openings stay unpainted, which lets what is drawn underneath show.
    Inside holes = Circle(400, 300, 41);
    for (int card = 0; card < kCards; ++card) {
        const float x = float(IconX(card)), y = float(IconY(card));
        holes = Either(holes, RoundRect(x + 6, y + 6, x + 58, y + 58, 8));
    }
    bg.Fill(Except([](float, float) { return true; }, holes), [](float x, float y) {
        // Dark wood with grain.
        const float grain = 0.06f * std::sin(y * 0.21f + 3 * std::sin(x * 0.013f)) + 0.04f * std::sin(x * 0.05f);
        const float v = 0.8f + grain;
        return Rgba{0.36f * v, 0.22f * v, 0.13f * v, 1.0f};
    });
    // The niches the books stand in, and the frames round the icons' openings.
    for (int book = 0; book < kBooks; ++book) {
        const float x = float(kBookX[book]), y = float(kBookY[book]);
        // Translucent, so the wood's grain shows through. The openings are not masked out here: a
        // niche placed over one would veil the icon below.
        bg.Fill(RoundRect(x - 22, y - 10, x + kSpriteWidth + 22, y + kSpriteHeight + 16, 18), Colour(40, 24, 16, 150));
    }
    for (int card = 0; card < kCards; ++card) {
        const float x = float(IconX(card)), y = float(IconY(card));
        // The ring's inner edge is the same rectangle as the opening above, so it frames the icon
        // without covering it. Change both together.
        bg.Fill(Except(RoundRect(x + 1, y + 1, x + 63, y + 63, 10), RoundRect(x + 6, y + 6, x + 58, y + 58, 8)),
                kDarkGold);
    }
    Save(bg, "textures/Books/bookBG1.png");

    // In front: the frame round the screen and the planks the books stand on.
    Canvas front(800, 600);
    // Only the rim and the planks are painted on this canvas; the middle is left empty for the
    // scene behind it.
    front.Fill(Except(RoundRect(0, 0, 800, 600, 0), RoundRect(8, 8, 792, 592, 14)), Colour(90, 56, 30));
    front.Fill(Except(RoundRect(8, 8, 792, 592, 14), RoundRect(12, 12, 788, 588, 12)), kDarkGold);
    for (int book = 0; book < kBooks; ++book) {
        const float x = float(kBookX[book]), y = float(kBookY[book]);
        // The plank reaches 4 pixels above the book's foot at y, so the book appears to stand
        // behind its edge.
        front.Fill(RoundRect(x - 26, y - 14, x + kSpriteWidth + 26, y + 4, 4),
                   [](float, float yy) { return Rgba{0.45f, 0.28f, 0.15f + 0.002f * std::fmod(yy, 4.0f), 1}; });
        front.Fill(RoundRect(x - 26, y - 16, x + kSpriteWidth + 26, y - 12, 2), Colour(60, 36, 20));
    }
    Save(front, "textures/Books/booksFront.png");

    Canvas ring(160, 160);
    ring.Fill(Except(Circle(80, 80, 79), Circle(80, 80, 42)), [](float x, float y) {
        // The angle round the centre gives six light and six dark bands. The factor must be a
        // whole number, or the colours would not meet where atan2 jumps from pi to -pi.
        const float a = std::atan2(y - 80, x - 80);
        return Mix(kGold, kDarkGold, 0.5f + 0.5f * std::sin(6 * a));
    });
    Save(ring, "textures/Books/BooksCenterRing.png");

    // Multiplied over the quarters not reached yet.
    Canvas mask(800, 600);
    mask.Fill([](float, float) { return true; }, [](float x, float y) {
        // Between 0.17 and 0.27, so multiplying leaves about a fifth of the brightness, in soft
        // blotches and with slightly more blue.
        const float v = 0.22f + 0.05f * std::sin(x * 0.02f) * std::sin(y * 0.02f);
        return Rgba{v, v, v * 1.2f, 1};
    });
    Save(mask, "textures/Books/DarkMask.png");

    Canvas halo(256, 256);
    halo.Glow(128, 128, 128, Colour(255, 255, 255, 255));
    Save(halo, "textures/Books/bookLight.png");

    Canvas shadow(128, 160);
    shadow.Fill(Ellipse(64, 80, 62, 78), [](float x, float y) {
        // 0 at the centre and 1 on the ellipse's edge, whatever the direction. The opacity falls
        // from 0.55 to 0 there, so the shadow has no visible rim.
        const float d = std::hypot((x - 64) / 62, (y - 80) / 78);
        return Rgba{0, 0, 0, 0.55f * (1 - d * d)};
    });
    Save(shadow, "textures/Books/BookShadow.png");

    // The lights drifting round the ring (added, so black is nothing).
    Canvas light(64, 64);
    // JPEG has no transparency, so the ground has to be painted; the second, smaller glow makes
    // the core brighter.
    light.Fill([](float, float) { return true; }, Colour(0, 0, 0));
    light.Glow(32, 32, 32, Colour(255, 255, 255));
    light.Glow(32, 32, 10, Colour(255, 255, 255));
    // Save writes PNG only, so this picture does its own reporting and clears the flag itself.
    if (!light.WriteJpeg(folder + "textures/Particles/light.jpg", 90)) {
        std::fprintf(stderr, "bookmaker: cannot write light.jpg\n");
        ok = false;
    }
}

void MakeBooks()
{
    for (int book = 0; book < kBooks; ++book) {
        const Element& e = kElements[book];
        const std::string name = e.name;

        Canvas sprite(kSpriteWidth, kSpriteHeight);
        DrawBookFront(sprite, book, kSpriteWidth, kSpriteHeight);
        Save(sprite, "textures/Books/Book" + name + ".png");

        // Its glow: the cover lit up, brightest at the edges.
        Canvas glow(kSpriteWidth, kSpriteHeight);
        // The same rectangle as the cover in DrawBookFront, so the glow lies exactly on the
        // sprite's cover. If one is moved, the other must follow.
        glow.Fill(RoundRect(0, 8, kSpriteWidth - 8, kSpriteHeight, 6), [&](float x, float y) {
            // Distance to the nearest side. The opacity is 0.65 at the side, about 0.33 six pixels
            // in, and near 0.15 in the middle.
            const float edge = std::fmin(std::fmin(x, kSpriteWidth - 8 - x), std::fmin(y - 8, kSpriteHeight - y));
            return Rgba{1, 0.95f, 0.7f, 0.15f + 0.5f * std::exp(-edge / 6)};
        });
        Save(glow, "textures/Books/Book" + name + "Light.png");

        // The 3D covers: the front picture on the whole texture.
        Canvas cover(256, 256);
        // DrawCover rounds its corners; this fill puts colour in them so that the texture has no
        // empty pixels.
        cover.Fill(RoundRect(0, 0, 256, 256, 0), Shade(e, 0.55f));
        DrawCover(cover, book, 0, 0, 256, 256);
        Save(cover, "textures/Books/Cover" + name + ".png");

        // Both sides get the same picture under two names.
        for (const char* side : {"Left", "Right"}) {
            Canvas ornament(64, 64);
            ornament.Fill(Except(Circle(32, 32, 30), Circle(32, 32, 24)), kDarkGold);
            Emblem(ornament, book, 32, 32, 18, Shade(e, 0.8f, 0.8f));
            Save(ornament, "textures/Books/Ornament" + std::string(side) + name + ".png");
        }
        Canvas border(32, 32);
        border.Fill(Except(RoundRect(0, 0, 32, 32, 4), RoundRect(4, 4, 28, 28, 3)), kGold);
        Save(border, "textures/Books/Border" + name + ".png");

        // The key of the element's hidden-object level, as big as the fairy's wand.
        Canvas key(64, 32);
        key.Fill(Capsule(6, 16, 44, 16, 3, 3), kGold);
        // The ring is the key's bow. The teeth below start inside the shaft, at y = 16, so no gap
        // shows, and the coloured stone is a pixel smaller than the ring's hole.
        key.Fill(Except(Circle(50, 16, 12), Circle(50, 16, 6)), kGold);
        key.Fill(RoundRect(10, 6, 14, 16, 1), kGold);
        key.Fill(RoundRect(18, 8, 22, 16, 1), kGold);
        key.Fill(Circle(50, 16, 5), Shade(e, 1.2f));
        Save(key, "textures/Books/ISpy" + name + "KeySmall.png");
    }
    Canvas paper(64, 64);
    paper.Fill([](float, float) { return true; }, [](float, float y) {
        // One row in four is darker, as the edges of stacked sheets. 64 is a multiple of 4, so the
        // pattern continues without a break when the picture is repeated vertically.
        const float line = std::fmod(y, 4.0f) < 1 ? 0.85f : 1.0f;
        return Rgba{0.93f * line, 0.87f * line, 0.72f * line, 1};
    });
    Save(paper, "textures/Books/BooksPages.png");
}

void MakeLocks()
{
    const Rgba leather = Colour(110, 62, 30), leatherDark = Colour(70, 38, 18);
    // The strap runs up the book's front at x 35..63 of the sprite.
    Canvas strap(144, 256);
    // The strap is 28 pixels wide here, in StrapUp and in StrapDown, though it starts at x = 112,
    // 27 and 111. Equal widths let the pieces continue one another.
    strap.Fill(RoundRect(112, 0, 140, 256, 3), leather);
    strap.Fill(RoundRect(114, 0, 116, 256, 1), leatherDark);
    strap.Fill(RoundRect(136, 0, 138, 256, 1), leatherDark);
    Save(strap, "textures/Books/bookStrap.png");
    Canvas up(64, 86);
    up.Fill(RoundRect(27, 0, 55, 86, 3), leather);
    Save(up, "textures/Books/StrapUp.png");
    Canvas down(144, 110);
    down.Fill(RoundRect(111, 0, 139, 110, 3), leather);
    Save(down, "textures/Books/StrapDown.png");

    // Shared by the lock and its shadow so that their outlines match. The shackle is a full ring;
    // the body drawn over it hides the lower half and leaves the arch.
    auto padlock = [](Canvas& c, Rgba body, Rgba shackle) {
        c.Fill(Except(Circle(32, 40, 16), Circle(32, 40, 10)), shackle);
        c.Fill(RoundRect(12, 6, 52, 40, 6), body);
        c.Fill(Circle(32, 26, 4), Colour(40, 24, 10));
        c.Fill(RoundRect(30, 12, 34, 24, 1), Colour(40, 24, 10));
    };
    Canvas lock(64, 64);
    padlock(lock, kGold, Colour(180, 180, 190));
    Save(lock, "textures/Books/bookLock.png");
    Canvas lockShadow(64, 64);
    padlock(lockShadow, Colour(0, 0, 0, 110), Colour(0, 0, 0, 110));
    Save(lockShadow, "textures/Books/bookLockShadow.png");
    Canvas stuff(48, 32);
    stuff.Fill(RoundRect(2, 4, 46, 28, 4), kDarkGold);
    stuff.Fill(Circle(12, 16, 3), kGold);
    stuff.Fill(Circle(36, 16, 3), kGold);
    Save(stuff, "textures/Books/bookLockStuff.png");
    for (const char* half : {"Up", "Down"}) {
        Canvas skoba(32, 24);
        skoba.Fill(RoundRect(2, 2, 30, 22, 4), Colour(180, 180, 190));
        // The first letter tells the halves apart: "Up" gets the bright plate, "Down" the dark
        // one.
        skoba.Fill(RoundRect(6, 6, 26, 18, 3), half[0] == 'U' ? kGold : kDarkGold);
        Save(skoba, "textures/Books/Skoba" + std::string(half) + ".png");
    }
    // Cells 0..3: burning chunks of the lock; 4..7: small bits.
    Canvas pieces(256, 256);
    for (int cell = 0; cell < 8; ++cell) {
        // Cells run left to right from the top row. Cell 5 is column 1, row 1, centred at (96,
        // 160). Eight cells fill the upper half of the atlas; the lower half stays empty.
        const float cx = float(cell % 4) * 64 + 32, cy = 256 - float(cell / 4) * 64 - 32;
        const float r = cell < 4 ? 20.0f : 9.0f;
        // The number of points cycles through 5, 6 and 7 and each piece is turned further, so
        // neighbouring pieces look different.
        pieces.Fill(Star(cx, cy, r, r * 0.6f, 5 + cell % 3, float(cell) * 17), cell < 4 ? kGold : Colour(180, 180, 190));
        pieces.Fill(Circle(cx, cy, r * 0.3f), kDarkGold);
    }
    Save(pieces, "textures/Books/LockShards.png");
}

void MakePagesAndBookmarks()
{
    auto page = [](Canvas& c, int w, int h, float vignette) {
        c.Fill(RoundRect(0, 0, float(w), float(h), 3), [=](float x, float y) {
            // Distance to the nearest edge. With a vignette of 0.25 the paper has 0.75 of its
            // brightness at the edge and about 0.91 at 18 pixels in.
            const float d = std::fmin(std::fmin(x, w - x), std::fmin(y, h - y));
            const float v = 1.0f - vignette * std::exp(-d / 18);
            return Rgba{0.93f * v, 0.87f * v, 0.71f * v, 1};
        });
    };
    Canvas left(347, 471);
    page(left, 347, 471, 0.25f);
    left.Fill(Except(RoundRect(16, 16, 331, 455, 6), RoundRect(19, 19, 328, 452, 5)), Colour(170, 130, 70));
    Save(left, "textures/Books/LeftPage.png");

    // One right page per book; the rows below 41 lie under the book's edge.
    for (int book = 0; book < kBooks; ++book) {
        const Element& e = kElements[book];
        Canvas right(347, 512);
        page(right, 347, 512, 0.25f);
        // The right page is 41 rows taller than the left, all at the foot. Less those 41, this
        // frame spans 14..457, close to the left page's 16..455.
        right.Fill(Except(RoundRect(14, 55, 333, 498, 6), RoundRect(17, 58, 330, 495, 5)), Shade(e, 0.8f));
        right.Fill(Circle(173, 260, 95), Shade(e, 1.2f, 0.10f));
        Emblem(right, book, 173, 260, 70, Shade(e, 1.0f, 0.10f));
        right.Fill(RoundRect(60, 418, 287, 420, 1), Shade(e, 0.7f, 0.6f));
        Save(right, "textures/Books/Pages/right" + std::to_string(book) + ".png");
    }

    Canvas pocket(128, 64);
    // Two triangles with their right angle in the lower right corner; the smaller one over the
    // larger leaves a lighter rim.
    pocket.Fill(Polygon({0, 0, 128, 0, 128, 64}), Colour(150, 96, 52));
    pocket.Fill(Polygon({10, 2, 126, 2, 126, 54}), Colour(120, 72, 36));
    Save(pocket, "textures/Books/rightBottomPocket.png");

    Canvas ribbon(93, 134);
    ribbon.Fill(Polygon({0, 0, 93, 0, 93, 134, 46, 112, 0, 134}), Colour(150, 30, 40));
    ribbon.Fill(Polygon({6, 4, 87, 4, 87, 124, 46, 104, 6, 124}), Colour(190, 50, 56));
    Save(ribbon, "textures/Books/bookmarkPaper.png");
    Canvas ribbonShadow(68, 125);
    ribbonShadow.Fill(RoundRect(0, 0, 68, 125, 10), Colour(0, 0, 0, 80));
    Save(ribbonShadow, "textures/Books/bookmarkShadow.png");
    for (int page = 0; page < 4; ++page) {
        Canvas suit(40, 40);
        suit.Fill(Circle(20, 20, 19), kGold);
        // Five blocks of 4.4 make a digit 22 high, so starting at y = 9 it ends at 31 and is
        // centred on the 40 pixel coin.
        Number(suit, page + 1, 20, 9, 4.4f, Colour(110, 20, 30));
        Save(suit, "textures/Books/bookmarkSuit" + std::to_string(page + 1) + ".png");
    }
}

void MakeIconsAndRing()
{
    // Cell n of the 4 x 4 atlases: column n mod 4, row n div 4 from the top.
    auto cellX = [](int n) { return float(n % 4) * 64; };
    auto cellY = [](int n) { return 256 - float(n / 4 + 1) * 64; };
    // All four atlases use the same cells, so one card number picks matching parts from each. Card
    // 5 has its lower left corner at (64, 128). There is room for 16 cards, four to each book.
    Canvas icons(256, 256), substrate(256, 256), shadow(256, 256), pressed(256, 256);
    for (int n = 0; n < kCards; ++n) {
        const float x = cellX(n), y = cellY(n);
        const Element& e = kElements[n / 4];
        // A numbered card of its book's colour.
        icons.Fill(RoundRect(x + 8, y + 6, x + 56, y + 58, 6), kParchment);
        icons.Fill(Except(RoundRect(x + 10, y + 8, x + 54, y + 56, 5), RoundRect(x + 13, y + 11, x + 51, y + 53, 4)),
                   Shade(e, 1.0f));
        // The digits take y + 22 to y + 42 and the sign above starts at y + 42, so they do not
        // overlap. Two digits are 28 wide and fit inside the frame.
        Number(icons, n + 1, x + 32, y + 22, 4.0f, Shade(e, 0.7f));
        Emblem(icons, n / 4, x + 32, y + 47, 5, Shade(e, 1.0f));
        substrate.Fill(RoundRect(x + 4, y + 4, x + 60, y + 60, 8), Colour(58, 36, 22));
        substrate.Fill(RoundRect(x + 9, y + 9, x + 55, y + 55, 6), Colour(34, 20, 12));
        // The opening's shadow falls on the card's edges; deeper when pressed.
        shadow.Fill(Except(RoundRect(x + 8, y + 6, x + 58, y + 60, 8), RoundRect(x + 12, y + 6, x + 58, y + 56, 6)),
                    Colour(0, 0, 0, 110));
        pressed.Fill(Except(RoundRect(x + 6, y + 4, x + 58, y + 60, 8), RoundRect(x + 14, y + 4, x + 58, y + 52, 6)),
                     Colour(0, 0, 0, 150));
    }
    Save(icons, "textures/Books/IconButtonIcons.png");
    Save(substrate, "textures/Books/IconButtonSubstr.png");
    Save(shadow, "textures/Books/IconButtonShadow.png");
    Save(pressed, "textures/Books/IconButtonShadowPressed.png");

    const float c = kRingSize / 2.0f;
    Canvas ring(kRingSize, kRingSize);
    ring.Fill(Except(Circle(c, c, c - 1), Circle(c, c, c - 7)), kGold);
    Save(ring, "textures/Books/LayerProgress.png");
    // Four quarters of the band inside the frame, a gap between them.
    auto quarters = [&](Rgba colour) {
        Canvas q(kRingSize, kRingSize);
        q.Fill(
            [&](float x, float y) {
                const float d = std::hypot(x - c, y - c);
                // The band lies exactly inside the gold frame, which ends at c - 7. The last two
                // tests cut a cross 4 pixels wide that parts the quarters. Both colours use this
                // one shape, so a lit quarter covers its unlit one.
                return d > c - 14 && d < c - 7 && std::fabs(x - c) > 2 && std::fabs(y - c) > 2;
            },
            colour);
        return q;
    };
    Save(quarters(Colour(80, 60, 40)), "textures/Books/LayerProgressOff.png");
    Save(quarters(Colour(255, 230, 120)), "textures/Books/LayerProgressOn.png");
}

void MakeButtons()
{
    auto ball = [](int size, Rgba colour, const std::string& path) {
        const float r = size / 2.0f;
        Canvas c(size, size);
        c.Fill(Circle(r, r, r - 1), [&](float x, float y) {
            // Distance from a highlight up and left of the centre, as a share of the size. The cap
            // at 0.8 keeps some of the button's own colour at the far lower right.
            const float d = std::hypot(x - r * 0.8f, y - r * 1.2f) / size;
            return Mix(colour, Colour(20, 10, 5), std::fmin(d * 1.3f, 0.8f));
        });
        c.Fill(Except(Circle(r, r, r - 1), Circle(r, r, r - 4)), kGold);
        Save(c, path);
    };
    ball(80, Colour(210, 170, 60), "textures/Books/ButtonStart.png");
    ball(56, Colour(150, 90, 50), "textures/Books/ButtonBack.png");
    ball(56, Colour(70, 150, 70), "textures/Books/ButtonContinue.png");

    Canvas play(40, 40);
    play.Fill(Polygon({10, 4, 34, 20, 10, 36}), Colour(255, 250, 230));
    Save(play, "textures/Books/ButtonStartText.png");
    Canvas back(32, 32);
    back.Fill(Polygon({4, 16, 16, 28, 16, 20, 28, 20, 28, 12, 16, 12, 16, 4}), Colour(255, 250, 230));
    Save(back, "textures/Books/ButtonBackText.png");
    Canvas next(32, 32);
    // The back arrow mirrored: each x becomes 32 - x.
    next.Fill(Polygon({28, 16, 16, 28, 16, 20, 4, 20, 4, 12, 16, 12, 16, 4}), Colour(255, 250, 230));
    Save(next, "textures/Books/ButtonContinueText.png");
}

}  // namespace

// Sets the folder first because every maker saves through it. The makers share nothing else but
// the success flag, so their order is free. No folder is created here, and the result is false if
// a write has failed.
bool MakePictures(const std::string& data)
{
    folder = data;
    MakeShelf();
    MakeBooks();
    MakeLocks();
    MakePagesAndBookmarks();
    MakeIconsAndRing();
    MakeButtons();
    return ok;
}

}  // namespace bookmaker
