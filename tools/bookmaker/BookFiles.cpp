// The book shelf's data files: the books and icons the screen reads, its
// resources, texts and hints, its particle effects, the fairy's animations
// for the shelf and the layer file. Texts are Windows-1251, as the game
// reads them (this file is compiled to that code page).
#include <cstdio>
#include <string>

#include "tools/bookmaker/BookMaker.h"
#include "tools/common/DataFile.h"

namespace bookmaker {
namespace {

using datafile::Write;

// Decimal text of a whole number, with a minus sign where needed: the ring shift of -8 is written
// as "-8". It is used both for attribute values and for the numbers that end ids, so padding or
// digit grouping added here would change the ids too.
std::string N(int n) { return std::to_string(n); }

std::string F(float v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(v));
    return buffer;
}

// Opens the files that are put together as plain strings from BooksData to Hints. The particle,
// effect and animation writers begin with their own XML declaration instead.
const char* const kHeader = datafile::kXmlHeader;

// The cards: a title and one line of story each. Only blanks, '.', ',',
// '!' and '-' keep their places when a text is scrambled, so no other sign
// appears in them.
struct Card {
    // Used in three places by Texts: as the page's heading and, between {A} marks, in the tips of
    // the card's icon and of its bookmark.
    const char* title;
    const char* text;
};
// A card's place here is its identity: index c gives the ids ending in c + 1 and the icon at
// IconX(c), IconY(c). Four cards in a row belong to one book, in the order Earth, Fire, Air,
// Water, so entry 4 is Fire's first card. A missing entry would still compile but leave null
// pointers, which Texts would append to a string.
const Card kCardTexts[kCards] = {
    {"Долина корней", "Давным-давно в долине корней жили садовники Земли, и каждое семя знало своё место и свой час."},
    {"Каменный мост", "Через реку вёл каменный мост, и по нему в город ехали повозки с хлебом, яблоками и мёдом."},
    {"Тихий лес", "Но однажды в лесу стало тихо, птицы улетели, а старые дубы уснули и больше не шумели листвой."},
    {"Сердце горы", "Фея нашла в сердце горы зелёный кристалл, и книга Земли снова проснулась."},
    {"Кузница", "В кузнице у подножия вулкана мастера ковали светлые клинки и звонкие подковы для всего края."},
    {"Пламя маяка", "На берегу горел маяк, и его пламя вело корабли домой сквозь туман и долгие зимние ночи."},
    {"Остывший очаг", "Когда огонь в очаге остыл, люди начали мёрзнуть, а кузнецы опустили свои тяжёлые молоты."},
    {"Искра", "Фея раздула крошечную искру, и она разгорелась так ярко, что книга Огня открыла страницу."},
    {"Башня ветров", "На самой высокой башне жили хранители ветров и берегли облака, как пастухи берегут стадо."},
    {"Воздушный змей", "Дети запускали воздушных змеев, и ветер поднимал их выше колокольни и старых сосен."},
    {"Штиль", "Потом пришёл долгий штиль, мельницы встали, а паруса на реке повисли, как мокрое бельё."},
    {"Первый вздох", "Фея взмахнула палочкой, и лёгкий вздох ветра пробежал по страницам книги Воздуха."},
    {"Родник", "В глубине леса бил холодный родник, и его вода была чиста, как утреннее небо."},
    {"Река", "Река несла лодки рыбаков мимо садов и лугов до самого синего моря."},
    {"Засуха", "Но родник иссяк, река обмелела, и высохшие берега покрылись трещинами и пылью."},
    {"Дождь", "Фея собрала четыре книги вместе, над краем пошёл тёплый дождь, и всё снова ожило!"},
};

// The form that follows the word for "book" in the tips. The index is the book's, so the order has
// to stay that of the card groups above and of the position tables.
const char* const kBookGenitive[kBooks] = {"Земли", "Огня", "Воздуха", "Воды"};

// Writes one root element with the parts the books share, then a BookElement per book. The names
// with a '#' are the texture ids that Resources declares without it, and the mesh names are those
// MakeMeshes gives its files, so a name changed in one place must change in the others.
std::string BooksData()
{
    std::string x = kHeader;
    x += "<!-- The four books of the shelf: their sprites, 3D covers and meshes. Made by tools/bookmaker. -->\n";
    // The root names Earth's front cover, while the elements below name their own. The back cover,
    // page block and paper appear only here, as MakeMeshes makes just one of each.
    x += "<BooksData texturePages=\"#BooksPages\" backMesh=\"meshes\\BookBack.bin\" "
         "frontMesh=\"meshes\\BookFrontEarth.bin\" backPagesMesh=\"meshes\\BookPages.bin\" "
         "backPaperMesh=\"meshes\\BookPaper.bin\">\n";
    x += "  <BookElements shadow=\"#BookShadow\">\n";
    for (int b = 0; b < kBooks; ++b) {
        // The element's name is spliced into texture ids and into the cover mesh's file name.
        // Resources and MakeMeshes take it from the same table, so the three stay in step when the
        // table changes.
        const std::string e = kElements[b].name;
        x += "    <BookElement lockShift=\"0\" texture2D=\"#Book" + e + "\" texture3D=\"#BookCover" + e +
             "\" ornamentLeft=\"#OrnamentLeft" + e + "\" ornamentRight=\"#OrnamentRight" + e +
             "\" frontMesh=\"meshes\\BookFront" + e + ".bin\">\n";
        // The sprite's bottom-left corner with y up. Book 0 stands at 133, 370 and is 180 high, so
        // its top edge is at 550 of the shelf's 600.
        x += "      <position x=\"" + N(kBookX[b]) + "\" y=\"" + N(kBookY[b]) + "\"/>\n";
        x += "      <border texture2D=\"#Border" + e + "\"><offset x=\"4\" y=\"4\"/></border>\n";
        x += "    </BookElement>\n";
    }
    x += "  </BookElements>\n</BooksData>\n";
    return x;
}

// Both ids on a button are the card's index from 0, whereas the card's texts and tips count from
// 1: button 0 goes with BooksText1 and OpenedIconButtonTip1.
std::string BooksIcons()
{
    std::string x = kHeader;
    x += "<!-- The sixteen card icons of the shelf. Made by tools/bookmaker. -->\n<BooksIcons>\n";
    for (int c = 0; c < kCards; ++c) {
        x += "  <IconButton buttonId=\"" + N(c) + "\" texId=\"" + N(c) + "\" angle=\"0\">";
        // Card 5 is the second card of book 1, so it gets x = 486 + 70 = 556 and y = 302. Card 12
        // is the first of book 3 and gets 40, 8.
        x += "<Position x=\"" + N(IconX(c)) + "\" y=\"" + N(IconY(c)) + "\"/>";
        // The shift is relative to the icon and centres the ring on it: (64 - 80) / 2 = -8 on both
        // axes. It has to be worked out again if the size of either picture changes.
        x += "<ProgressPos x=\"" + N(kRingShift) + "\" y=\"" + N(kRingShift) + "\"/></IconButton>\n";
    }
    x += "</BooksIcons>\n";
    return x;
}

// Fonts, textures and sounds gather in separate strings of r, and ResourceFile joins them at the
// end. The order of the calls below therefore matters only within a kind.
std::string Resources()
{
    datafile::Resources r;
    // The same two names are given as fonts in Texts, the 20 for card titles and the 14 for their
    // stories, so a change of font has to be made in both functions.
    for (const char* font : {"AntiquaBold14Books", "AntiquaBold20Books"})
        r.fonts += datafile::Font(font, " texturePrint=\"true\"");
    // Uploaded with the shelf (UploadBooksAndBonus, engine/GameScreens.h), not at start.
    auto texture = [&](const std::string& id, const std::string& file, const std::string& group) {
        r.textures += datafile::Texture2D(id, "textures\\Books\\" + file, group, " upload=\"false\"");
    };
    // Pairs of resource id and picture file. They often match but need not: LockPieces is read
    // from LockShards.png, and the buttons' ids have a "Books" prefix that their files lack.
    // BooksData and Layers refer to the ids, so a picture can be renamed in the second column
    // alone.
    const char* shelf[][2] = {
        {"bookBG1", "bookBG1.png"}, {"booksFront", "booksFront.png"}, {"BooksCenterRing", "BooksCenterRing.png"},
        {"DarkMask", "DarkMask.png"}, {"bookLight", "bookLight.png"}, {"BookShadow", "BookShadow.png"},
        {"BooksPages", "BooksPages.png"}, {"bookStrap", "bookStrap.png"}, {"bookLock", "bookLock.png"},
        {"bookLockShadow", "bookLockShadow.png"}, {"bookLockStuff", "bookLockStuff.png"}, {"StrapUp", "StrapUp.png"},
        {"StrapDown", "StrapDown.png"}, {"SkobaUp", "SkobaUp.png"}, {"SkobaDown", "SkobaDown.png"},
        {"LockPieces", "LockShards.png"}, {"InBookLayerProgress", "LayerProgress.png"},
        {"InBookLayerProgressOn", "LayerProgressOn.png"}, {"InBookLayerProgressOff", "LayerProgressOff.png"},
        {"IconButtonIcons", "IconButtonIcons.png"}, {"IconButtonSubstr", "IconButtonSubstr.png"},
        {"IconButtonShadow", "IconButtonShadow.png"}, {"IconButtonShadowPressed", "IconButtonShadowPressed.png"},
        {"LeftPage", "LeftPage.png"}, {"rightBottomPocket", "rightBottomPocket.png"},
        {"bookmarkPaper", "bookmarkPaper.png"}, {"bookmarkShadow", "bookmarkShadow.png"},
        {"bookmarkSuit1", "bookmarkSuit1.png"}, {"bookmarkSuit2", "bookmarkSuit2.png"},
        {"bookmarkSuit3", "bookmarkSuit3.png"}, {"bookmarkSuit4", "bookmarkSuit4.png"},
        {"BooksButtonStart", "ButtonStart.png"}, {"BooksButtonStartText", "ButtonStartText.png"},
        {"BooksButtonBack", "ButtonBack.png"}, {"BooksButtonBackText", "ButtonBackText.png"},
        {"BooksButtonContinue", "ButtonContinue.png"}, {"BooksButtonContinueText", "ButtonContinueText.png"},
    };
    // The whole list goes into one group, the shelf's own. The pictures that belong to a single
    // book are added by the next loop.
    for (const auto& t : shelf)
        texture(t[0], t[1], "BooksLayerRes");
    // Six pictures of a book go into a group of its own, numbered from 1, so Earth's are in
    // "Book1". The small key is the exception and stays in the shelf's group.
    for (int b = 0; b < kBooks; ++b) {
        const std::string e = kElements[b].name, group = "Book" + N(b + 1);
        texture("Book" + e, "Book" + e + ".png", group);
        texture("Book" + e + "Light", "Book" + e + "Light.png", group);
        texture("BookCover" + e, "Cover" + e + ".png", group);
        texture("OrnamentLeft" + e, "OrnamentLeft" + e + ".png", group);
        texture("OrnamentRight" + e, "OrnamentRight" + e + ".png", group);
        texture("Border" + e, "Border" + e + ".png", group);
        // The key the fairy carries to the book's lock.
        texture("ISpy" + e + "KeySmall", "ISpy" + e + "KeySmall.png", "BooksLayerRes");
    }
    // Pairs of sound id and file. The second column repeats the names that MakeSounds writes under
    // sound/, so a sound renamed or added there needs the same change here.
    const char* samples[][2] = {
        {"DropBook", "books_drop.wav"}, {"FlyAndOpenBook", "books_fly_open.wav"},
        {"CloseAndFlyBook", "books_close_fly.wav"}, {"MouseOnBook", "books_take.wav"},
        {"ClickLockedBook", "books_locked.wav"}, {"ListingPage", "books_page.wav"},
        {"BookOnFocus", "books_focus.wav"}, {"BookOnLoseFocus", "books_unfocus.wav"},
        {"AddNewText", "books_text.wav"}, {"AddNewLayer", "books_layer.wav"},
        {"NewProgressLight", "books_light.wav"}, {"ProgressFrameFly", "books_ring.wav"},
        {"KeyApply", "books_key.wav"},
    };
    for (const auto& s : samples)
        r.sounds += datafile::Sample(s[0], s[1], 2);
    return datafile::ResourceFile(
        datafile::Prolog("The book shelf's fonts, pictures and sounds. Made by tools/bookmaker; the fonts by\n"
                         "     tools/fontmaker. The pages are printed into with the fonts, which keep their pixels."),
        r);
}

// Writes the stories in clear. Ids are built from the index plus 1 for cards and books alike, and
// the lambda below writes the texts that wrap at a width.
std::string Texts()
{
    std::string x = kHeader;
    x += "<!-- The book shelf's texts: the cards' titles and stories (one line each; the page\n"
         "     unscrambles them a stage at a time) and the tips. Made by tools/bookmaker. -->\n";
    x += "<TextResources>\n";
    // The body goes into a quoted XML attribute exactly as given, with no escaping. A double
    // quote, '<' or '&' in a title, story or tip would make the file malformed. The {A} and {/A}
    // marks need no escaping and pass through unchanged.
    auto text = [&](const std::string& id, const std::string& body, const char* font, int width) {
        x += "  <text id=\"" + id + "\"><formatedText text=\"" + body + "\" font=\"" + font +
             "\" formateWidth=\"" + N(width) + "\"/></text>\n";
    };
    for (int c = 0; c < kCards; ++c) {
        // The title is a plain string element with no wrapping width, so it does not go through
        // the lambda. Card 0 gives BooksText1Title here and BooksText1 for its story on the next
        // line.
        x += "  <text id=\"BooksText" + N(c + 1) + "Title\"><string font=\"AntiquaBold20Books\">" +
             kCardTexts[c].title + "</string></text>\n";
        text("BooksText" + N(c + 1), kCardTexts[c].text, "AntiquaBold14Books", 290);
    }
    for (int c = 0; c < kCards; ++c) {
        // Tip of an opened card's icon. The title is read from the same table as the page's
        // heading, so the two cannot drift apart.
        text("OpenedIconButtonTip" + N(c + 1),
             "Карта " + N(c + 1) + ". {A}" + kCardTexts[c].title + "{/A}. Щёлкни, чтобы открыть её страницу.",
             "Interface18", 220);
        text("BookSuitTip" + N(c + 1), "Закладка карты " + N(c + 1) + ". {A}" + kCardTexts[c].title + "{/A}",
             "Interface18", 220);
    }
    // One tip serves the closed cards together, so its id has no number and its text names no
    // card.
    text("ClosedIconButtonTip", "Эта карта ещё не открыта.", "Interface18", 220);
    for (int b = 0; b < kBooks; ++b) {
        // The first piece is made a std::string because two char pointers cannot be added. The
        // card tips need no such step, as N already returns a string.
        text("OpenedBookTip" + N(b + 1), std::string("Книга ") + kBookGenitive[b] + ". Щёлкни, чтобы открыть её.",
             "Interface18", 220);
        // The locked counterpart of the tip above, with the same number at the end: book 1, Fire,
        // has OpenedBookTip2 and ClosedBookTip2.
        text("ClosedBookTip" + N(b + 1),
             std::string("Книга ") + kBookGenitive[b] + " заперта. Найди ключ, чтобы открыть замок.", "Interface18",
             220);
    }
    // The number here tells two cases apart, not cards or books: 1 leads on to the next level, 2
    // to the card's bonus level.
    text("BookContinueTip1", "Дальше, к следующему уровню.", "Interface18", 220);
    text("BookContinueTip2", "Дальше, к бонусному уровню этой карты.", "Interface18", 220);
    text("BookStartTip", "Начать уровень.", "Interface18", 220);
    x += "</TextResources>\n";
    return x;
}

// The messages are written out one by one because their ids follow no single pattern. Some end in
// a part number, some in an element's name and some in a book's index.
std::string Hints()
{
    std::string x = kHeader;
    x += "<!-- The fairy's words on the book shelf. Made by tools/bookmaker. -->\n<HintMessages>\n";
    // Gives the messages one shape: a single OK button, fromLevel 0 and a width of 260. As in
    // Texts, the body is placed in an attribute without escaping, so it must not contain a double
    // quote, '<' or '&'.
    auto hint = [&](const std::string& id, const std::string& body) {
        x += "  <Message id=\"" + id + "\" onlyOkButton=\"true\" fromLevel=\"0\">\n";
        x += "    <formatedText text=\"" + body + "\" font=\"Interface18\" formateWidth=\"260\"/>\n";
        x += "  </Message>\n";
    };
    // The part numbers are fixed labels and not a running count: 1_2 is followed by 1_4.
    // Generating them from an index would change the ids.
    hint("BookMessage1_1", "Это первая карта. С каждым уровнем на ней появляется новый слой, а текст становится понятнее.");
    hint("BookMessage1_2", "Листай книгу закладками слева.");
    hint("BookMessage1_4", "А кнопка {A}Дальше{/A} ведёт к следующему уровню.");
    hint("BookMessage2_1", "Ещё один уровень, и карта будет почти готова!");
    hint("BookMessage2_2", "Карта собрана! Теперь её история прочитана до конца.");
    hint("BookMessage3_1", "Значки карт внизу показывают, сколько слоёв уже собрано.");
    hint("BookMessage4_1", "Три слоя готовы. Осталось немного.");
    hint("BookMessage5_1", "Щёлкни по значку карты, чтобы снова открыть её страницу.");
    hint("BookMessage6_1a", "Это книга Земли. В ней шестнадцать карт нашей истории.");
    hint("BookMessage6_1b", "С каждым пройденным уровнем карта открывает новый слой.");
    hint("BookMessage6_2", "Закладки слева ведут к открытым картам.");
    hint("BookMessage6_3", "Нажми {A}Дальше{/A}, чтобы закрыть книгу.");
    // These four ids end in the element's English name instead of a number. The first three point
    // to the key of the next book in shelf order, and Water, being last, has none to point to.
    hint("BookMessage7Earth", "Книга Земли прочитана! Пора искать ключ к книге Огня.");
    hint("BookMessage7Fire", "Книга Огня прочитана! Пора искать ключ к книге Воздуха.");
    hint("BookMessage7Air", "Книга Воздуха прочитана! Пора искать ключ к книге Воды.");
    hint("BookMessage7Water", "Все книги прочитаны!");
    hint("BookMessage8", "Вторая карта собрана. Ты прекрасно справляешься!");
    hint("BookMessage9", "Смотри, как на карте появляется первый слой!");
    hint("BookMessage10", "Осталось совсем немного. Книга Воды почти прочитана.");
    hint("BookMessage11", "Половина пути пройдена!");
    // Here the digit is the book's index from 0, so BooksOpenBook1 is about Fire, while the tips
    // in Texts count from 1 and call the same book 2.
    hint("BooksOpenBook0a", "Книга Земли открыта! Щёлкни по ней, чтобы прочитать.");
    hint("BooksOpenBook1", "Замок книги Огня сломан! Её карты ждут тебя.");
    hint("BooksOpenBook2", "Замок книги Воздуха сломан! Её карты ждут тебя.");
    hint("BooksOpenBook3", "Замок книги Воды сломан! Её карты ждут тебя.");
    // Again the first digit is the book's index. Book 0 has two messages, so a second digit
    // numbers them: 01 says that a key is needed and 02 sends the player to look for Earth's.
    // Books 1 to 3 have one message each and no second digit.
    hint("BooksISpyHint01", "Книги заперты. Чтобы открыть книгу, нужен ключ.");
    hint("BooksISpyHint02", "Нажми кнопку в середине, и мы поищем ключ к книге Земли.");
    hint("BooksISpyHint1", "Книга Огня заперта. Поищем её ключ!");
    hint("BooksISpyHint2", "Книга Воздуха заперта. Поищем её ключ!");
    hint("BooksISpyHint3", "Книга Воды заперта. Поищем её ключ!");
    hint("BookMessageFinal1", "Все шестнадцать карт собраны, и все четыре книги прочитаны!");
    hint("BookMessageFinal2", "Спасибо тебе! Край снова ожил.");
    x += "</HintMessages>\n";
    return x;
}

// Makes a glow for each book and two systems that are the same for all books. Effects refers to
// them by name, so the names must match there letter for letter.
std::string Particles()
{
    std::string x = "<?xml version=\"1.0\"?>\n<!-- The book shelf's particle systems. Made by tools/bookmaker. -->\n"
                    "<Particles>\n";
    // Sparks round a book, in its element's colour.
    const int colours[kBooks][3] = {{170, 255, 110}, {255, 150, 60}, {210, 235, 255}, {110, 180, 255}};
    // The glows differ only in name and colour. The colour row is picked by the book's index, so
    // the rows have to follow the order of kElements.
    for (int b = 0; b < kBooks; ++b) {
        x += "  <ParticleSystem name=\"BooksGlow" + std::string(kElements[b].name) +
             "\" texture=\"dot.png\" lifeInitial=\"1.4\" lifeVariation=\"0.4\" startTime=\"0.3\"\n"
             "                  emitterType=\"ellipse\" ellipseRHor=\"70\" ellipseRVert=\"90\" ellipseThickness=\"10\"\n"
             "                  emitterAngle=\"90\" emitterRange=\"40\" emitterOrientation=\"0\" isVelocity=\"true\" "
             "numOfParticles=\"30\">\n";
        x += "    <Param name=\"v\" initial=\"20\" variation=\"10\"/>\n    <Param name=\"size\" initial=\"9\" variation=\"3\"/>\n";
        x += "    <Param name=\"red\" initial=\"" + N(colours[b][0]) + "\"/>\n    <Param name=\"green\" initial=\"" +
             N(colours[b][1]) + "\"/>\n    <Param name=\"blue\" initial=\"" + N(colours[b][2]) + "\"/>\n";
        // Three keys make a spark fade in from nothing to 230 and out again, so it neither pops up
        // nor vanishes suddenly. The two systems below have only two keys, 255 and 0, and start
        // fully opaque.
        x += "    <Param name=\"alpha\"><spline><key initial=\"0\"/><key initial=\"230\"/><key initial=\"0\"/></spline></Param>\n";
        x += "  </ParticleSystem>\n";
    }
    // This system has no emitterType or ellipse sizes, unlike the glow, and its colour is a fixed
    // orange whichever book's lock has burst.
    x += "  <!-- Flames following a piece of a burst lock. -->\n"
         "  <ParticleSystem name=\"BooksLockFlame\" texture=\"dot.png\" lifeInitial=\"0.5\" lifeVariation=\"0.2\" "
         "startTime=\"0.05\"\n                  emitterAngle=\"90\" emitterRange=\"50\" emitterOrientation=\"0\" "
         "isVelocity=\"true\" numOfParticles=\"25\">\n"
         "    <Param name=\"v\" initial=\"50\" variation=\"20\"/>\n    <Param name=\"size\" initial=\"14\" variation=\"5\"/>\n"
         "    <Param name=\"red\" initial=\"255\"/>\n    <Param name=\"green\" initial=\"170\"/>\n"
         "    <Param name=\"blue\" initial=\"60\"/>\n"
         "    <Param name=\"alpha\"><spline><key initial=\"255\"/><key initial=\"0\"/></spline></Param>\n"
         "  </ParticleSystem>\n";
    // The range of 360 sends the stars out in all directions, where the flame above keeps to a
    // range of 50 about its angle of 90.
    x += "  <!-- Stars when a card comes back from its bonus level. -->\n"
         "  <ParticleSystem name=\"BooksCardStars\" texture=\"dot.png\" lifeInitial=\"0.9\" lifeVariation=\"0.3\" "
         "startTime=\"0.15\"\n                  emitterAngle=\"0\" emitterRange=\"360\" emitterOrientation=\"0\" "
         "isVelocity=\"true\" numOfParticles=\"50\">\n"
         "    <Param name=\"v\" initial=\"150\" variation=\"60\"/>\n    <Param name=\"size\" initial=\"10\" variation=\"4\"/>\n"
         "    <Param name=\"red\" initial=\"255\"/>\n    <Param name=\"green\" initial=\"240\"/>\n"
         "    <Param name=\"blue\" initial=\"180\"/>\n"
         "    <Param name=\"alpha\"><spline><key initial=\"255\"/><key initial=\"0\"/></spline></Param>\n"
         "  </ParticleSystem>\n</Particles>\n";
    return x;
}

// Wraps each particle system in an effect of its own. The effect's name is a separate one:
// BookGlow1 plays BooksGlowEarth, and BooksCardArrive plays BooksCardStars.
std::string Effects()
{
    std::string x = "<?xml version=\"1.0\"?>\n<!-- The book shelf's effects. Made by tools/bookmaker. -->\n<Effects>\n";
    // The effect is numbered from 1 but the system carries the element's name, put together just
    // as in Particles.
    for (int b = 0; b < kBooks; ++b)
        x += "  <Effect name=\"BookGlow" + N(b + 1) + "\"><ParticleSystem name=\"BooksGlow" + kElements[b].name +
             "\"/></Effect>\n";
    x += "  <Effect name=\"LockFlame\"><ParticleSystem name=\"BooksLockFlame\"/></Effect>\n";
    // Only this effect sets needStartDeadCounter and deadCountTime. The others leave both out.
    x += "  <Effect name=\"BooksCardArrive\"><ParticleSystem name=\"BooksCardStars\" needStartDeadCounter=\"true\" "
         "deadCountTime=\"0.2\"/></Effect>\n";
    x += "</Effects>\n";
    return x;
}

// The fairy's poses are her skeleton's bone angles; these three move her
// arms from her idle pose.
std::string Animations()
{
    // Holds just the values that change between poses. The field order is that of the numbers in
    // the braces below: {-60, 25, 235, -80, 170, 0} sets the left arm to -60 and 25, the right arm
    // to 235 and -80, the wand to 170 and the offset to 0. Fields moved here would silently shift
    // the meaning of those lists.
    struct Pose {
        int leftArm, leftArm2, rightArm, rightArm2, wand;
        float y;
    };
    // Writes all twelve bones for every pose, including those that never move, so a pose is
    // complete without looking at the one before it.
    auto pose = [](const Pose& p) {
        std::string x = "    <Pose xOffset=\"0\" yOffset=\"" + F(p.y) + "\">\n";
        // Pelvis, body and head stay at 0 and the legs keep fixed angles. To animate one of them,
        // its number here has to become a field of Pose.
        const std::pair<const char*, int> bones[] = {
            {"Pelvis", 0}, {"Body", 0}, {"Head", 0}, {"LeftArm", p.leftArm}, {"LeftArm2", p.leftArm2},
            {"RightArm", p.rightArm}, {"RightArm2", p.rightArm2}, {"Wand", p.wand}, {"LeftLeg", -78},
            {"LeftLeg2", -28}, {"RightLeg", -95}, {"RightLeg2", -22}};
        for (const auto& b : bones)
            x += "      <bone name=\"" + std::string(b.first) + "\" angle=\"" + N(b.second) + "\" param=\"0\"/>\n";
        return x + "    </Pose>\n";
    };
    // Only the whole length is written. The poses carry no times of their own, so adding one to a
    // list does not lengthen the animation.
    auto animation = [&](const char* name, float length, std::initializer_list<Pose> poses) {
        std::string x = "  <Animation length=\"" + F(length) + "\" name=\"" + name + "\">\n";
        for (const Pose& p : poses)
            x += pose(p);
        return x + "  </Animation>\n";
    };
    // The three animations start from the same pose, {-60, 25, 235, -80, 170, 0}, and the two
    // casting ones also end in it. ShowIcons moves only the left arm and ends with it still at
    // -150, so she does not come back to the first pose by herself.
    std::string x = "<?xml version=\"1.0\" ?>\n<!-- The fairy on the book shelf. Made by tools/bookmaker. -->\n"
                    "<Animations>\n";
    // Pointing down to the card icons.
    x += animation("ShowIcons", 2.0f, {{-60, 25, 235, -80, 170, 0}, {-150, 10, 235, -80, 170, 2}, {-140, 0, 235, -80, 170, 2},
                                       {-150, 10, 235, -80, 170, 0}});
    // Two ways of casting a new layer onto the card with the wand.
    x += animation("AddNewLayer1", 3.0f, {{-60, 25, 235, -80, 170, 0}, {-60, 25, 160, -30, 150, 3}, {-60, 25, 200, -60, 190, 1},
                                          {-60, 25, 150, -20, 140, 3}, {-60, 25, 235, -80, 170, 0}});
    // Here both arms move, while AddNewLayer1 keeps the left one still. The second and fourth
    // poses are equal, so the wand makes the same stroke twice with a swing back between them.
    x += animation("AddNewLayer2", 3.0f, {{-60, 25, 235, -80, 170, 0}, {-100, 40, 140, -10, 120, 4}, {-90, 30, 180, -40, 200, 2},
                                          {-100, 40, 140, -10, 120, 4}, {-60, 25, 235, -80, 170, 0}});
    x += "</Animations>\n";
    return x;
}

std::string Layers()
{
    using datafile::RoundButtonElement;
    // The controls are joined in drawing order, so the start button has to stay ahead of the Books
    // element to appear behind the shelf. The pictures' ids are those in the shelf list of
    // Resources, with a '#' in front.
    const std::string controls =
        RoundButtonElement({"1_LevelStart", "", 360, 260, "#BooksButtonStart", "#BooksButtonStartText", 20, 20}) +
        "      <Books name=\"Books\"/>\n" +
        RoundButtonElement(
            {"1_BackToMenu", " visible=\"false\"", 372, 10, "#BooksButtonBack", "#BooksButtonBackText", 12, 12}) +
        RoundButtonElement({"z_Continue", " visible=\"false\" active=\"false\"", 668, 58, "#BooksButtonContinue",
                            "#BooksButtonContinueText", 12, 12});
    // Two layers share the one script. The second has an empty string for its controls, as it only
    // has to lie over the shelf.
    return datafile::LayerFile(
        datafile::Prolog("The book shelf. The start button is drawn first and seen through an opening in\n"
                         "     the shelf; the screen draws the back and continue buttons itself (over its\n"
                         "     background and in the open book), so they are not visible to the layer.\n"
                         "     Made by tools/bookmaker."),
        "books.lua",
        {datafile::LayerElement({"BooksLayer", controls, "OnBooksLayer"}),
         datafile::LayerElement({"FaerieBlockFade", "", "OnFaerieBlockFade", "",
                                 "Over the shelf while the fairy speaks: the shelf takes no clicks."})});
}

}  // namespace

// Builds each file's text in memory and writes it straight away. The path is plain concatenation,
// so data must end in '/', which main adds. The builders share only constant tables, so the order
// of the lines does not matter. The result joins the other writers' in main's exit code.
bool MakeFiles(const std::string& data)
{
    bool ok = Write(data + "BooksData.xml", BooksData());
    // Write stands to the left of && so that it runs even after an earlier failure. With ok first,
    // one failed file would skip all that follow. A false result stays false to the end.
    ok = Write(data + "BooksIcons.xml", BooksIcons()) && ok;
    ok = Write(data + "BooksResources.xml", Resources()) && ok;
    ok = Write(data + "BooksTexts.xml", Texts()) && ok;
    ok = Write(data + "BooksHints.xml", Hints()) && ok;
    ok = Write(data + "BooksParticles.xml", Particles()) && ok;
    ok = Write(data + "BooksEffects.xml", Effects()) && ok;
    ok = Write(data + "BooksAnimations.xml", Animations()) && ok;
    ok = Write(data + "BooksLayer.xml", Layers()) && ok;
    // True only if all nine writes succeeded. After a failure the files that could be written stay
    // in the folder, since nothing is rolled back.
    return ok;
}

}  // namespace bookmaker
