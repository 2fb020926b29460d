/*
 * Runs timed actions on the game field: rays that clear squares, a charge flowing into a bonus
 * slot, a flash of light on a slot, and chips that trade places or change kind in flight. Update
 * advances the time, while IsFinished also writes the closing result to the field, so it is more
 * than a question. The chip movers steer a chip through its square's fall offset and keep the
 * square marked as falling until it lands. Save writes values in a fixed order that Load reads
 * back; paths and effects are then built anew.
 */
#include "field/rules/BonusControllers.h"

#include <algorithm>
#include <cmath>

#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "field/rules/ControllerRecords.h"
#include "field/rules/GameField.h"
#include "field/rules/RemovalControllers.h"
#include "foundation/RenderDevice.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

namespace {

// Half of the 3.14159 used for pi here. It lies slightly below the true value, so 1 - cos of it
// stays a hair under 1 and does not carry an eased phase past the end of a track.
const float kHalfPi = 1.570795f;

float Rand() { return float(platform::Random15()); }

// Null both when the reference leads to no record and when the record has no effect, so callers
// need a single test.
ParticleEffect* EffectOf(const ScriptRef<EffectRecord>& ref)
{
    EffectRecord* record = ref.Pointer();
    return record ? record->effect : nullptr;
}

void FinishEffect(ScriptRef<EffectRecord>& ref)
{
    if (ParticleEffect* e = EffectOf(ref))
        e->Finish();
    // With the reference cleared, a second call does nothing, as when the destructor meets a ray
    // that has already ended.
    ref = ScriptRef<EffectRecord>();
}

// A reshuffled chip's flight: from its start offset round six points of a
// circle of 140 to 160 pixels about the view's middle, beginning at the
// angle a0 turned back by the loop's length, to its end offset.
void BuildCircleLoop(const GameField& field, const Square& s, float a0, const Vec3& start, const Vec3& end,
                     SplinePath<float>& pathX, SplinePath<float>& pathY)
{
    // For draws of 0 to 32767, R is 140 to 160 pixels and u is about 20 to 22.4 degrees.
    const float R = 140 + Rand() * 0.0006103397f;
    const float u = 0.34906557f + Rand() * 0.0000013011016f;
    // The factor is 25 / 3, which is i * i / 3 at i = 5, so the last circle point lies at the
    // angle passed in. The points stand at 0, 1/3, 4/3, 3, 16/3 and 25/3 of u, spreading wider
    // along the loop.
    a0 -= 8.333333f * u;
    pathX = SplinePath<float>();
    pathY = SplinePath<float>();
    pathX.addKey(start.x);
    pathY.addKey(start.y);
    for (int i = 0; i <= 5; ++i) {
        const float a = a0 + float(i * i) * u / 3;
        // Keys are offsets from the square's own place, because they are used as fall offsets; the
        // camera terms bring the view's middle into field coordinates.
        pathX.addKey(field.cameraX + 400 + R * std::cos(a) - s.pixelX);
        pathY.addKey(field.cameraY + 277 + R * std::sin(a) - s.pixelY);
    }
    pathX.addKey(end.x);
    pathY.addKey(end.y);
    pathX.CalculateGradient(false);
    pathY.CalculateGradient(false);
}

// The direction from (x, y) to a chip as it is shown, in radians.
float AngleFrom(const Square& s, float x, float y)
{
    const float dx = s.pixelX + s.fallOffsetX - x, dy = s.pixelY + s.fallOffsetY - y;
    // atan covers just the right half circle, so a negative dx adds half a turn, and a zero dx is
    // handled apart to avoid the division. For dx = -10 and dy = 10, atan gives -45 degrees and
    // the result is 135.
    float a = dx != 0 ? std::atan(dy / dx) : (dy >= 0 ? kHalfPi : -kHalfPi);
    if (dx < 0)
        a += 3.14159f;
    return a;
}

// Two chips that flew into each other's squares land there.
void ExchangeChips(Square& a, Square& b)
{
    a.SetFallOffset(0, 0);
    b.SetFallOffset(0, 0);
    // Of the squares' contents just chipKind is swapped here; ice and stone stay where they are.
    // The offsets must be zeroed in the same step, or each chip would appear a whole flight away
    // from its new square. UpdateAtlas comes after the swap because the picture follows chipKind.
    std::swap(a.chipKind, b.chipKind);
    a.UpdateAtlas();
    b.UpdateAtlas();
    a.falling = a.fallBlocked = 0;
    b.falling = b.fallBlocked = 0;
}

ScriptRef<EffectRecord> StartEffect(EffectList& list, const char* name, float x, float y)
{
    EffectRecord* record = list.Attach(name);
    if (record && record->effect) {
        record->effect->SetPosition(x, y);
        record->effect->Start();
    }
    // A record without an effect is still returned as a reference; EffectOf answers null for it
    // later.
    return ScriptRef<EffectRecord>(record);
}

}  // namespace

// ---------------------------------------------------------------------------
// LineBonus

LineBonus::LineBonus(int column_, int row_, int reach_, GameField* field_, int underCell_, int overCell_)
    : FieldController("LineBonus", 2.0f, field_), column(column_), row(row_), underCell(underCell_),
      overCell(overCell_), reach(reach_)
{
    drawLayer = 3;
    MakeCurve(alphaCurve, {255, 255, 128, 0});
    MakeCurve(scaleCurve, {1.0f, 1.2f, 1.4f, 2.0f});
    field->lineBonusRunning = true;
}

LineBonus::~LineBonus()
{
    // Several line bonuses can run at once, so the destructor lowers the flag when no other one is
    // left.
    if (!OthersOfKindRun())
        field->lineBonusRunning = false;
    for (Ray& ray : rays)
        FinishEffect(ray.flame);
}

void LineBonus::AddRay(int dx, int dy, int cell)
{
    if (reach <= 0)
        return;
    Ray ray;
    ray.column = column;
    ray.row = row;
    ray.dx = dx;
    ray.dy = dy;
    // Five to six squares per unit of time, drawn per ray, so the rays of one bonus do not move in
    // lockstep.
    ray.rate = 5 + Rand() * 0.000030518f;
    ray.cell = cell;
    const Square* s = field->At(column, row);
    ray.flame = StartEffect(field->effects4, "LineBonusFlame", s->pixelX + 22, s->pixelY + 22);
    // The ray stops at the edge of the field, however far its reach.
    int k = 1;
    for (; k <= reach; ++k) {
        const int c = column + k * dx, r = row + k * dy;
        if (c < 0 || r < 0 || c >= field->width || r >= field->height)
            break;
    }
    // This is one more than the number of squares to visit. With reach 3 and free room k ends at
    // 4: three steps hit a square and the fourth ends the ray. If the third step would leave the
    // field, k is 3 and two squares are hit.
    ray.stepsLeft = k;
    // A vertical ray stays in its column, so the refill waits in pendingColumns until IsFinished
    // finds all rays done.
    if (dx == 0)
        pendingColumns.insert(column);
    rays.push_back(std::move(ray));
}

void LineBonus::Update(float dt)
{
    // Raised again on each update, because IsFinished lowers it once this bonus's own rays are
    // done, even if another line bonus is still running.
    field->lineBonusRunning = true;
    field->noMovesTime = 0;
    angle += 45 * dt;
    elapsed += dt;
    // A hit may fire another bonus, which starts a controller of its own;
    // this one's rays are only ever indexed.
    for (size_t i = 0; i < rays.size(); ++i) {
        if (rays[i].done)
            continue;
        rays[i].step += dt * rays[i].rate;
        if (rays[i].step < 1)
            continue;
        rays[i].column += rays[i].dx;
        rays[i].row += rays[i].dy;
        // The remainder is dropped, so a ray moves at most one square per update. Even a long dt
        // cannot make it jump over a square without hitting it.
        rays[i].step = 0;
        rays[i].stepsLeft -= 1;
        if (rays[i].stepsLeft <= 0) {
            rays[i].done = true;
            FinishEffect(rays[i].flame);
            continue;
        }
        HitSquare(rays[i]);
    }
}

void LineBonus::HitSquare(Ray& ray)
{
    const int c = ray.column, r = ray.row;
    if (!field->HasSquareAtOffset(c, r, 0, 0))
        return;
    Square& s = *field->At(c, r);
    // A fixed square with a bonus is fired instead of broken, and the ray flies on past it.
    if (s.fixed && s.bonusKind >= 0) {
        field->TriggerBonus(c, r, s.bonusKind);
        return;
    }
    if (!field->IsChoosable(c, r, true, true) || s.fallBlocked)
        return;
    bool wall = false;
    // Ice is tested before stone, so for a square with both, this step takes the ice and leaves
    // the stone.
    if (s.ice > 0) {
        s.ice = 0;
        s.iceBreaking = 0;
        s.iceBreakProgress = 0;
        StartController<ChipPiecesFly>(s.pixelX, s.pixelY, 0.0f, field->icePiecesTexture, Color(), field, 0.0f,
                                       RandomFloat(2, 5));
        soundSystem.PlaySample("IceBreak");
    } else if (s.stone) {
        s.stone = 0;
        s.fixed = 0;
        StartController<ChipPiecesFly>(s.pixelX, s.pixelY, 0.0f, field->stonePiecesTexture, Color(), field, 0.0f,
                                       RandomFloat(2, 5));
        soundSystem.PlaySample("WallBreak");
        wall = true;
    }
    field->BreakSquare(c, r, 0.75f, !wall);
    // The chip drawn on this square: a falling chip counts where it is shown.
    // Rows below the field hold no square.
    Square* shown = nullptr;
    int best = 0;
    for (int k = std::max(0, r - 10); k <= r; ++k) {
        Square* t = field->At(c, k);
        if (!field->IsSquare(t))
            continue;
        // Dividing by 44 gives the whole rows between a chip's own square and where it is shown.
        // With r = 5, a chip of row 3 at offset 90 gives 3 + 2 - 5 = 0 and is the one hit. At
        // offset 80 it gives 1, and a chip that is not at distance 0 is left alone.
        const int d = std::abs(t->row + int(t->fallOffsetY) / 44 - r);
        if (!shown || d < best) {
            shown = t;
            best = d;
        }
    }
    bool removed = false;
    if (shown && best == 0 && shown->chipKind >= 0) {
        Square& chip = *shown;
        if (chip.chipKind < kDebrisChip) {
            StartController<ChipExplodeRemover>(chip.column, chip.row, chip.pixelX + chip.fallOffsetX + 22,
                                                chip.pixelY + chip.fallOffsetY + 22, 0.0f, chip.chipKind, 0.0f,
                                                0.0f, field);
        } else {
            if (c >= 0 && c < kMaxFieldSize && field->debrisCount[c] > 0)
                --field->debrisCount[c];
            StartController<ChipPiecesFly>(chip.pixelX, chip.pixelY, 0.0f, field->debrisPiecesTexture, Color(),
                                           field, 0.0f, RandomFloat(2, 5));
        }
        chip.chipKind = kNoChip;
        removed = true;
    }
    // A broken stone asks for a refill even when no chip was taken. A ray with a sideways part
    // leaves the column on its next step, so that column can be refilled at once; a vertical ray's
    // column has to wait.
    if (removed || wall) {
        if (ray.dx != 0)
            field->RefillColumn(c, true, 0.0f);
        else
            pendingColumns.insert(c);
    }
}

// Does the closing work as well: when all rays are done, it refills the waiting columns. The set
// is cleared because the method can be asked again before elapsed reaches 1, and the columns would
// be refilled each time. The controller lives until then so that DrawOver can finish fading the
// centre picture.
bool LineBonus::IsFinished()
{
    for (const Ray& ray : rays)
        if (!ray.done)
            return false;
    for (int c : pendingColumns)
        field->RefillColumn(c, true, 0.0f);
    pendingColumns.clear();
    field->lineBonusRunning = false;
    return elapsed >= 1;
}

void LineBonus::DrawOver()
{
    Texture* texture = field->squareExternsTexture;
    if (!texture)
        return;
    texture->Bind();
    float l = 0, r = 0, b = 0, t = 0;
    if (elapsed < 1) {
        const Square* s = field->At(column, row);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(s->pixelX + 22, s->pixelY + 22, 0));
        renderDevice.Rotate(Vec3(0, 0, 1), angle);
        // A spline can swing outside its keys, and the cast to uint8_t would wrap, turning -1 into
        // 255, so the value is clamped first.
        const int a = std::min(255, std::max(0, int(alphaCurve.getGlobalFrame(elapsed))));
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(a)));
        renderDevice.Scale(scaleCurve.getGlobalFrame(elapsed));
        for (int cell : {underCell, overCell}) {
            GetCellUV(*texture, cell, 1, l, r, b, t);
            renderDevice.DrawQuad(Rect(-21, -21, 42, 42), l, r, b, t);
        }
        renderDevice.PopMatrix();
        renderDevice.ResetColor();
    }
    for (Ray& ray : rays) {
        if (ray.done)
            continue;
        // The picture leads its square's centre by 14 pixels and slides 44 to the next one. In
        // column 3 with dx 1 and step 0.5, from.x is 168, to.x is 212 and the ray is drawn at 190.
        const Vec3 from(float(ray.column * 44 + 22 + 14 * ray.dx), float(ray.row * 44 + 22 + 14 * ray.dy), 0);
        const Vec3 to(from.x + float(44 * ray.dx), from.y + float(44 * ray.dy), 0);
        const Vec3 p = Vec3Lerp(from, to, ray.step);
        if (ParticleEffect* flame = EffectOf(ray.flame))
            flame->SetPosition(p.x, p.y);
        renderDevice.PushMatrix();
        renderDevice.Translate(p);
        GetCellUV(*texture, ray.cell, 1, l, r, b, t);
        renderDevice.DrawQuad(Rect(-21, -21, 42, 42), l, r, b, t);
        renderDevice.PopMatrix();
    }
}

// ---------------------------------------------------------------------------
// IBonusAdding

IBonusAdding::IBonusAdding(float from_, float to_, int slot_, GameField* field_)
    : FieldController("IBonusAdding", 1.0f, field_), from(from_), to(to_), slot(slot_)
{
    drawLayer = 1;
    // A charge of 1.2 is cut to 1; willFill keeps the fact that the slot gets full, for IsFinished
    // to act on.
    if (to >= 1) {
        to = 1;
        willFill = true;
    }
    // The slot's real charge takes its final value at once, while shownCharge follows slowly in
    // Update. Code that reads charge therefore sees the new sum before the display does.
    if (slot >= 0 && slot < int(field->bonusSlots.size()))
        field->bonusSlots[size_t(slot)].charge = to;
    curve.addKey(from);
    curve.addKey(to);
}

void IBonusAdding::Update(float dt)
{
    progress += dt * speed;
    if (progress > 1 || slot < 0 || slot >= int(field->bonusSlots.size()))
        return;
    BonusSlot& s = field->bonusSlots[size_t(slot)];
    const float c = curve.getGlobalFrame(progress);
    // The shown charge can only rise here. Curve values outside from..to are ignored, and when two
    // gains overlap, the lower one cannot pull the display back.
    if (c >= from && c <= to && c > s.shownCharge)
        s.shownCharge = c;
}

bool IBonusAdding::IsFinished()
{
    // If this slot is the selected one, the controller ends early and leaves shownCharge and full
    // as they are.
    if (field->selectedBonus == slot)
        return true;
    if (progress < 1)
        return false;
    if (slot < 0 || slot >= int(field->bonusSlots.size()))
        return true;
    BonusSlot& s = field->bonusSlots[size_t(slot)];
    // The log entry, sound and effect belong to the moment the slot becomes full; a gain into a
    // slot that is already full skips them.
    if (!s.full && willFill) {
        field->LogBonus(slot, field->followedSquare.column, field->followedSquare.row, 0, 0, true);
        soundSystem.PlaySample("BonusComplete");
        if (ParticleEffect* e = field->AddEffect("BonusComplete")) {
            e->SetPosition(float(s.x), float(s.y + 1));
            e->Start();
        }
    }
    s.shownCharge = to;
    s.full = willFill ? 1 : 0;
    field->ShowFirstTimeTip(7, 0, 0, true, false);
    return true;
}

// ---------------------------------------------------------------------------
// BonusChipLighter

BonusChipLighter::BonusChipLighter(int slot_, GameField* field_)
    : FieldController("BonusChipLighter", 1.75f, field_), slot(slot_)
{
    // The mask keeps the index within four lights, so slot 5 would use light 1.
    field->bonusLighterOn[slot & 3] = true;
}

void BonusChipLighter::Update(float dt)
{
    progress += dt;
    // Half a sine wave: dark at 0, brightest at 0.5, dark again at 1. The last update before the
    // end may leave some light over, so IsFinished writes an exact 0.
    if (progress <= 1)
        field->bonusLight[slot & 3] = std::sin(3.14159f * progress);
}

bool BonusChipLighter::IsFinished()
{
    if (progress < 1)
        return false;
    field->bonusLight[slot & 3] = 0;
    field->bonusLighterOn[slot & 3] = false;
    return true;
}

// ---------------------------------------------------------------------------
// SwapChip

SwapChip::SwapChip(int column1_, int row1_, int column2_, int row2_, float delay, float duration,
                   GameField* field_, bool arcs_, int viaX_, int viaY_)
    : FieldController("SwapChip", 1.0f / duration, field_), column1(column1_), row1(row1_), column2(column2_),
      row2(row2_), viaX(viaX_), viaY(viaY_), arcs(arcs_)
{
    // Negative progress is the delay. Update runs it in plain time and scales by speed after zero:
    // with delay 0.5 and duration 2 the chips wait 0.5 and then fly for 2. The duration must not
    // be zero, since speed is its inverse.
    progress = -delay;
    BuildPaths();
}

void SwapChip::BuildPaths()
{
    // The squares are held as raw pointers until the swap ends, so the field must keep them in
    // place for that long.
    square1 = field->At(column1, row1);
    square2 = field->At(column2, row2);
    position1 = Vec3(square1->pixelX, square1->pixelY, square1->pixelZ);
    position2 = Vec3(square2->pixelX, square2->pixelY, square2->pixelZ);
    start1 = start2 = Vec3();
    // Each chip aims at the place where the other is shown, fall offset included. For resting
    // squares at x 88 and 132 the ends are 44 and -44.
    end1 = Vec3(position2.x + square2->fallOffsetX - position1.x, position2.y + square2->fallOffsetY - position1.y, 0);
    end2 = Vec3(position1.x + square1->fallOffsetX - position2.x, position1.y + square1->fallOffsetY - position2.y, 0);
    auto keys = [](SplinePath<float>& curve, std::initializer_list<float> values) {
        curve = SplinePath<float>();
        for (float v : values)
            curve.addKey(v);
    };
    if (arcs) {
        auto arc = [&](SplinePath<float>& curve, float a, float b) {
            const float r1 = Rand();
            const float r2 = Rand();
            // A random point between a and b, moved by up to 50 pixels either way. With a = 0, b =
            // 88 and both draws in the middle of their range, m is about 44. The draws are
            // separate statements, so their order is fixed.
            const float m = a + r1 / 32767.0f * (b - a - 0.001f) + (r2 * 0.0030518204f - 50);
            keys(curve, {a, a, m, b, b});
        };
        arc(curveX1, start1.x, end1.x);
        arc(curveY1, start1.y, end1.y);
        arc(curveX2, start2.x, end2.x);
        arc(curveY2, start2.y, end2.y);
    } else {
        // Turns the via point from view coordinates into field coordinates. The first chip passes
        // with its left edge 60 pixels left of it and the second 10 pixels right of it; at 44
        // pixels wide they do not overlap there.
        const float g = float(viaX) + field->cameraX - float(kViewLeft);
        const float h = float(viaY) + field->cameraY - float(kViewBottom);
        const float y1 = h - position1.y + 50, y2 = h - position2.y + 50;
        keys(curveX1, {start1.x, start1.x, g - position1.x - 60, end1.x, end1.x});
        keys(curveY1, {start1.y, start1.y, y1, y1 + 20, end1.y, end1.y});
        keys(curveX2, {start2.x, start2.x, g - position2.x + 10, end2.x, end2.x});
        keys(curveY2, {start2.y, start2.y, y2, y2 + 20, end2.y, end2.y});
    }
    for (SplinePath<float>* c : {&curveX1, &curveY1, &curveX2, &curveY2})
        c->CalculateGradient(false);
    // Both marks stay up until ExchangeChips clears them. Meanwhile fallBlocked keeps LineBonus
    // from breaking these squares.
    square1->falling = square1->fallBlocked = 1;
    square2->falling = square2->fallBlocked = 1;
    spark1 = StartEffect(field->effects2, "IskraLong", position1.x + 22, position1.y + 22);
    spark2 = StartEffect(field->effects2, "IskraLong", position2.x + 22, position2.y + 22);
}

void SwapChip::Update(float dt)
{
    progress += progress < 0 ? dt : dt * speed;
    if (progress < 0 || progress > 1)
        return;
    square1->SetFallOffset(curveX1.getGlobalFrame(progress), curveY1.getGlobalFrame(progress));
    square2->SetFallOffset(curveX2.getGlobalFrame(progress), curveY2.getGlobalFrame(progress));
    if (ParticleEffect* e = EffectOf(spark1))
        e->SetPosition(square1->pixelX + square1->fallOffsetX + 22, square1->pixelY + square1->fallOffsetY + 22);
    if (ParticleEffect* e = EffectOf(spark2))
        e->SetPosition(square2->pixelX + square2->fallOffsetX + 22, square2->pixelY + square2->fallOffsetY + 22);
}

bool SwapChip::IsFinished()
{
    if (progress < 1)
        return false;
    // The exchange takes place in the call that returns true. The method must not be asked again
    // afterwards, because a second exchange would put the chips back.
    ExchangeChips(*square1, *square2);
    FinishEffect(spark1);
    FinishEffect(spark2);
    return true;
}

// ---------------------------------------------------------------------------
// ReshuffleChipNew

ReshuffleChipNew::ReshuffleChipNew(int column_, int row_, int newKind_, GameField* field_, float delay)
    : FieldController("ReshuffleChipNew", 0.55f + Rand() * 0.0000014954073f, field_), newKind(newKind_),
      column(column_), row(row_)
{
    const float r1 = Rand();
    // The start lies 0 to 0.3 before zero, and further back by the delay, so chips of one
    // reshuffle do not leave together. The swap point below falls between 0.75 and 0.9 of the
    // flight.
    progress = r1 * 0.000009125035f - 0.3f - delay;
    const float r2 = Rand();
    swapPoint = 0.75f + r2 * 0.000004547257f;
    square = field->At(column, row);
    BuildPath();
    square->fallBlocked = 1;
    square->falling = 1;
}

void ReshuffleChipNew::BuildPath()
{
    // Entered from the direction of the chip toward the top of the view.
    const float a0 = AngleFrom(*square, field->cameraX + 400, field->cameraY + 554) + 3.14159f;
    // The same offset at both ends makes a round trip: the chip returns to the place it left, and
    // its kind changes on the way.
    BuildCircleLoop(*field, *square, a0, offset, offset, pathX, pathY);
}

void ReshuffleChipNew::Update(float dt)
{
    progress += progress < 0 ? dt : dt * speed;
    if (progress < swapPoint - 0.08f) {
        square->alphaValue = 255.0f;
        square->alpha = square->targetAlpha = 255;
    } else if (progress < swapPoint + 0.08f) {
        // The fade lasts 0.16 of progress about the swap point, and 6.25 is 1 / 0.16, so h runs
        // from 0 to 1.
        const float h = (progress - (swapPoint - 0.08f)) * 6.25f;
        square->alphaValue = 255 + (0 - 255) * (1 - std::cos(h * kHalfPi));
        square->alpha = square->targetAlpha = LerpInt(255, 0, h);
    } else {
        square->alphaValue = 0;
        square->alpha = square->targetAlpha = 0;
    }
    // The new picture's window lies 0.1 earlier than the old one's. With swapPoint 0.8 the new one
    // rises from 0.62 to 0.78 while the old one fades from 0.72 to 0.88, so the chip does not
    // vanish in between.
    const float m = swapPoint - 0.1f - 0.08f;
    if (progress < m)
        overlayAlpha = 0;
    else if (progress < swapPoint - 0.1f + 0.08f)
        overlayAlpha = LerpInt(255, 0, 1 - std::sin((progress - m) * 6.25f * kHalfPi));
    else
        overlayAlpha = 255;
    if (progress >= 0 && progress <= 1) {
        // Squaring the quarter cosine gives a slow start and a fast finish: at progress 0.5, c is
        // 0.293 and s about 0.086, so half the time covers under a tenth of the track.
        const float c = 1 - std::cos(progress * kHalfPi);
        const float s = c * c;
        square->SetFallOffset(pathX.getGlobalFrame(s), pathY.getGlobalFrame(s));
    }
}

bool ReshuffleChipNew::IsFinished()
{
    if (progress < 1)
        return false;
    // Update has faded the square to 0 and the overlay goes with the controller, so the square
    // must get the new kind and full alpha together here. Its marks are cleared last, when it is
    // whole again.
    square->SetFallOffset(0, 0);
    square->chipKind = newKind;
    square->alphaValue = 255.0f;
    square->alpha = square->targetAlpha = 255;
    square->UpdateAtlas();
    square->fallBlocked = 0;
    square->falling = 0;
    return true;
}

void ReshuffleChipNew::DrawOver()
{
    if (progress < 0 || !field->chipsTexture)
        return;
    // Uses the same easing as Update, so the overlay lies over the square's own chip. The clamp is
    // needed because the update that ends the flight can leave progress above 1.
    const float c = 1 - std::cos(std::min(progress, 1.0f) * kHalfPi);
    const float s = c * c;
    renderDevice.PushMatrix();
    renderDevice.Translate(
        Vec3(square->pixelX + pathX.getGlobalFrame(s), square->pixelY + pathY.getGlobalFrame(s), 0));
    field->chipsTexture->Bind();
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(std::min(255, std::max(0, overlayAlpha)))));
    // A scratch square lets UpdateAtlas turn newKind into picture coordinates, while the real
    // square keeps its old kind until the flight ends.
    Square cell;
    cell.chipKind = newKind;
    cell.UpdateAtlas();
    renderDevice.DrawQuad(Rect(0, 0, 44, 44), cell.chipLeft, cell.chipRight, cell.chipBottom, cell.chipTop);
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
}

// ---------------------------------------------------------------------------
// Saved records

using namespace records;

namespace {

void HoldSquare(Square& s)
{
    s.falling = 1;
    s.fallBlocked = 1;
}

}  // namespace

// Makes an empty controller for Load to fill. The running flag is raised at the end of a
// successful Load, not here.
LineBonus::LineBonus(GameField* field_)
    : FieldController("LineBonus", 1.0f, field_), column(0), row(0), underCell(0), overCell(0), reach(0)
{
    MakeCurve(alphaCurve, {255, 255, 128, 0});
    MakeCurve(scaleCurve, {1.0f, 1.2f, 1.4f, 2.0f});
}

// The values carry no tags, so Load must read them in this same order and width; a change to one
// needs the same change to the other. Flames are not written.
void LineBonus::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    WriteCell(out, column, row);
    out.F32(angle);
    out.F32(elapsed);
    out.I32(underCell);
    out.I32(overCell);
    out.I32(reach);
    out.I32(int32_t(rays.size()));
    for (const Ray& r : rays) {
        out.I32(r.dx);
        out.I32(r.dy);
        out.U8(r.done);
        out.F32(r.step);
        out.F32(r.rate);
        out.I32(r.column);
        out.I32(r.row);
        out.I32(r.stepsLeft);
        out.I32(r.cell);
    }
    out.I32(int32_t(pendingColumns.size()));
    for (int c : pendingColumns)
        out.I32(c);
}

// A false return can leave the members partly filled, so a controller that failed to load must be
// dropped and not updated.
bool LineBonus::Load(BinaryReader& in)
{
    // A bonus fires at most a ray in each of the eight directions; its
    // pictures are cells of the squares' extras picture.
    constexpr int kMostRays = 8, kMostCell = 63;
    int count = 0;
    if (!ReadLayer(in, drawLayer) || !ReadPace(in, progress, speed) || !ReadSquare(in, *field, column, row) ||
        !ReadReals(in, {&angle, &elapsed}) || !ReadInt(in, underCell, 0, kMostCell) ||
        !ReadInt(in, overCell, 0, kMostCell) || !ReadInt(in, reach) || !ReadInt(in, count, 0, kMostRays) ||
        !in.Holds(uint64_t(count), 29))
        return false;
    rays.resize(size_t(count));
    for (Ray& r : rays) {
        // A ray walks at most one square beyond the field, and only one square at a time.
        if (!ReadInt(in, r.dx, -1, 1) || !ReadInt(in, r.dy, -1, 1) || !ReadFlag(in, r.done) ||
            !ReadReals(in, {&r.step, &r.rate}) || !ReadInt(in, r.column) || !ReadInt(in, r.row) ||
            !ReadInt(in, r.stepsLeft, 0, kMaxFieldSize + 1) || !ReadInt(in, r.cell, 0, kMostCell) ||
            !InField(r.column + 1, r.row + 1) || r.column >= kMaxFieldSize || r.row >= kMaxFieldSize)
            return false;
    }
    // Each waiting column is one four-byte integer, and the reader is asked whether it holds that
    // many before the loop starts.
    if (!ReadInt(in, count, 0, kMaxFieldSize) || !in.Holds(uint64_t(count), 4))
        return false;
    pendingColumns.clear();
    for (int i = 0; i < count; ++i) {
        int c = 0;
        if (!ReadInt(in, c) || c < 0 || c >= kMaxFieldSize)
            return false;
        pendingColumns.insert(c);
    }
    const Square* s = field->At(column, row);
    // Flames start again at the bonus's own square, and the next DrawOver moves them to their
    // rays. Finished rays get none.
    for (Ray& r : rays)
        if (!r.done)
            r.flame = StartEffect(field->effects4, "LineBonusFlame", s->pixelX + 22, s->pixelY + 22);
    field->lineBonusRunning = true;
    return true;
}

IBonusAdding::IBonusAdding(GameField* field_) : FieldController("IBonusAdding", 1.0f, field_), from(0), to(0), slot(0) {}

void IBonusAdding::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    out.F32(from);
    out.F32(to);
    out.I32(slot);
    out.U8(willFill);
}

bool IBonusAdding::Load(BinaryReader& in)
{
    // Charges run from empty (0) to full (1).
    if (!ReadLayer(in, drawLayer) || !ReadPace(in, progress, speed) || !ReadReals(in, {&from, &to}) || from < 0 ||
        from > 1 || to < 0 || to > 1 || !ReadInt(in, slot, 0, int(field->bonusSlots.size()) - 1) ||
        !ReadFlag(in, willFill))
        return false;
    // The curve is not saved, since from and to are its two keys. The slot was checked against
    // bonusSlots, so the field must have its slots before this runs.
    curve = SplinePath<float>();
    curve.addKey(from);
    curve.addKey(to);
    return true;
}

BonusChipLighter::BonusChipLighter(GameField* field_) : FieldController("BonusChipLighter", 1.0f, field_), slot(0) {}

void BonusChipLighter::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    out.I32(slot);
}

bool BonusChipLighter::Load(BinaryReader& in)
{
    if (!ReadPace(in, progress, speed) || !ReadInt(in, slot, 0, 3))
        return false;
    // The light's strength is not saved; the next Update works it out from progress. The index
    // needs no mask here, because the slot was read with the range 0 to 3.
    field->bonusLighterOn[slot] = true;
    return true;
}

SwapChip::SwapChip(GameField* field_)
    : FieldController("SwapChip", 1.0f, field_), column1(0), row1(0), column2(0), row2(0), viaX(0), viaY(0),
      arcs(false)
{
}

// Curves and sparks are left out because Load calls BuildPaths, which makes them again.
void SwapChip::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    WriteCell(out, column1, row1);
    WriteCell(out, column2, row2);
    for (const Vec3* v : {&position1, &position2, &start1, &end1, &start2, &end2})
        WriteVec(out, *v);
    out.U8(arcs);
    out.I32(viaX);
    out.I32(viaY);
}

bool SwapChip::Load(BinaryReader& in)
{
    if (!ReadLayer(in, drawLayer) || !ReadPace(in, progress, speed) || !ReadSquare(in, *field, column1, row1) ||
        !ReadSquare(in, *field, column2, row2))
        return false;
    for (Vec3* v : {&position1, &position2, &start1, &end1, &start2, &end2})
        if (!ReadVec(in, *v))
            return false;
    // The point the swap flies by is a place on the screen.
    if (!ReadFlag(in, arcs) || !ReadInt(in, viaX, -kMaxScreen, kMaxScreen) ||
        !ReadInt(in, viaY, -kMaxScreen, kMaxScreen))
        return false;
    // Works out the six vectors again from the squares' present places and offsets, so the squares
    // must be restored before this controller. Arcs get newly drawn middle points.
    BuildPaths();
    HoldSquare(*square1);
    HoldSquare(*square2);
    return true;
}

ReshuffleChipNew::ReshuffleChipNew(GameField* field_)
    : FieldController("ReshuffleChipNew", 1.0f, field_), newKind(0), column(0), row(0)
{
}

void ReshuffleChipNew::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    WriteCell(out, column, row);
    WriteVec(out, offset);
    out.I32(newKind);
    // Saved because it was drawn at random: without it the cross-fade would go on about a
    // different moment after loading.
    out.F32(swapPoint);
    out.I32(overlayAlpha);
}

bool ReshuffleChipNew::Load(BinaryReader& in)
{
    if (!ReadLayer(in, drawLayer) || !ReadPace(in, progress, speed) || !ReadSquare(in, *field, column, row) ||
        !ReadVec(in, offset) || !ReadInt(in, newKind, kNoChip, kIcePieceChip) || !ReadReal(in, swapPoint) ||
        !ReadInt(in, overlayAlpha, 0, 255))
        return false;
    // The square pointer is found again from the saved cell, and the marks are raised as they are
    // when the controller is first made.
    square = field->At(column, row);
    HoldSquare(*square);
    // A new random loop from the saved offset.
    BuildPath();
    return true;
}

ReshuffleChip::ReshuffleChip(GameField* field_) : FieldController("ReshuffleChip", 1.0f, field_) {}

void ReshuffleChip::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    WriteCell(out, column1, row1);
    WriteCell(out, column2, row2);
    for (const Vec3* v : {&start1, &end1, &start2, &end2})
        WriteVec(out, *v);
}

bool ReshuffleChip::Load(BinaryReader& in)
{
    if (!ReadLayer(in, drawLayer) || !ReadPace(in, progress, speed) || !ReadSquare(in, *field, column1, row1) ||
        !ReadSquare(in, *field, column2, row2))
        return false;
    for (Vec3* v : {&start1, &end1, &start2, &end2})
        if (!ReadVec(in, *v))
            return false;
    square1 = field->At(column1, row1);
    square2 = field->At(column2, row2);
    HoldSquare(*square1);
    HoldSquare(*square2);
    // Each chip enters its loop from its own side of the view's middle.
    const float cx = field->cameraX + 400, cy = field->cameraY + 277;
    // Each call draws its own radius and spread, so the two chips fly different circles. The start
    // and end offsets come from the record, which keeps both ends of each path.
    BuildCircleLoop(*field, *square1, AngleFrom(*square1, cx, cy), start1, end1, curveX1, curveY1);
    BuildCircleLoop(*field, *square2, AngleFrom(*square2, cx, cy), start2, end2, curveX2, curveY2);
    return true;
}

void ReshuffleChip::Update(float dt)
{
    progress += progress < 0 ? dt : dt * speed;
    if (progress < 0 || progress > 1)
        return;
    const float c = 1 - std::cos(progress * kHalfPi);
    const float s = c * c;
    // Both chips share one eased phase, so they arrive together and can be exchanged in one step.
    square1->SetFallOffset(curveX1.getGlobalFrame(s), curveY1.getGlobalFrame(s));
    square2->SetFallOffset(curveX2.getGlobalFrame(s), curveY2.getGlobalFrame(s));
}

bool ReshuffleChip::IsFinished()
{
    if (progress < 1)
        return false;
    // Update writes no offsets past progress 1, so the landing is done here, as the kinds change
    // hands.
    ExchangeChips(*square1, *square2);
    return true;
}
