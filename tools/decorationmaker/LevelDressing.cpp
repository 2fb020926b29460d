// The decorations of the sample levels: each level gets two behind its
// squares (a rock on the empty bottom row, a tree, lamp or torch in the
// empty left column) and two in front (a plant at the bottom-left corner
// and a shell, floating leaf, turtle or banner at the top-right one).
// Level 1 shows all eleven kinds around its empty corners.
#include <string>
#include <vector>

#include "tools/decorationmaker/DecorationMaker.h"
#include "tools/fieldmaker/Common.h"

namespace decorationmaker {

namespace {

// The level's rows, the first line at the top.
struct Layout {
    std::vector<std::string> lines;
    int Width() const { return lines.empty() ? 0 : int(lines[0].size()); }
    int Height() const { return int(lines.size()); }
    // No square at column c, row r (row 0 at the bottom).
    bool Empty(int c, int r) const
    {
        if (c < 0 || r < 0 || r >= Height() || c >= int(lines[size_t(Height() - 1 - r)].size()))
            return true;
        return lines[size_t(Height() - 1 - r)][size_t(c)] == '.';
    }
};

Layout ReadLayout(const std::string& level)
{
    Layout layout;
    const size_t end = level.find("<EnergyReceivers");
    for (size_t at = level.find("<Line>"); at != std::string::npos && at < end; at = level.find("<Line>", at + 1)) {
        const size_t close = level.find("</Line>", at);
        layout.lines.push_back(level.substr(at + 6, close - at - 6));
    }
    return layout;
}

std::vector<std::string> Dressing(int index, const Layout& l)
{
    const std::string book = kBookNames[index / 16];
    const int w = l.Width(), h = l.Height();
    std::vector<std::string> out;
    if (index == 1) {
        // All eleven kinds where the view shows them: behind in the empty
        // corners and along the bottom, in front over the edges.
        out.push_back(Decoration("Peshera", book, "Cave", 70, 250, -1));
        out.push_back(Decoration("LavaImage", book, "LavaRock", 90, 66, -2));
        out.push_back(Decoration("StaticImage", book, "Rock", 520, 28, -4));
        out.push_back(Decoration("TreeImage", book, "Tree", 14, 400, 1));
        out.push_back(Decoration("LampImage", book, "Lamp", 200, 519, 1));
        out.push_back(Decoration("EffectsStaticImage", book, "Torch", 450, 500, 1));
        out.push_back(Decoration("AnimalEyes", book, "Owl", 680, 60, 1));
        out.push_back(Decoration("TestRyushka", book, "Shell", 212, 26, 2));
        out.push_back(Decoration("FlagImage", book, "Banner", 320, 540, 2));
        out.push_back(Decoration("FlyImage", book, "Leaf", 745, 300, 3));
        out.push_back(Decoration("Turtle", book, "Turtle", 400, 250, 4));
        return out;
    }
    for (int c = 1; c + 1 < w; ++c)
        if (l.Empty(c, 0) && l.Empty(c + 1, 0)) {
            out.push_back(Decoration("StaticImage", book, "Rock", 44 * c + 44, 26, -2));
            break;
        }
    static const char* const kTall[3] = {"TreeImage", "LampImage", "EffectsStaticImage"};
    for (int r = 1; r + 2 < h; ++r)
        if (l.Empty(0, r) && l.Empty(0, r + 1) && l.Empty(0, r + 2)) {
            out.push_back(Decoration(kTall[index % 3], book, "Tall", 22, 44 * r + 66, -1));
            break;
        }
    out.push_back(Decoration("StaticImage", book, "Plant", 28, 40, 3, "", "Plant"));
    static const char* const kCorner[4] = {"TestRyushka", "FlyImage", "Turtle", "FlagImage"};
    out.push_back(Decoration(kCorner[index % 4], book, "Corner", 44 * w - 34, 44 * h - 26, 2));
    return out;
}

}  // namespace

bool DressLevels(const std::string& data)
{
    const std::string path = data + "/level.xml";
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    } else {
        std::fprintf(stderr, "decorationmaker: cannot read %s\n", path.c_str());
        return false;
    }
    int index = 0;
    for (size_t at = text.find("<Level name="); at != std::string::npos; at = text.find("<Level name=", at + 1)) {
        const size_t end = text.find("</Level>", at);
        if (end == std::string::npos)
            break;
        const std::string level = text.substr(at, end - at);
        size_t from = level.find("<Ryushki");
        if (from == std::string::npos) {
            std::fprintf(stderr, "decorationmaker: level %d has no Ryushki element\n", index);
            return false;
        }
        const size_t closing = level.find("</Ryushki>", from);
        const size_t to = closing != std::string::npos ? closing + 10 : level.find("/>", from) + 2;
        std::string ryushki = "<Ryushki>\n";
        for (const std::string& d : Dressing(index, ReadLayout(level)))
            ryushki += "            " + d + "\n";
        ryushki += "        </Ryushki>";
        text.replace(at + from, to - from, ryushki);
        ++index;
    }
    std::printf("decorationmaker: %d levels dressed\n", index);
    return fieldmaker::WriteText(path, text);
}

}  // namespace decorationmaker
