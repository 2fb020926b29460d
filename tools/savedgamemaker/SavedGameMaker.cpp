// savedgamemaker: makes the continue-game question's data.
//
//   savedgamemaker <game data folder> <face.ttf>
//
// The panel and the three buttons in their three states (pictures under
// textures/SavedGame), SavedGameResources.xml with them and the glowing
// lines' font, and SavedGameTexts.xml with the question and the names of
// the kinds of level and of the books.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/common/Canvas.h"
#include "tools/common/DataFile.h"
#include "tools/common/Lettering.h"

namespace fs = std::filesystem;
using painter::Canvas;
using painter::Colour;
using painter::Lettering;
using painter::Mix;
using painter::Rgba;
using painter::RoundRect;

namespace {

constexpr int kPanelWidth = 400, kPanelHeight = 320;
constexpr int kButtonWidth = 240, kButtonHeight = 38;

struct ButtonSpec {
    const char* id;    // the resource id without the state
    const char* file;  // the picture's name without the state
    const char* caption;
};
const ButtonSpec kButtons[] = {
    {"ContinueSavedGame", "continue", "Продолжить"},
    {"StartNewGame", "new_game", "Новая игра"},
    {"Cancel", "cancel", "Отмена"},
};

struct StateSpec {
    const char* id;
    const char* file;
    Rgba bottom, top, ink;
};
const StateSpec kStates[] = {
    {"Normal", "normal", Colour(150, 96, 36), Colour(222, 170, 72), Colour(255, 255, 255)},
    {"Active", "active", Colour(196, 130, 48), Colour(255, 214, 112), Colour(255, 248, 200)},
    {"Pressed", "pressed", Colour(112, 66, 24), Colour(176, 120, 48), Colour(236, 226, 200)},
};

// The panel: a dark violet board in a golden frame; the caption, the
// glowing lines and the buttons are drawn over it by the game.
Canvas Panel()
{
    Canvas c(kPanelWidth, kPanelHeight);
    const float w = kPanelWidth, h = kPanelHeight;
    c.Fill(RoundRect(0, 0, w, h, 24), Colour(40, 24, 10, 235));
    c.Fill(RoundRect(4, 4, w - 4, h - 4, 21), [](float, float y) {
        return Mix(Colour(150, 110, 40), Colour(236, 196, 96), y / kPanelHeight);
    });
    c.Fill(RoundRect(12, 12, w - 12, h - 12, 16),
           [](float, float y) { return Mix(Colour(30, 22, 60), Colour(66, 48, 110), y / kPanelHeight); });
    return c;
}

Canvas Button(Lettering& face, const std::string& caption, const StateSpec& state)
{
    Canvas c(kButtonWidth, kButtonHeight);
    const float w = kButtonWidth, h = kButtonHeight;
    c.Fill(RoundRect(0, 0, w, h, 12), Colour(40, 24, 10, 230));
    c.Fill(RoundRect(2, 2, w - 2, h - 2, 10),
           [&](float, float y) { return Mix(state.bottom, state.top, y / kButtonHeight); });
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                c.Fill(face.Text(caption, 20, w / 2 + 1.5f * float(dx), 12 + 1.5f * float(dy)), Colour(30, 16, 8, 220));
    c.Fill(face.Text(caption, 20, w / 2, 12), state.ink);
    return c;
}

bool Save(const Canvas& c, const fs::path& path)
{
    if (c.WritePng(path.string()))
        return true;
    std::fprintf(stderr, "savedgamemaker: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: savedgamemaker <game data folder> <face.ttf>\n");
        return 2;
    }
    const fs::path data = argv[1];
    Lettering face(argv[2]);
    if (!face.Ok()) {
        std::fprintf(stderr, "savedgamemaker: cannot open the face %s\n", argv[2]);
        return 1;
    }
    const fs::path pictures = data / "textures" / "SavedGame";
    fs::create_directories(pictures);

    datafile::Resources resources;
    resources.fonts = datafile::Font("Windsor_Elongated_25_0");
    // The question uploads them when it opens and releases them when it
    // closes (savedgame.lua).
    resources.textures = datafile::Texture2D("ContinueSavedGamePanel", "textures\\SavedGame\\panel.png", "ContinueGame",
                                             " upload=\"false\"");
    bool ok = Save(Panel(), pictures / "panel.png");
    for (const ButtonSpec& b : kButtons)
        for (const StateSpec& s : kStates) {
            const std::string file = std::string(b.file) + "_" + s.file + ".png";
            ok &= Save(Button(face, b.caption, s), pictures / file);
            resources.textures += datafile::Texture2D(std::string(b.id) + s.id, "textures\\SavedGame\\" + file,
                                                      "ContinueGame", " upload=\"false\" biteMask=\"true\"");
        }
    ok &= datafile::WriteCp1251(
        (data / "SavedGameResources.xml").string(),
        datafile::ResourceFile(
            datafile::Prolog("The continue-game question's font and pictures, made by tools/savedgamemaker."),
            resources));

    ok &= datafile::WriteCp1251(
        (data / "SavedGameTexts.xml").string(),
        datafile::Document(
            datafile::Prolog("The continue-game question's texts, made by tools/savedgamemaker."), "TextResources",
            "  <text id=\"DoYouWantContinueSavedGame\"><formatedText text=\"Продолжить сохранённую игру?\" "
            "font=\"Interface18\" formateWidth=\"360\"/></text>\n"
            "  <string id=\"Match3LevelName\">Поле с фишками</string>\n"
            "  <string id=\"DifferencesLevelName\">Найди отличия</string>\n"
            "  <string id=\"ISpyLevelName\">Поиск предметов</string>\n"
            "  <string id=\"BookName0\">Книга Земли</string>\n"
            "  <string id=\"BookName1\">Книга Огня</string>\n"
            "  <string id=\"BookName2\">Книга Воздуха</string>\n"
            "  <string id=\"BookName3\">Книга Воды</string>\n"));
    return ok ? 0 : 1;
}
