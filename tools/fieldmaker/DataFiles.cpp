/*
 * Composes the field's resource list, texts, hints and effects as XML strings, and checks a
 * finished game folder for names the field needs. The composing functions only return text and
 * write nothing to disk. An effect passes through three steps: an Emitter is filled in, often by
 * Burst, SystemXml turns it into one particle system, and EffectXml wraps a list of these under a
 * name. MissingNames keeps its own lists of ids and reads the files back from disk, so it has to
 * run after they are written, and an id it checks must be renamed in both places.
 */
#include "tools/fieldmaker/DataFiles.h"

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "tools/common/DataFile.h"
#include "tools/fieldmaker/Common.h"
#include "tools/fieldmaker/Styles.h"

namespace fieldmaker {

// Used twice: ResourceFile declares these fonts, and MissingNames looks for each one both as a
// declaration and as a .txt file in the font folder. A name added here therefore needs its file
// too.
const char* const kFieldFonts[4] = {"Windsor14", "Windsor18", "Windsor72", "AntiquaBold14"};

namespace {

// Works on its own copy, so the picture's path keeps its slashes while "textures/a.png" comes back
// as "textures\a.png".
std::string Backslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

std::string ResourceFile(const std::vector<Picture>& pictures, const std::vector<Sound>& samples,
                         const std::vector<Sound>& tracks)
{
    datafile::Resources r;
    for (const char* font : kFieldFonts)
        r.fonts += datafile::Font(font);
    // A picture with an empty id gets no entry, so the caller can pass pictures that are not to be
    // looked up by id.
    for (const Picture& p : pictures)
        if (!p.id.empty())
            r.textures += datafile::Texture2D(p.id, Backslashes(p.path), p.group, " upload=\"false\"");
    // Samples and tracks go into one list, samples first. MissingNames likewise looks for both
    // kinds in the single "Sounds" section.
    for (const Sound& s : samples)
        r.sounds += datafile::Sample(s.id, s.file, 3);
    // The energy's hum and the ticking clock are effects, at the sound volume.
    for (const Sound& s : tracks)
        r.sounds += datafile::Track(s.id, s.file, "Field");
    return datafile::ResourceFile(
        datafile::Prolog("The match-3 field's resources, made by tools/fieldmaker. Nothing is\n"
                         "     loaded before it is needed: the group \"Field\" comes up with the\n"
                         "     field's screen, a style uploads its own pictures (\"FieldStyles\"),\n"
                         "     the water styles with creatures the group \"Fish\"."),
        r);
}

// ---------------------------------------------------------------- texts

std::string TextFile()
{
    // MissingNames asks for the same ids as these tables give, so the two change together. The
    // wording goes into the XML without escaping: it must hold no ampersand or opening angle
    // bracket, and the formatted texts, being attribute values, no double quote either.
    static const char* const kStrings[][2] = {
        {"Menu", "Меню"},
        {"Score", "Очки"},
        {"Level", "Уровень"},
        {"TimeUp", "Время на исходе!"},
        {"NoMovesReshuffle", "Ходов нет: перемешиваю!"},
        // In the big letters of the level's end: capitals only, and short:
        // the line grows and turns about the middle of the window, so a
        // longer one leaves it.
        {"LevelCompleteText", "ПОБЕДА!"},
    };
    // The name of each group of five levels: its style's place.
    static const char* const kGroupNames[16] = {
        "Луг",        "Холмы",      "Лес",         "Сад",       "Пустыня",    "Кузница",
        "Горы",       "Вулкан",     "Замок в облаках", "Рыцарь ветров", "Дракон ветров", "Пегас",
        "Рыцарь глубин", "Морской дракон", "Черепаха", "Ундина"};
    // The marks in braces and between # signs are copied as they stand; nothing here fills them
    // in.
    static const char* const kTexts[][2] = {
        {"FirstLevelHelpText", "Веди мышью по трём и более одинаковым фишкам рядом: земля под ними рассыпется, и "
                               "{A}энергия{/A} потечёт к приёмнику."},
        {"MapButtonTip", "Карта уровня"},
        {"Bonus1Charged", "Лопата заряжена на #BonusCharged#"},
        {"Bonus2Charged", "Бомба заряжена на #BonusCharged#"},
        {"Bonus3Charged", "Обмен заряжен на #BonusCharged#"},
        {"Bonus4Charged", "Перемешивание заряжено на #BonusCharged#"},
        {"Bonus1Completed", "Лопата готова! Щёлкни по ней, потом по земле."},
        {"Bonus2Completed", "Бомба готова! Щёлкни по ней, потом по полю."},
        {"Bonus3Completed", "Обмен готов! Щёлкни по нему, потом по двум фишкам."},
        {"Bonus4Completed", "Перемешивание готово! Щёлкни по нему."},
        {"Bonus1InfoText1", "Лопата копает только землю."},
        {"Bonus1InfoText2", "Сначала разбей лёд."},
        {"Bonus1InfoText3", "Камень лопате не по зубам."},
        {"Bonus3InfoText1", "Вмёрзшую фишку не сдвинуть."},
        {"Bonus3InfoText2", "Эту клетку не поменять."},
    };
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
         "<!-- The match-3 field's texts, made by tools/fieldmaker. -->\n<TextResources>\n";
    for (const auto& s : kStrings)
        x << "  <string id=\"" << s[0] << "\">" << s[1] << "</string>\n";
    // Counts from 0, giving LevelName0 to LevelName15, the range MissingNames checks.
    for (int g = 0; g < 16; ++g)
        x << "  <string id=\"LevelName" << g << "\">" << kGroupNames[g] << "</string>\n";
    for (const auto& t : kTexts)
        x << "  <text id=\"" << t[0] << "\"><formatedText text=\"" << t[1]
          << "\" font=\"Interface18\" formateWidth=\"260\"/></text>\n";
    x << "</TextResources>\n";
    // The tables are converted once, as a whole document, so that the bytes agree with the
    // windows-1251 declaration at the top. New wording should keep to characters that code page
    // has.
    return Cp1251(x.str());
}

// Writes one Message for each table row, in table order, which is not sorted by level.
// MissingNames does not look at these ids, so a misspelt one goes unnoticed by that check.
std::string HintFile()
{
    // Id, the player's level that first shows the thing, text, and how far
    // the bubble moves left of where it opens to the right of the fairy:
    // the first level's tips open near the middle of the screen, and their
    // bubbles keep inside it.
    struct Hint {
        const char* id;
        int fromLevel;
        const char* text;
        // Given as a positive distance and written as a negative x: 30 becomes x="-30". Rows that
        // leave it out get 0 and no shift element at all.
        int shiftLeft = 0;
    };
    static const Hint kHints[] = {
        {"BONUS_TIP21", 0, "Теперь щёлкни по фишке другого цвета: они поменяются местами."},
        {"BONUS_TIP0a", 0, "Лопата копает только землю: щёлкни по клетке с землёй, где нет льда и камня."},
        {"FIRST_LEVEL_START", 0, "Проведи мышью по трём одинаковым фишкам рядом с источником: они исчезнут, и энергия потечёт дальше.", 30},
        {"THIS_IS_ENERGY", 0, "Это энергия. Она течёт по клеткам, где убраны фишки.", 50},
        {"THIS_IS_ENERGY_RECEIVER", 0, "Это приёмник. Доведи до него энергию, пока не кончилось время."},
        {"DRIVE_ENERGY_AND_FINISH_LEVEL", 0, "Собирай цепочки, веди энергию к приёмнику и пройди уровень!"},
        {"ARROW_ON_RECEIVER", 1, "Стрелка показывает, где приёмник, если его не видно."},
        {"THIS_IS_MUSOR", 2, "Это мусор. Он не собирается в цепочки: убери фишки рядом, и он исчезнет."},
        {"THIS_IS_TIMER", 3, "Это часы уровня. Успей довести энергию до приёмника, пока они не опустели."},
        {"THIS_IS_ICE", 3, "Клетка во льду. Собери цепочку через неё, чтобы разбить лёд."},
        {"THIS_IS_MAP_BUTTON", 3, "Эта кнопка открывает карту всего уровня."},
        {"THIS_IS_WALL", 5, "Это камень. Энергия обходит его стороной."},
        {"THIS_IS_COLLECTING_BONUS1Empty", 5, "Это лопата. Цепочки её цвета заполняют её."},
        {"THIS_IS_COLLECTING_BONUS_CHIP", 5, "Вот фишка, которая заряжает этот инструмент."},
        {"THIS_IS_COLLECTING_BONUS", 5, "Инструмент заряжается: ещё немного цепочек его цвета."},
        {"THIS_IS_COLLECTING_BONUS1", 5, "Лопата готова! Щёлкни по ней, потом по клетке с землёй."},
        {"BONUS_TIP0", 5, "Лопата убирает землю с одной клетки. Щёлкни по клетке с землёй."},
        {"THIS_IS_BONUS3", 6, "Это крестовый бонус: цепочка через него очищает его строку и столбец."},
        {"DontShowHintConfirm", 6, "Показывать и дальше подсказки феи?"},
        {"THIS_IS_BONUS1", 7, "Это луч: цепочка через него очищает клетки в его направлении."},
        {"THIS_IS_EARTHLEVEL", 8, "Здесь земля выше. Сначала сними верхний слой."},
        {"THIS_IS_COLLECTING_BONUS2Empty", 10, "Это бомба. Цепочки её цвета заполняют её."},
        {"THIS_IS_COLLECTING_BONUS2", 10, "Бомба готова! Щёлкни по ней, потом по полю."},
        {"BONUS_TIP1", 10, "Бомба взрывает клетки вокруг цели. Щёлкни по полю."},
        {"THIS_IS_COLLECTING_BONUS3Empty", 15, "Это обмен. Цепочки его цвета заполняют его."},
        {"THIS_IS_COLLECTING_BONUS3", 15, "Обмен готов! Щёлкни по нему, потом по двум фишкам."},
        {"BONUS_TIP2", 15, "Обмен меняет местами две фишки. Щёлкни по первой."},
        {"THIS_IS_COLLECTING_BONUS4Empty", 20, "Это перемешивание. Цепочки его цвета заполняют его."},
        {"THIS_IS_COLLECTING_BONUS4", 20, "Перемешивание готово! Щёлкни по нему, и фишки перемешаются."},
        {"LEVEL4_WISETIP1", 5, "Лопата полна: сними ею землю перед энергией."},
        {"LEVEL4_WISETIP2", 5, "Земля преграждает путь. Собирай цепочки рядом, чтобы её убрать."},
        {"LEVEL4_WISETIP3", 5, "Энергия стоит. Собери цепочку у самой земли."},
        {"LEVEL4_WISETIP4", 5, "Энергия стоит. Воспользуйся лопатой."},
        {"LEVEL9_WISETIP1", 10, "Впереди лёд. Разбей его цепочками."},
        {"LEVEL9_WISETIP2", 10, "Впереди лёд. Бомба разобьёт его сразу."},
        {"LEVEL9_WISETIP3", 10, "Лёд всё ещё держит энергию: попробуй бомбу."},
        {"LEVEL9_WISETIP4", 10, "Лёд всё ещё держит энергию: собирай цепочки через него."},
        {"LEVEL16_WISETIP", 16, "Приёмник близко! Ещё немного."},
        {"LEVEL7_WISETIP", 7, "Три бонуса рядом: одна цепочка через них очистит полполя."},
        {"LEVEL11_WISETIP", 12, "Энергия упёрлась в землю: сними её лопатой."},
        {"LEVEL79_WISETIP1", 77, "Здесь энергии нужно пройти далеко. Береги время."},
        {"LEVEL79_WISETIPRestart", 77, "Энергия сюда уже не дойдёт. Начни уровень заново."},
        {"LEVEL80_WISETIP1", 78, "Последний уровень! Думай, прежде чем собирать."},
        {"LEVEL80_WISETIP2", 78, "Оба инструмента готовы: они понадобятся у приёмника."},
        {"LEVEL80_WISETIPRestart1", 78, "Без лопаты эту землю не снять. Начни уровень заново."},
        {"LEVEL80_WISETIPRestart2", 78, "Лёд не разбить без бомбы. Начни уровень заново."},
        {"LEVEL80_WISETIPRestart3", 78, "Инструменты не готовы, а лёд держит. Начни уровень заново."},
    };
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
         "<!-- The fairy's words on the field, made by tools/fieldmaker. -->\n<HintMessages>\n";
    for (const Hint& h : kHints) {
        // The question has its answers; the first level's tip has no button:
        // it stays until the player drags the chain it shows.
        const std::string id = h.id;
        // The id was copied into a std::string because == on two char pointers would compare
        // addresses, not letters. Exactly one of the three attributes is written for a message,
        // onlyOkButton being the ordinary case.
        const char* buttons = id == "DontShowHintConfirm" ? "yesNo" : id == "FIRST_LEVEL_START" ? "onlyShow" : "onlyOkButton";
        x << "  <Message id=\"" << h.id << "\" " << buttons << "=\"true\" fromLevel=\""
          << h.fromLevel << "\">\n"
          << "    <formatedText text=\"" << h.text << "\" font=\"Interface18\" formateWidth=\"220\"/>\n";
        if (h.shiftLeft)
            x << "    <ToRightOrientShift x=\"" << -h.shiftLeft << "\" y=\"0\"/>\n";
        x << "  </Message>\n";
    }
    x << "</HintMessages>\n";
    return Cp1251(x.str());
}

// ---------------------------------------------------------------- effects

namespace {

// One particle system before it becomes XML. The defaults give 30 additive particles over a full
// turn, with no end of their own, and each effect sets what differs. Changing a default therefore
// changes every effect that leaves it alone.
struct Emitter {
    std::string texture = "textures\\Particles\\dot.png";
    // In the effects below that run on, startTime equals life; in those that end by themselves it
    // equals deadCountTime. Change the matching value along with it.
    float life = 1, lifeVariation = 0.3f, startTime = 1;
    std::string shape;  // "", "ellipse" or "line"
    // radius is read only for "ellipse" and length only for "line"; otherwise they have no effect.
    float radius = 0, length = 0;
    float angle = 90, range = 360;
    int count = 30;
    bool additive = true;
    float speed = 40, speedVariation = 15;
    float size = 6, sizeVariation = 2, sizeEnd = -1;  // sizeEnd >= 0: a spline from size to it
    Rgb colour{255, 255, 255};
    int alpha = 230;
    bool selfEnding = false;
    // Written only when selfEnding is true.
    float deadCountTime = 0;
};

// The opening tag is put together in pieces, so the optional attributes for the shape and the dead
// counter have to come before its closing bracket. The parameters follow as child elements.
std::string SystemXml(const Emitter& e)
{
    std::ostringstream x;
    x << "    <ParticleSystem name=\"\" texture=\"" << e.texture << "\" lifeInitial=\"" << e.life << "\" lifeVariation=\""
      << e.lifeVariation << "\" startTime=\"" << e.startTime << "\"";
    // The same radius goes to both axes, so the ellipse is a circle. A shape that is neither word
    // adds no emitterType attribute.
    if (e.shape == "ellipse")
        x << " emitterType=\"ellipse\" ellipseRHor=\"" << e.radius << "\" ellipseRVert=\"" << e.radius
          << "\" ellipseThickness=\"0\"";
    else if (e.shape == "line")
        x << " emitterType=\"line\" lineLength=\"" << e.length << "\"";
    x << " emitterAngle=\"" << e.angle << "\" emitterRange=\"" << e.range << "\" emitterOrientation=\"0\""
      << " isVelocity=\"true\" additive=\"" << (e.additive ? "true" : "false") << "\" numOfParticles=\"" << e.count
      << "\"";
    if (e.selfEnding)
        x << " needStartDeadCounter=\"true\" deadCountTime=\"" << e.deadCountTime << "\"";
    x << ">\n      <Param name=\"v\" initial=\"" << e.speed << "\" variation=\"" << e.speedVariation << "\"/>\n";
    // Zero counts as a real end size, hence -1 for none. With size 12 and sizeEnd 4 the spline
    // runs from 12 to 4, and the variation belongs to its first key only.
    if (e.sizeEnd >= 0)
        x << "      <Param name=\"size\"><spline><key initial=\"" << e.size << "\" variation=\"" << e.sizeVariation
          << "\"/><key initial=\"" << e.sizeEnd << "\"/></spline></Param>\n";
    else
        x << "      <Param name=\"size\" initial=\"" << e.size << "\" variation=\"" << e.sizeVariation << "\"/>\n";
    // Alpha gets three keys, 0, the given value and 0, so a particle fades in and out again and
    // does not pop.
    x << "      <Param name=\"red\" initial=\"" << e.colour.r << "\"/>\n      <Param name=\"green\" initial=\""
      << e.colour.g << "\"/>\n      <Param name=\"blue\" initial=\"" << e.colour.b << "\"/>\n"
      << "      <Param name=\"alpha\"><spline><key initial=\"0\"/><key initial=\"" << e.alpha
      << "\"/><key initial=\"0\"/></spline></Param>\n    </ParticleSystem>\n";
    return x.str();
}

// The systems keep the order of the list. The name is not escaped, so it must be plain text.
std::string EffectXml(const std::string& name, const std::vector<Emitter>& emitters)
{
    std::string x = "  <Effect name=\"" + name + "\">\n";
    for (const Emitter& e : emitters)
        x += SystemXml(e);
    return x + "  </Effect>\n";
}

// A burst that ends by itself.
Emitter Burst(int count, float speed, float life, float size, Rgb colour)
{
    // Derives the spreads from the main values: speed 120, life 0.9 and size 9 give variations of
    // 60, 0.3 and 3, and an end size of 3. They are worked out once, so a caller that changes size
    // afterwards has to set sizeEnd itself.
    Emitter e;
    e.count = count;
    e.speed = speed;
    e.speedVariation = speed / 2;
    e.life = life;
    e.lifeVariation = life / 3;
    e.startTime = 0.1f;
    e.size = size;
    e.sizeVariation = size / 3;
    e.sizeEnd = size / 3;
    e.colour = colour;
    e.selfEnding = true;
    e.deadCountTime = 0.1f;
    return e;
}

}  // namespace

// Writes the effects one after another into a single stream. MissingNames lists the same names, so
// an effect dropped here is reported there until its name goes too.
std::string EffectFile()
{
    // Indexed by book, like kBookKinds. The receiver's and the energy's effects take their colours
    // from here.
    static const Rgb kBook[kBooks] = {{130, 240, 100}, {255, 140, 50}, {170, 220, 255}, {80, 170, 255}};
    // Written with backslashes by hand, because these paths do not pass through Backslashes as the
    // pictures in ResourceFile do.
    const std::string spark = "textures\\Particles\\field_spark.png", flame = "textures\\Particles\\field_flame.png";
    const std::string bubble = "textures\\Field\\gauge_bubble.png";
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?>\n<!-- The match-3 field's effects, made by tools/fieldmaker. Effects that the\n"
         "     field finishes itself run on; the others end by themselves. -->\n<Effects version=\"2\">\n";
    for (int book = 0; book < kBooks; ++book) {
        // A beacon over the receiver, seen from afar: a column of light
        // rising from it and a ring of motes round it.
        Emitter beacon;
        // With no shape set, 90 points upwards, and the small range keeps the column narrow.
        // selfEnding stays false, so the beacon runs until the field finishes it.
        beacon.angle = 90;
        beacon.range = 24;
        beacon.speed = 75;
        beacon.speedVariation = 25;
        beacon.life = 1.6f;
        beacon.lifeVariation = 0.4f;
        beacon.startTime = 1.6f;
        beacon.count = 60;
        beacon.size = 10;
        beacon.sizeVariation = 3;
        beacon.sizeEnd = 3;
        beacon.colour = kBook[book];
        // Copied once the beacon is fully set, so the ring keeps its colour, its additive drawing,
        // the lifeVariation of 0.4 and the sizeVariation of 3. Whatever must differ is set again
        // below.
        Emitter ring = beacon;
        ring.shape = "ellipse";
        ring.radius = 68;
        ring.angle = 0;  // outward: on an ellipse the angle counts from the outline's normal
        ring.range = 40;
        ring.speed = 18;
        ring.speedVariation = 8;
        ring.life = 1.2f;
        ring.startTime = 1.2f;
        ring.count = 48;
        ring.size = 7;
        ring.sizeEnd = 2;
        ring.texture = spark;
        x << EffectXml(std::string("ReceiverEffect") + kBookKinds[book], {beacon, ring});
    }
    // The energy's first breath, numbered 1 earth, 2 fire, 3 water, 4 air.
    const int kElementBook[4] = {0, 1, 3, 2};
    for (int element = 1; element <= 4; ++element) {
        // Elements and books are numbered differently: element 3, water, reads index 2 of the
        // table and gets book 3, while element 4, air, gets book 2. Without the table these two
        // would swap colours.
        const Rgb c = kBook[kElementBook[element - 1]];
        Emitter glow = Burst(4, 5, 0.9f, 40, c);
        // Burst would shrink the glow from 40 to about 13; this makes it grow instead. Its four
        // slow particles accompany sixty small fast ones.
        glow.sizeEnd = 90;
        x << EffectXml("EnergyBegin" + std::to_string(element), {Burst(60, 120, 0.8f, 8, c), glow});
    }
    // Made from a plain Emitter and not by Burst, so it does not end by itself. Its speedVariation
    // stays at the default 15.
    Emitter lineFlame;
    lineFlame.texture = flame;
    lineFlame.speed = 25;
    lineFlame.life = 0.35f;
    lineFlame.lifeVariation = 0.1f;
    lineFlame.startTime = 0.35f;
    lineFlame.size = 12;
    lineFlame.sizeEnd = 4;
    lineFlame.colour = {255, 190, 90};
    x << EffectXml("LineBonusFlame", {lineFlame});
    // Each tier is denser, larger and faster: tier 1 has 16 smoke and 60 fire particles with a
    // fire speed of 180, tier 3 has 24 and 100 with a speed of 280.
    for (int tier = 1; tier <= 3; ++tier) {
        Emitter smoke = Burst(12 + 4 * tier, 40, 1.2f, 18 + 4 * float(tier), {90, 85, 80});
        // Additive drawing can only brighten what lies behind it, so dark smoke needs ordinary
        // blending. The smoke also spreads: at tier 1 it goes from 22 to 48, where Burst alone
        // would shrink it to about 7.
        smoke.additive = false;
        smoke.sizeEnd = 40 + 8 * float(tier);
        smoke.alpha = 130;
        Emitter fire = Burst(40 + 20 * tier, 130 + 50 * float(tier), 0.7f, 10 + 4 * float(tier), {255, 170, 60});
        fire.texture = flame;
        x << EffectXml("BombBoom" + std::to_string(tier), {smoke, fire});
    }
    Emitter chipSpark = Burst(16, 60, 0.5f, 5, {255, 250, 200});
    chipSpark.texture = spark;
    x << EffectXml("ChipRemove", {chipSpark});
    Emitter chipFire = Burst(20, 40, 0.6f, 10, {255, 150, 50});
    chipFire.texture = flame;
    chipFire.angle = 90;
    // Burst leaves the full 360; this narrows the flames to a fan about the upward direction.
    chipFire.range = 120;
    x << EffectXml("ChipFire", {chipFire});
    // The two differ only in name, count and life. Neither is a Burst, so both run on, and
    // startTime follows life while lifeVariation stays 0.3 for each.
    for (const auto& [name, count, life] : {std::tuple{"Iskra", 20, 0.4f}, std::tuple{"IskraLong", 30, 0.8f}}) {
        Emitter sparks;
        sparks.texture = spark;
        sparks.count = count;
        sparks.life = life;
        sparks.startTime = life;
        sparks.speed = 30;
        sparks.size = 5;
        sparks.sizeEnd = 1;
        sparks.colour = {255, 240, 170};
        x << EffectXml(name, {sparks});
    }
    Emitter startStars = Burst(80, 60, 1.2f, 8, {255, 220, 120});
    startStars.shape = "line";
    startStars.length = 420;
    startStars.angle = 0;  // up: on a line the angle counts from its normal
    startStars.range = 60;
    // Raised from Burst's 0.1 together with deadCountTime, which keeps the two equal as in the
    // other emitters that end by themselves.
    startStars.startTime = 0.6f;
    startStars.deadCountTime = 0.6f;
    startStars.texture = spark;
    x << EffectXml("StartText", {startStars});
    Emitter accent = Burst(40, 40, 0.7f, 5, {255, 255, 220});
    accent.shape = "ellipse";
    accent.radius = 22;
    accent.angle = 0;
    // With no range each particle leaves straight along the normal, so the ring of radius 22 opens
    // outwards.
    accent.range = 0;
    accent.startTime = 0.05f;
    accent.deadCountTime = 0.05f;
    x << EffectXml("ESourceAccent", {accent});
    Emitter bonusSpark = Burst(12, 35, 0.6f, 6, {255, 240, 180});
    bonusSpark.texture = spark;
    x << EffectXml("BonusAccent", {bonusSpark});
    // A charged panel slot: a ring of sparks round its icon.
    Emitter slotRing = Burst(40, 60, 0.8f, 7, {255, 230, 140});
    // Angle and range keep their defaults of 90 and 360, so unlike the accent above, the sparks
    // leave the circle in all directions.
    slotRing.shape = "ellipse";
    slotRing.radius = 30;
    slotRing.texture = spark;
    x << EffectXml("BonusComplete", {slotRing});
    Emitter fishBubbles;
    fishBubbles.texture = bubble;
    fishBubbles.additive = false;
    fishBubbles.range = 20;
    fishBubbles.speed = 25;
    fishBubbles.life = 2;
    fishBubbles.startTime = 2;
    fishBubbles.count = 6;
    fishBubbles.size = 3;
    // Larger than the start size, so the bubbles swell, where the sparks above shrink.
    fishBubbles.sizeEnd = 5;
    x << EffectXml("FishBubbles", {fishBubbles});
    // Keeps the texture, ordinary blending, narrow range and growth of the fish's bubbles.
    // selfEnding is then turned on, so this stream ends where the one it was copied from runs on.
    Emitter bubbles = fishBubbles;
    bubbles.shape = "line";
    bubbles.length = 60;
    bubbles.angle = 0;
    bubbles.speed = 40;
    bubbles.life = 3;
    bubbles.startTime = 1.5f;
    bubbles.count = 20;
    bubbles.selfEnding = true;
    bubbles.deadCountTime = 1.5f;
    x << EffectXml("Bubbles", {bubbles});
    x << "</Effects>\n";
    return x.str();
}

// ---------------------------------------------------------------- check

namespace {

// Every id of `element` children of the resource files' `section`.
std::set<std::string> ResourceIds(const std::string& root, const char* section, const char* element, const char* key)
{
    // Both resource files count as one pool, and an id given twice is held once. A file that
    // cannot be read is skipped without a word; it shows up as the ids that are then missing.
    std::set<std::string> ids;
    for (const char* file : {"Resources.xml", "FieldResources.xml"}) {
        TiXmlDocument document(root + "/" + file);
        // The legacy encoding takes the bytes as they are and does not read them as UTF-8, which
        // suits Windows-1251 files.
        if (!document.LoadFile(TIXML_ENCODING_LEGACY) || !document.RootElement())
            continue;
        const TiXmlElement* s = document.RootElement()->FirstChildElement(section);
        // Without the section s is null and the loop does not run.
        for (const TiXmlElement* e = s ? s->FirstChildElement(element) : nullptr; e; e = e->NextSiblingElement(element))
            if (const char* id = e->Attribute(key))
                ids.insert(id);
    }
    return ids;
}

// Looks at direct children of the root only, so nested elements do not count. An unreadable file
// gives an empty set, and every name wanted from it is then reported.
std::set<std::string> ChildNames(const std::string& path, const char* element, const char* key)
{
    std::set<std::string> names;
    TiXmlDocument document(path);
    if (!document.LoadFile(TIXML_ENCODING_LEGACY) || !document.RootElement())
        return names;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        if (e->Value() == std::string(element))
            if (const char* name = e->Attribute(key))
                names.insert(name);
    return names;
}

// Both ends are included and no zeros are added: ("IBonus", 1, 4, "Small") gives IBonus1Small to
// IBonus4Small. If first is greater than last, the result is empty.
std::vector<std::string> Numbered(const std::string& stem, int first, int last, const std::string& tail = "")
{
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back(stem + std::to_string(i) + tail);
    return out;
}

// Appends in the order of the wanted names and does not weed out repeats. An absent Strata_1 is
// listed several times if the styles ask for it as well as the fixed list.
void Need(std::vector<std::string>& missing, const std::set<std::string>& have, const std::vector<std::string>& names,
          const std::string& what)
{
    for (const std::string& name : names)
        if (!have.count(name))
            missing.push_back(what + " \"" + name + "\"");
}

// Flattens the lists in order, keeping repeats, so that fixed names and Numbered ranges fit into
// one call.
std::vector<std::string> Join(std::vector<std::vector<std::string>> lists)
{
    std::vector<std::string> out;
    for (const auto& list : lists)
        out.insert(out.end(), list.begin(), list.end());
    return out;
}

}  // namespace

// Returns one readable entry for each name not found, and an empty list when all are there. It
// goes on after a miss, so one run shows everything absent. root holds the XML files themselves,
// with the font and textures folders below it.
std::vector<std::string> MissingNames(const std::string& root)
{
    std::vector<std::string> missing;
    // Textures the field looks up by "#" + id as it is built, as a level
    // starts and as its style loads.
    std::vector<std::string> textures = Join({
        {"RamkaDialog", "MapImages", "RecTreeGlow", "ReceiversSymbols", "RecWaterFall", "Hvost1", "PanelDown", "PanelUp",
         "PanelLeft", "PanelRight", "MapSymbols", "Mouse", "Probirka", "ProbRamka", "ProbFill", "ProbUp", "Bubble",
         "GameMapNormal", "GameMapActive", "GameMapPressed", "MapCloseNormal", "MapCloseActive", "MapClosePressed",
         "Chips", "ChipsBlik", "Map", "MapEarth", "MapScope", "LightBall", "Breakings", "Ice", "IcePieces",
         "StonePieces", "MusorPieces", "RecArrow", "ProbFillBlur", "EnergyPart", "Arrows", "Bonus", "SquareExterns",
         "Receivers_1", "Strata_1", "Wonder1", "Superb", "FramePiece"},
        Numbered("RecTree", 1, 5), Numbered("Fon", 1, 16), Numbered("LevelScope", 1, 16),
        Numbered("clown", 0, 15), Numbered("lion", 0, 15), Numbered("treug", 0, 15),
    });
    // Four states of four bonuses make sixteen pictures, with the state after the number, as in
    // IBonus3Active.
    for (const char* kind : {"Small", "Filled", "Active", "Empty"})
        for (const std::string& name : Numbered("IBonus", 1, 4, kind))
            textures.push_back(name);
    // Every style's six pictures and its earth pieces.
    TiXmlDocument styles(root + "/FieldStyles.xml");
    // If the file cannot be read, it is reported itself and the styles' pictures are left out. The
    // else below belongs to this if, because the conditions inside the loop are enclosed in
    // braces.
    if (styles.LoadFile(TIXML_ENCODING_LEGACY) && styles.RootElement())
        for (const TiXmlElement* s = styles.RootElement()->FirstChildElement("Style"); s; s = s->NextSiblingElement("Style")) {
            const TiXmlElement* list = s->FirstChildElement("Textures");
            for (const TiXmlElement* t = list ? list->FirstChildElement("Texture") : nullptr; t;
                 t = t->NextSiblingElement("Texture")) {
                // Attribute gives null for an absent attribute, and a std::string must not be
                // built from null, so an empty string stands in. An empty name is still looked up
                // like any other.
                const std::string id = t->Attribute("id") ? t->Attribute("id") : "", name = t->Attribute("name") ? t->Attribute("name") : "";
                textures.push_back(name);
                // The earth pieces share the ending of the bottom picture: a name ending in "_2"
                // asks for "Pieces_2". The size test keeps the subtraction from wrapping round on
                // a shorter name.
                if (id == "bg_bottom" && name.size() >= 2)
                    textures.push_back("Pieces" + name.substr(name.size() - 2));
            }
        }
    else
        missing.push_back("FieldStyles.xml");
    // Has to come after the styles are read, since they add to the list.
    Need(missing, ResourceIds(root, "Textures2D", "texture2D", "id"), textures, "texture");

    Need(missing, ResourceIds(root, "Sounds", "sample", "id"),
         Join({{"EnergyBegin1", "ClickBonus", "AddChipInChain", "ChipWrongSelect", "ChipSelect", "CancelBonus",
                "ChipRemove", "ClearEarth", "IceBreak", "WallBreak", "ChipKnock", "LineBonus", "CrossBonus", "DoBonus1",
                "DoBonus2", "DoBonus3", "DoBonus4", "BonusComplete", "MoveHint", "Start", "ShowStat", "TimeUp",
                "LevelComplete"},
               Numbered("EnergyBegin", 1, 4), Numbered("BombExplode", 1, 3)}),
         "sample");
    Need(missing, ResourceIds(root, "Sounds", "track", "id"),
         Join({{"TimeOut", "GameTrack1", "GameTrack2", "GameTrack3", "GameTrack4"}, Numbered("EnergyMove", 1, 4)}), "track");
    std::vector<std::string> fonts(std::begin(kFieldFonts), std::end(kFieldFonts));
    Need(missing, ResourceIds(root, "Fonts", "font", "name"), fonts, "font");
    // A font needs its .txt file besides the declaration checked above. This path is looked up as
    // spelt, while the pictures further down are matched without regard to case.
    for (const std::string& font : fonts)
        if (!std::filesystem::exists(root + "/font/" + font + ".txt"))
            missing.push_back("font file font/" + font + ".txt");

    std::vector<std::string> effects = Join({{"LineBonusFlame", "ChipRemove", "ChipFire", "Iskra", "IskraLong",
                                              "StartText", "ESourceAccent", "BonusAccent", "BonusComplete", "FishBubbles",
                                              "Bubbles"},
                                             Numbered("EnergyBegin", 1, 4), Numbered("BombBoom", 1, 3)});
    for (const char* kind : kBookKinds)
        effects.push_back(std::string("ReceiverEffect") + kind);
    Need(missing, ChildNames(root + "/FieldEffects.xml", "Effect", "name"), effects, "effect");

    const std::set<std::string> strings = ChildNames(root + "/FieldTexts.xml", "string", "id");
    Need(missing, strings, Join({{"Menu", "Score", "Level", "TimeUp", "NoMovesReshuffle", "LevelCompleteText"},
                                 Numbered("LevelName", 0, 15)}),
         "string");
    // ("Statistics" and "LoseLifeText" are the end scene's, tools/endscenemaker.)
    std::vector<std::string> texts = {"FirstLevelHelpText", "MapButtonTip",
                                      "Bonus1InfoText1", "Bonus1InfoText2", "Bonus1InfoText3", "Bonus3InfoText1",
                                      "Bonus3InfoText2"};
    // Gives eight ids, from Bonus1Charged to Bonus4Completed, which TextFile spells out one by
    // one.
    for (const char* state : {"Charged", "Completed"})
        for (const std::string& name : Numbered("Bonus", 1, 4, state))
            texts.push_back(name);
    Need(missing, ChildNames(root + "/FieldTexts.xml", "text", "id"), texts, "formatted text");

    // Pictures the field reads by path.
    std::vector<std::string> files = {"textures/particles/coin.jpg", "textures/particles/ring.jpg",
                                      "textures/particles/ray.png", "textures/particles/adot.png",
                                      "textures/cur_normal.png"};
    for (const char* kind : kBookKinds)
        for (int f = 1; f <= 32; ++f) {
            const std::string n = std::to_string(f);
            // Pads the frame number to three digits: 7 gets two zeros and becomes 007, 32 becomes
            // 032. The zeros are 3 minus the length, so a number must not have more than three
            // digits.
            files.push_back(std::string("textures/energy/") + kind + "/caustics_" + std::string(3 - n.size(), '0') + n + ".jpg");
        }
    // These folders are numbered, not named by kind, and their files begin with "caustic_", where
    // the energy's begin with "caustics_".
    for (int style = 1; style <= 4; ++style)
        for (int f = 1; f <= 32; ++f) {
            const std::string n = std::to_string(f);
            files.push_back("textures/fields/styles/" + std::to_string(style) + "/caustics/caustic_" +
                            std::string(3 - n.size(), '0') + n + ".jpg");
        }
    for (const std::string& file : files) {
        // The game finds a file whose name differs only in case.
        std::string found = root;
        // The path is split at its slashes and followed one folder at a time, each listing being
        // searched for the next part.
        std::stringstream parts(file);
        std::string part;
        bool ok = true;
        while (ok && std::getline(parts, part, '/')) {
            // Cleared before each listing and set again only by a match, so the first part without
            // one ends the loop and the file counts as missing.
            ok = false;
            std::error_code error;
            // With the error code, a folder that cannot be opened gives an empty listing and no
            // exception, and the part stays unmatched.
            for (const auto& entry : std::filesystem::directory_iterator(found, error)) {
                std::string name = entry.path().filename().string(), want = part;
                std::transform(name.begin(), name.end(), name.begin(), ::tolower);
                std::transform(want.begin(), want.end(), want.begin(), ::tolower);
                if (name == want) {
                    // Goes on with the spelling found on disk: on a case-sensitive file system the
                    // wanted one might not open.
                    found = entry.path().string();
                    ok = true;
                    break;
                }
            }
        }
        if (!ok)
            missing.push_back("file " + file);
    }
    return missing;
}

}  // namespace fieldmaker
