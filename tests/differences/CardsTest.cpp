// The cards: hit masks built from the loaded pixels, the hit test, and what
// the card reader does with incomplete files.
#include "BonusTestSupport.h"
#include "tests/support/PictureCompare.h"

namespace bonus_test {
namespace {

// A padded picture as the loader leaves it: w x h pixels of 4 bytes, rows
// bottom-up, alpha as `alpha` says.
struct Picture {
    // Unlike WritePicture, no row is flipped here: row y starts at byte y * w * 4, so y already
    // counts from the bottom. Only the alpha byte at offset 3 is written and the colour stays
    // zero, which makes the mask tests depend on alpha alone.
    Picture(int w, int h, std::function<int(int, int)> alpha) : bytes(size_t(w) * size_t(h) * 4, 0)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bytes[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = uint8_t(alpha(x, y));
        // The image only borrows the vector's storage, so `bytes` must not be resized while
        // `image` is in use.
        image.pixels = bytes.data();
        image.width = w;
        image.height = h;
        image.bytesPerPixel = 4;
    }
    // The body runs before the members are destroyed, so the image no longer points into the
    // vector when its own cleanup runs.
    ~Picture() { image.pixels = nullptr; }
    std::vector<uint8_t> bytes;
    Image image;
};

// The set cells of a mask as (column, row) pairs.
std::vector<std::pair<int, int>> SetCells(const Difference& d)
{
    // The scan covers the full 256 x 256 mask rather than the picture's area, so a bit set outside
    // the picture also raises the count.
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < 256; ++r)
            if (d.MaskBit(c, r))
                cells.emplace_back(c, r);
    return cells;
}

TEST(DifferenceMask, OpaquePixelsWidenedByTwoInsideThePaddedPicture)
{
    // `cells` is the exact number of set cells in the whole mask; `set` and `clear` name cells on
    // either side of an expected edge, so a shifted area with the right count still fails.
    struct Case {
        const char* what;
        int w, h;
        std::function<int(int, int)> alpha;
        size_t cells;
        std::vector<std::pair<int, int>> set, clear;
    };
    // Widening reaches two pixels each way and is cut at the borders. The pixel at (0, 0) gives
    // columns and rows 0 to 2, so 9 cells; the one at (8, 5) gives columns 6 to 10 and rows 3 to
    // 7, so 25. In the wide picture only column 257 reaches back to 255, over 4 rows. In the tall
    // one rows 198 to 255 make 58, times columns 0 to 2.
    const Case cases[] = {
        {"one pixel in the corner: nothing outside the picture", 8, 8,
         [](int x, int y) { return x == 0 && y == 0 ? 255 : 0; }, 9, {{0, 0}, {2, 2}}, {{3, 0}, {0, 3}}},
        {"one pixel inside: a 5 x 5 square", 16, 16, [](int x, int y) { return x == 8 && y == 5 ? 255 : 0; },
         25, {{6, 3}, {10, 7}}, {{5, 5}, {8, 8}}},
        {"alpha 8 sets nothing", 8, 8, [](int, int) { return 8; }, 0, {}, {}},
        {"alpha 9 sets", 8, 8, [](int x, int y) { return x == 4 && y == 4 ? 9 : 0; }, 25, {{4, 4}}, {}},
        // A 512-wide picture (a difference too big): only the 256 x 256
        // area is set, the pixels just beyond it still widen into it.
        {"a picture wider than the mask", 512, 4, [](int x, int) { return x >= 257 ? 255 : 0; }, 4,
         {{255, 0}, {255, 3}}, {{254, 0}}},
        {"a picture taller than the mask", 4, 512, [](int x, int y) { return x == 0 && y >= 200 ? 255 : 0; },
         3 * 58, {{0, 198}, {2, 255}}, {{0, 197}, {3, 255}}},
    };
    for (const Case& c : cases) {
        Picture picture(c.w, c.h, c.alpha);
        Difference d;
        // 0xA5 has four bits set in each byte, so a build that only added bits would leave old
        // ones behind and break the exact count below.
        d.mask.fill(0xA5);  // cleared first
        BuildDifferenceMask(d, picture.image);
        EXPECT_EQ(SetCells(d).size(), c.cells) << c.what;
        for (const auto& cell : c.set)
            EXPECT_TRUE(d.MaskBit(cell.first, cell.second)) << c.what << " " << cell.first << "," << cell.second;
        for (const auto& cell : c.clear)
            EXPECT_FALSE(d.MaskBit(cell.first, cell.second)) << c.what << " " << cell.first << "," << cell.second;
    }
}

TEST(DifferenceMask, BitLayoutGroupsEightColumnsByRow)
{
    // Column 11, row 3: bit 3 of byte 1 x 256 + 3.
    Picture picture(16, 16, [](int x, int y) { return x == 11 && y == 3 ? 255 : 0; });
    // The byte index is column / 8 * 256 + row and the bit is column % 8. For column 11, row 3
    // that is 1 * 256 + 3 and bit 3.
    Difference d;
    BuildDifferenceMask(d, picture.image);
    EXPECT_EQ(d.mask[256 + 3] & (1u << 3), 1u << 3);
    EXPECT_EQ(d.mask[256 + 3], 0x3Eu);  // columns 9 to 13: bits 1 to 5 of group 1
    // Widening starts at column 9, so group 0, which holds columns 0 to 7, stays empty in the same
    // row.
    EXPECT_EQ(d.mask[3], 0u);
}

// A press hits within 5 pixels of a set cell, either way (a square, not a
// circle), and only on the difference's own rectangle.
TEST(HitDifference, RadiusFiveAroundTheMask)
{
    // A 40 x 40 difference at (30, 60) with one opaque pixel at (20, 20):
    // cells 18..22 are set.
    Picture picture(64, 64, [](int x, int y) { return x == 20 && y == 20 ? 255 : 0; });
    Difference d;
    BuildDifferenceMask(d, picture.image);
    // The mask is in the difference's own coordinates; x and y only place it on the card, so they
    // can be set after the mask is built.
    d.x = 30;
    d.y = 60;
    d.width = 40;
    d.height = 40;
    const Point origin(469, 116);
    // lx and ly count from the difference's own corner. The loop adds the picture's origin and the
    // difference's place: (27, 20) is tested as the screen point (469 + 30 + 27, 116 + 60 + 20) =
    // (526, 196).
    struct Case {
        int lx, ly;
        bool hit;
    };
    // With cells 18 to 22 set and a radius of 5, the reach is 13 to 27 on each axis, so 12 and 28
    // miss. (27, 27) is about 7 pixels from the nearest cell (22, 22) and still hits, which tells
    // the square from a circle.
    const Case cases[] = {
        {27, 20, true},  {28, 20, false}, {13, 20, true},  {12, 20, false}, {20, 27, true},
        {20, 28, false}, {27, 27, true},  {28, 27, false}, {27, 28, false}, {20, 20, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitDifference(d, origin, origin.x + d.x + c.lx, origin.y + d.y + c.ly, 5), c.hit)
            << c.lx << "," << c.ly;
    // The rectangle bounds the test whatever the mask holds.
    d.width = 25;
    // Column 25 is only 3 away from set cell 22, so the mask alone would accept it; the width of
    // 25 ends the rectangle at column 24.
    EXPECT_FALSE(HitDifference(d, origin, origin.x + d.x + 25, origin.y + d.y + 20, 5));
    EXPECT_TRUE(HitDifference(d, origin, origin.x + d.x + 24, origin.y + d.y + 20, 5));
    EXPECT_FALSE(HitDifference(d, origin, origin.x + d.x - 1, origin.y + d.y + 20, 5));
}

using CardsFileTest = BonusFixture;

// A 200 x 150 difference keeps its own size; its mask covers the padded
// 256 x 256 picture.
TEST_F(CardsFileTest, DifferencePictureKeepsItsOwnSize)
{
    // Only columns 198 and 199 are opaque, right at the picture's edge, so the widening has to run
    // on into the padding.
    WritePicture(folder_ / "textures/BonusLevels/Differences/wide.png", 200, 150, [](int x, int) { return x >= 198 ? 255 : 0; });
    WriteText(folder_ / "One.xml", "<Cards><Card name=\"a\" fileName=\"card.xml\"><Differences>"
                                   "<Difference texture=\"wide.png\" x=\"3\" y=\"4\"/></Differences></Card></Cards>");
    std::vector<DifferenceCard> cards;
    LoadDifferences("One.xml", cards, 1);
    ASSERT_EQ(cards.size(), 1u);
    const Difference& d = cards[0].differences.at(0);
    EXPECT_EQ(d.width, 200);
    EXPECT_EQ(d.height, 150);
    EXPECT_EQ(d.texture->paddedWidth, 256);
    // 199 + 2 = 201 is the last column set, beyond the picture's width of 200 but inside the
    // padded 256.
    EXPECT_TRUE(d.MaskBit(201, 100));
    EXPECT_FALSE(d.MaskBit(202, 100));
    // With a radius of 0 the cell under the press must itself be set. Cell 200 is, yet the press
    // misses because the rectangle ends at 199.
    EXPECT_FALSE(HitDifference(d, Point(0, 0), 3 + 200, 4 + 100, 0));
    EXPECT_TRUE(HitDifference(d, Point(0, 0), 3 + 199, 4 + 100, 0));
    // These values come from the card.xml that SetUp writes, reached through the card's fileName.
    // A layer without x gets 0 and one without an effect gets an empty string; neither is dropped.
    EXPECT_EQ(cards[0].layers.size(), 4u);
    EXPECT_EQ(cards[0].layers[0].x, 5);
    EXPECT_EQ(cards[0].layers[2].x, 0);
    EXPECT_EQ(cards[0].layers[1].effect, "Glow");
    EXPECT_EQ(cards[0].layers[0].effect, "");
}

// Incomplete files: what can be read is kept, the rest is logged.
TEST_F(CardsFileTest, IncompleteFilesAreLogged)
{
    // 300 pixels is too wide for the mask but not for the reader: its case below expects a log
    // line and the difference still in the list.
    WritePicture(folder_ / "textures/BonusLevels/Differences/huge.png", 300, 20, [](int, int) { return 255; });
    // `differences` is checked for the first card only, and `logged` is a piece of text that must
    // appear in what this case adds to the log.
    struct Case {
        const char* what;
        std::string file;  // "" : no file at all
        size_t cards, differences;
        const char* logged;
    };
    // Two kinds of trouble are told apart. A difference without y or far off the card is left out,
    // while one whose picture is too big or missing keeps its entry. In the same way a card
    // without a usable picture file still counts as a card.
    const Case cases[] = {
        {"no file", "", 0, 0, "карточек 0 из 16"},
        {"two cards", "<Cards><Card name=\"a\" fileName=\"card.xml\"/><Card name=\"b\" fileName=\"card.xml\"/></Cards>",
         2, 0, "карточек 2 из 16"},
        {"a card without its picture file", "<Cards><Card name=\"a\"/></Cards>", 1, 0, "у карточки a нет fileName"},
        {"a card whose picture file is missing", "<Cards><Card name=\"a\" fileName=\"gone.xml\"/></Cards>", 1, 0,
         "Файл gone.xml не найден"},
        {"a difference without y", "<Cards><Card name=\"a\" fileName=\"card.xml\"><Differences>"
                                   "<Difference texture=\"sq.png\" x=\"1\"/><Difference texture=\"sq.png\" x=\"1\" y=\"2\"/>"
                                   "</Differences></Card></Cards>",
         1, 1, "у отличия нет texture, x или y"},
        {"a difference far off the card", "<Cards><Card name=\"a\" fileName=\"card.xml\"><Differences>"
                                          "<Difference texture=\"sq.png\" x=\"2147483647\" y=\"2\"/>"
                                          "</Differences></Card></Cards>",
         1, 0, "лежит далеко за карточкой"},
        {"a difference picture over 256 pixels", "<Cards><Card name=\"a\" fileName=\"card.xml\"><Differences>"
                                                 "<Difference texture=\"huge.png\" x=\"0\" y=\"0\"/>"
                                                 "</Differences></Card></Cards>",
         1, 1, "больше 256 x 256 (300 x 20)"},
        {"a missing difference picture", "<Cards><Card name=\"a\" fileName=\"card.xml\"><Differences>"
                                         "<Difference texture=\"gone.png\" x=\"0\" y=\"0\"/>"
                                         "</Differences></Card></Cards>",
         1, 1, "gone.png"},
        {"seventeen cards: the last is not read", [] {
             std::string s = "<Cards>";
             for (int i = 0; i < 17; ++i)
                 s += "<Card name=\"c" + std::to_string(i) + "\" fileName=\"card.xml\"/>";
             return s + "</Cards>";
         }(),
         16, 0, "Cases.xml: карточек больше 16, лишние не читаются"},
        {"64 differences", [] {
             std::string s = "<Cards><Card name=\"a\" fileName=\"card.xml\"><Differences>";
             for (int i = 0; i < 64; ++i)
                 s += "<Difference texture=\"sq.png\" x=\"1\" y=\"2\"/>";
             return s + "</Differences></Card></Cards>";
         }(),
         1, 64, "карточек 1 из 16"},
        {"65 differences: the last is not read", [] {
             std::string s = "<Cards><Card name=\"a\" fileName=\"card.xml\"><Differences>";
             for (int i = 0; i < 65; ++i)
                 s += "<Difference texture=\"sq.png\" x=\"1\" y=\"2\"/>";
             return s + "</Differences></Card></Cards>";
         }(),
         1, 64, "Differences.xml, карточка a: отличий больше 64, лишние не читаются"},
    };
    for (const Case& c : cases) {
        // The log grows across the cases, so the search starts where this case began. Otherwise a
        // text such as "карточек 1 из 16" could be matched from an earlier case.
        const size_t logBefore = LogText().size();
        // The "no file" case needs the previous case's file gone; removing a file that does not
        // exist is no error here.
        fs::remove(folder_ / "Cases.xml");
        if (!c.file.empty())
            WriteText(folder_ / "Cases.xml", c.file);
        std::vector<DifferenceCard> cards;
        LoadDifferences("Cases.xml", cards, 16);
        EXPECT_EQ(cards.size(), c.cards) << c.what;
        EXPECT_EQ(cards.empty() ? 0u : cards[0].differences.size(), c.differences) << c.what;
        EXPECT_NE(LogText().find(c.logged, logBefore), std::string::npos) << c.what;
        // At exactly 64 the limit message must be absent. The name is compared too because the
        // case with 65 also ends with 64 differences, and there the message is expected.
        if (c.differences == 64 && std::string(c.what) == "64 differences") {
            EXPECT_EQ(LogText().find("лишние не читаются", logBefore), std::string::npos);
        }
    }
}

// A card's picture file gives up to 64 layers; past them the file is named
// in the log and the rest is left out.
TEST_F(CardsFileTest, ACardsLayersAreReadUpToTheirBound)
{
    // Both counts end with 64 layers, so only the log line shows whether something was left out.
    for (const int count : {64, 65}) {
        SCOPED_TRACE(count);
        std::string layers = "<Card><background texture2D=\"#pic\"/>";
        for (int i = 0; i < count; ++i)
            layers += "<mapLayer texture2D=\"#layer\" x=\"0\" y=\"0\"/>";
        WriteText(folder_ / "Layers.xml", layers + "</Card>");
        const size_t logBefore = LogText().size();
        // The card's own file is read directly into a fresh card, without a list of cards around
        // it.
        DifferenceCard card;
        LoadCardPicture("Layers.xml", card);
        EXPECT_EQ(card.layers.size(), 64u);
        EXPECT_EQ(LogText().find("Layers.xml: слоёв больше 64, лишние не читаются", logBefore) != std::string::npos,
                  count == 65);
    }
}

// The picture files one file names are decoded up to 8,388,608 pixels in
// all (eight 1024 x 1024 pictures); one pixel more and the file is named in
// the log and nothing further of it is decoded. The list of differences and
// a card's own file each have such a budget.
TEST_F(CardsFileTest, ThePicturesOfOneFileAreDecodedWithinATotal)
{
    // 1024 x 1024 is 1,048,576 pixels, and eight of them make 8,388,608, the total itself. The
    // single pixel of dot.png is then the smallest step past it.
    ASSERT_TRUE(test_support::WritePlainPng((folder_ / "textures/BonusLevels/Differences/big.png").string(), 1024, 1024));
    ASSERT_TRUE(test_support::WritePlainPng((folder_ / "textures/BonusLevels/Differences/dot.png").string(), 1, 1));
    // The same file is named eight times, and each mention counts towards the total although the
    // picture is the same.
    const auto differences = [](bool dot) {
        std::string s = "<Cards><Card name=\"a\" fileName=\"Pictures.xml\"><Differences>";
        for (int i = 0; i < 8; ++i)
            s += "<Difference texture=\"big.png\" x=\"0\" y=\"0\"/>";
        if (dot)
            s += "<Difference texture=\"dot.png\" x=\"0\" y=\"0\"/>";
        return s + "</Differences></Card></Cards>";
    };
    const auto card = [](bool dot) {
        const std::string big = R"(textures\BonusLevels\Differences\big.png)";
        std::string s = "<Card><background texture2D=\"" + big + "\"/>";
        // Seven layers, because the background is already the first of the eight big pictures.
        for (int i = 0; i < 7; ++i)
            s += "<mapLayer texture2D=\"" + big + "\" x=\"0\" y=\"0\"/>";
        if (dot)
            s += R"(<mapLayer texture2D="textures\BonusLevels\Differences\dot.png" x="0" y="0"/>)";
        return s + "</Card>";
    };
    struct Case {
        const char* what;
        std::string cards, card;
        // `layers` counts the entries read and `layersShown` those that got a texture. A refused
        // layer keeps its entry without a texture (8 and 7), whereas a refused difference is left
        // out of the list (8 of 9).
        size_t differences, layers, layersShown;
        const char* logged;  // "" when nothing is refused
    };
    // Each case loads only one of the two files with pictures: the difference cases pair with an
    // empty card, the card cases have no differences. So a refusal can only come from the budget
    // under test.
    const Case cases[] = {
        {"differences at the total", differences(false), "<Card/>", 8, 0, 0, ""},
        {"differences one pixel past it", differences(true), "<Card/>", 8, 0, 0,
         R"(Cases.xml: картинки больше 8388608 точек в сумме; .\textures\BonusLevels\Differences\dot.png и следующие не читаются)"},
        {"a card's pictures at the total", "<Cards><Card name=\"a\" fileName=\"Pictures.xml\"/></Cards>", card(false), 0,
         7, 7, ""},
        {"a card's pictures one pixel past it", "<Cards><Card name=\"a\" fileName=\"Pictures.xml\"/></Cards>", card(true),
         0, 8, 7,
         R"(Pictures.xml: картинки больше 8388608 точек в сумме; textures\BonusLevels\Differences\dot.png и следующие не читаются)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases.xml names Pictures.xml as its card's file, so both must be written before the one
        // LoadDifferences call that reads them.
        WriteText(folder_ / "Cases.xml", c.cards);
        WriteText(folder_ / "Pictures.xml", c.card);
        const size_t logBefore = LogText().size();
        std::vector<DifferenceCard> cards;
        LoadDifferences("Cases.xml", cards, 1);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].differences.size(), c.differences);
        EXPECT_EQ(cards[0].layers.size(), c.layers);
        size_t shown = 0;
        for (const MapLayer& layer : cards[0].layers)
            shown += layer.texture ? 1 : 0;
        EXPECT_EQ(shown, c.layersShown);
        const std::string logged = LogText().substr(logBefore);
        // At the total, the search is for the wording common to both refusal messages, so a
        // refusal naming either file would fail the case.
        if (*c.logged == 0)
            EXPECT_EQ(logged.find("точек в сумме"), std::string::npos) << logged;
        else
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    }
}

}  // namespace
}  // namespace bonus_test
