// The main menu's data files: resources, texts, particle effects, the winds
// and swaying pictures, the layer file, the more-games settings, and the
// start sound. Texts are written in the game's code page.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/common/DataFile.h"
#include "tools/common/Synth.h"
#include "tools/menumaker/MenuMaker.h"

namespace menumaker {
namespace {

using datafile::Document;
using datafile::Point;
using datafile::Prolog;
using datafile::WriteCp1251;

std::string N(int n) { return std::to_string(n); }

// The resource id of a button's ball and caption.
std::string BallId(const ButtonSpec& b) { return std::string("MenuBall") + b.name; }
// Resources registers these ids and RoundButton refers to them with a leading #, so both go
// through the same two helpers. StartGame gives MenuBallStartGame and MenuCaptionStartGame.
std::string CaptionId(const ButtonSpec& b) { return std::string("MenuCaption") + b.name; }

// Gathers the font, texture and sound elements into one record and writes them as a single file.
// The picture names must match the ones MenuPictures.cpp saves under textures/menu/mainmenu/,
// because nothing here looks at the disk.
bool Resources(const std::string& data)
{
    datafile::Resources r;
    for (const char* font : {"AntiquaBold14", "Windsor_20", "MoreGames14"})
        r.fonts += datafile::Font(font);
    // The menu's cross-fade uploads its group, the zoom into the shelf
    // releases it; the more-games panel's come and go with the panel
    // (mainmenu.lua).
    auto texture = [&](const std::string& id, const std::string& file, const char* group) {
        // The path uses backslashes, doubled for C++, while the code that saves the pictures uses
        // forward slashes for the same folder.
        r.textures += datafile::Texture2D(id, "textures\\menu\\mainmenu\\" + file, group, " upload=\"false\"");
    };
    texture("mainmenuBG", "background.png", "MainMenu");
    texture("pupitr", "desk.png", "MainMenu");
    texture("MagLeftHand", "hand.png", "MainMenu");
    texture("menufront", "front.png", "MainMenu");
    // In the menu's own group despite its name: it is the plaque behind the more-games button,
    // which stands in the menu and not in the panel.
    texture("MoreGamesSubstrate", "moregames_substrate.png", "MainMenu");
    texture("center_logo", "center_logo.png", "MainMenu");
    // Counted from 1, as CandleGlows numbers its files.
    for (int i = 1; i <= 3; ++i)
        texture("candle_mask" + N(i), "candle_mask" + N(i) + ".png", "MainMenu");
    texture("MenuCurtainLeft", "curtain_left.png", "MainMenu");
    texture("MenuCurtainRight", "curtain_right.png", "MainMenu");
    texture("MenuPennant", "pennant.png", "MainMenu");
    texture("MenuPlant", "plant.png", "MainMenu");
    // File names are built from the button's name just as Buttons builds them when saving, so
    // renaming a button in kButtons changes both sides together.
    for (const ButtonSpec& b : kButtons) {
        texture(BallId(b), std::string(b.name) + "_ball.png", "MainMenu");
        texture(CaptionId(b), std::string(b.name) + "_caption.png", "MainMenu");
    }
    texture("MoreGamesDragon", "moregames_dragon.png", "MoreGames");
    texture("TryMoreNormal", "trymore_normal.png", "MoreGames");
    texture("TryMoreActive", "trymore_active.png", "MoreGames");
    texture("TryMorePressed", "trymore_pressed.png", "MoreGames");
    // MoreGamesSettings refers to these ids by the same 1-based number, so the two loops must
    // count alike.
    for (int i = 1; i <= kItemCount; ++i)
        texture("MoreGamesItem" + N(i), "moregames_item" + N(i) + ".png", "MoreGames");
    // MakeSound writes the file of this name.
    r.sounds = datafile::Sample("MainMenuStart", "menu_start.wav", 1);
    return WriteCp1251(
        data + "MenuResources.xml",
        datafile::ResourceFile(Prolog("The main menu's fonts, pictures and sound. Made by tools/menumaker."), r));
}

// The greetings end without punctuation; Layers gives the comma separately, as an attribute of the
// MainMenu element.
bool Texts(const std::string& data)
{
    return WriteCp1251(data + "MenuTexts.xml",
                       Document(Prolog("The main menu's texts. Made by tools/menumaker."), "TextResources",
                                "  <string id=\"WelcomePlayer\">Здравствуй</string>\n"
                                "  <string id=\"WelcomeBackPlayer\">С возвращением</string>\n"));
}

// A burst of one element round the centre logo, or a candle's flame.
struct System {
    // Effects finds the element systems as "Menu" plus the element, so these names must keep that
    // form.
    const char* name;
    // Pasted into the tag as it stands, so it must be complete name="value" pairs.
    const char* shape;  // the emitter's attributes
    // Middle values; Effects derives the spread from them, a quarter for life and a third for v
    // and size.
    float life, v, size;
    int count;
    int r, g, b;
};

const System kSystems[] = {
    {"MenuCandleFlame", "emitterAngle=\"90\" emitterRange=\"20\"", 0.5f, 18, 7, 14, 255, 190, 90},
    {"MenuEarth", "emitterType=\"ellipse\" ellipseRHor=\"50\" ellipseRVert=\"30\" ellipseThickness=\"10\" "
                  "emitterAngle=\"90\" emitterRange=\"60\"",
     1.6f, 25, 9, 40, 120, 220, 90},
    {"MenuFire", "emitterType=\"ellipse\" ellipseRHor=\"40\" ellipseRVert=\"20\" ellipseThickness=\"10\" "
                 "emitterAngle=\"90\" emitterRange=\"40\"",
     1.2f, 45, 8, 50, 255, 140, 50},
    {"MenuWater", "emitterType=\"ellipse\" ellipseRHor=\"50\" ellipseRVert=\"40\" ellipseThickness=\"10\" "
                  "emitterAngle=\"270\" emitterRange=\"60\"",
     1.5f, 20, 8, 40, 90, 170, 255},
    {"MenuAir", "emitterAngle=\"0\" emitterRange=\"360\"", 1.8f, 35, 12, 30, 230, 240, 255},
};

bool Effects(const std::string& data)
{
    std::string particles;
    for (const System& s : kSystems) {
        char line[1024];
        // For MenuCandleFlame this writes life 0.5 with variation 0.125, v 18 with 6 and size 7
        // with 2.33333. The arguments must follow the order of the placeholders, where the shape
        // comes before the count. Text beyond the buffer would be cut off without an error, so a
        // much longer shape needs a larger one.
        std::snprintf(line, sizeof line,
                      "  <ParticleSystem name=\"%s\" texture=\"dot.png\" lifeInitial=\"%g\" lifeVariation=\"%g\" "
                      "startTime=\"0.2\" %s emitterOrientation=\"0\" isVelocity=\"true\" numOfParticles=\"%d\">\n"
                      "    <Param name=\"v\" initial=\"%g\" variation=\"%g\"/>\n"
                      "    <Param name=\"size\" initial=\"%g\" variation=\"%g\"/>\n"
                      "    <Param name=\"red\" initial=\"%d\"/>\n"
                      "    <Param name=\"green\" initial=\"%d\"/>\n"
                      "    <Param name=\"blue\" initial=\"%d\"/>\n",
                      s.name, double(s.life), double(s.life / 4), s.shape, s.count, double(s.v), double(s.v / 3),
                      double(s.size), double(s.size / 3), s.r, s.g, s.b);
        particles += line;
        // The same for each system, so it stays out of the format above. It also closes the
        // ParticleSystem tag opened there, so the two pieces must be appended together. The alpha
        // keys go from 0 up to 230 and back to 0.
        particles += "    <Param name=\"alpha\"><spline><key initial=\"0\"/><key initial=\"230\"/>"
                     "<key initial=\"0\"/></spline></Param>\n"
                     "  </ParticleSystem>\n";
    }

    // The candles burn for ever; the element bursts end by themselves.
    std::string effects = "  <Effect name=\"Candle\"><ParticleSystem name=\"MenuCandleFlame\"/></Effect>\n";
    // The word order flips: Earth gives the effect EarthMenu, which uses the system MenuEarth.
    // Only these four carry the dead counter; the candle above goes without it.
    for (const char* element : {"Earth", "Fire", "Water", "Air"})
        effects += std::string("  <Effect name=\"") + element + "Menu\"><ParticleSystem name=\"Menu" + element +
                   "\" needStartDeadCounter=\"true\" deadCountTime=\"1.5\"/></Effect>\n";
    using datafile::kBareXmlHeader;
    // The effects refer to the particle systems by name. If the particles cannot be written, the
    // effects file is not attempted.
    return WriteCp1251(data + "MenuParticles.xml",
                       Document(Prolog("The main menu's particle systems. Made by tools/menumaker.", kBareXmlHeader),
                                "Particles", particles)) &&
           WriteCp1251(data + "MenuEffects.xml",
                       Document(Prolog("The main menu's effects. Made by tools/menumaker.", kBareXmlHeader), "Effects",
                                effects));
}

// A strip of vertex pairs from the top down: the left and right edge at
// each height, the wind's weight growing towards the free end.
std::string Strip(int width, const std::initializer_list<std::pair<int, float>>& rows)
{
    std::string text;
    for (const auto& [y, w] : rows) {
        char line[160];
        // The right-hand vertex names only its x, as it shares the height and weight of the left
        // one just before it; the pair must therefore stay in this order. The curtain's first row
        // becomes x 0, y 380, w 0, followed by x 100.
        std::snprintf(line, sizeof line, "      <Vertex x=\"0\" y=\"%d\" w=\"%g\"/><Vertex x=\"%d\"/>\n", y,
                      double(w), width);
        text += line;
    }
    return text;
}

bool Animation(const std::string& data)
{
    // The pictures below choose their wind by these names: Draught for the curtains, Flutter for
    // the pennants and Breeze for the plant. Each wind begins with a force of zero.
    std::string text = "  <Winds>\n"
                       "    <Wind name=\"Draught\">\n"
                       "      <Force x=\"0\" y=\"0\"/><Force x=\"4\" y=\"0.5\"/><Force x=\"7\" y=\"1\"/><Force x=\"3\"/>\n"
                       "      <Force x=\"-2\" y=\"0\"/><Force x=\"-5\" y=\"-0.5\"/><Force x=\"-1\" y=\"0\"/>\n"
                       "    </Wind>\n"
                       "    <Wind name=\"Breeze\">\n"
                       "      <Force x=\"0\" y=\"0\"/><Force x=\"2\"/><Force x=\"3\" y=\"0.5\"/><Force x=\"1\" y=\"0\"/>\n"
                       "      <Force x=\"-1\"/>\n"
                       "    </Wind>\n"
                       "    <Wind name=\"Flutter\">\n"
                       "      <Force x=\"0\" y=\"0\"/><Force x=\"5\" y=\"1\"/><Force x=\"-3\" y=\"0\"/><Force x=\"6\"/>\n"
                       "      <Force x=\"-4\" y=\"-1\"/><Force x=\"2\" y=\"0\"/>\n"
                       "    </Wind>\n"
                       "  </Winds>\n"
                       "  <Pictures>\n";
    // Appends to the text captured by reference, so the calls must come between the opening and
    // the closing Pictures tags. A texture with a leading # is an id from Resources.
    auto picture = [&](int x, int y, const char* wind, const char* texture, float scale, bool bend,
                       const std::string& vertices) {
        // Only the opening tag goes through this buffer. The vertices are joined on afterwards,
        // since a whole strip is longer than 200 characters.
        char line[200];
        std::snprintf(line, sizeof line,
                      "    <Picture x=\"%d\" y=\"%d\" wind=\"%s\" texture=\"%s\" windscale=\"%g\" bend=\"%d\">\n", x, y,
                      wind, texture, double(scale), bend ? 1 : 0);
        text += line + vertices + "    </Picture>\n";
    };
    // The strip covers the 100 x 380 part of the 128 x 512 picture that Curtain paints. Weight 0
    // at the top keeps that edge on the rod: 180 + 380 = 560, the height at which Background draws
    // it. The hem, at 2.2, moves the furthest.
    const std::string curtain = Strip(100, {{380, 0}, {300, 0.4f}, {220, 0.9f}, {140, 1.4f}, {60, 1.9f}, {0, 2.2f}});
    picture(190, 180, "Draught", "#MenuCurtainLeft", 0.05f, false, curtain);
    picture(510, 180, "Draught", "#MenuCurtainRight", 0.06f, false, curtain);
    // The same scheme for the 40 x 110 cloth that Pennant paints; its top also meets the rod, at
    // 450 + 110 = 560. Both pennants share the strip and the wind, and differ only in x and wind
    // scale.
    const std::string pennant = Strip(40, {{110, 0}, {75, 0.5f}, {40, 1.0f}, {0, 1.5f}});
    picture(330, 450, "Flutter", "#MenuPennant", 0.12f, true, pennant);
    picture(430, 450, "Flutter", "#MenuPennant", 0.1f, true, pennant);
    // The plant is rooted at the bottom, so its weights run the other way, from 1.6 at the top to
    // 0. The two zero rows at 56 and 0 enclose the pot, whose rim Plant paints up to y 56, so the
    // pot stands still while the leaves sway.
    picture(300, 110, "Breeze", "#MenuPlant", 0.08f, true,
            Strip(128, {{240, 1.6f}, {180, 1.0f}, {120, 0.5f}, {56, 0}, {0, 0}}));
    text += "  </Pictures>\n";
    return WriteCp1251(data + "MenuAnimation.xml",
                       Document(Prolog("The main menu's swaying pictures: each is a strip of vertex pairs (every\n"
                                       "     four vertices a quad), moved by its wind in proportion to w. Made by\n"
                                       "     tools/menumaker.",
                                       datafile::kBareXmlHeader),
                                "MenuAnimation", text));
}

std::string RoundButton(const ButtonSpec& b)
{
    // A caption beside the ball stands level with its centre; one across
    // it is centred on it.
    const int captionX = b.captionSide > 0 ? b.ball + 6 : b.captionSide < 0 ? -kCaptionWidth - 6 : -8;
    // Both offsets count from the ball's lower-left corner. StartGame (ball 64, side 1) gets 70
    // and 32 - 16 = 16; Help (side -1) gets -174 and 16. FaerieTalk (ball 56, side 0) gets -8 and
    // 28 - 10 = 18, which centres its caption because Buttons makes such a picture 16 wider than
    // the ball and 20 high. A change to those sizes must be repeated here.
    const int captionY = b.captionSide != 0 ? b.ball / 2 - kCaptionHeight / 2 : b.ball / 2 - 10;
    return datafile::RoundButtonElement(
        {b.name, " visible=\"false\"", b.x, b.y, "#" + BallId(b), "#" + CaptionId(b), captionX, captionY});
}

bool Layers(const std::string& data)
{
    // The menus' buttons keep their white caption under the mouse.
    datafile::ButtonLook whiteCaption = datafile::kMenuButton;
    // The loop variable is a reference to the pointer, so the assignment changes the fonts of the
    // local copy; kMenuButton keeps its own.
    for (const char*& font : whiteCaption.fonts)
        font = "ButtonNormal";
    std::string menu = "      <MainMenu name=\"MainMenu\" welcomePunktSymbol=\",\" welcomeBackPunktSymbol=\",\"/>\n";
    for (const ButtonSpec& b : kButtons)
        menu += RoundButton(b);
    // The background is named by its file path and has no entry in Resources, while the dragon and
    // the button's states use ids from the MoreGames group.
    const std::string moreGames =
        "      <MoreGames name=\"MoreGames\" background=\"textures\\menu\\mainmenu\\moregames_back.png\" "
        "dragon=\"#MoreGamesDragon\">\n"
        "        <Button name=\"TryMoreButton\">\n"
        "          <position x=\"400\" y=\"110\"/>\n"
        "          <state normal=\"#TryMoreNormal\" active=\"#TryMoreActive\" pressed=\"#TryMorePressed\"/>\n"
        "        </Button>\n"
        "      </MoreGames>\n" +
        datafile::Button("zBack", 40, 530, "#Back", whiteCaption);
    using datafile::LayerElement;
    const std::string text = datafile::LayerFile(
        Prolog("The main menu and what it opens. The menu's buttons are not visible to the\n"
               "     layer: the menu draws them inside its own zoom. Made by tools/menumaker."),
        "mainmenu.lua",
        {LayerElement({"MainMenu", menu, "OnMainMenu"}),
         LayerElement({"MenuBlock", "", "OnMenuBlock", "",
                       "Over the menu while it zooms into the shelf: no click reaches the menu."}),
         LayerElement({"MoreGames", moreGames, "OnMoreGames", "", "The more-games panel, over the menu."})});
    return WriteCp1251(data + "MainMenu.xml", text);
}

// Unlike the other writers here, this one puts its file in the branding folder, where the game
// reads these settings.
bool MoreGamesSettings(const std::string& branding)
{
    struct Item {
        const char* link;
        const char* line;
    };
    // Read by the same index as kItemNames and kItemX, so the three must keep one order. When
    // kItemCount grows, this list must grow too: missing entries would be null pointers, which
    // cannot be joined to a string.
    const Item items[kItemCount] = {
        {"https://example.org/games/moon-garden", "Сад, что цветёт ночью"},
        {"https://example.org/games/clocks-and-stars", "Звёзды ходят по часам"},
        {"https://example.org/games/sea-knot", "Узлы, что вяжет море"},
    };
    // The root element is written by hand because it carries attributes; its closing tag is added
    // after the loop.
    std::string text = Prolog("The games the more-games panel shows (no real ones). Made by tools/menumaker.") +
                       "<MoreGames buttonTryMoreSrc=\"https://example.org/games/\" textTryMore=\"Все наши игры\" "
            "font=\"MoreGames14\">\n"
            "  <Tooltip x=\"320\" y=\"140\" width=\"160\" height=\"34\"/>\n";
    for (int i = 0; i < kItemCount; ++i) {
        // The 110 is half the tooltip's width of 220 written below, so the box is centred under
        // its picture. The first item gives x 150 - 110 = 40 and y 350 - 60 - 100 = 190; with a
        // height of 76 the box reaches 266, 24 short of the picture's lower edge at 290.
        const int tooltipX = kItemX[i] - 110, tooltipY = kItemY - kItemHeight / 2 - 100;
        // The link, name and line go into the attributes unescaped, so they must not contain
        // double quotes, ampersands or less-than signs.
        text += "  <Text texture=\"#MoreGamesItem" + N(i + 1) + "\" goTo=\"" + items[i].link +
                "\" font=\"MoreGames14\">\n" + "    " + Point("PositionImage", kItemX[i], kItemY) + "\n" +
                "    <Tooltip x=\"" + N(tooltipX) + "\" y=\"" + N(tooltipY) + "\" width=\"220\" height=\"76\"/>\n" +
                "    <Texts text=\"" + kItemNames[i] + "\">" + Point("Position", 0, 44) + "</Texts>\n" +
                "    <Texts text=\"" + items[i].line + "\">" + Point("Position", 0, 18) + "</Texts>\n" +
                "  </Text>\n";
    }
    text += "</MoreGames>\n";
    return WriteCp1251(branding + "advertisement/MoreGames_Settings.xml", text);
}

}  // namespace

// Stops at the first writer that fails and returns false, leaving the files already written in
// place. Both folders must end in a slash, because file names are joined straight on; main adds
// it.
bool MakeFiles(const std::string& data, const std::string& branding)
{
    return Resources(data) && Texts(data) && Effects(data) && Animation(data) && Layers(data) &&
           MoreGamesSettings(branding);
}

bool MakeSound(const std::string& data)
{
    // A rising whoosh under three bright notes: the menu flies into the shelf.
    synth::Mono sound = synth::Silence(1.5);
    synth::Noise noise;
    // The filter's memory, carried from one sample to the next, so it has to live outside the
    // loop.
    double low = 0;
    for (size_t i = 0; i < sound.size(); ++i) {
        const double t = double(i) / synth::kRate;
        // Half a sine wave: 0 at the start, 1 at 0.6 seconds and back to 0 at 1.2. The last 0.3
        // seconds are left to the notes.
        const double swell = t < 1.2 ? std::sin(synth::kPi * t / 1.2) : 0.0;
        // A one-pole low-pass that opens as the whoosh rises.
        const double k = 0.02 + 0.2 * std::fmin(1.0, t);
        // Moves the output a fraction k towards the new noise value. A small k smooths heavily and
        // sounds dull; k rises from 0.02 at the start to 0.12 at half a second and stays at 0.22
        // from one second on.
        low += k * (noise.Next() - low);
        // Squaring the swell makes the ends gentler: at 0.3 seconds the swell is about 0.71 and
        // the gain 0.6 * 0.5 = 0.3, against a peak of 0.6.
        sound[i] += float(0.6 * swell * swell * low);
    }
    // The notes are mixed over the whoosh already in the buffer. From call to call the first
    // number steps by 0.15 and the note number climbs.
    synth::AddTone(sound, 0.35, 1.1, synth::NoteFrequency(79), 0.35, 3.0);
    synth::AddTone(sound, 0.5, 1.0, synth::NoteFrequency(84), 0.3, 3.0);
    synth::AddTone(sound, 0.65, 0.85, synth::NoteFrequency(88), 0.3, 3.0);
    // The name must stay the one Resources gives for the MainMenuStart sample.
    return synth::WriteSound(data + "sound/menu_start.wav", sound);
}

}  // namespace menumaker
