#pragma once
// The sample game's difference cards as the end-to-end tests play them:
// where each difference of a card lies (from Differences.xml and the
// pictures' PNG headers) and where to click it in either picture.
#include <string>
#include <utility>
#include <vector>

#include "DesktopSession.h"
#include "GameSession.h"

namespace e2e {

// Screen corners of the two pictures (y up).
constexpr int kLeftPictureX = 95, kRightPictureX = 469, kPictureY = 116;

struct CardDifference {
    int x, y, w, h;  // from the card picture's bottom-left corner
};

std::vector<CardDifference> CardDifferences(int card);

// The centre of a difference in the picture at pictureX, in window pixels (y down).
std::pair<int, int> DifferenceCentre(const CardDifference& d, int pictureX);

// The card's sky in the picture at pictureX, near its top-left corner,
// where no difference lies: the picture is on the screen.
bool ShowsCardSky(const Screenshot& s, int pictureX);

// The differences screen: its wood beside the pictures and the lowest
// slot's light, red or green.
bool ShowsBonusLevel(const Screenshot& s);

// A spot of the right picture's sky, near its top-left corner (window
// pixels). With the pointer there, a card in play shows the ghost of the
// pointer at the same spot of the left picture; a card still flying in
// does not, and takes no clicks.
constexpr int kRightSkyX = kRightPictureX + 20, kRightSkyY = 600 - (kPictureY + 330);
bool ShowsGhostCursor(const Screenshot& s);

// A spot beside both pictures: a click there finds nothing.
constexpr int kAsideX = 40, kAsideY = 300;
// The pause's Leave button (window pixels, y from the top).
constexpr int kPauseLeaveX = 490, kPauseLeaveY = 358;

// The pause: its two golden buttons over the pictures' hills, beside their
// captions.
bool ShowsPause(const Screenshot& s);
// The pause's buttons and their captions: still once the pause stands.
constexpr Area kPauseArea = {200, 320, 600, 400};

// The slots lit green, of a card with `total` differences.
int LitSlots(const Screenshot& s, int total);

// A found difference is gone from the right picture: its middle looks the
// same in both pictures.
bool ShowsFound(const Screenshot& s, const CardDifference& d);

}  // namespace e2e
