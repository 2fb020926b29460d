/*
 * Shows four help pages whose pictures, texts and captions come from XML, each with its own
 * animated scene. Messages choose the page and restart the transition; Update advances the clocks,
 * and Draw blends the old page into the new one by passing each an alpha factor. The scenes keep
 * almost no state: positions and brightness are computed from the shared clock, so both pages can
 * be drawn in the same frame. The bonuses on the third page are drawn by the match-3 field itself,
 * which "Init" must have looked up first.
 */
#include "screens/Help.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/GameScreens.h"
#include "engine/ParticleEffect.h"
#include "foundation/Animation.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"
#include "progress/GameInfo.h"
#include "screens/ScreenDrawing.h"

using screens::DrawPicture;
using screens::PushedTransform;

namespace {

// White with alpha trunc(factor x 255), the factor held to 0..1.
Color White(float factor)
{
    return Color(255, 255, 255, uint8_t(int(std::clamp(factor, 0.0f, 1.0f) * 255)));
}

// Leaves the colour set, so whatever is drawn next inherits this alpha until the colour is set
// again or reset.
void DrawIn(Texture* texture, float x, float y, float factor)
{
    renderDevice.SetColor(White(factor));
    DrawPicture(texture, x, y);
}

// x - p floor(x / p): the clock within its cycle.
float Cycle(float clock, float period)
{
    // A clock of 12.5 with a period of 5 gives 2.5.
    return clock - period * std::floor(clock / period);
}

float Fraction(float x)
{
    return x - std::floor(x);
}

const Point kPicturePositions[3] = {Point(427, 207), Point(422, 158), Point(422, 104)};
const Point kLightPositions[4] = {Point(617, 124), Point(614, 79), Point(660, 79), Point(663, 118)};
// One row for each key piece: it flies from the "from" point to its "to" point in the assembled
// key, relative to the assembly's origin.
const float kPieceKeys[5][4] = {
    // x from, x to, y from, y to
    {-50, 19, 50, 24}, {50, -7, 50, 17}, {-70, 10, 30, 0}, {50, -40, 20, -44}, {0, -13, 50, -8}};

// The receiver atlas: 52-pixel cells, 19 a row, in a 1024 x 512 texture.
constexpr int kSymbolCell = 52;
// 19 cells of 52 take 988 of the 1024 pixels, so the rest of each row is unused; 40 frames fill
// two rows and two cells of a third.
constexpr int kSymbolColumns = 19;
constexpr int kSymbolFrames = 40;

// Which of the two backgrounds each page has.
bool HasBack2(int p) { return p == 0 || p == 1 || p == 3; }
// The third page has neither background and the fourth only the first one.
bool HasBack3(int p) { return p == 0 || p == 1; }

}  // namespace

Help::Help(const std::string& name_, const TiXmlElement* element) : Widget(name_)
{
    ReadPages(element);
    auto table = [](const char* id) { return resourceManager.GetTexture(id, true); };
    back2 = table("#HelpBack2");
    back3 = table("#HelpBack3");
    piece = table("#HelpPiece");
    arrow = table("#HelpArrow");
    direct = table("#HelpDirect");
    light = table("#HelpLight");
    light2 = table("#HelpLight2");
    for (int i = 0; i < 3; ++i)
        helpPictures[i] = table(("#HelpPicture" + IntToString(i + 1)).c_str());
    book = table("#HelpBook");
    shadow = table("#HelpShadow");
    key = table("#HelpKey");
    aura = table("#HelpAura");
    for (int i = 0; i < 5; ++i)
        keyPieces[i] = table(("#HelpKey" + IntToString(i + 1)).c_str());
    greenLight = table("#HelpGreenLight");
    check = table("#HelpCheck");
    cursor = table("#HelpCursor");
    // The match-3 field's atlas, borrowed by name; while the field brings
    // none, the help shows no symbol (one log line instead of an error box
    // on every start).
    if (resourceManager.Textures2D().count("ReceiversSymbols"))
        receiverSymbols = table("#ReceiversSymbols");
    else
        LogError("Помощь " + name + ": нет ресурса ReceiversSymbols (атлас поля); символ приёмника не показан");
    gear = resourceManager.GetAnimation("ISpyGearAnimation");

    // Each track has two keys, so frame 0 is the piece's start and frame 1 its place in the key;
    // DrawKeyAssembly samples between them.
    for (int i = 0; i < 5; ++i) {
        pieceX[i].addKey(kPieceKeys[i][0]);
        pieceX[i].addKey(kPieceKeys[i][1]);
        pieceY[i].addKey(kPieceKeys[i][2]);
        pieceY[i].addKey(kPieceKeys[i][3]);
        pieceX[i].CalculateGradient(false);
        pieceY[i].CalculateGradient(false);
    }
    if (ParticleEffect* ground = receiverEffects.AddEffect("ReceiverEffectGround")) {
        // The effect sits at the origin because DrawPage2 moves the transform to the receiver
        // symbol before drawing this list.
        ground->SetPosition(0, 0);
        ground->Start();
    }
}

Help::~Help() = default;

// ---- reading the pages ----------------------------------------------------------

void Help::ReadPages(const TiXmlElement* element)
{
    // Without an element the pages stay empty, and only the built-in scenes are drawn.
    if (!element)
        return;
    int index = 0;
    for (const TiXmlElement* e = element->FirstChildElement("page"); e; e = e->NextSiblingElement("page"), ++index) {
        // The check comes before the page is read, so the index cannot run past the pages.
        if (index >= kPageCount) {
            LogError("Помощь " + name + ": страниц больше четырёх; лишние пропущены");
            break;
        }
        ReadPage(e, pages[size_t(index)]);
    }
}

// A picture and its point are pushed together, as are a text and its point, and a failed entry is
// skipped before either push. DrawPage relies on equal indexes in both lists.
void Help::ReadPage(const TiXmlElement* element, HelpPage& into)
{
    for (const TiXmlElement* e = element->FirstChildElement("texture"); e; e = e->NextSiblingElement("texture")) {
        std::string textureName;
        if (!XmlReadString(e, "name", textureName)) {
            LogError("Помощь " + name + ": texture без имени пропущена");
            continue;
        }
        Texture* texture = resourceManager.GetTexture(textureName, true);
        if (!texture)
            continue;
        // A picture read from a file is the help's own.
        if (textureName[0] != '#')
            ownedTextures_.emplace_back(texture);
        Point at;
        XmlReadInt(e, "x", at.x);
        XmlReadInt(e, "y", at.y);
        into.pictures.push_back(texture);
        into.picturePoints.push_back(at);
    }
    for (const TiXmlElement* e = element->FirstChildElement("text"); e; e = e->NextSiblingElement("text")) {
        std::string id;
        XmlReadString(e, "name", id);
        FormattedText* text = GetGlobalFormattedText(id);
        if (!text) {
            LogError("Помощь " + name + ": нет текста " + id);
            continue;
        }
        Point at;
        XmlReadInt(e, "x", at.x);
        XmlReadInt(e, "y", at.y);
        into.texts.push_back(text);
        into.textPoints.push_back(at);
    }
    if (const TiXmlElement* caption = element->FirstChildElement("caption")) {
        std::string id;
        XmlReadString(caption, "name", id);
        // The string is looked up before it is fetched, so a missing caption is logged and the
        // page's caption stays as it was.
        if (GUI.strings.count(id))
            into.caption = getGlobalString(id);
        else
            LogError("Помощь " + name + ": нет строки заголовка " + id);
    }
}

// ---- messages and time --------------------------------------------------------------

void Help::AcceptMessage(const Message& message)
{
    if (message.is("PrevPage")) {
        // The old page has to be saved before the number changes, since it is the one that fades
        // out. A further message during a fade drops the page that was still fading out.
        previousPage = page;
        transition = 0;
        // The pages form a ring: back from 0 leads to 3, and forward from 3 leads to 0.
        page = page == 0 ? kPageCount - 1 : page - 1;
        StartPageEffects();
    } else if (message.is("NextPage")) {
        previousPage = page;
        transition = 0;
        page = page == kPageCount - 1 ? 0 : page + 1;
        StartPageEffects();
    } else if (message.is("SetPage")) {
        const int wanted = message.getIntegerParam();
        if (wanted < 0 || wanted >= kPageCount) {
            LogError("Помощь " + name + ": нет страницы " + IntToString(wanted) + "; SetPage пропущено");
            return;
        }
        page = previousPage = wanted;
        // A finished transition makes the jump immediate, with no fade from the page shown before.
        transition = 1;
        StartPageEffects();
    } else if (message.is("Init")) {
        field = ScriptRef<Widget>(screens::FindWidget("GameLayer", "GameField"));
    } else if (message.is("Upload")) {
        // In the match-3 game the field keeps the symbols itself.
        if (getCurrentScreen(gameInfo) != "Game")
            resourceManager.UploadResource("ReceiversSymbols");
    } else if (message.is("Release")) {
        if (getCurrentScreen(gameInfo) != "Game")
            resourceManager.ReleaseResource("ReceiversSymbols");
    }
}

// Runs on every page change, but an effect whose handle still points to a record is left running,
// so repeated calls don't stack copies. All four effects are started whichever page is shown; only
// the pages that use them draw their lists.
void Help::StartPageEffects()
{
    auto start = [](EffectList& list, ScriptRef<EffectRecord>& handle, const char* effectName, float x, float y) {
        if (handle.Pointer())
            return;
        handle = ScriptRef<EffectRecord>(list.Attach(effectName));
        if (ParticleEffect* effect = screens::LiveEffect(handle)) {
            effect->SetPosition(x, y);
            effect->Start();
        }
    };
    start(tipList, tips[0], "BonusLevelHelpTip", 336, 132);
    start(tipList, tips[1], "BonusLevelHelpTip", 152, 132);
    start(bookGlowList, bookGlow, "BookGlow1", 0, 0);
    start(keyGlowList, keyGlow, "BookGlow1", 0, 0);
}

void Help::Update(float dt)
{
    symbolClock += dt;
    // A transition takes a quarter of a second, and the cap at 1 marks it as finished for Draw and
    // DrawFrame.
    transition = std::min(1.0f, transition + 4 * dt);
    clock += dt;
    pictureTimer -= dt;
    if (pictureTimer < 0) {
        // The timer counts down, so a fresh picture begins at the full period and is replaced just
        // below zero.
        pictureIndex = (pictureIndex + 1) % 3;
        pictureTimer = picturePeriod;
    }
    if (gear)
        gear->Update(dt);
}

// Brightness of light k in a 5 s cycle: the lights go out one after another, 1.1 s apart, and
// return together. Light 2 starts fading at 2.2, is at one half at 2.35 and dark from 2.5; from
// 4.4 to 4.7 all come back, then stay lit to the end of the cycle.
float Help::LightFactor(float clock_, int k)
{
    const float phase = Cycle(clock_, 5);
    if (phase > 4.4f)
        return phase > 4.7f ? 1.0f : (phase - 4.4f) * 10 / 3;
    const float d = phase - 1.1f * float(k);
    if (d < 0)
        return 1;
    if (d < 0.3f)
        return 1 - d * 10 / 3;
    return 0;
}

// ---- drawing ---------------------------------------------------------------------------

void Help::Draw()
{
    const float a = float(colour.a) / 255;
    DrawFrame();
    // The two factors add up to the widget's own alpha, so the pages cross-fade. Once the
    // transition is over only the current page is drawn.
    DrawPage(page, transition * a);
    if (transition < 1)
        DrawPage(previousPage, a * (1 - transition));
}

void Help::DrawFrame()
{
    struct Back {
        Texture* texture;
        float x, y;
        bool (*on)(int);
    };
    const Back backs[2] = {{back2, 7, 307, HasBack2}, {back3, 97, 27, HasBack3}};
    const bool changing = transition < 1;
    const int A = int(transition * 255);
    for (const Back& back : backs) {
        const bool inNew = back.on(page);
        // The old page counts only during a change, because previousPage keeps its value after the
        // fade.
        const bool inOld = changing && back.on(previousPage);
        if (!inNew && !inOld)
            continue;
        int alpha = colour.a;
        // A background that both pages have stays at full alpha; fading it out and in would make
        // it dip halfway. One that only the new page has follows A, and one that only the old page
        // has follows 255 - A: at a transition of 0.25 that is 63 and 192.
        if (changing)
            alpha = inNew && inOld ? 255 : inNew ? A : 255 - A;
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(alpha)));
        DrawPicture(back.texture, back.x, back.y);
    }
    renderDevice.BindFont("Windsor36");
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(changing ? A : colour.a)));
    renderDevice.DrawText(400, 550, pages[size_t(page)].caption, 1.0f, 2);
    if (changing) {
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(255 - A)));
        renderDevice.DrawText(400, 550, pages[size_t(previousPage)].caption, 1.0f, 2);
    }
    renderDevice.ResetColor();
}

void Help::DrawPage(int p, float f)
{
    const HelpPage& content = pages[size_t(p)];
    const Color pageColour = White(f);
    renderDevice.SetColor(pageColour);
    for (size_t i = 0; i < content.pictures.size(); ++i)
        DrawPicture(content.pictures[i], float(content.picturePoints[i].x), float(content.picturePoints[i].y));
    for (size_t i = 0; i < content.texts.size(); ++i) {
        // A formatted text carries its own colour, so the page's alpha is set on each one as well
        // as on the device.
        content.texts[i]->SetColor(pageColour);
        renderDevice.DrawFormattedText(content.textPoints[i], *content.texts[i]);
    }
    switch (p) {
    case 0: DrawPage0(f); break;
    case 1: DrawPage1(f); break;
    case 2: DrawPage2(f); break;
    default: DrawPage3(f); break;
    }
    renderDevice.ResetColor();
}

void Help::DrawPage0(float f)
{
    // Each picture fades in over 0.3 s and out over the last 0.3 s of its turn.
    float factor = 1;
    // The timer runs downwards, so this first branch is the fade out: 0.15 s before the change the
    // factor is one half. The other branch is the fade in just after the change.
    if (pictureTimer < 0.3f)
        factor = pictureTimer * 10 / 3;
    else if (pictureTimer > picturePeriod - 0.3f)
        factor = 1 - (pictureTimer - (picturePeriod - 0.3f)) * 10 / 3;
    const Point& at = kPicturePositions[pictureIndex];
    DrawIn(helpPictures[pictureIndex], float(at.x), float(at.y), factor * f);

    for (int k = 0; k < 4; ++k)
        DrawIn(light2, float(kLightPositions[k].x), float(kLightPositions[k].y), LightFactor(clock, k) * f);

    // The book rocks about its middle.
    PushedTransform rocking;
    renderDevice.Translate(Vec3(68, 60, 0));
    // The pivot is half the book's size plus the 5-pixel offset at which the book is drawn over
    // its shadow. Moving to the pivot, rotating and moving back turns both about the book's
    // middle.
    const float px = float((book ? book->pictureWidth : 0) / 2 + 5);
    const float py = float((book ? book->pictureHeight : 0) / 2 + 5);
    renderDevice.Translate(Vec3(px, py, 0));
    renderDevice.Rotate(Vec3(0, 0, 1), 2 * std::sin(6 * clock));
    renderDevice.Translate(Vec3(-px, -py, 0));
    renderDevice.SetColor(White(f));
    DrawPicture(shadow, 0, 0);
    DrawPicture(book, 5, 5);
    // Still inside the rocking transform, so the glow moves with the book.
    renderDevice.Translate(Vec3(70, 88, 0));
    renderDevice.Scale(0.27f);
    if (ParticleEffect* glow = screens::LiveEffect(bookGlow))
        glow->SetAlpha(f);
    bookGlowList.Draw();
}

void Help::DrawPage1(float f)
{
    DrawIn(key, 669, 319, f);
    {
        PushedTransform glow;
        renderDevice.Translate(Vec3(728, 440, 0));
        renderDevice.Scale(0.4f);
        // The effect gets the page's fade through its own alpha, set anew on every draw because
        // the factor changes during a transition.
        if (ParticleEffect* effect = screens::LiveEffect(keyGlow))
            effect->SetAlpha(f);
        keyGlowList.Draw();
    }
    // The factor swings between 0.1 and 0.7, about twice a second.
    DrawIn(aura, 414, 69, ((std::sin(12.56f * clock) + 1) * 0.3f + 0.1f) * f);
    {
        // The gear with the cursor circling over it.
        PushedTransform circling;
        renderDevice.ResetColor();
        // Gear and cursor share this origin, which circles with a radius of 5 pixels once in about
        // 6.3 s. The cursor is lowered by its height so that its top left corner sits on the
        // origin.
        renderDevice.Translate(Vec3(500 + 5 * std::sin(clock), 130 + 5 * std::cos(clock), 0));
        renderDevice.SetColor(White(f));
        if (gear) {
            gear->Bind();
            gear->Draw(Point(30, -70));
        }
        if (cursor)
            DrawPicture(cursor, 0, -float(cursor->pictureHeight));
    }
    renderDevice.ResetColor();
    DrawKeyAssembly(f);
}

// Every 7 s five pieces fly together into a key while the counter steps
// down from 5; then a green light and a check show until 6 s and fade into
// "5" over the last second.
void Help::DrawKeyAssembly(float f)
{
    const float phase = Cycle(clock, 7);
    PushedTransform assembly;
    renderDevice.Translate(Vec3(120, 110, 0));
    // This pass draws the pieces at rest in their places. Piece i is visible until i + 0.5, the
    // moment its flying copy lands, then hidden until 5; from 5 to 6 all five fade back in and
    // stay for the last second.
    for (int i = 0; i < 5; ++i) {
        const float d = phase - float(i);
        float factor = 1;
        if (phase <= 5)
            factor = d < 0.5f ? 1.0f : 0.0f;
        else if (phase < 6)
            factor = phase - 5;
        DrawIn(keyPieces[i], pieceX[i].getGlobalFrame(1), pieceY[i].getGlobalFrame(1), factor * f);
    }
    // This pass draws the flying copies. At phase 2.25 piece 2 is halfway along at half alpha; at
    // 2.75 it is in its place and half faded out. Pieces not yet started, or landed for more than
    // half a second, have factor 0.
    for (int i = 0; i < 5; ++i) {
        const float d = phase - float(i);
        float at = 1, factor = 0;
        if (d < 0) {
            at = 0;
        } else if (d < 0.5f) {
            at = 2 * d;
            factor = 2 * d;
        } else if (d <= 1) {
            factor = 1 - 2 * (d - 0.5f);
        }
        DrawIn(keyPieces[i], pieceX[i].getGlobalFrame(at), pieceY[i].getGlobalFrame(at), factor * f);
    }

    const Counter counter = CounterAt(phase);
    DrawIn(greenLight, 42, -49, counter.check * f);
    DrawIn(check, 42, -49, counter.check * f);
    renderDevice.BindFont("Windsor_22");
    for (const auto& [number, factor] : counter.numbers) {
        // Numbers with no visible alpha are skipped, which also hides the number below zero that
        // CounterAt lists between 5 and 6.
        if (factor * f <= 0)
            continue;
        renderDevice.SetColor(White(factor * f));
        renderDevice.DrawText(50, -47, IntToString(number), 1.0f, 0);
    }
    renderDevice.ResetColor();
}

Help::Counter Help::CounterAt(float phase)
{
    // T: how far the piece now landing still has to go (1 when none lands).
    float T = 1;
    // T stays 1 for the first half of each of the first five seconds and falls to 0 over the
    // second half, in step with the landed piece fading out.
    for (int i = 0; i < 5; ++i) {
        const float d = phase - float(i);
        if (d >= 0.5f && d <= 1)
            T = 1 - 2 * (d - 0.5f);
    }
    // At phase 2.75 the count is 3 and T is 0.5, so 3 fades out as 2 fades in, both at one half.
    const int count = 5 - int(std::floor(phase));
    Counter counter;
    if (phase > 6) {
        // At phase 6.25 the check is at 0.75 and "5" at 0.25. The next cycle opens with "5" at
        // full strength, so the loop has no visible jump.
        counter.check = 1 - (phase - 6);
        counter.numbers = {{5, phase - 6}};
    } else if (count == 1) {
        // From 4 to 5 the check takes the place of a zero: it fades in as the 1 fades out.
        counter.check = 1 - T;
        counter.numbers = {{1, T}};
    } else {
        // Between 5 and 6 the count is 0 and T is 1, so the number here has factor 0 and the check
        // stays full.
        counter.numbers = {{count - 1, 1 - T}};
        if (count != 0)
            counter.numbers.push_back({count, T});
        else
            counter.check = T;
    }
    return counter;
}

void Help::DrawPage2(float f)
{
    const float w = float(piece ? piece->paddedWidth : 0);
    for (int k = 0; k < 3; ++k) {
        const float fk = float(k);
        // The fast sines shake each piece by at most one pixel on either axis; the term with k
        // keeps the three from moving alike.
        const float x = 89 + fk * w + (std::sin(105 * clock + 1730 * fk) + std::sin(83 * clock + 1060)) / 2;
        const float y = 473 + (std::sin(79 * clock + 2340 * fk + 1) + std::sin(97 * clock + 3462)) / 2;
        DrawIn(piece, x, y, f);
        // The piece is drawn a second time in another blend mode, with an alpha pulsing between
        // 128 and 192 on a fully shown page. Mode 0 has to be restored, or everything drawn later
        // would use this one.
        renderDevice.SetBlendMode(2);
        const int glow = int(f * (128 + 64 * std::fabs(std::sin(10 * (fk + clock)))));
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(std::clamp(glow, 0, 255))));
        DrawPicture(piece, x, y);
        renderDevice.SetBlendMode(0);
        renderDevice.ResetColor();
    }
    const float aw = float(arrow ? arrow->paddedWidth : 0);
    // The half-radian shift between the two arrows makes their 2-pixel sway look like a wave.
    for (int k = 0; k < 2; ++k)
        DrawIn(arrow, 110 + float(k) * aw + 2 * std::sin(10 * clock + 0.5f * float(k)), 475, f);
    DrawIn(direct, 545 + 10 * (1 - std::fabs(std::sin(3 * clock))), 435, f);
    renderDevice.ResetColor();
    DrawBonuses();

    // The 40 frames run through 0.6 times a second, which is 24 frames per second. The fraction is
    // below 1, so the frame stays within 0..39.
    const int frame = int(Fraction(0.6f * symbolClock) * kSymbolFrames);
    PushedTransform symbol;
    renderDevice.Translate(Vec3(701, 490, 0));
    renderDevice.Scale(0.8f);
    renderDevice.SetColor(White(f));
    // Only while loaded: binding a released atlas would bring the field's
    // whole resource group back with it.
    if (receiverSymbols && receiverSymbols->IsUploaded()) {
        receiverSymbols->Bind();
        // The column gives u and the row gives v: frame 25 is column 6, row 1, so u starts at
        // 312/1024 and v at 52/512.
        const float u = float(kSymbolCell * (frame % kSymbolColumns)) / 1024;
        const float v = float(kSymbolCell * (frame / kSymbolColumns)) / 512;
        // The quad is centred on the origin, so the scale above shrinks it about its middle.
        renderDevice.DrawQuad(Rect(-kSymbolCell / 2, -kSymbolCell / 2, kSymbolCell, kSymbolCell), u,
                              u + float(kSymbolCell) / 1024, v, v + float(kSymbolCell) / 512);
    }
    // Drawn inside the symbol's transform, so the effect is centred on the symbol and scaled with
    // it.
    receiverEffects.Draw();
}

// Three bonus pictures as the match-3 field draws them, animated by the
// help's clock.
void Help::DrawBonuses()
{
    Widget* gameField = field.Pointer();
    if (!gameField) {
        // Draw runs every frame, so the flag limits the missing field to one log line for each
        // help widget.
        if (!fieldReported_) {
            fieldReported_ = true;
            LogError("Помощь " + name + ": нет поля GameField в слое GameLayer; бонусы не нарисованы");
        }
        return;
    }
    struct Bonus {
        int kind;
        float x, y, scale;
    };
    for (const Bonus& bonus : {Bonus{0, 546, 259, 0.8f}, Bonus{3, 437, 253, 0.9f}, Bonus{2, 489, 233, 0.9f}}) {
        PushedTransform placed;
        renderDevice.Translate(Vec3(bonus.x, bonus.y, 0));
        renderDevice.Scale(bonus.scale);
        Message draw("DrawBonus", bonus.kind);
        draw.getVariables().setFloat("timer", clock);
        // The message goes straight to the field so that it draws while this bonus's transform is
        // in force.
        gameField->AcceptMessage(draw);
    }
}

void Help::DrawPage3(float f)
{
    // The four lights stand 33 pixels apart and use the same sequence as those on the first page.
    for (int k = 0; k < 4; ++k)
        DrawIn(light, 421, float(84 + 33 * k), LightFactor(clock, k) * f);
    for (const ScriptRef<EffectRecord>& tip : tips)
        if (ParticleEffect* effect = screens::LiveEffect(tip))
            effect->SetAlpha(f);
    tipList.Draw();
    // Both cursors slide up to 5 pixels right and down and back again; subtracting the height puts
    // their top left corners on the moving point.
    const float m = 5 * std::fabs(std::sin(clock));
    const float h = float(cursor ? cursor->pictureHeight : 0);
    DrawIn(cursor, 158 + m, 139 - m - h, f);
    DrawIn(cursor, 346 + m, 139 - m - h, f);
}
