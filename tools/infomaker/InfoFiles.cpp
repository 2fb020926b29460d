// The information screens' data files: resources, texts, hints, particle
// effects, the layer file and the screens' script. Texts are written in the
// game's code page.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/DataFile.h"
#include "tools/infomaker/InfoMaker.h"

namespace infomaker {
namespace {

using datafile::Document;
using datafile::Prolog;
using datafile::WriteCp1251;

// Turns the tables, literals and small structs below into the seven data files of the information
// screens. Each builder grows a string of XML elements, or takes the Lua script as it stands, and
// hands it to WriteCp1251; the bool that comes back decides whether MakeFiles goes on to the next
// builder. The outputs are tied together by names written as plain strings: picture ids become
// "#id" in the layers, text ids are named by the help's pages and the credits' labels, particle
// systems by the effects, and layers, widgets and handlers by the script. Rename one and its
// partners must follow.
std::string N(int n) { return std::to_string(n); }

// Takes the textures from Pictures(), the same table that MakePictures paints from, so a picture
// added to Painters() reaches the resource file without an edit here. The fonts and the gear's
// animation are listed by hand.
bool Resources(const std::string& data)
{
    datafile::Resources r;
    for (const char* font : {"Windsor_Elongated_25_1", "Windsor_Elongated_25_2", "Windsor_22"})
        r.fonts += datafile::Font(font);
    // Uploaded when their screen comes in (its crossfade brings the group of
    // its name, a first bind the rest): none of them lies on the way to play.
    for (const PictureFile& p : Pictures())
        r.textures += datafile::Texture2D(p.id, "textures\\info\\" + p.file, p.group, " upload=\"false\"");
    // The frame size and count come from the constants GearAtlas paints with, so the two cannot
    // drift apart. Frames count from 0, hence last is 8 - 1 = 7. At 12 frames a second the 8
    // frames take two thirds of a second, in which the gear turns by one tooth, 45 degrees; the
    // next tooth then stands where the first began, so the loop shows no jump.
    r.animations = "    <!-- The gear of the help's page on hidden objects. -->\n"
                   "    <animation id=\"ISpyGearAnimation\" texture=\"#HelpGear\">\n"
                   "      <frames width=\"" + N(kGearFrame) + "\" height=\"" + N(kGearFrame) + "\" count=\"" +
                   N(kGearFrames) + "\" last=\"" + N(kGearFrames - 1) + "\"/>\n"
                   "      <playback fps=\"12\" loop=\"true\"/>\n"
                   "    </animation>\n";
    return WriteCp1251(
        data + "InfoResources.xml",
        datafile::ResourceFile(Prolog("The information screens' fonts and pictures. Made by tools/infomaker."), r));
}

// A formatted text of lines, each in its own font (no wrapping).
struct Line {
    const char* font;
    // Goes between tags without escaping, so a bare < or & in it would break the XML.
    const char* text;
};

// Puts one string element per line inside a single text element, so a caption and the smaller line
// under it share one id and are placed together.
std::string Lines(const char* id, const std::vector<Line>& lines)
{
    std::string text = std::string("  <text id=\"") + id + "\">";
    for (const Line& line : lines)
        text += std::string("<string font=\"") + line.font + "\">" + line.text + "</string>";
    return text + "</text>\n";
}

// A formatted text of paragraphs wrapped to a width.
std::string Wrapped(const char* id, int width, const std::vector<const char*>& paragraphs)
{
    std::string text = std::string("  <text id=\"") + id + "\">";
    // Here the paragraph lands inside a double-quoted attribute, unlike in Lines, so a plain
    // double quote in a text would end it early. Each paragraph becomes an element of its own with
    // the same width, in the order of the list.
    for (const char* paragraph : paragraphs)
        text += std::string("<formatedText text=\"") + paragraph + "\" font=\"Interface18\" formateWidth=\"" +
                N(width) + "\"/>";
    return text + "</text>\n";
}

// Gathers every text in one string before a single write. The texts are joined without escaping
// and then go to code page 1251, so a new one should keep to characters that page has; the long
// dash used below is among them.
bool Texts(const std::string& data)
{
    // Plain strings without a font of their own. Layers refers to them in two ways: the buttons
    // and the high scores' caption write "#HelpNext" or "#HighscoresCaption", while a help page
    // gives its caption's bare id, as in "HelpCaption0".
    std::string text =
            "  <string id=\"HighscoresCaption\">Рекорды</string>\n"
            "  <string id=\"HelpCaption0\">Книги и уровни</string>\n"
            "  <string id=\"HelpCaption1\">Поиск предметов</string>\n"
            "  <string id=\"HelpCaption2\">Поле и бонусы</string>\n"
            "  <string id=\"HelpCaption3\">Найди отличия</string>\n"
            "  <string id=\"HelpPrev\">Раньше</string>\n"
            "  <string id=\"HelpNext\">Дальше</string>\n";

    // The help's pages.
    text += Wrapped("HelpPage0Top", 730,
                    {"Четыре книги на полке хранят карточки уровней. За каждый пройденный уровень на карточке "
                     "проступает новый слой картинки, а после четвёртого слоя ждёт бонус.",
                     "Открыть книгу можно, когда найден её ключ."});
    text += Wrapped("HelpPage0Bottom", 220, {"Огоньки гаснут один за другим: так уходит время уровня."});
    text += Wrapped("HelpPage1Top", 600,
                    {"В сценах поиска собери части четырёх предметов. Каждая найденная часть летит на своё место.",
                     "Когда предмет собран, примени его там, где он нужен."});
    text += Wrapped("HelpPage1Mid", 600, {"Шестерёнка крутится, пока идёт поиск. Щёлкай по находкам!"});
    // The {A} marks around a word are passed on as written; nothing here reads them, so they must
    // stay paired by hand.
    text += Wrapped("HelpPage2Side", 300,
                    {"Веди мышью по трём и более одинаковым фишкам рядом: они исчезнут, а {A}энергия{/A} потечёт "
                     "к приёмнику."});
    text += Wrapped("HelpPage2Bottom", 600,
                    {"Длинные цепочки заряжают бонусы: лопату, молнию и бомбу. Заряженный бонус пробивает стены и лёд."});
    text += Wrapped("HelpPage3Top", 730,
                    {"На двух карточках спрятаны отличия. Щёлкни по отличию на любой из картинок — оно засветится "
                     "на обеих."});
    text += Wrapped("HelpPage3Side", 290, {"Каждое найденное отличие гасит огонёк. Погаси все!"});

    // The credits' labels name the project's roles.
    text += Lines("CreditsText1", {{"Caption", "Quarvel"}, {"Interface18", "волшебная головоломка"}});
    // The number at the end of the id ties this text to its entry in the labels of Layers. A new
    // credit needs both a text here and a label there.
    text += Lines("CreditsText2", {{"Caption", "Замысел и сценарий"}, {"Interface18", "книги, сцены и сказка"}});
    text += Lines("CreditsText3", {{"Caption", "Программирование"}, {"Interface18", "движок, экраны и редакторы"}});
    text += Lines("CreditsText4", {{"Caption", "Графика и анимация"}, {"Interface18", "картинки, фея и огоньки"}});
    text += Lines("CreditsText5", {{"Caption", "Музыка и звуки"}, {"Interface18", "мелодии и шорохи"}});
    text += Lines("CreditsText6", {{"Caption", "Уровни и тестирование"}, {"Interface18", "сотни пройденных полей"}});
    text += Lines("CreditsText7", {{"Caption", "Спасибо, что играли!"}, {"Interface18", "команда Quarvel"}});

    // The final screen's epilogue, rising in its panel (centred on x 657,
    // the panel's inner width 515..781): clear of the frame on both sides.
    text += Wrapped("Epilogue", 210,
                    {"Последний замок открыт.",
                     "Четыре книги снова стоят на полке, и каждая карточка в них полна красок.",
                     "Земля, огонь, вода и воздух вернулись в свои страницы, а старый город под окнами опять "
                     "засыпает под тихий шелест листов.",
                     "Фея присела отдохнуть. Она знает: стоит открыть книгу — и сказка начнётся снова.",
                     "Спасибо за игру!"});

    // The presentation's titles.
    text += Lines("PresentationISpyTitle", {{"Caption", "Поиск предметов"}, {"Interface18", "найди спрятанное"}});
    text += Lines("PresentationBooksTitle", {{"Caption", "Полка с книгами"}, {"Interface18", "карта твоих уровней"}});
    text += Lines("PresentationCardsTitle", {{"Caption", "Карточки"}, {"Interface18", "слой за слоем"}});
    text += Lines("PresentationDiffsTitle", {{"Caption", "Найди отличия"}, {"Interface18", "бонус каждой карточки"}});
    return WriteCp1251(
        data + "InfoTexts.xml",
        Document(Prolog("The information screens' texts. Made by tools/infomaker."), "TextResources", text));
}

// Writes a single question with yesNo set. In the script, AnswerPresentation turns a yes or no
// into the FaerieYes or FaerieNo message for the Presentation widget.
bool Hints(const std::string& data)
{
    return WriteCp1251(
        data + "InfoHints.xml",
        Document(Prolog("The information screens' hints. Made by tools/infomaker."), "HintMessages",
                 "    <Message id=\"PresentationAsking\" yesNo=\"true\">\n"
                 "        <formatedText text=\"Хочешь, я покажу, как играть?\" font=\"Interface18\" formateWidth=\"240\" />\n"
                 "    </Message>\n"));
}

// One particle system: soft dots of a colour, fading in and out.
struct System {
    // The key by which Effects names this system, so it must be the same in both places.
    const char* name;
    const char* shape;  // the emitter's attributes
    // The starting values. SystemElement derives the spread from them: a quarter of life and of
    // size, a third of v. The size runs from size to endSize, so a smaller endSize shrinks the
    // dots (the flame, 14 to 4) and a larger one swells them (the smoke, 10 to 34).
    float life, v, size, endSize;
    int count;
    // Colour and peak opacity, 0 to 255. The colour stays fixed through a dot's life while alpha
    // climbs from 0 to this value and falls back to 0, so dots neither pop in nor vanish abruptly.
    int r, g, b, alpha;
    // Additive dots can only brighten what lies behind them, which suits flames and sun rays. The
    // grey smoke sets this to false so that it can also veil a bright sky.
    bool additive;
};

// Writes one system as an opening tag with its parameters and closing tag after it. The indent is
// repeated at the start of each output line, which is why it appears so often among the arguments.
std::string SystemElement(const System& s, const char* indent)
{
    // snprintf cuts the text at the buffer's size, and a cut tag would be broken XML. The longest
    // shape now, that of InfoSunRays, fits with room to spare; a much longer one needs a larger
    // buffer.
    char head[512];
    // The arguments must keep the order of the format's marks. %g prints six significant digits,
    // so a life of 0.9f comes out as 0.9 and its variation as 0.225, without the float's rounding
    // tail. startTime repeats the life.
    std::snprintf(head, sizeof head,
                  "%s<ParticleSystem name=\"%s\" texture=\"dot.png\" lifeInitial=\"%g\" lifeVariation=\"%g\" "
                  "startTime=\"%g\" %s emitterOrientation=\"0\" isVelocity=\"true\" additive=\"%s\" "
                  "numOfParticles=\"%d\">\n",
                  indent, s.name, double(s.life), double(s.life / 4), double(s.life), s.shape,
                  s.additive ? "true" : "false", s.count);
    char params[768];
    // Size has two keys, start and end, and a variation on the first alone. Alpha has three: 0,
    // the peak, 0. For InfoFlameCore this gives v 45 with variation 15, and size 14 with variation
    // 3.5 going to 4.
    std::snprintf(params, sizeof params,
                  "%s  <Param name=\"v\" initial=\"%g\" variation=\"%g\"/>\n"
                  "%s  <Param name=\"size\"><spline><key initial=\"%g\" variation=\"%g\"/><key initial=\"%g\"/>"
                  "</spline></Param>\n"
                  "%s  <Param name=\"red\" initial=\"%d\"/>\n"
                  "%s  <Param name=\"green\" initial=\"%d\"/>\n"
                  "%s  <Param name=\"blue\" initial=\"%d\"/>\n"
                  "%s  <Param name=\"alpha\"><spline><key initial=\"0\"/><key initial=\"%d\"/><key initial=\"0\"/>"
                  "</spline></Param>\n"
                  "%s</ParticleSystem>\n",
                  indent, double(s.v), double(s.v / 3), indent, double(s.size), double(s.size / 4),
                  double(s.endSize), indent, s.r, indent, s.g, indent, s.b, indent, s.alpha, indent);
    return std::string(head) + params;
}

// The credits' and the final screen's flames (a core and its glow, the
// screens dim each emitter apart), the sun and the chimney's smoke. The
// flames drift over the final screen's epilogue: small and faint, so that
// the text reads through them.
const System kSystems[] = {
    {"InfoFlameCore", "emitterAngle=\"90\" emitterRange=\"30\"", 0.9f, 45, 14, 4, 40, 255, 140, 50, 130, true},
    {"InfoFlameGlow", "emitterAngle=\"90\" emitterRange=\"360\"", 1.2f, 8, 36, 24, 12, 255, 210, 90, 50, true},
    {"InfoSunRays", "emitterType=\"ellipse\" ellipseRHor=\"24\" ellipseRVert=\"24\" ellipseThickness=\"6\" "
                    "emitterAngle=\"90\" emitterRange=\"360\"",
     2.5f, 10, 70, 90, 24, 255, 240, 190, 90, true},
    {"InfoSmoke", "emitterAngle=\"95\" emitterRange=\"20\"", 3.5f, 18, 10, 34, 30, 200, 200, 205, 120, false},
};

// Writes two files that belong together: the systems from kSystems, then the effects that combine
// them by name. The script loads them in the same order, particles before effects.
bool Effects(const std::string& data)
{
    std::string particles;
    for (const System& s : kSystems)
        particles += SystemElement(s, "  ");
    // CreditsFlame is the one effect with two emitters, the core first and its glow second. The
    // names inside must match those in kSystems letter for letter.
    const std::string effects =
        "  <Effect name=\"CreditsFlame\"><ParticleSystem name=\"InfoFlameCore\"/>"
        "<ParticleSystem name=\"InfoFlameGlow\"/></Effect>\n"
        "  <Effect name=\"CreditsSun\"><ParticleSystem name=\"InfoSunRays\"/></Effect>\n"
        "  <Effect name=\"CreditsDym\"><ParticleSystem name=\"InfoSmoke\"/></Effect>\n";
    using datafile::kBareXmlHeader;
    // The && stops after a failed particle file, so the effects are then not written and the
    // caller sees false.
    return WriteCp1251(data + "InfoParticles.xml",
                       Document(Prolog("The information screens' particle systems. Made by tools/infomaker.",
                                       kBareXmlHeader),
                                "Particles", particles)) &&
           WriteCp1251(data + "InfoEffects.xml",
                       Document(Prolog("The information screens' effects: the flames (two emitters each), the final\n"
                                       "     screen's sun and the smoke of its chimney. They burn until their screen goes.\n"
                                       "     Made by tools/infomaker.",
                                       kBareXmlHeader),
                                "Effects", effects));
}

using datafile::Button;

// One item of a help page. Page uses kind itself as the element's tag, so another word there would
// produce another element rather than an error.
struct Placed {
    const char* kind;  // "texture" or "text"
    // A picture is named with a leading #, as in "#HelpBoard"; a text by its bare id, as in
    // "HelpPage2Side".
    const char* name;
    int x, y;
};

// Builds one page of the help, its caption first and then its items in the given order. Pages
// carry no number of their own: their place in the Help element has to agree with the digit in
// their text ids, and the script opens the help by setting page 0.
std::string Page(const char* caption, const std::vector<Placed>& items)
{
    std::string text = std::string("        <page>\n          <caption name=\"") + caption + "\"/>\n";
    for (const Placed& item : items)
        text += std::string("          <") + item.kind + " name=\"" + item.name + "\" x=\"" + N(item.x) + "\" y=\"" +
                N(item.y) + "\"/>\n";
    return text + "        </page>\n";
}

// One step of the credits, in the order in which Layers writes them.
struct Label {
    float time;
    const char* text;
    // A null leaves out the image attribute together with its position, so the label is text
    // alone.
    const char* image;  // or null
};

// Positions of the plain widgets (texts, buttons) count y from the top of
// the screen, as in every layer file; the help's pages place their pictures
// and texts in the screen's own space, y up.
bool Layers(const std::string& data)
{
    // The Highscores widget bears its layer's name because the script's Tell looks up a widget by
    // using the layer's name twice. The button must stay "zBack", the name OnHighscores waits for.
    const std::string highscores = "      <Text name=\"Caption\">\n"
                                   "        <position x=\"400\" y=\"120\"/>\n"
                                   "        <text>#HighscoresCaption</text>\n"
                                   "        <font name=\"Windsor36\"/>\n"
                                   "        <align>Center</align>\n"
                                   "      </Text>\n"
                                   "      <Highscores name=\"Highscores\" xScale=\"0.8\"/>\n" +
                                   Button("zBack", 315, 590, "#Back");
    // Two directions of y meet in this string. A page's text at y 530 stands near the top of the
    // 600 high screen, while the buttons at y 598 lie at its bottom edge. OnHelp tells the buttons
    // apart by the names Next, Prev and zBack.
    const std::string help =
        "      <Help name=\"Help\">\n" +
        Page("HelpCaption0", {{"text", "HelpPage0Top", 400, 530}, {"text", "HelpPage0Bottom", 295, 262}}) +
        Page("HelpCaption1", {{"text", "HelpPage1Top", 330, 530}, {"text", "HelpPage1Mid", 330, 410}}) +
        Page("HelpCaption2", {{"texture", "#HelpBoard", 56, 200},
                              {"text", "HelpPage2Side", 560, 410},
                              {"text", "HelpPage2Bottom", 420, 185}}) +
        Page("HelpCaption3", {{"texture", "#HelpCardLeft", 88, 70},
                              {"texture", "#HelpCardRight", 272, 70},
                              {"text", "HelpPage3Top", 400, 530},
                              {"text", "HelpPage3Side", 630, 262}}) +
        "      </Help>\n" + Button("Next", 610, 598, "#HelpNext") + Button("Prev", 20, 598, "#HelpPrev") +
        Button("zBack", 315, 598, "#Back");
    std::string credits = "      <Credits name=\"Credits\">\n";
    // The times add up to 37 for the whole run. The first, fourth and last labels bring a picture,
    // and the opening and closing ones stay a little longer, 6 against 5.
    const Label labels[] = {{6, "CreditsText1", "#CreditsPicture1"}, {5, "CreditsText2", nullptr},
                            {5, "CreditsText3", nullptr},            {5, "CreditsText4", "#CreditsPicture2"},
                            {5, "CreditsText5", nullptr},            {5, "CreditsText6", nullptr},
                            {6, "CreditsText7", "#CreditsPicture3"}};
    for (const Label& label : labels) {
        char line[256];
        // The tag is left open here, since the image's attributes may still follow; the "/>" after
        // the condition closes it in both cases.
        std::snprintf(line, sizeof line, "        <Label time=\"%g\" text=\"%s\"", double(label.time), label.text);
        credits += line;
        if (label.image)
            credits += std::string(" image=\"") + label.image + "\" x=\"400\" y=\"460\"";
        credits += "/>\n";
    }
    credits += "      </Credits>\n";
    // The veil starts with alpha 0, so it is invisible until something raises it. It covers the
    // full 800 x 600 and has to come after the Presentation widget to lie over what the tour
    // draws.
    const std::string presentation = "      <Presentation name=\"Presentation\"/>\n"
                                     "      <SolidRect name=\"ZeroScreen\" static=\"1\">\n"
                                     "        <color r=\"255\" g=\"255\" b=\"255\" a=\"0\"/>\n"
                                     "        <rectangle x=\"0\" y=\"0\" width=\"800\" height=\"600\"/>\n"
                                     "      </SolidRect>\n";
    using datafile::LayerElement;
    // Each element takes the layer's name, its widgets, the Lua function that receives its
    // messages and, where given, a backdrop. Credits and FinalScreen name no backdrop. The
    // handlers must exist as global functions in info.lua, the very name under which Script writes
    // the file.
    const std::string text = datafile::LayerFile(
        Prolog("The information screens: the high-score table, help, credits, the final\n"
               "     screen and the presentation. Made by tools/infomaker."),
        "info.lua",
        {LayerElement({"Highscores", highscores, "OnHighscores", "#InfoBack"}),
         LayerElement({"Help", help, "OnHelp", "#InfoBack"}), LayerElement({"Credits", credits, "OnCredits"}),
         LayerElement({"FinalScreen", "      <FinalScreen name=\"FinalScreen\"/>\n", "OnFinalScreen"}),
         LayerElement({"Presentation", presentation, "OnPresentation", "#InfoBack",
                       "The tour draws the other screens' layers inside its own; the white veil\n"
                       "     ZeroScreen, drawn after it, closes between the steps."})});
    return WriteCp1251(data + "Info.xml", text);
}

// The raw string lets the Lua keep its quotes and brackets unescaped. A screen change runs ShowX,
// CrossTo, OnXCrossed: CrossTo notes whether the menu is on screen before the fade replaces it,
// and Crossed clears both guards, so each OnXCrossed must call it or later requests are ignored.
// Those handlers are passed by name and therefore global, while the helpers are local. Tell(...,
// 'SetPage', 0) works because 0 counts as true in Lua; a value of false or nil would be dropped
// from the message.
const char* const kScript = R"LUA(-- The information screens: the high-score table, help, credits, the final
-- screen and the presentation. Runs when Info.xml is loaded, before the
-- layers' widgets are made, so their resources, texts, hints and effects are
-- loaded first. Each screen comes in through a cross-fade and returns to
-- the main menu. Made by tools/infomaker.

LoadResource('InfoResources.xml')
GUI:LoadText('InfoTexts.xml')
gameInfo:LoadHintMessages('InfoHints.xml')
LoadParticles('InfoParticles.xml')
LoadEffects('InfoEffects.xml')

local function InfoWidget(layerName, widgetName)
    return GUI:getLayer(layerName):getWidget(widgetName)
end

local function Tell(layerName, name, value)
    local message = value and Message(name, value) or Message(name)
    InfoWidget(layerName, layerName):AcceptMessage(message)
end

-- A screen change under way: further requests (the screens ask on every
-- update) wait until the next screen has come in.
local changing = false

local function Change(action)
    if not changing then
        changing = true
        action()
    end
end

-- Whether the screen on its way in was opened from the main menu, whose
-- front flew out for it.
local fromMenu = false

-- A screen on its way in: a second request meanwhile (a double press on
-- the menu, which the menu still takes during the fade) changes nothing, and
-- above all does not forget that the first came from the menu.
local crossing = false

-- The screen comes in; onCrossed runs while the screen is black.
local function CrossTo(layerName, onCrossed)
    if crossing then
        return
    end
    crossing = true
    fromMenu = Screen:isLayerOnScreen('MainMenu')
    local parameters = VariableSet()
    parameters:setString('Layer1', layerName)
    parameters:setString('CrossHandler', onCrossed)
    kernel:addController(controlFactory:Create('CrossFade', parameters))
end

local function Crossed()
    changing = false
    crossing = false
end

function ReturnToMainMenu()
    -- The menu's front flies back in as the menu comes back.
    if fromMenu then
        ShowMainMenuInterface()
    end
    ShowMainMenu()
end

-- The pictures the screens share, which no cross-fade releases by a layer's
-- name: the back of the high scores, help and presentation, and what the
-- presentation draws (the title picture among them). The menu's cross-fade
-- calls this while the screen is black; each screen brings its own back.
function ReleaseInformationGroups()
    ReleaseResourceGroup('InfoBack')
    ReleaseResourceGroup('PresentationTextures')
    ReleaseResourceGroup('LoadScreen')
    ReleaseResourceGroup('ISpy')
end

-- High scores ------------------------------------------------------------------

function ShowHighscores()
    CrossTo('Highscores', 'OnHighscoresCrossed')
end

function OnHighscoresCrossed()
    Crossed()
    Tell('Highscores', 'Start')
end

function OnHighscores(m)
    if m:is('zBack', 'press') or m:is('Escape') then
        Tell('Highscores', 'Finish')
        Change(ReturnToMainMenu)
    end
end

-- Help ------------------------------------------------------------------------------

function ShowHelp()
    CrossTo('Help', 'OnHelpCrossed')
end

-- Outside the game the help loads the receiver symbols itself.
function OnHelpCrossed()
    Crossed()
    Tell('Help', 'Init')
    Tell('Help', 'Upload')
    Tell('Help', 'SetPage', 0)
end

function OnHelp(m)
    if m:is('Prev', 'press') then
        Tell('Help', 'PrevPage')
    elseif m:is('Next', 'press') then
        Tell('Help', 'NextPage')
    elseif m:is('zBack', 'press') or m:is('Escape') then
        Change(function()
            Tell('Help', 'Release')
            ReturnToMainMenu()
        end)
    end
end

-- Credits ---------------------------------------------------------------------------

function ShowCredits()
    CrossTo('Credits', 'OnCreditsCrossed')
end

function OnCreditsCrossed()
    Crossed()
    Tell('Credits', 'Reset')
end

-- A click fades the credits out; then they ask to leave on every update.
function OnCredits(m)
    if m:is('Exit') then
        Change(ReturnToMainMenu)
    end
end

-- The final screen --------------------------------------------------------------

-- The shelf's last scene leads here.
function ShowFinalScreen()
    CrossTo('FinalScreen', 'OnFinalScreenCrossed')
end

function OnFinalScreenCrossed()
    Crossed()
    Tell('FinalScreen', 'Reset')
end

-- A click or a key goes on to the credits.
function OnFinalScreen(m)
    if m:is('Continue') then
        Change(ShowCredits)
    end
end

-- The presentation ----------------------------------------------------------------

function ShowPresentation()
    CrossTo('Presentation', 'OnPresentationCrossed')
end

-- The fairy asks at once whether to show the tour.
function OnPresentationCrossed()
    Crossed()
    Tell('Presentation', 'Activate')
end

-- The hint window's second pair of answer buttons (the presentation's).
function AnswerPresentation(yes)
    Tell('Presentation', yes and 'FaerieYes' or 'FaerieNo')
end

function OnPresentation(m)
    if m:is('ClosePresentation') then
        Change(ReturnToMainMenu)
    end
end
)LUA";

bool Script(const std::string& data)
{
    return WriteCp1251(data + "info.lua", kScript);
}

}  // namespace

// Runs the builders in a fixed order and stops at the first that fails. Files already written stay
// on the disk, and main turns the false into exit code 1, so a failed run should be repeated in
// full.
bool MakeFiles(const std::string& data)
{
    return Resources(data) && Texts(data) && Hints(data) && Effects(data) && Layers(data) && Script(data);
}

}  // namespace infomaker
