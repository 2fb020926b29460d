/*
 * Animates eyes over a background in a loop between drawing and updating. DrawEyes measures the
 * pointer's distance and sets near, eyeScale and eyeTarget; the next Update uses them to time the
 * blinks and move eyePos. Drawing therefore changes state, and without it the eyes keep their old
 * target. Both kinds share the reading, drawing and saving helpers and differ by the face picture
 * and the stored offset.
 */
#include "field/view/Peshera.h"

#include <cmath>

#include <tinyxml.h>

#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

// The textures are read before the position, because the file holds the centre and x, y the
// corner: centre 200 with a padded width of 128 gives 136. EyeBase comes last, as it needs corner
// and offset.
void Peshera::ReadEyes(RyushkaReader& reader, bool face)
{
    bgTexture = reader.ChildTexture("BGTexture", bgTextureName);
    eyesTexture = reader.ChildTexture("EyesTexture", eyesTextureName);
    if (face) {
        // The cast holds because AnimalEyes::Read is the one caller that passes true.
        AnimalEyes& animal = static_cast<AnimalEyes&>(*this);
        animal.faceTexture = reader.ChildTexture("FaceTexture", animal.faceTextureName);
    }
    const Point p = reader.ReadPosition();
    x = SaturatingAdd(p.x, -(bgTexture ? bgTexture->paddedWidth / 2 : 0));
    y = SaturatingAdd(p.y, -(bgTexture ? bgTexture->paddedHeight / 2 : 0));
    reader.ReadCommon();
    if (face) {
        if (const TiXmlElement* o = reader.element.FirstChildElement("EyesOffset")) {
            reader.OptionalInt(o, "x", offsetX);
            reader.OptionalInt(o, "y", offsetY);
        }
    }
    EyeBase(eyePos[0], eyePos[1]);
}

void Peshera::Read(RyushkaReader& reader) { ReadEyes(reader, false); }

void Peshera::EyeBase(float& bx, float& by) const
{
    const int w = eyesTexture ? eyesTexture->paddedWidth : 0, h = eyesTexture ? eyesTexture->paddedHeight : 0;
    // Place and offset may each be any int.
    bx = float(int64_t(x) + w / 2 + offsetX);
    by = float(int64_t(y) + h / 2 + offsetY);
}

// The eyes jump to their new rest place at once; eyeTarget follows at the next DrawEyes that gets
// as far as measuring.
void Peshera::SetPosition(const Point& corner)
{
    x = corner.x;
    y = corner.y;
    EyeBase(eyePos[0], eyePos[1]);
}

Rect Peshera::GetRect() const
{
    return bgTexture ? Rect(x, y, bgTexture->pictureWidth, bgTexture->pictureHeight) : Rect(x, y, 0, 0);
}

void Peshera::Update(float dt)
{
    time += dt;
    moveProgress += dt;
    if (near) {
        nearTime += dt;
        // A long wait chosen while the pointer was far, up to 9.5, is cut short here: with
        // blinkTime at 0 the test below blinks at once. Waits chosen while near stay at or under
        // 1, so they are left alone.
        if (nearTime > 3.0f && blinkTime > 1.5f)
            blinkTime = 0;
    }
    if (time > blinkTime) {
        closed = !closed;
        time = 0;
        if (closed)
            blinkTime = near ? RandomFloat(0.03f, 0.1f) : RandomFloat(0.05f, 0.2f);
        else
            blinkTime = near ? RandomFloat(0.5f, 1.0f) : RandomFloat(1.0f, 9.5f);
    }
    if (closed)
        return;
    // Each step starts from the current place, so the eyes close in faster as moveProgress grows
    // and arrive by 1. Negative values are a pause, from which the next move starts.
    if (moveProgress >= 0 && moveProgress <= 1) {
        eyePos[0] = Lerp(eyePos[0], eyeTarget[0], moveProgress);
        eyePos[1] = Lerp(eyePos[1], eyeTarget[1], moveProgress);
    } else if (moveProgress > 1) {
        moveProgress = RandomFloat(-0.5f, 0);
    }
}

void Peshera::DrawEyes(Texture* face)
{
    if (!bgTexture)
        return;
    bgTexture->Bind();
    renderDevice.DrawRect(x, y, bgTexture->paddedWidth, bgTexture->paddedHeight);
    // Leaves before the pointer is measured, so near and eyeTarget keep their values while a
    // cave's eyes are shut.
    if (closed && !face)
        return;

    float bx = 0, by = 0, px = 0, py = 0;
    EyeBase(bx, by);
    PointerInField(px, py);
    const float dx = px - bx, dy = py - by;
    const float r = std::sqrt(dx * dx + dy * dy);
    near = r < 80;
    if (!near)
        nearTime = 0;
    // The eyes shrink as the pointer comes close: 0.65 at distance 0, about 0.825 at 50. Just
    // under 100 the sum can pass 1, hence the clamp.
    eyeScale = r < 100 ? r * 0.0035001749638468027f + 0.65f : 1.0f;
    if (eyeScale > 1.0f)
        eyeScale = 1.0f;
    // The eyes shift by 1/80 of the distance: a pointer 400 pixels to the right moves them 5.
    eyeTarget[0] = bx + 0.0125f * dx;
    eyeTarget[1] = by + 0.0125f * dy;

    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(eyePos[0], eyePos[1], 0));
    renderDevice.ScaleXYZ(eyeScale, eyeScale, 1);
    if (face) {
        face->Bind();
        renderDevice.DrawRect(-face->paddedWidth / 2, -face->paddedHeight / 2, face->paddedWidth, face->paddedHeight);
    }
    if (!closed && eyesTexture) {
        eyesTexture->Bind();
        renderDevice.DrawRect(-eyesTexture->paddedWidth / 2, -eyesTexture->paddedHeight / 2,
                              eyesTexture->paddedWidth, eyesTexture->paddedHeight);
    }
    renderDevice.PopMatrix();
}

void Peshera::Draw() { DrawEyes(nullptr); }

TiXmlElement* Peshera::SaveEyes(TiXmlElement& parent, const char* kind) const
{
    TiXmlElement* e = SaveCommon(parent, kind);
    SaveTextureChild(*e, "BGTexture", bgTextureName);
    SaveTextureChild(*e, "EyesTexture", eyesTextureName);
    return e;
}

void Peshera::Save(TiXmlElement& parent) const
{
    TiXmlElement* e = SaveEyes(parent, "Peshera");
    const int w = bgTexture ? bgTexture->paddedWidth : 0, h = bgTexture ? bgTexture->paddedHeight : 0;
    // Undoes the halving in ReadEyes: corner 136 and padded width 128 give centre 200 again.
    SavePosition(*e, SaturatingAdd(x, w / 2), SaturatingAdd(y, h / 2));
}

// ---------------------------------------------------------------- AnimalEyes

void AnimalEyes::Read(RyushkaReader& reader) { ReadEyes(reader, true); }

// Without its face picture the animal shows what a cave would.
void AnimalEyes::Draw() { DrawEyes(faceTexture); }

void AnimalEyes::Save(TiXmlElement& parent) const
{
    TiXmlElement* e = SaveEyes(parent, "AnimalEyes");
    SaveTextureChild(*e, "FaceTexture", faceTextureName);
    const int w = bgTexture ? bgTexture->paddedWidth : 0, h = bgTexture ? bgTexture->paddedHeight : 0;
    SavePosition(*e, SaturatingAdd(x, w / 2), SaturatingAdd(y, h / 2));
    TiXmlElement offset("EyesOffset");
    offset.SetAttribute("x", offsetX);
    offset.SetAttribute("y", offsetY);
    e->InsertEndChild(offset);
}
