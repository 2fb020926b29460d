// The four item slots along the bottom edge of the level screen: their
// lights and counts, the items drawn in them and at the pointer, and the
// sparks of an item just completed.
#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "hidden/ISpyLevel.h"
#include "platform/Random.h"

namespace {

constexpr float kOver32767 = 3.0518509e-05f;

// The padded quad with its lower-left corner at `at`, in `colour`.
void DrawAt(Texture* texture, const Point& at, const Color& colour)
{
    if (!texture)
        return;
    renderDevice.SetColor(colour);
    texture->Bind();
    texture->Draw(at);
    renderDevice.ResetColor();
}

// The same, centred on the point by the picture's own size.
void DrawCentred(Texture* texture, const Point& centre, const Color& colour)
{
    if (texture)
        DrawAt(texture, Point(centre.x - texture->pictureWidth / 2, centre.y - texture->pictureHeight / 2), colour);
}

// Clamps before narrowing, since the cast alone would wrap: 300 gives 255 and not 44, and -5 gives
// 0 and not 251.
uint8_t Byte(int value)
{
    return uint8_t(std::max(0, std::min(255, value)));
}

Color White(int alpha)
{
    return Color(255, 255, 255, Byte(alpha));
}

// Runs from 0 up to 1 and back over each half turn, so a phase that restarts from pi at 0 causes
// no jump in size or glow.
float SinSquared(float phase)
{
    const float s = std::sin(phase);
    return std::fabs(s * s);
}

// A key of a spark's path, drawn afresh.
float Wander(int base, float width, int half)
{
    // The widths passed in stay just under a whole number, so the cut to int does not reach it:
    // for draws of 0 to 32767, width 15.999 with half 8 gives base - 8 to base + 7, and 99.999
    // with half 50 gives base - 50 to base + 49.
    const int r = platform::Random15();
    return float(base + int(float(r) * width * kOver32767) - half);
}

}  // namespace

// Moves the animation values of slots whose item is complete; the others keep theirs. Each value
// is held within its range here, which lets DrawSlots turn it into an alpha or an offset directly.
void ISpyLevel::UpdateSlots(float dt)
{
    for (int i = 0; i < kSlots; ++i) {
        ISpySplitItem* item = SlotItem(i);
        if (!item || !item->complete)
            continue;
        ISpySlot& slot = slots[i];
        slot.appear = std::min(1.0f, slot.appear + dt * rampSpeed);
        item->SetPieceAlpha(int(slot.appear * 255.0f));
        // The pulse loops until the item starts fading, then runs backwards and rests at 0, where
        // the glow and the swelling are both nil.
        if (!item->fading) {
            slot.phase += dt;
            if (slot.phase > kISpyPi)
                slot.phase = 0.0f;
        } else {
            slot.phase = std::max(0.0f, slot.phase - dt);
        }
        if (item == hoveredSlotItem)
            slot.highlight = std::min(1.0f, slot.highlight + 10.0f * dt);
        else
            slot.highlight = std::max(0.0f, slot.highlight - 10.0f * dt);
        if (!item->shown)
            slot.solved = std::min(1.0f, slot.solved + dt * rampSpeed);
    }
}

void ISpyLevel::AgeCounts(float dt)
{
    // Only the front entry ages: several finds show one after another.
    for (ISpySlot& slot : slots) {
        if (slot.countQueue.empty())
            continue;
        // The find waiting behind keeps its full time until this one is popped; what the front
        // entry overshoots below zero is not taken from the next.
        slot.countQueue.front().second -= dt;
        if (slot.countQueue.front().second < 0.0f)
            slot.countQueue.pop_front();
    }
}

// Lays a grid of points 8 pixels apart over each piece and gives one spark to each opaque point: a
// fully opaque 64 by 32 picture yields 8 * 4 = 32 sparks.
void ISpyLevel::BurstItemSparks(const ISpySplitItem& item, int x, int y)
{
    for (const ISpyPiece& piece : item.pieces) {
        const Texture* texture = piece.object->picture->texture;
        if (!texture)
            continue;
        const int X = x + piece.offsetx, Y = y + piece.offsety;
        for (int gx = 0; gx < texture->pictureWidth; gx += 8)
            for (int gy = 0; gy < texture->pictureHeight; gy += 8) {
                if (!texture->IsOpaqueAt(gx, gy))
                    continue;
                ISpySpark spark;
                // Five keys: a start within 8 pixels of the point, three detours within 50, and
                // the point itself, so the sparks end by gathering into the shape of the piece.
                spark.xPath.addKey(Wander(X + gx, 15.999f, 8));
                for (int k = 0; k < 3; ++k)
                    spark.xPath.addKey(Wander(X + gx, 99.999f, 50));
                spark.xPath.addKey(float(X + gx));
                spark.yPath.addKey(Wander(Y + gy, 15.999f, 8));
                for (int k = 0; k < 3; ++k)
                    spark.yPath.addKey(Wander(Y + gy, 99.999f, 50));
                spark.yPath.addKey(float(Y + gy));
                // The spark grows from nothing to a peak between 0.3 and 0.599 and shrinks to
                // nothing again, so it neither pops up nor vanishes abruptly.
                spark.scalePath.addKey(0.0f);
                const int size = platform::Random15();
                spark.scalePath.addKey(0.3f + float(size) * 9.125035e-06f);
                spark.scalePath.addKey(0.0f);
                for (SplinePath<float>* path : {&spark.redPath, &spark.greenPath, &spark.bluePath})
                    for (int k = 0; k < 3; ++k) {
                        const int r = platform::Random15();
                        path->addKey((0.5f + float(r) * 1.5228737e-05f) * 255.0f);
                    }
                for (SplinePath<float>* path : {&spark.xPath, &spark.yPath, &spark.scalePath, &spark.redPath,
                                                &spark.greenPath, &spark.bluePath})
                    path->CalculateGradient(false);
                const int start = platform::Random15();
                // Starts between 0 and 0.199, so the sparks of one burst do not all run out in the
                // same frame.
                spark.t = float(start) * 6.0731836e-06f;
                sparks.push_back(std::move(spark));
            }
    }
}

void ISpyLevel::UpdateSparks(float dt)
{
    // Ageing comes before the removal, so no spark past the end of its paths is left for
    // DrawSparks.
    for (ISpySpark& spark : sparks)
        spark.t += dt * rampSpeed;
    sparks.erase(std::remove_if(sparks.begin(), sparks.end(), [](const ISpySpark& s) { return s.t > 1.0f; }),
                 sparks.end());
}

void ISpyLevel::DrawLightsAndCounts()
{
    auto lightAndCount = [this](const Point& light, int count, int alpha) {
        DrawAt(redLight, light, White(alpha));
        renderDevice.SetColor(White(alpha));
        if (renderDevice.BindFont("Windsor_22"))
            renderDevice.DrawText(light.x + 8, light.y - 1, IntToString(count));
        renderDevice.ResetColor();
    };
    auto ready = [this](const Point& light, int alpha) {
        DrawAt(greenLight, light, White(alpha));
        DrawAt(check, Point(light.x - 2, light.y + 3), White(alpha));
    };
    for (int i = 0; i < kSlots; ++i) {
        const ISpySplitItem* item = SlotItem(i);
        if (!item)
            continue;
        const ISpySlot& slot = slots[i];
        const Point& light = slot.lightPos;
        if (item->complete) {
            ready(light, 255);
        } else if (slot.countQueue.empty()) {
            if (item->piecesLeft == 0)
                ready(light, 255);
            else
                lightAndCount(light, item->piecesLeft, 255);
        } else {
            // The old count fades out as the new one (or the green light) fades in.
            const int c = slot.countQueue.front().first;
            // With an entry of 3 and 0.25 left, alpha is 63: the 3 is drawn at 63 and the 2 at
            // 192. More than a second left gives an alpha above 255, which White clamps, so the
            // old count stays solid until the last second.
            const int alpha = int(slot.countQueue.front().second * 255.0f);
            lightAndCount(light, c, alpha);
            if (c == 1)
                ready(light, 255 - alpha);
            else
                lightAndCount(light, c - 1, 255 - alpha);
        }
    }
}

void ISpyLevel::DrawSlots()
{
    for (int i = 0; i < kSlots; ++i) {
        ISpySplitItem* item = SlotItem(i);
        if (!item)
            continue;
        const ISpySlot& slot = slots[i];
        if (!item->shown) {
            DrawCentred(solvedTexture, slot.solvedPos, White(int(slot.solved * 150.0f)));
            continue;
        }
        // Drawn after the loop instead, so that it lies over the items of the other slots.
        if (item == carriedItem)
            continue;
        const Point& c = slot.slotCentre;
        renderDevice.PushMatrix();
        // Scaling about the slot's centre needs that point moved to the origin and back; the pulse
        // enlarges by 2 percent at most.
        renderDevice.Translate(Vec3(float(c.x), float(c.y), 0.0f));
        renderDevice.Scale(1.0f + SinSquared(slot.phase) * 0.02f);
        renderDevice.Translate(Vec3(float(-c.x), float(-c.y), 0.0f));
        DrawCentred(slotMask, c, White(int(255.0f - slot.appear * 255.0f)));
        if (slot.highlight != 0.0f && slot.itemTexture) {
            // The shadow stays in place while the item is lifted off it by up to 2 units each way;
            // the cut to int makes whole steps, so a highlight of 0.5 shifts it by -1 and 1.
            renderDevice.SetColor(Color(0, 0, 0, uint8_t(int(slot.highlight * 128.0f))));
            slot.itemTexture->BindAlpha();
            slot.itemTexture->Draw(Point(c.x - slot.itemTexture->pictureWidth / 2,
                                         c.y - slot.itemTexture->pictureHeight / 2));
            renderDevice.ResetColor();
        }
        const Point lifted(c.x + int(slot.highlight * -2.0f), c.y + int(slot.highlight * 2.0f));
        item->Draw(lifted);
        if (item->complete) {
            renderDevice.SetBlendMode(2);
            DrawCentred(slot.itemTexture, lifted, White(int(SinSquared(slot.phase) * 150.0f)));
            renderDevice.SetBlendMode(0);
        }
        renderDevice.PopMatrix();
    }
    if (!carriedItem)
        return;
    const Point p = presentationMode ? presentationPointer : input.getMousePos();
    carriedItem->Draw(p);
    for (int i = 0; i < kSlots; ++i) {
        if (SlotItem(i) != carriedItem)
            continue;
        // At the pointer the glow reaches 255 instead of the slot's 150. A fade scales it by the
        // share of time left: 0.5 of 2 seconds gone turns 200 into 150.
        int alpha = int(SinSquared(slots[i].phase) * 255.0f);
        if (carriedItem->fading)
            alpha = int((1.0f - carriedItem->fadeElapsed / carriedItem->fadeDuration) * float(alpha));
        renderDevice.SetBlendMode(2);
        DrawCentred(slots[i].itemTexture, p, White(alpha));
        renderDevice.SetBlendMode(0);
    }
}

void ISpyLevel::DrawSparks()
{
    if (!appearLight || sparks.empty())
        return;
    appearLight->Bind();
    renderDevice.SetBlendMode(2);
    const int w = appearLight->pictureWidth, h = appearLight->pictureHeight;
    // Only the picture's share of the padded texture is mapped: 48 pixels in a width of 64 end at
    // u = 0.75.
    const float u = appearLight->paddedWidth ? float(w) / float(appearLight->paddedWidth) : 1.0f;
    const float v = appearLight->paddedHeight ? float(h) / float(appearLight->paddedHeight) : 1.0f;
    for (const ISpySpark& spark : sparks) {
        const float s = spark.scalePath.getGlobalFrame(spark.t);
        const float sine = std::sin(s * kISpyPi / 2.0f);
        // Brightness follows size: a scale of 0.5 gives a sine of 0.707 and an alpha of 180.
        const int alpha = sine <= 0.0f ? 0 : sine >= 1.0f ? 255 : int(sine * 255.0f);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(spark.xPath.getGlobalFrame(spark.t), spark.yPath.getGlobalFrame(spark.t), 0.0f));
        renderDevice.Scale(s);
        renderDevice.SetColor(Color(Byte(int(spark.redPath.getGlobalFrame(spark.t))),
                                    Byte(int(spark.greenPath.getGlobalFrame(spark.t))),
                                    Byte(int(spark.bluePath.getGlobalFrame(spark.t))), Byte(alpha)));
        renderDevice.DrawQuad(Rect(-w / 2, -h / 2, w, h), 0.0f, u, 0.0f, v);
        renderDevice.PopMatrix();
    }
    renderDevice.ResetColor();
    renderDevice.SetBlendMode(0);
}
