/*
 * Runs a find-the-differences round on two copies of a card. The constructor loads and shuffles
 * the cards and deals the first; RunSplitCard starts the entry, AdvanceTransition leads it into
 * kPlay, and MouseDown counts the hits there. A hit launches flames towards a slot and
 * FlameArrived lights it, so litSlots can trail foundCount. The last lit slot starts the title,
 * and after it GoCompleteLevel begins the way back to the books. What Draw shows depends on state,
 * step and veil together.
 */
#include "differences/BonusLevel.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "differences/BonusLevelFlame.h"
#include "engine/Controller.h"
#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/Input.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "engine/ScreenLinks.h"
#include "engine/Singletons.h"
#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

const char* const kBorders[4] = {"#earthBorder", "#fireBorder", "#airBorder", "#waterBorder"};
const char* const kBackShirts[4] = {"#earthBackShirt", "#fireBackShirt", "#airBackShirt", "#waterBackShirt"};
// The decorations go by another order of the elements than the borders and
// backs: cards 4 to 7 have the water decorations, 12 to 15 the fire ones.
const char* const kDecorationWords[4] = {"earth", "water", "air", "fire"};

// A picture file of the screen's own, uploaded at once.
std::unique_ptr<Texture> OwnTexture(const std::string& path)
{
    auto texture = std::make_unique<Texture>(path, false, 1);
    texture->Upload(true);
    texture->linearFilter = true;
    return texture;
}

bool InPicture(const Point& p, const Point& corner, int w, int h)
{
    // The left and bottom edges belong to the picture, the right and top ones do not; with a size
    // of 0 no point fits.
    return p.x >= corner.x && p.x < corner.x + w && p.y >= corner.y && p.y < corner.y + h;
}

// 0..255 from a factor, 0 when it is not positive and 255 from 1 up.
int AlphaOf(float factor)
{
    // Written as a negation so that a NaN also gives 0. A factor of 0.5 gives 127.
    if (!(factor > 0.0f))
        return 0;
    return factor >= 1.0f ? 255 : int(factor * 255.0f);
}

void DrawAt(Texture* texture, int x, int y)
{
    if (!texture)
        return;
    texture->Bind();
    texture->Draw(Point(x, y));
}

}  // namespace

BonusLevel::BonusLevel(const std::string& name_, const TiXmlElement* element)
    : Widget(name_), layerEffects(std::make_unique<EffectList>()), helpEffects(std::make_unique<EffectList>())
{
    // The flames' effects hang on the widget itself, drawn over it.
    auto own = std::make_unique<EffectList>();
    // Kept before the move, which empties own.
    flameEffects_ = own.get();
    SetEffects(std::move(own));

    std::string font;
    if (element && XmlReadString(element, "bonusLevelCompleteFont", font))
        BonusLevelFontName = font;
    title.fontName = BonusLevelFontName;

    for (int i = 0; i < 4; ++i)
        borders[i] = resourceManager.GetTexture(kBorders[i], true);
    slotOff = resourceManager.GetTexture("#bonusRed", true);
    slotOn = resourceManager.GetTexture("#bonusGreen", true);
    sparkleTexture = OwnTexture(".\\textures\\Particles\\dot.jpg");
    ghostCursor = OwnTexture(".\\textures\\cur_normal.png");
    cardGlow = resourceManager.GetTexture("#bonusShirt1", true);
    for (int i = 0; i < 4; ++i)
        backShirts[i] = resourceManager.GetTexture(kBackShirts[i], true);
    cardsFrame = resourceManager.GetTexture("#cardsBG", false);
    flightShadow = resourceManager.GetTexture("#Shadow", true);

    for (int i = 0; i < kCards; ++i)
        permutation[i] = i;
    // Random swaps keep each card in the list exactly once. The factor 15.999 holds the index
    // within 0 to 15 even for a draw of 32767, where 16 would give index 16.
    for (int i = 0; i < kCards; ++i) {
        const int a = int(std::floor(float(platform::Random15()) / 32767.0f * 15.999f));
        const int b = int(std::floor(float(platform::Random15()) / 32767.0f * 15.999f));
        std::swap(permutation[a], permutation[b]);
    }

    // The cards and the permutation have to be in place before NextCard, which relies on both.
    LoadDifferences("Differences.xml", cards, kCards);
    NextCard();
    title.Start("CompleteBonusLevelText", 400, 300);
}

BonusLevel::~BonusLevel()
{
    // At exit the layers may go before the controller manager: a flame still
    // flying must not reach into this screen afterwards.
    DropFlames();
}

void BonusLevel::DropFlames()
{
    for (BonusLevelFlame* flame : flames)
        flame->Abandon();
    flames.clear();
    flamesHeld = false;
}

DifferenceCard* BonusLevel::CurrentCard()
{
    // Null without a valid card. The sign is tested before the cast, which would turn -1 into a
    // huge index.
    return card >= 0 && size_t(card) < cards.size() ? &cards[size_t(card)] : nullptr;
}

void BonusLevel::ReportOnce(const std::string& text)
{
    // insert reports whether the text is new, so a repeated problem is logged once.
    if (reported_.insert(text).second)
        LogError("Уровень с отличиями: " + text);
}

// A bad index is reported and leaves the card and its progress as they were. Four cards share an
// element: card 9 gives 9 / 4 = 2.
void BonusLevel::LoadCard(int index)
{
    if (index < 0 || size_t(index) >= cards.size()) {
        ReportOnce("нет карточки " + std::to_string(index));
        return;
    }
    card = index;
    SetElement(index / 4);
    ResetCard();
}

// The permutation starts over after its last card, so a card can come back: its differences have
// to be unfound and fully visible again.
void BonusLevel::ResetCard()
{
    sparkles.clear();
    foundCount = 0;
    litSlots = 0;
    slotFade = 0;
    if (DifferenceCard* current = CurrentCard())
        for (Difference& d : current->differences) {
            d.found = false;
            d.fade = 1.0f;
        }
    completing = false;
}

void BonusLevel::SetElement(int e)
{
    if (e == element || e < 0 || e > 3)
        return;
    element = e;
    const std::string word = std::string("#") + kDecorationWords[e];
    circle = resourceManager.GetTexture(word + "Circle");
    topLeft = resourceManager.GetTexture(word + "TopLeft");
    topRight = resourceManager.GetTexture(word + "TopRight");
    bottomLeft = resourceManager.GetTexture(word + "BottomLeft");
    bottomRight = resourceManager.GetTexture(word + "BottomRight");
    bottomCenter = resourceManager.GetTexture(word + "BottomCenter");
}

// Deals the next card and wraps after the last. ResetCard runs even if LoadCard turns the index
// down, so no counts survive from the previous card.
void BonusLevel::NextCard()
{
    card = permutation[nextInPermutation];
    nextInPermutation = (nextInPermutation + 1) % kCards;
    AcceptMessage(Message("LoadCard", card));
    ResetCard();
}

void BonusLevel::SetSavedInfo(int place)
{
    // The presentation's demonstration changes no progress.
    if (!demoMode)
        gameInfo.setSavedInfo(place);
}

// ------------------------------------------------------------------ the click

bool BonusLevel::MouseDown(const Point& p)
{
    DifferenceCard* current = CurrentCard();
    if (state != kPlay || !current)
        return false;
    const int w = current->picture ? current->picture->pictureWidth : 0;
    const int h = current->picture ? current->picture->pictureHeight : 0;
    const bool inLeft = InPicture(p, leftPos, w, h);
    const bool inRight = InPicture(p, rightPos, w, h);
    // Differences are placed relative to the right copy, so a click on the left one is carried
    // over: leftPos + (10, 20) becomes rightPos + (10, 20).
    Point q = p;
    if (inLeft)
        q = Point(p.x + rightPos.x - leftPos.x, p.y + rightPos.y - leftPos.y);

    bool good = false;
    for (size_t i = 0; i < current->differences.size(); ++i) {
        const Difference& d = current->differences[i];
        // The loop goes on after a hit: where differences overlap, one click can find several,
        // each with its own slot.
        if (d.found || !HitDifference(d, rightPos, q.x, q.y, 5))
            continue;
        bool counted = false;
        // While the help is running a click finds nothing, except in the demonstration.
        if (helpStep == 0) {
            if (fairyBusy) {
                faerie.Hide(false, false);
                faerie.ClearJobs();
                fairyBusy = false;
            }
            FinishHelpTips();
            // foundCount still holds the old value here, which is the zero-based slot.
            FindDifference(i, foundCount);
            ++foundCount;
            counted = good = true;
        }
        // A demonstration sends a second pair of flames to the same slot,
        // which does not count.
        if (demoMode)
            FindDifference(i, counted ? foundCount - 1 : foundCount);
    }
    if (inLeft || inRight)
        soundSystem.PlaySample(good ? "DiffGoodClick" : "DiffBadClick");
    return false;
}

// Needs a current card and a valid index. The flames start at the spot and at its mirror image in
// the left copy and share one target: slot 2 lies at slotPos.y + 12 + 72. Counting is left to the
// caller.
void BonusLevel::FindDifference(size_t index, int slot)
{
    Difference& d = CurrentCard()->differences[index];
    d.found = true;
    d.fade = 1.0f;
    const Point c = SpawnSparkles(int(index));
    const Point mirror(c.x + leftPos.x - rightPos.x, c.y + leftPos.y - rightPos.y);
    AddController(new BonusLevelFlame(*this, c, mirror, Point(slotPos.x + 12, slotPos.y + 12 + 36 * slot)));
}

void BonusLevel::FinishHelpTips()
{
    // They die down where they are and leave the list by themselves.
    for (EffectRecord* record : helpEffects->Records())
        record->effect->Finish();
}

// Lights the next slot and restarts its flash through slotFade. The round ends by litSlots, not
// foundCount, so the title waits for the last flame.
void BonusLevel::FlameArrived()
{
    DifferenceCard* current = CurrentCard();
    if (!current || int(current->differences.size()) < foundCount)
        return;
    ++litSlots;
    slotFade = 0;
    if (litSlots == int(current->differences.size()) && state == kPlay)
        AcceptMessage(Message("StartCompleteLevelProcess"));
}

// The level is raised here, before the title has played, and not in a demonstration.
void BonusLevel::StartCompleteLevelProcess()
{
    SetSavedInfo(2);
    completing = true;
    title.Restart();
    soundSystem.PlaySample("BonusLevelComplete");
    if (!demoMode)
        gameInfo.IncLevel();
}

// ------------------------------------------------------------------ a frame

void BonusLevel::Update(float dt)
{
    if (paused)
        return;
    sparkleTime += dt;
    if (completing) {
        title.Update(dt);
        if (title.done) {
            // Cleared before the message, so the end of the title is acted on once.
            completing = false;
            AcceptMessage(Message("GoCompleteLevel"));
        }
    }
    UpdateHintButton(dt);
    if (state != kPlay) {
        // The books stay alive under the transitions.
        if (Widget* shelf = books.Pointer())
            shelf->Update(dt);
        if (Widget* button = continueButton.Pointer())
            button->Update(dt);
    }
    UpdateSparkles(dt);
    AdvanceTransition(dt);
    slotFade = std::min(slotFade + dt, 1.0f);
    // A fade lasts one second and stops just below 0, which DrawDifferences takes as gone.
    if (DifferenceCard* current = CurrentCard())
        for (Difference& d : current->differences)
            if (d.found && d.fade >= 0.0f)
                d.fade -= dt;
}

void BonusLevel::UpdateHintButton(float dt)
{
    Widget* button = hintButton.Pointer();
    // The wait stands still during the help, and the button is kept off.
    if (helpStep != 0) {
        if (button)
            button->AcceptMessage(Message("Active", 0));
    } else {
        hintTimer -= dt;
        if (hintTimer < 0.0f) {
            hintTimer = 0.0f;
            if (button)
                button->AcceptMessage(Message("Active", 1));
        }
    }
    // Shows how much of the wait is over: 60 seconds left give 0, 30 give 127, none gives 255.
    if (button)
        button->AcceptMessage(Message("BlendFactor", int((1.0f - hintTimer / 60.0f) * 255.0f)));
}

// Starts the entry: the books darken under the rising veil while the card's glow builds up. phase,
// glow and step are set after StartFlyToRight, so the entry begins at step 2 whatever that call
// leaves in them.
void BonusLevel::RunSplitCard()
{
    state = kAppear;
    veil = 0;
    veilRising = true;
    StartFlyToRight();
    phase = 0;
    glow = 0;
    step = 2;
}

// Starts the way back, on which phase counts down from 1 instead of up. Again the values are set
// after the flight call.
void BonusLevel::GoCompleteLevel()
{
    SetSavedInfo(2);
    state = kLeave;
    StartFlyToLeft();
    phase = 1;
    glow = 1;
    step = 1;
}

void BonusLevel::AdvanceTransition(float dt)
{
    // The veil darkens for a second and then clears by itself. DrawBackground changes the scene at
    // the turn, when the screen is black.
    if (veilRising) {
        veil += dt;
        if (veil > 1.0f) {
            veil = 1.0f;
            veilRising = false;
        }
    } else {
        veil = std::max(veil - dt, 0.0f);
    }

    if (state == kAppear) {
        if (step == 2) {
            phase += dt;
            glow = phase;
            if (phase >= 1.0f) {
                phase = 1.0f;
                glow = 1.0f;
                StartFlyToRight();
            }
        } else {
            // A negative phase is a pause counted in real seconds; the flight itself runs at half
            // speed and takes two.
            phase += phase < 0.0f ? dt : dt * 0.5f;
            if (phase >= 1.0f) {
                phase = 1.0f;
                if (step == 0) {
                    StartFlyToLeft();
                } else {
                    state = kPlay;
                    Message menuButton("SetMenuButton");
                    menuButton.getVariables().setString("Layer", "BonusLevel");
                    menuButton.getVariables().setString("Widget", "1_BonusExit");
                    links::SendToWidget("Hint", "Hint", menuButton);
                    SetSavedInfo(3);
                    StartHelp();
                }
            }
        }
    } else if (state == kLeave) {
        phase -= dt * 0.5f;
        Widget* shelf = books.Pointer();
        if (step == 1) {
            // From 1 to -0.25 at half speed is 2.5 seconds, the last half second of it past 0.
            if (phase <= -0.25f) {
                StartFlyToRight();
                phase = 1.0f;
                veilRising = true;
            }
        } else if (step == 0) {
            // The veil is held at 0 until phase drops below 0.5. The rest of this step takes about
            // a second, just what the veil needs to reach black.
            if (phase >= 0.5f)
                veil = 0;
            if (phase <= 0.0f) {
                step = 2;
                phase = 1.0f;
                if (shelf) {
                    shelf->AcceptMessage(Message("BonusLevelCardAppear"));
                    shelf->setUpdate(true);
                }
                soundSystem.PlaySample("CardComplete");
            }
        } else {
            glow = std::max(phase, 0.0f);
            // Holds again on every later update: the game flow acts on the
            // first one.
            if (phase <= 0.0f) {
                messageManager.putMessage(Message("CompleteLevelReturnToBooks"));
                if (shelf) {
                    shelf->AcceptMessage(Message("BonusLevelCompleted"));
                    shelf->setUpdate(true);
                }
                phase = 0;
            }
        }
    }
}

// ------------------------------------------------------------------ drawing

void BonusLevel::Draw()
{
    DrawBackground();
    if (state == kPlay)
        DrawCard(leftPos, -1, true, 1.0f);
    if (state == kPlay || step == 1) {
        DrawCard(rightPos, -1, true, 1.0f);
        DrawDifferences();
    }
    if (state == kPlay) {
        DrawSparkles();
        // The sparkles are kept for the right copy; a shifted second pass puts the same ones on
        // the left.
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(float(leftPos.x - rightPos.x), float(leftPos.y - rightPos.y), 0.0f));
        DrawSparkles();
        renderDevice.PopMatrix();
    }
    DifferenceCard* current = CurrentCard();
    // A second cursor marks the matching spot on the other copy: with the mouse at rightPos + (50,
    // 60) its corner goes to leftPos + (29, 15).
    if (state == kPlay && helpStep == 0 && !completing && current && current->picture && ghostCursor) {
        const int w = current->picture->pictureWidth, h = current->picture->pictureHeight;
        const Point m = input.getMousePos();
        const int dx = rightPos.x - leftPos.x, dy = rightPos.y - leftPos.y;
        bool show = true;
        Point at;
        if (InPicture(m, rightPos, w, h))
            at = Point(m.x - dx - 21, m.y - dy - 45);
        else if (InPicture(m, leftPos, w, h))
            at = Point(m.x + dx - 21, m.y + dy - 45);
        else
            show = false;
        if (show) {
            ghostCursor->Bind();
            renderDevice.DrawRect(at.x, at.y, 64, 64);
        }
    }
    if (state != kPlay) {
        // Texturing is off for the plain black veil and back on for the draws that follow. The
        // flight comes after the veil, so it is not darkened.
        renderDevice.EnableTexture(false);
        renderDevice.SetColor(Color(0, 0, 0, uint8_t(AlphaOf(veil))));
        renderDevice.DrawRect(0, 0, kScreenWidth, kScreenHeight);
        renderDevice.ResetColor();
        renderDevice.EnableTexture(true);
        DrawFlight();
    }
    if (completing)
        title.Draw();
    faerie.drawWand = true;
    faerie.EnableWingSound(true);
    faerie.Draw();
    helpEffects->Draw();
}

void BonusLevel::DrawBackground()
{
    // The books show while the veil rises on entry and while it falls on the way back. The step
    // test keeps this screen's own scene during step 1 of leaving, before the veil has risen.
    if ((state == kAppear && veilRising) || (state == kLeave && !veilRising && step != 1)) {
        if (Widget* shelf = books.Pointer()) {
            // DrawCard returns at once while this is false, so a call that reaches it during the
            // shelf's drawing adds no card.
            cardDrawingEnabled = false;
            shelf->AcceptMessage(Message("Draw"));
            cardDrawingEnabled = true;
        }
        return;
    }
    DrawAt(topLeft, 6, 524);
    DrawAt(topRight, 642, 528);
    DrawAt(bottomLeft, 26, 1);
    DrawAt(bottomRight, 633, 0);
    DrawAt(bottomCenter, 260, 5);
    DrawAt(circle, 111, 221);
    DrawAt(circle, 487, 221);
    DrawAt(cardsFrame, 0, 0);
    DrawSlots();
}

void BonusLevel::DrawCard(const Point& pos, int layerCount, bool withGlow, float lastLayerFactor)
{
    DifferenceCard* current = CurrentCard();
    if (!cardDrawingEnabled || !current)
        return;
    const int all = int(current->layers.size());
    // A negative count means all layers. With 4 layers, layerCount 3 and lastLayerFactor 0.5,
    // layers 0 and 1 are solid, layer 2 has alpha 127 and layer 3 is left out.
    const int count = layerCount < 0 ? all : std::min(layerCount, all);
    if (withGlow && cardGlow) {
        renderDevice.SetAlpha(AlphaOf(glow));
        DrawAt(cardGlow, pos.x - 30, pos.y - 30);
        renderDevice.ResetColor();
    }
    DrawAt(current->picture, pos.x, pos.y);
    for (int i = 0; i < count; ++i) {
        const MapLayer& layer = current->layers[size_t(i)];
        if (i == count - 1)
            renderDevice.SetAlpha(AlphaOf(lastLayerFactor));
        DrawAt(layer.texture, pos.x + layer.x, pos.y + layer.y);
        renderDevice.ResetColor();
    }
    // Centred on the picture: a border 44 pixels wider starts 22 to its left.
    Texture* border = borders[card / 4];
    if (border && current->picture)
        DrawAt(border, pos.x - (border->pictureWidth - current->picture->pictureWidth) / 2,
               pos.y - (border->pictureHeight - current->picture->pictureHeight) / 2);
}

// The differences lie on the right copy alone, so each one that fades out makes the copies more
// alike.
void BonusLevel::DrawDifferences()
{
    DifferenceCard* current = CurrentCard();
    if (!current)
        return;
    for (const Difference& d : current->differences) {
        if (d.found && d.fade < 0.0f)
            continue;
        // A quarter sine fades slowly at first: fade 0.5 still gives alpha 180.
        if (d.found)
            renderDevice.SetAlpha(AlphaOf(std::sin(d.fade * 1.570795f)));
        DrawAt(d.texture.get(), rightPos.x + d.x, rightPos.y + d.y);
        renderDevice.ResetColor();
    }
}

void BonusLevel::DrawSlots()
{
    DifferenceCard* current = CurrentCard();
    const int total = current ? int(current->differences.size()) : 0;
    // The same spacing of 36 that FindDifference aims its flames by.
    auto at = [this](int i) { return Point(slotPos.x, slotPos.y + 36 * i); };
    for (int i = 0; i < litSlots; ++i) {
        const Point p = at(i);
        if (i < litSlots - 1) {
            DrawAt(slotOn, p.x, p.y);
            continue;
        }
        // The newest lights up with a flash.
        DrawAt(slotOff, p.x, p.y);
        // Two passes cover the unlit slot: one fades the lit picture in, the other is a flash,
        // strongest at slotFade = 0.5 and gone at 1.
        renderDevice.SetAlpha(AlphaOf(slotFade));
        DrawAt(slotOn, p.x, p.y);
        renderDevice.SetBlendMode(2);
        renderDevice.SetAlpha(AlphaOf(std::sin(slotFade * 3.14159f)));
        DrawAt(slotOn, p.x, p.y);
        renderDevice.SetBlendMode(0);
        renderDevice.ResetColor();
    }
    for (int i = litSlots; i < total; ++i)
        DrawAt(slotOff, at(i).x, at(i).y);
}
