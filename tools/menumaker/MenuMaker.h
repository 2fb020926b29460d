#pragma once
// What the parts of the main menu's data generator share: where things stand
// in the 800 x 600 scene (y up) and the writers of each kind of file.
//
// The scene: a room at night with a round window behind the centre logo,
// curtains, pennants and a plant swaying in three winds, a lectern, the
// magician's hand at the right edge; in front, a frame with the game's name,
// two columns of round buttons, three candles and the player panel on which
// the fairy sits.
#include <string>

namespace menumaker {

// A round button of the menu's layer: its ball's lower-left corner, the
// ball's size, and its caption (beside the ball for the menu's columns,
// across it for the small buttons).
struct ButtonSpec {
    const char* name;
    const char* caption;  // UTF-8
    int x, y;
    int ball;
    int captionSide;  // 1 right of the ball, -1 left of it, 0 across it
};
constexpr int kButtonCount = 10;
extern const ButtonSpec kButtons[kButtonCount];
// Captions beside a ball are this wide and high.
constexpr int kCaptionWidth = 168, kCaptionHeight = 32;
// A caption across its ball is at most the ball's width less this: the
// golden rim and some air on either side.
constexpr int kCaptionAir = 18;

// The centre of the window, the logo and the rays.
constexpr int kCentreX = 400, kCentreY = 339;

// The candles' flames, where the menu starts their effects.
constexpr int kCandleX[3] = {45, 192, 788};
constexpr int kCandleY[3] = {382, 142, 173};

// The more-games panel: the items' centres.
constexpr int kItemCount = 3;
constexpr int kItemX[kItemCount] = {150, 400, 650};
constexpr int kItemY = 350;
constexpr int kItemWidth = 160, kItemHeight = 120;
extern const char* const kItemNames[kItemCount];  // UTF-8

// Each writer makes its files under `data` (the game folder) and `branding`
// (the distribution's folder beside it); the faces are DejaVu's folder.
bool MakePictures(const std::string& data, const std::string& faces);
bool MakeFiles(const std::string& data, const std::string& branding);
bool MakeSound(const std::string& data);

}  // namespace menumaker
