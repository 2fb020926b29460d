/*
 * Plays out the removal of a chain and the bursts that go with it, as timed controllers on a
 * GameField. SequenceDestroyer takes the cells one at a time, breaks squares, adds score and
 * starts a ChipRemover for a removed chip; its finish test sets off the explosion, and
 * GameField::ExplodeAt then starts ChipExplodeRemover and the flying pieces. The controllers share
 * the field and keep time in their progress value, and the delayed breaks end in
 * GameField::BreakSquare. For saved games, each is built from the field alone and then filled by
 * Load, which must read values in the order Save wrote them.
 */
#include "field/rules/RemovalControllers.h"

#include <algorithm>
#include <cmath>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/ParticleEffect.h"
#include "field/rules/ControllerRecords.h"
#include "field/rules/ViewControllers.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

// Draws are taken to run up to 32767, which the small factors in this file turn into plain ranges.
// For example, 32767 * 0.00048826562 is 16, so subtracting 8 gives -8 to 8.
float Rand() { return float(platform::Random15()); }

// The chips lie five to a row in cells of 44 on a 256 texture, with rows counted from the top and
// texture height from the bottom. Kind 7 is column 2 of row 1, so left is 88 / 256 and bottom is 1
// - 88 / 256.
void ChipAtlasCell(int kind, float& left, float& right, float& bottom, float& top)
{
    left = float(kind % 5) * 44.0f / 256.0f;
    right = left + 44.0f / 256.0f;
    bottom = 1.0f - (float(kind / 5) * 44.0f + 44.0f) / 256.0f;
    top = bottom + 44.0f / 256.0f;
}

const Vec3 kZAxis(0, 0, 1);

}  // namespace

// ---------------------------------------------------------------------------
// SequenceDestroyer

SequenceDestroyer::SequenceDestroyer(const Chain& chain_, GameField* field_)
    : FieldController("SequenceDestroyer", 20.0f, field_), remaining(chain_), chain(chain_)
{
    const int n = int(chain.size());
    if (gameInfo.HintWindowShown) {
        if (gameInfo.ShownHintId == "FIRST_LEVEL_START")
            field->AcceptMessage(Message("ContinueFirstLevelHint"));
        if (Layer* layer = GUI.getLayer("Hint"))
            if (Widget* hint = layer->getWidget("Hint"))
                hint->AcceptMessage(Message("Hide"));
    }
    if (n > 0) {
        // The first cell's chip gives the kind for the whole chain. It has to be read here, before
        // Update starts to empty squares.
        const Square* first = field->At(chain[0].column, chain[0].row);
        field->ChargeBonus(first->chipKind, n);
        endColumn = chain.back().column;
        endRow = chain.back().row;
    }
    tier = field->GetChainTier(n);
    BuildRibbon();
    for (Square& s : field->squares) {
        s.wobbleX = 0;
        s.wobbleY = 0;
    }
    static const int kTierBonus[4] = {0, 25, 50, 100};
    // The tier must stay within 0 to 3, the size of the table.
    tierBonus = kTierBonus[tier];
    // The text shows the full sum in advance, while the score itself arrives in parts from Update
    // and IsFinished. Ten cells at tier 1 show +75. The 5 must stay equal to pointsPerSquare.
    scoreText = "+" + IntToString(5 * n + tierBonus);
}

// Shared by the constructor and Load. It needs chain and speed to be set already, and it
// overwrites glowPosition and glowRate.
void SequenceDestroyer::BuildRibbon()
{
    pointsPerSquare = 5;
    texture = resourceManager.GetTexture("#Wonder1");
    const int n = int(chain.size());
    for (int i = 0; i < n; ++i) {
        const Square* s = field->At(chain[size_t(i)].column, chain[size_t(i)].row);
        // Each point is moved by up to 8 either way, so the ribbon does not run exactly through
        // the centres. Its two ends are half as wide as the rest.
        const float jx = Rand() * 0.00048826562f - 8.0f;
        const float jy = Rand() * 0.00048826562f - 8.0f;
        const float w = (i == 0 || i == n - 1) ? 10.0f : 20.0f;
        ribbon.AddKey(s->pixelX + s->fallOffsetX + 22 + jx, s->pixelY + s->fallOffsetY + 22 + jy, w);
    }
    ribbon.Build(50);
    glowPosition = 0.1f;
    // The glow is timed to the removal. Ten cells at speed 20 take half a second, in which the
    // glow moves by 1.05. An empty chain would divide by zero, hence the second case.
    glowRate = n > 0 ? speed / float(n) * 1.05f : speed;
    ribbon.textureRepeat = 1.0f;
    ribbon.alphaWidth = 0.6f;
    ribbon.scrollSpeed = -4.0f * glowRate;
}

// Takes at most one cell per call, whenever progress has climbed back to 0. Subtracting 1 instead
// of resetting keeps the surplus, so the average pace stays at speed cells per second unless
// frames are longer than one cell's time.
void SequenceDestroyer::Update(float dt)
{
    glowPosition += dt * glowRate;
    ribbon.SetAlphaPosition(glowPosition);
    progress += dt * speed;
    if (progress < 0)
        return;
    progress -= 1.0f;
    if (remaining.empty())
        return;
    const FieldCell cell = remaining.front();
    remaining.erase(remaining.begin());
    Square* s = field->At(cell.column, cell.row);
    // An iced chip survives its turn: the break starts on the ice, the points still count, and the
    // chip is neither removed nor refilled here.
    const bool hadIce = s->ice > 0;
    field->BreakSquare(cell.column, cell.row, 0.0f, true);
    field->AddScore(pointsPerSquare);
    if (hadIce || !field->IsSquare(s))
        return;
    const float dc = float(endColumn - cell.column), dr = float(endRow - cell.row);
    // Chips within tier of the chain's end are left for the explosion, which uses the same
    // distance test. At tier 2 a chip two squares away stays and one three squares away goes now.
    if ((tier == 0 || std::sqrt(dc * dc + dr * dr) > float(tier)) && s->chipKind >= 0) {
        StartController<ChipRemover>(s->pixelX + s->fallOffsetX, s->pixelY + s->fallOffsetY,
                                     s->pixelZ + s->fallOffsetZ, s->chipKind, field, 0.0f,
                                     std::string("ChipRemove"), 0.0f);
        s->chipKind = kNoChip;
        // Refilling waits for the last cell of this column. Earlier, it would move other chips
        // into squares that are still to be cleared.
        for (const FieldCell& c : remaining)
            if (c.column == cell.column)
                return;
        field->RefillColumn(cell.column, true, 0.0f);
    }
}

// Besides answering, this does the closing work once the last cell is gone: the score text first,
// then the explosion and its bonus. Two flags keep repeated calls from doing either twice, and
// both are saved so a loaded game does not repeat them.
bool SequenceDestroyer::IsFinished()
{
    if (!remaining.empty())
        return false;
    if (!scoreShown) {
        scoreShown = true;
        const int x = int(float(endColumn * 44) - field->cameraX + 0 + 22);
        const int y = int(float(endRow * 44) - field->cameraY + 44 + 44);
        StartController<ScoreLevi>(x, y, field, scoreText, std::string("Windsor14"), 1, 0.0f);
    }
    if (tier > 0 && !exploded) {
        // The tier picks both names, so tier 2 plays BombExplode2 and shows BombBoom2. It also
        // serves as the blast radius.
        const std::string digit = IntToString(tier);
        field->ExplodeAt(endColumn, endRow, tier, true, "BombExplode" + digit, "BombBoom" + digit);
        exploded = true;
        field->AddScore(tierBonus);
    }
    // The ribbon outlives the cells until its glow has run well past the end of the chain.
    return glowPosition >= 2.0f;
}

void SequenceDestroyer::DrawOver()
{
    if (texture)
        texture->Bind();
    renderDevice.SetBlendMode(2);
    renderDevice.PushMatrix();
    for (int i = 0; i < 3; ++i)
        ribbon.DrawScrolling();
    renderDevice.PopMatrix();
    // The blend mode is shared by later drawing, so it is put back.
    renderDevice.SetBlendMode(0);
}

// ---------------------------------------------------------------------------
// ChipRemover

ChipRemover::ChipRemover(float x_, float y_, float z_, int chipKind_, GameField* field_, float delay,
                         const std::string& effectName_, float effectStart_)
    : FieldController("ChipRemover", 4.0f, field_), x(x_), y(y_), z(z_), chipKind(chipKind_),
      effectName(effectName_), effectStart(effectStart_)
{
    // A delay is held as negative progress. It counts up in plain seconds until 0, after which
    // progress runs at speed.
    progress = -delay;
    // The texture area must match the texture DrawUnder binds for the same kind.
    if (chipKind < kDebrisChip) {
        ChipAtlasCell(chipKind, texLeft, texRight, texBottom, texTop);
    } else if (chipKind == kDebrisChip) {
        texLeft = 0.515625f, texRight = 0.6875f, texBottom = 0.9140625f, texTop = 1.0f;
    } else if (chipKind == kIcePieceChip) {
        texLeft = 0.6875f, texRight = 0.859375f, texBottom = 0.65625f, texTop = 0.828125f;
    }
}

void ChipRemover::Update(float dt)
{
    if (progress < 0)
        progress += dt;
    else
        progress += dt * speed;
    // The flag lets the effect start once only. An effectStart of 0 starts it as soon as the delay
    // is over.
    if (progress >= effectStart && !effectStarted) {
        effectStarted = true;
        if (ParticleEffect* e = field->effects3.AddEffect(effectName)) {
            e->SetPosition(x + 22, y + 22);
            e->Start();
        }
    }
}

void ChipRemover::DrawUnder()
{
    const float p = std::max(progress, 0.0f);
    Texture* t = chipKind < kDebrisChip    ? field->chipsTexture
                 : chipKind == kDebrisChip ? field->squareExternsTexture
                 : chipKind == kIcePieceChip ? field->iceTexture
                                              : nullptr;
    if (t)
        t->Bind();
    // The chip shrinks to a fifth and fades to about half. At p = 0.5 the scale is 0.6 and the
    // alpha 191, and values outside 0 to 1 are held at the ends.
    const float s = p <= 0 ? 1.0f : p >= 1 ? 0.2f : 1.0f - 0.8f * p;
    const int a = p <= 0 ? 255 : p >= 1 ? 128 : int(255 - 127 * p);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(x + 22, y + 22, 0));
    renderDevice.ScaleXYZ(s, s, 1);
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(field->FieldAlpha(a))));
    renderDevice.DrawQuad(Rect(-22, -22, 44, 44), texLeft, texRight, texBottom, texTop);
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
}

// ---------------------------------------------------------------------------
// ChipExplodeRemover

ChipExplodeRemover::ChipExplodeRemover(int column, int row, float x_, float y_, float z_, int chipKind_,
                                       float pushX, float pushY, GameField* field_)
    : FieldController("ChipExplodeRemover", 0.6f, field_), x(x_), y(y_), z(z_), chipKind(chipKind_)
{
    // The chip may belong to a chain, whose wobble is reset because the chip is about to go.
    if (field->InChain(column, row))
        field->ResetChainWobble();
    const float r1 = Rand();
    // pushX and pushY are the chip's offset from the blast centre, so chips fly outwards and
    // faster the further out they are. One square to the right gives 79.2, varied by up to 30, and
    // every chip gets 250 added to its vertical speed.
    velocityX = 1.8f * pushX + (r1 * 0.0018310801f - 30.0f);
    velocityY = 2.0f * pushY + 250.0f;
    const float r2 = Rand();
    // The random part is 20 either way; the push part makes chips on opposite sides turn in
    // opposite directions.
    spin = r2 * 0.0012207099f - 20.0f - 2.0f * pushX;
    ChipAtlasCell(chipKind, texLeft, texRight, texBottom, texTop);
}

void ChipExplodeRemover::Update(float dt)
{
    // The rate is written out here, so changing speed alone would not alter this controller's
    // pace. Progress goes from 0 to 1 in about 1.7 seconds.
    progress += dt * 0.6f;
    x += dt * velocityX;
    y += dt * velocityY;
    velocityY -= 1000.0f * dt;
    angle += dt * spin;
    // lift stops at 1, which it reaches from 0 in roughly 0.8 seconds, well before the chip has
    // faded.
    lift = std::min(1.0f, lift + 1.3f * dt);
}

void ChipExplodeRemover::DrawOver()
{
    Texture* chips = field->chipsTexture;
    if (!chips)
        return;
    // The quarter sine makes the rise quick at first and gentle at its end.
    const float h = std::sin(lift * 3.14159265f / 2.0f);
    // A black shadow is drawn first so the chip covers it. As h grows it slides up to 10 away on
    // both axes and swells to 1.2, against 1.1 for the chip. The chip itself needs the normal Bind
    // again afterwards.
    chips->BindAlpha();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(x + 10 * h, y - 10 * h, 0));
    renderDevice.SetColor(Color(0, 0, 0, uint8_t(field->FieldAlpha(LerpInt(128, 0, progress)))));
    renderDevice.Scale(1 + 0.2f * h);
    renderDevice.Rotate(kZAxis, angle);
    renderDevice.DrawQuad(Rect(-20, -20, 40, 40), texLeft, texRight, texBottom, texTop);
    renderDevice.PopMatrix();
    chips->Bind();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(x, y, 0));
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(field->FieldAlpha(LerpInt(255, 0, progress)))));
    renderDevice.Scale(1 + 0.1f * h);
    renderDevice.Rotate(kZAxis, angle);
    renderDevice.DrawQuad(Rect(-20, -20, 40, 40), texLeft, texRight, texBottom, texTop);
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}

// ---------------------------------------------------------------------------
// Delayed breaks

DelaySquareDestroyer::DelaySquareDestroyer(float delay_, int column_, int row_, GameField* field_)
    : FieldController("DelaySquareDestroyer", 1.0f, field_), delay(delay_), column(column_), row(row_)
{
}

// The break happens inside the finish test, in the same call that first answers true. Until
// progress reaches delay nothing is done. A controller with breaks off only waits and ends.
bool DelaySquareDestroyer::IsFinished()
{
    if (progress < delay)
        return false;
    if (breaks && field->HasSquare(column, row))
        field->BreakSquare(column, row, 0.0f, true);
    return true;
}

// The duration becomes a speed so that progress reaches 1 when it has passed: 0.5 gives speed 2. A
// duration of 0 or less gets a very high speed instead of a division by zero.
DelayDestroySquare::DelayDestroySquare(int column_, int row_, float duration, GameField* field_)
    : FieldController("DelayDestroySquare", duration > 0 ? 1.0f / duration : 10000.0f, field_),
      column(column_), row(row_)
{
}

void DelayDestroySquare::Update(float dt)
{
    // Comparing before and after the step makes the break happen only in the update that crosses
    // 1. A record loaded with progress already at 1 does not break the square again.
    const bool before = progress < 1.0f;
    progress += dt * speed;
    if (before && progress >= 1.0f && field->HasSquare(column, row))
        field->BreakSquare(column, row, 0.0f, true);
}

// ---------------------------------------------------------------------------
// Pieces

namespace {

// Piece i of a 4 x 4 grid of the picture, placed at (x, y) + (22, 22) moved
// by (e, f), with a random fall, angle and spin.
void CutPiece(PiecesFly::Piece& p, int i, float x, float y, float e, float f, const Color& colour)
{
    // Pieces are numbered along the rows from the top of the picture. Piece 6 is column 2 of row
    // 1, so it covers 0.5 to 0.75 both across and up.
    p.texLeft = float(i % 4) * 0.25f;
    p.texRight = p.texLeft + 0.25f;
    p.texBottom = 1.0f - float(i / 4 + 1) * 0.25f;
    p.texTop = p.texBottom + 0.25f;
    // Gravity lies between -400 and -300, and angle and spin are up to 180 either way, so no two
    // pieces need move alike.
    p.gravity = -300.0f - Rand() * 0.0030518814f;
    p.angle = Rand() * 0.010986633f - 180.0f;
    p.spin = Rand() * 0.010986633f - 180.0f;
    p.fade = 255.0f;
    p.colour = colour;
    p.x = x + 22 + e;
    p.y = y + 22 + f;
}

}  // namespace

PiecesFly::PiecesFly(float x, float y, float, Texture* texture_, const Color& colour, GameField* field_)
    : FieldController("PiecesFly", 1.2f, field_), texture(texture_)
{
    // Starting at -1 gives progress two whole units to run before it reaches 1, about 1.7 seconds
    // at speed 1.2.
    progress = -1.0f;
    for (int i = 0; i < kPieces; ++i) {
        Piece& p = pieces[i];
        const float e = Rand() * 0.0013427839f - 22.0f;
        const float f = Rand() * 0.0013427839f - 22.0f;
        CutPiece(p, i, x, y, e, f, colour);
        // Speed follows the offset from the centre, so the pieces spread outwards without crossing
        // over.
        p.velocityX = 3 * e;
        p.velocityY = 0.8f * f;
        // These pieces wait a quarter of a second, since Update raises a negative delay by 4 per
        // second. They start invisible and fade in meanwhile.
        p.delay = -1.0f;
        p.colour.a = 0;
    }
}

PiecesFly::PiecesFly(const char* name, float x, float y, Texture* texture_, const Color& colour,
                     GameField* field_, float delay, float spread)
    : FieldController(name, 1.2f, field_), texture(texture_)
{
    progress = -1.0f;
    for (int i = 0; i < kPieces; ++i) {
        Piece& p = pieces[i];
        // The start area is smaller here, 14 either way, but the pieces leave much faster and
        // spread scales both speeds.
        const float e = Rand() * 0.00085448776f - 14.0f;
        const float f = Rand() * 0.00085448776f - 14.0f;
        CutPiece(p, i, x, y, e, f, colour);
        p.velocityX = 8 * e * spread;
        // The first part is an upward push of 10 to 30 times spread, whatever the piece's place.
        p.velocityY = spread * (10.0f + Rand() * 0.0006103397f) + 2.8f * f;
        p.delay = delay;
        // With a delay of 0 or more a piece skips the waiting phase and must be visible at once.
        p.colour.a = delay >= 0 ? 255 : 0;
    }
}

void PiecesFly::Update(float dt)
{
    progress += dt * speed;
    for (Piece& p : pieces) {
        // delay has two uses. Below 0 it counts down the wait, during which the piece stands still
        // and fades in; from 0 on it is the piece's age.
        if (p.delay < 0) {
            p.delay += 4 * dt;
            if (p.delay >= 0)
                p.colour.a = 255;
            else if (p.delay >= -1)
                p.colour.a = uint8_t(LerpInt(0, 230, progress + 1));
            continue;
        }
        p.delay += dt * speed;
        p.angle += dt * p.spin;
        p.x += dt * p.velocityX;
        p.y += dt * p.velocityY;
        p.velocityY += dt * p.gravity;
        // Dividing by a value above 1 slows the sideways motion without ever reversing it, even in
        // a long frame.
        p.velocityX = p.velocityX / (1 + 0.5f * dt);
        // The age grows by speed, so at 1.2 a piece shows fully for a third of a second, then
        // fades for about one second. The floor of 0 keeps the alpha byte from wrapping round.
        if (p.delay >= 0.4f) {
            p.fade = std::max(0.0f, p.fade - 256 * dt);
            p.colour.a = uint8_t(p.fade);
        }
    }
}

void PiecesFly::DrawPieces()
{
    if (texture)
        texture->Bind();
    for (const Piece& p : pieces) {
        // The field's alpha goes into a copy, as writing it to the piece would darken it again on
        // every frame.
        Color c = p.colour;
        c.a = uint8_t(field->FieldAlpha(c.a));
        renderDevice.SetColor(c);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(p.x, p.y, 0));
        renderDevice.Rotate(kZAxis, p.angle);
        renderDevice.DrawQuad(Rect(-16, -16, 32, 32), p.texLeft, p.texRight, p.texBottom, p.texTop);
        renderDevice.PopMatrix();
    }
    renderDevice.ResetColor();
}

ChipPiecesFly::ChipPiecesFly(float x, float y, float, Texture* texture_, const Color& colour,
                             GameField* field_, float delay, float spread)
    : PiecesFly("ChipPiecesFly", x, y, texture_, colour, field_, delay, spread)
{
}

// ---------------------------------------------------------------------------
// Iskra

Iskra::Iskra(int x_, int y_, GameField* field_)
    : FieldController("Iskra", 1.2f + Rand() * 0.000024384288f, field_), x(float(x_)), y(float(y_))
{
    // Sideways speed runs from -400 to 400 and vertical speed from -50 to 250, so most sparks rise
    // before the steady downward pull takes over.
    velocityX = Rand() * 0.024414778f - 400.0f;
    velocityY = Rand() * 0.009155522f - 50.0f;
    accelerationX = Rand() * 0.0030518204f - 50.0f;
    accelerationY = -175.0f;
    effect = field->AddEffect("Iskra");
    if (effect) {
        effect->SetPosition(x, y);
        effect->Start();
    }
}

void Iskra::Update(float dt)
{
    progress += dt * speed;
    x += dt * velocityX;
    y += dt * velocityY;
    z += dt * velocityZ;
    velocityX += dt * accelerationX;
    velocityY += dt * accelerationY;
    velocityZ += dt * accelerationZ;
    // The effect does all the drawing, so it has to be moved along with the computed position.
    if (effect)
        effect->SetPosition(x, y);
}

bool Iskra::IsFinished()
{
    if (progress < 1.0f)
        return false;
    // Finishing the effect here lets it end with its controller. Clearing the pointer keeps a
    // second call from finishing it again and stops Update from moving it.
    if (effect) {
        effect->Finish();
        effect = nullptr;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Saved records

using namespace records;

// Only prepares the object for Load, which replaces the speed given here.
SequenceDestroyer::SequenceDestroyer(GameField* field_) : FieldController("SequenceDestroyer", 1.0f, field_) {}

// tierBonus and the ribbon are not written, because Load derives them from the tier and the chain.
void SequenceDestroyer::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    out.F32(glowPosition);
    out.F32(glowRate);
    out.I32(tier);
    out.I32(endColumn);
    out.I32(endRow);
    out.U8(exploded);
    out.U8(scoreShown);
    WriteString(out, scoreText);
    WritePairs(out, chain);
    WritePairs(out, remaining);
}

bool SequenceDestroyer::Load(BinaryReader& in)
{
    // The range check on tier comes before its use as an index below. The chain and speed must
    // also be read before the ribbon can be built.
    if (!ReadLayer(in, drawLayer) || !ReadPace(in, progress, speed) || !ReadReals(in, {&glowPosition, &glowRate}) ||
        !ReadInt(in, tier, 0, 3) || !ReadCell(in, endColumn, endRow) || !ReadFlag(in, exploded) ||
        !ReadFlag(in, scoreShown) || !ReadText(in, scoreText) || !ReadPairs(in, *field, chain))
        return false;
    // The glow starts again from the whole chain.
    BuildRibbon();
    static const int kTierBonus[4] = {0, 25, 50, 100};
    tierBonus = kTierBonus[tier];
    // What is still to go is the chain's own end.
    return ReadPairs(in, *field, remaining) && remaining.size() <= chain.size() &&
           std::equal(remaining.rbegin(), remaining.rend(), chain.rbegin());
}

ChipRemover::ChipRemover(GameField* field_) : FieldController("ChipRemover", 1.0f, field_) {}

void ChipRemover::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    WriteVec(out, Vec3(x, y, z));
    out.I32(chipKind);
    out.F32(texLeft);
    out.F32(texRight);
    out.F32(texBottom);
    out.F32(texTop);
    WriteString(out, effectName);
    out.F32(effectStart);
}

bool ChipRemover::Load(BinaryReader& in)
{
    // The flag is not part of the record, so an effect whose start has passed is started afresh by
    // the next Update.
    effectStarted = false;
    return ReadLayer(in, drawLayer) && ReadPace(in, progress, speed) && ReadReals(in, {&x, &y, &z}) &&
           ReadInt(in, chipKind, 0, kIcePieceChip) && ReadReals(in, {&texLeft, &texRight, &texBottom, &texTop}) &&
           ReadText(in, effectName) && ReadReal(in, effectStart);
}

ChipExplodeRemover::ChipExplodeRemover(GameField* field_) : FieldController("ChipExplodeRemover", 1.0f, field_) {}

void ChipExplodeRemover::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    WriteVec(out, Vec3(x, y, z));
    out.I32(chipKind);
    out.F32(velocityX);
    out.F32(velocityY);
    out.F32(texLeft);
    out.F32(texRight);
    out.F32(texBottom);
    out.F32(texTop);
    out.F32(angle);
    out.F32(spin);
    out.F32(lift);
}

bool ChipExplodeRemover::Load(BinaryReader& in)
{
    // The kind must be an ordinary chip, since DrawOver uses the chips texture alone.
    return ReadLayer(in, drawLayer) && ReadPace(in, progress, speed) && ReadReals(in, {&x, &y, &z}) &&
           ReadInt(in, chipKind, 0, kDebrisChip - 1) &&
           ReadReals(in, {&velocityX, &velocityY, &texLeft, &texRight, &texBottom, &texTop, &angle, &spin, &lift});
}

// With breaks off and a delay of 0, a loaded controller ends without touching any square. This is
// why Save can leave out the cell and the delay.
DelaySquareDestroyer::DelaySquareDestroyer(GameField* field_)
    : FieldController("DelaySquareDestroyer", 1.0f, field_), delay(0), column(0), row(0), breaks(false)
{
}

void DelaySquareDestroyer::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
}

bool DelaySquareDestroyer::Load(BinaryReader& in) { return ReadPace(in, progress, speed); }

DelayDestroySquare::DelayDestroySquare(GameField* field_)
    : FieldController("DelayDestroySquare", 1.0f, field_), column(0), row(0)
{
}

// The duration needs no entry of its own, as speed already holds its inverse.
void DelayDestroySquare::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    WriteCell(out, column, row);
}

bool DelayDestroySquare::Load(BinaryReader& in)
{
    return ReadPace(in, progress, speed) && ReadCell(in, column, row);
}

PiecesFly::PiecesFly(GameField* field_, const char* name) : FieldController(name, 1.0f, field_)
{
    for (Piece& p : pieces)
        p = Piece{};
}

ChipPiecesFly::ChipPiecesFly(GameField* field_) : PiecesFly(field_, "ChipPiecesFly") {}

void PiecesFly::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    // The count goes ahead of the pieces so that Load can accept a record with fewer of them.
    out.I32(kPieces);
    for (const Piece& p : pieces) {
        for (float v : {p.x, p.y, p.velocityX, p.velocityY, p.gravity, p.angle, p.spin, p.texLeft, p.texRight,
                        p.texBottom, p.texTop, p.delay})
            out.F32(v);
        out.U8(p.colour.r);
        out.U8(p.colour.g);
        out.U8(p.colour.b);
        out.U8(p.colour.a);
        out.F32(p.fade);
    }
    // The leading # is dropped here and put back by Load, so #Wonder1 is stored as Wonder1. No
    // texture is stored as an empty name.
    std::string id = texture ? texture->name : std::string();
    if (!id.empty() && id[0] == '#')
        id.erase(0, 1);
    WriteString(out, id);
}

bool PiecesFly::Load(BinaryReader& in)
{
    int count = 0;
    // Limiting the count to kPieces keeps the loop below inside the array.
    if (!ReadLayer(in, drawLayer) || !ReadPace(in, progress, speed) || !ReadInt(in, count, 0, kPieces))
        return false;
    // Pieces the record does not hold stay invisible.
    for (Piece& p : pieces) {
        p = Piece{};
        p.colour.a = 0;
    }
    for (int i = 0; i < count; ++i) {
        Piece& p = pieces[i];
        if (!ReadReals(in, {&p.x, &p.y, &p.velocityX, &p.velocityY, &p.gravity, &p.angle, &p.spin, &p.texLeft,
                            &p.texRight, &p.texBottom, &p.texTop, &p.delay}))
            return false;
        // The fade becomes the piece's alpha byte.
        if (!in.U8(p.colour.r) || !in.U8(p.colour.g) || !in.U8(p.colour.b) || !in.U8(p.colour.a) ||
            !ReadReal(in, p.fade) || p.fade < 0 || p.fade > 255)
            return false;
    }
    std::string id;
    if (!ReadText(in, id))
        return false;
    texture = id.empty() ? nullptr : resourceManager.GetTexture("#" + id);
    return true;
}

Iskra::Iskra(GameField* field_) : FieldController("Iskra", 1.0f, field_), x(0), y(0), velocityX(0), velocityY(0),
    accelerationX(0), accelerationY(0)
{
}

// The effect is not recorded; only the motion is, and Load starts a new effect from it.
void Iskra::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    WriteVec(out, Vec3(x, y, z));
    WriteVec(out, Vec3(velocityX, velocityY, velocityZ));
    WriteVec(out, Vec3(accelerationX, accelerationY, accelerationZ));
}

bool Iskra::Load(BinaryReader& in)
{
    if (!ReadPace(in, progress, speed) || !ReadReals(in, {&x, &y, &z, &velocityX, &velocityY, &velocityZ,
                                                          &accelerationX, &accelerationY, &accelerationZ}))
        return false;
    // Started only after the whole record was read, so a failed load leaves no effect running.
    effect = field->AddEffect("Iskra");
    if (effect) {
        effect->SetPosition(x, y);
        effect->Start();
    }
    return true;
}
