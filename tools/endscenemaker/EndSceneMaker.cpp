// endscenemaker: makes the data of the level's title and end scene.
//
//   endscenemaker <game data folder>
//
// Writes the tally's divider picture (textures/Field/stat_divizor.png) and
// the files start.lua loads for the scene: EndSceneResources.xml (the
// title's and the tally's fonts, the divider, the samples and loops),
// EndSceneTexts.xml (the tally's labels and the lost-level words),
// EndSceneEffects.xml (the title's sparks, the tally's, the receivers'
// wake-ups) and EndSceneHints.xml (the wise tips and the lost-life hint).
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "tools/common/Canvas.h"
#include "tools/common/DataFile.h"

namespace {

using painter::Canvas;
using painter::Colour;

using datafile::Write;

// A thin golden rule, brightest in the middle, with a diamond at its centre.
Canvas Divider()
{
    Canvas c(256, 32);
    for (int x = 0; x < 256; ++x) {
        // 127.5 is the middle of columns 0 to 255, so both ends fade alike: about 0.004 at the
        // edges and 0.996 at the centre. Rows 14 to 17 lie evenly about the picture's middle, y
        // 16, and the outer two get half the cover to soften the rule's edges.
        const float fade = 1 - std::fabs(float(x) - 127.5f) / 128.0f;
        for (int y = 14; y <= 17; ++y)
            c.Cover(x, y, Colour(255, 214, 110), fade * (y == 14 || y == 17 ? 0.5f : 1.0f));
    }
    // Two diamonds about (128, 16), reaching 12 and 7 pixels from the centre. The paler, smaller
    // one is filled second to make a bright core, and both cover the rule beneath.
    c.Fill(painter::Polygon({128, 4, 140, 16, 128, 28, 116, 16}), Colour(255, 230, 150));
    c.Fill(painter::Polygon({128, 9, 135, 16, 128, 23, 121, 16}), Colour(255, 250, 220));
    return c;
}

// Collects fonts, textures and sounds separately in one Resources value, then has them wrapped
// into a single resource file.
std::string Resources()
{
    datafile::Resources r;
    r.fonts = datafile::Font("Windsor30") + datafile::Font("Windsor30Scores");
    // The path must name the file main writes under textures/Field; only the slashes differ.
    r.textures = datafile::Texture2D("StatDivizor", "textures\\Field\\stat_divizor.png", "Field", " upload=\"false\"");
    // Each pair is a resource id and its sound file. RecTree is a sample, while the other three
    // receiver sounds are tracks in the next table.
    const char* const samples[][2] = {{"LevelLose", "level_lose.wav"}, {"StatValue", "stat_value.wav"},
                                      {"StatTotalScore", "stat_total.wav"}, {"RecTree", "rec_tree.wav"}};
    for (const auto& s : samples)
        r.sounds += datafile::Sample(s[0], s[1], 3);
    // The water sound's id is WaterFall, but the matching effect below is called RecWaterFall, so
    // the two names cannot be derived from each other as they can for fire and air.
    const char* const tracks[][2] = {{"RecFire", "rec_fire.ogg"}, {"RecAir", "rec_air.ogg"}, {"WaterFall", "waterfall.ogg"}};
    for (const auto& t : tracks)
        r.sounds += datafile::Track(t[0], t[1], "Field");
    return datafile::ResourceFile(
        datafile::Prolog("The level title's and end scene's resources, made by tools/endscenemaker.\n"
                         "     The sounds are made by tools/soundmaker, the fonts by tools/fontmaker."),
        r);
}

// Builds the document in UTF-8, the encoding the conversion at the end expects of these literals,
// and returns it in windows-1251. The labels' order is their order down the screen and has to
// match the value rows.
std::string Texts()
{
    // The tally's title stands at y 465; its labels, right-aligned at 450,
    // fall 35 pixels a line, beside the value rows (centred at 418, 383, ...).
    // Windsor30 is 38 high and Windsor18 23: the height factors make 57 and 35.
    const char* const labels[] = {"Время:", "Бонус за время:", "Самая длинная цепочка:", "Клеток с энергией:",
                                  "Очки за уровень:", "Всего очков:"};
    std::ostringstream x;
    x << datafile::kXmlHeader << "<!-- The texts of the end scene, made by tools/endscenemaker. -->\n<TextResources>\n"
      << "  <text id=\"Statistics\">\n    <formatedText text=\"Итоги уровня\" font=\"Windsor30\" height=\"1.5\" formateWidth=\"700\"/>\n";
    // One line per label, each 23 * 1.53 = 35.2 high, to keep pace with value rows 35 apart. Six
    // labels put the last beside the row at 418 - 5 * 35 = 243; another factor would make the
    // labels drift away from the values line by line.
    for (const char* l : labels)
        x << "    <formatedText text=\"" << l << "\" font=\"Windsor18\" height=\"1.53\" formateWidth=\"700\"/>\n";
    x << "  </text>\n"
      << "  <text id=\"LoseLifeText\">\n    <formatedText text=\"ВРЕМЯ ВЫШЛО!\" font=\"Windsor72\" formateWidth=\"760\"/>\n"
      << "    <formatedText text=\"Попробуй ещё раз\" font=\"Windsor36\" formateWidth=\"760\"/>\n  </text>\n</TextResources>\n";
    // Converts the whole text in one go. The markup is plain ASCII and comes through unchanged,
    // while each Cyrillic letter becomes a single byte.
    return platform::Utf8ToCp1251(x.str());
}

// One particle system of an effect: particles of a soft dot.
struct Emitter {
    // The defaults describe a complete emitter, so Effects sets only what differs. Changing one
    // alters every effect that leaves it alone: the leaves, the wind and the water all keep this
    // dot.
    const char* texture = "textures\\Particles\\dot.png";
    float life = 1, startTime = 1;
    float angle = 90, range = 360;
    int count = 20;
    float speed = 40;
    // The first and last keys of the size spline: a particle goes from `size` to `sizeEnd` over
    // its life.
    float size = 8, sizeEnd = 2;
    // The colour stays constant, while `alpha` is the peak of a 0, alpha, 0 spline, so particles
    // fade in and out.
    int r = 255, g = 255, b = 255, alpha = 230;
    float endsAfter = 0;  // > 0: the effect ends by itself this long after it stops emitting
    const char* shape = "";  // "" or a line of `length`
    float length = 0;
};

// Writes one named effect with a ParticleSystem for each emitter, in the order given. An empty
// list would give an effect with no systems.
std::string Effect(const std::string& name, const std::vector<Emitter>& emitters)
{
    std::ostringstream x;
    x << "  <Effect name=\"" << name << "\">\n";
    for (const Emitter& e : emitters) {
        // The spread is derived, not set: a third of the life here and of the size below, and half
        // of the speed. A life of 0.9 gets a variation of 0.3.
        x << "    <ParticleSystem name=\"\" texture=\"" << e.texture << "\" lifeInitial=\"" << e.life
          << "\" lifeVariation=\"" << e.life / 3 << "\" startTime=\"" << e.startTime << "\"";
        // Wrapped in std::string to compare the text; == on the bare pointers would compare
        // addresses. Any shape other than "line" writes no emitter type, and `length` then has no
        // effect.
        if (std::string(e.shape) == "line")
            x << " emitterType=\"line\" lineLength=\"" << e.length << "\"";
        x << " emitterAngle=\"" << e.angle << "\" emitterRange=\"" << e.range
          << "\" emitterOrientation=\"0\" isVelocity=\"true\" additive=\"true\" numOfParticles=\"" << e.count << "\"";
        // Left out at 0, the default, which is what makes an effect run on. These attributes
        // belong to the opening tag, so they come before the ">" below.
        if (e.endsAfter > 0)
            x << " needStartDeadCounter=\"true\" deadCountTime=\"" << e.endsAfter << "\"";
        x << ">\n      <Param name=\"v\" initial=\"" << e.speed << "\" variation=\"" << e.speed / 2 << "\"/>\n"
          << "      <Param name=\"size\"><spline><key initial=\"" << e.size << "\" variation=\"" << e.size / 3
          << "\"/><key initial=\"" << e.sizeEnd << "\"/></spline></Param>\n"
          << "      <Param name=\"red\" initial=\"" << e.r << "\"/>\n      <Param name=\"green\" initial=\"" << e.g
          << "\"/>\n      <Param name=\"blue\" initial=\"" << e.b << "\"/>\n"
          << "      <Param name=\"alpha\"><spline><key initial=\"0\"/><key initial=\"" << e.alpha
          << "\"/><key initial=\"0\"/></spline></Param>\n    </ParticleSystem>\n";
    }
    return x.str() + "  </Effect>\n";
}

// Presets a short puff: life 0.7, and 0.1 for both the start time and the stop, so the effect ends
// by itself. Particles shrink to a third, for example from 9 to 3. The texture stays the default
// dot until the caller changes it.
Emitter Burst(int count, float speed, float size, int r, int g, int b)
{
    Emitter e;
    e.count = count;
    e.speed = speed;
    e.size = size;
    e.sizeEnd = size / 3;
    e.life = 0.7f;
    e.startTime = 0.1f;
    e.endsAfter = 0.1f;
    e.r = r, e.g = g, e.b = b;
    return e;
}

std::string Effects()
{
    const char* spark = "textures\\Particles\\field_spark.png";
    const char* flame = "textures\\Particles\\field_flame.png";
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?>\n<!-- The end scene's effects, made by tools/endscenemaker: the title's and the\n"
         "     tally's sparks end by themselves, the receivers' wake-ups run on. -->\n<Effects version=\"2\">\n";
    // The burst is adjusted after it is made, here with the spark picture in place of the dot.
    Emitter wild = Burst(14, 70, 7, 255, 240, 190);
    wild.texture = spark;
    x << Effect("OneWildDot", {wild});
    Emitter value = Burst(24, 90, 8, 255, 215, 100);
    value.texture = spark;
    x << Effect("StatValue", {value});
    // Starts as a burst but is stretched: a line of 120, a start time of 2.5 and an end after 1.0
    // replace the short values, so these assignments must follow the call.
    Emitter total = Burst(30, 50, 9, 255, 235, 150);
    total.texture = spark;
    total.shape = "line";
    total.length = 120;
    total.startTime = 2.5f;
    total.life = 1.0f;
    total.endsAfter = 1.0f;
    // Two systems under one name: the long line of sparks and a quick burst of 60 larger dots
    // start as one effect.
    x << Effect("StatTotalScore", {total, Burst(60, 140, 10, 255, 200, 80)});
    // The receivers wake with their book's element: leaves, fire, wind, water.
    Emitter leaves;
    // This and the next three emitters start from the plain defaults, not from Burst, so
    // `endsAfter` stays 0 and they keep running. Each sets its start time equal to its life.
    leaves.angle = 90, leaves.range = 120, leaves.speed = 45, leaves.count = 40, leaves.life = 1.6f;
    leaves.startTime = 1.6f, leaves.size = 9, leaves.r = 120, leaves.g = 235, leaves.b = 90;
    x << Effect("RecTree", {leaves});
    Emitter fire;
    fire.texture = flame;
    fire.angle = 90, fire.range = 30, fire.speed = 70, fire.count = 50, fire.life = 0.9f, fire.startTime = 0.9f;
    // The end size is raised from the default 2 to 4, so a flame shrinks from 16 to a quarter of
    // its size.
    fire.size = 16, fire.sizeEnd = 4, fire.r = 255, fire.g = 150, fire.b = 50;
    x << Effect("RecFire", {fire});
    Emitter wind;
    wind.angle = 0, wind.range = 360, wind.speed = 60, wind.count = 40, wind.life = 1.2f, wind.startTime = 1.2f;
    // The lower alpha, 160 against the default 230, keeps the wind fainter than the other
    // receivers' effects.
    wind.size = 10, wind.r = 200, wind.g = 230, wind.b = 255, wind.alpha = 160;
    x << Effect("RecAir", {wind});
    Emitter water;
    // Shape and length go together: the length is written only for a line. The narrow range of 10
    // keeps the particles in one stream.
    water.shape = "line";
    water.length = 60;
    water.angle = 180, water.range = 10, water.speed = 110, water.count = 60, water.life = 0.8f;
    water.startTime = 0.8f, water.size = 6, water.r = 90, water.g = 170, water.b = 255;
    x << Effect("RecWaterFall", {water});
    x << "</Effects>\n";
    return x.str();
}

// Gives each tip its own message, adds the lost-life hint and returns the lot in windows-1251, as
// Texts does.
std::string Hints()
{
    // The size 24 is repeated in the loop below. With fewer strings the remaining pointers would
    // be null, and streaming a null char pointer is undefined, so the list and both numbers must
    // change together. The texts go into an attribute unescaped and must hold no double quotes,
    // ampersands or angle brackets.
    const char* const tips[24] = {
        "Длинная цепочка ломает больше земли: не спеши с короткими.",
        "Энергия течёт только по пустым клеткам: расчищай ей путь к приёмнику.",
        "Лёд держит фишку на месте: собери её в цепочку, и лёд треснет.",
        "Камень не разбить цепочкой рядом: ищи обход или бомбу.",
        "Следи за часами: когда времени мало, цепочки ближе к энергии важнее.",
        "Карта уровня покажет, где лежит приёмник.",
        "Заряженная лопата копает землю там, где не выходит цепочка.",
        "Бомба расчищает сразу несколько клеток вокруг себя.",
        "Обмен меняет местами две фишки: иногда это и есть недостающее звено.",
        "Перемешивание выручит, когда ходов почти не осталось.",
        "Мусор не собрать в цепочку: убирай землю под ним.",
        "Цепочку можно вести и по диагонали.",
        "Начни цепочку ближе к энергии, и она сразу двинется вперёд.",
        "Бонусная клетка сработает, когда до неё дойдёт энергия.",
        "Чем быстрее пройдёшь уровень, тем больше очков за время.",
        "Если фея показывает ход, присмотрись: там цепочка.",
        "Фишки падают сверху: собирай цепочки внизу, чтобы поле менялось больше.",
        "Приёмник принимает энергию не со всех сторон: посмотри, где он открыт.",
        "Не трать бонусы сразу: на трудном уровне они нужнее.",
        "Каждая книга приносит новую стихию и новые препятствия.",
        "Самая длинная цепочка уровня видна в итогах: побей свой рекорд!",
        "Иногда лучше расчистить широкий путь, чем узкий.",
        "Пауза останавливает время: подумай спокойно.",
        "Молодец! В следующей книге тебя ждут новые чудеса.",
    };
    std::ostringstream x;
    x << datafile::kXmlHeader
      << "<!-- The wise tips after a won level and the lost-life hint, made by tools/endscenemaker. -->\n"
      << "<HintMessages>\n";
    // Ids count from 1 while the array counts from 0: tips[0] becomes WISE_TIP1 and tips[23]
    // WISE_TIP24. The + binds tighter than <<, so i + 1 needs no brackets.
    for (int i = 0; i < 24; ++i)
        x << "    <Message id=\"WISE_TIP" << i + 1 << "\" onlyOkButton=\"true\">\n        <formatedText text=\""
          << tips[i] << "\" font=\"Interface18\" formateWidth=\"260\" />\n    </Message>\n";
    x << "    <Message id=\"YOU_LOSE_LIFE\" onlyOkButton=\"true\">\n        <formatedText text=\"Время вышло, а "
         "энергия так и не дошла. Не беда: попробуем ещё раз!\" font=\"Interface18\" formateWidth=\"260\" />\n"
         "    </Message>\n</HintMessages>\n";
    return platform::Utf8ToCp1251(x.str());
}

}  // namespace

// Returns 2 for a wrong argument count, 1 if any file could not be written, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: endscenemaker <game data folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    // Unlike the other output, this goes into a subfolder, textures/Field, and no step here
    // creates it.
    bool ok = Divider().WritePng(root + "/textures/Field/stat_divizor.png");
    if (!ok)
        std::fprintf(stderr, "endscenemaker: cannot write the divider\n");
    // Write stands to the left of && so that it runs even when `ok` is already false. One failure
    // therefore does not keep the remaining files from being written, yet it still shows in the
    // exit code; swapping the operands would skip them.
    ok = Write(root + "/EndSceneResources.xml", Resources()) && ok;
    ok = Write(root + "/EndSceneTexts.xml", Texts()) && ok;
    ok = Write(root + "/EndSceneEffects.xml", Effects()) && ok;
    ok = Write(root + "/EndSceneHints.xml", Hints()) && ok;
    return ok ? 0 : 1;
}
