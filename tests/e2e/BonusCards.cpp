#include "BonusCards.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "GameSession.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace e2e {

std::vector<CardDifference> CardDifferences(int card)
{
    const fs::path data = fs::path(QV_SOURCE_DIR) / "data";
    const std::string list = test_support::ReadAll(data / "Differences.xml");
    char name[16];
    std::snprintf(name, sizeof name, "card%02d\"", card);
    const size_t begin = list.find(name);
    const size_t end = list.find("</Card>", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    const std::regex entry("texture=\"([^\"]+)\" x=\"(-?[0-9]+)\" y=\"(-?[0-9]+)\"");
    std::vector<CardDifference> differences;
    for (std::sregex_iterator it(list.begin() + long(begin), list.begin() + long(end), entry), stop; it != stop; ++it) {
        const std::string png = test_support::ReadAll(data / "textures/BonusLevels/Differences" / (*it)[1].str());
        if (png.size() < 24)
            return {};
        // The width and height of the PNG header, big-endian.
        auto be32 = [&](size_t at) {
            return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 | int(uint8_t(png[at + 2])) << 8 |
                   int(uint8_t(png[at + 3]));
        };
        differences.push_back({std::stoi((*it)[2]), std::stoi((*it)[3]), be32(16), be32(20)});
    }
    return differences;
}

std::pair<int, int> DifferenceCentre(const CardDifference& d, int pictureX)
{
    return {pictureX + d.x + d.w / 2, 600 - (kPictureY + d.y + d.h / 2)};
}

bool ShowsCardSky(const Screenshot& s, int pictureX)
{
    const uint32_t c = s.At(pictureX + 8, 600 - (kPictureY + 340));
    return Blue(c) > Red(c) + 30;
}

bool ShowsBonusLevel(const Screenshot& s)
{
    // The wood low on the left, away from the completion title.
    const uint32_t wood = s.At(40, 500), slot = s.At(400, 600 - 112);
    const bool brown = Red(wood) > Green(wood) + 25 && Green(wood) > Blue(wood) + 15 && Red(wood) > 90;
    const int high = std::max({Red(slot), Green(slot), Blue(slot)});
    const int low = std::min({Red(slot), Green(slot), Blue(slot)});
    return brown && high - low > 80;
}

bool ShowsGhostCursor(const Screenshot& s)
{
    // The golden inside of the arrow (the game's normal cursor picture), a
    // little below and right of its tip (a pixel either way still lies
    // inside), where the sky is blue, and the dark outline of its left edge
    // beside it: clicks sent while a card still flies in are lost.
    const int x = kRightSkyX - (kRightPictureX - kLeftPictureX);
    for (const auto& at : {std::make_pair(x + 2, kRightSkyY + 11), std::make_pair(x + 4, kRightSkyY + 12)}) {
        const uint32_t c = s.At(at.first, at.second);
        if (Red(c) < 210 || Green(c) < 150 || Green(c) > 235 || Blue(c) > 130)
            return false;
    }
    for (const int y : {kRightSkyY + 4, kRightSkyY + 12}) {
        bool outline = false;
        for (int edge = x - 3; edge <= x - 1 && !outline; ++edge) {
            const uint32_t c = s.At(edge, y);
            outline = Red(c) < 64 && Green(c) < 64 && Blue(c) < 64;
        }
        if (!outline)
            return false;
    }
    return true;
}

namespace {

// The slots' column.
constexpr int kSlotX = 400, kSlotY = 112, kSlotStep = 36;

bool Near(uint32_t a, uint32_t b)
{
    return std::abs(Red(a) - Red(b)) < 16 && std::abs(Green(a) - Green(b)) < 16 && std::abs(Blue(a) - Blue(b)) < 16;
}

}  // namespace

bool ShowsPause(const Screenshot& s)
{
    for (int x : {240, 560}) {
        const uint32_t c = s.At(x, kPauseLeaveY);
        if (!(Red(c) > 150 && Green(c) > 100 && Blue(c) + 40 < Red(c)))
            return false;
    }
    return true;
}

int LitSlots(const Screenshot& s, int total)
{
    int lit = 0;
    for (int i = 0; i < total; ++i) {
        const uint32_t c = s.At(kSlotX, 600 - (kSlotY + kSlotStep * i));
        lit += Green(c) > Red(c) + 60 && Green(c) > Blue(c) + 60;
    }
    return lit;
}

bool ShowsFound(const Screenshot& s, const CardDifference& d)
{
    const auto left = DifferenceCentre(d, kLeftPictureX), right = DifferenceCentre(d, kRightPictureX);
    return Near(s.At(left.first, left.second), s.At(right.first, right.second));
}

}  // namespace e2e
