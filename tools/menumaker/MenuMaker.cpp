// menumaker: makes the main menu's data: the scene's pictures, the round
// buttons, the more-games panel, the layer, resource, text, effect and
// animation files, the more-games settings and the start sound.
//
//   menumaker <data folder> <branding folder> <DejaVu fonts folder>
//
// The branding folder is the distribution's, beside the data folder
// (screenbranding/), where the game reads the more-games settings.
#include <cstdio>
#include <string>

#include "tools/menumaker/MenuMaker.h"

namespace menumaker {

const ButtonSpec kButtons[kButtonCount] = {
    {"StartGame", "Играть", 83, 488, 64, 1},
    {"Options", "Настройки", 83, 413, 64, 1},
    {"Hiscores", "Рекорды", 83, 338, 64, 1},
    {"Help", "Помощь", 653, 488, 64, -1},
    {"Intro", "Вступление", 653, 413, 64, -1},
    {"Exit", "Выход", 653, 338, 64, -1},
    {"FaerieTalk", "Фея", 240, 26, 56, 0},
    {"ProfileButton", "Игроки", 626, 26, 56, 0},
    {"PartnerButton", "Партнёр", 690, 26, 56, 0},
    {"zMoreGamesButton", "Ещё", 22, 22, 56, 0},
};

const char* const kItemNames[kItemCount] = {"Лунный сад", "Часы и звёзды", "Морской узел"};

}  // namespace menumaker

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <data folder> <branding folder> <DejaVu fonts folder>\n", argv[0]);
        return 2;
    }
    const std::string data = std::string(argv[1]) + "/";
    const std::string branding = std::string(argv[2]) + "/";
    const std::string faces = std::string(argv[3]) + "/";
    const bool ok = menumaker::MakePictures(data, faces) && menumaker::MakeFiles(data, branding) &&
                    menumaker::MakeSound(data);
    return ok ? 0 : 1;
}
