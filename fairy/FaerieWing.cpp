/*
 * Builds a pair of beating wings and draws it from pictures and two tracks, one for the angle and
 * one for the width. Create loads the pictures and fills the tracks with random keys. The draw
 * methods sample both tracks at the phase they are given and pass the results to DrawQuad, which
 * turns a quad about the pivot.
 */
#include "fairy/FaerieWing.h"

#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

namespace {

struct PairLook {
    const char* main;
    const char* blur;
    const char* still;
    float hx, hy;
};

const PairLook kPairs[2] = {
    {"textures\\Faerie\\wing.png", "textures\\Faerie\\wingblur.png", "textures\\Faerie\\wing_nomove.png", 37.0f,
     -57.0f},
    {"textures\\Faerie\\wing2.png", "textures\\Faerie\\wingblur2.png", "textures\\Faerie\\wing2_nomove.png", 25.0f,
     -19.0f},
};

float Draw15() { return float(platform::Random15()); }

}  // namespace

std::shared_ptr<Texture> FaerieWing::LoadPicture(const std::string& path, bool linearFilter)
{
    auto texture = std::make_shared<Texture>();
    texture->name = path;
    // A failed read is only logged: the texture is still uploaded and returned, so a picture is
    // null before Create, not because of an unreadable file.
    if (!texture->LoadImage(path))
        LogError("Картинка фейки " + path + " не прочитана");
    texture->linearFilter = linearFilter;
    texture->Upload(true);
    return texture;
}

void FaerieWing::Create(int pair)
{
    const PairLook& look = kPairs[pair == 1 ? 1 : 0];
    // Each picture goes up as soon as it is read: reading the next one
    // reuses the scratch image.
    main = LoadPicture(look.main, true);
    blur = LoadPicture(look.blur, false);
    still = LoadPicture(look.still, true);
    hx = look.hx;
    hy = look.hy;
    s = 1.0f;
    A.Clear();
    B.Clear();
    // Seven beats: wing up (narrow) and wing down (full width), each beat a
    // little different. Every draw is its own statement: their order is fixed.
    for (int beat = 0; beat < 7; ++beat) {
        if (pair == 1) {
            // Draws of 0 to 32767 give 60 to 70 degrees up and 80 to 90 down; the first pair
            // swings between 10 to 20 and 45 to 50.
            const float upAngle = 60.0f + Draw15() * 0.00030515456f;
            const float upWidth = 0.5f - Draw15() * 3.051851e-8f;
            A.addKey(upAngle);
            B.addKey(upWidth);
            const float downAngle = 80.0f + Draw15() * 0.00030515456f;
            A.addKey(downAngle);
            B.addKey(1.0f);
        } else {
            const float upAngle = 10.0f + Draw15() * 0.00030515456f;
            const float upWidth = 0.5f + Draw15() * 3.0213332e-6f;
            A.addKey(upAngle);
            B.addKey(upWidth);
            const float downAngle = 45.0f + Draw15() * 0.00015256203f;
            A.addKey(downAngle);
            B.addKey(1.0f);
        }
    }
    A.CalculateGradient(true);
    B.CalculateGradient(true);
}

void FaerieWing::DrawQuad(const Texture& sizes, float f, float angle, bool mirrored) const
{
    float w = float(sizes.paddedWidth) * f * s;
    const float h = float(sizes.paddedHeight) * s;
    // Half of X is the distance from the picture's edge to the pivot. With hx 37, a 100-pixel
    // picture and f and s at 1, X is 174 and the quad starts 87 before the joint.
    float X = (2.0f * hx + float(sizes.pictureWidth)) * f * s;
    const float Y = (2.0f * hy + float(sizes.pictureHeight)) * s;
    // Negating offset and width lays the quad out on the joint's other side; the angle must change
    // sign too, or the wings would not beat symmetrically.
    if (mirrored) {
        X = -X;
        w = -w;
        angle = -angle;
    }
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3((s - 1.0f) * hx, (s - 1.0f) * hy, 0.0f));
    renderDevice.Rotate(Vec3(0.0f, 0.0f, 1.0f), angle);
    renderDevice.DrawRectUV(-X / 2.0f, -Y / 2.0f, w, h, 1.0f, 1.0f);
    renderDevice.PopMatrix();
}

void FaerieWing::Draw(float t, bool mirrored) const
{
    if (!main || !blur)
        return;
    const float f = B.getGlobalFrame(t);
    main->Bind();
    DrawQuad(*main, f, A.getGlobalFrame(t), mirrored);
    renderDevice.SetBlendMode(2);
    blur->Bind();
    DrawQuad(*blur, f, A.getGlobalFrame(t) - 0.36f * A.getGlobalGradient(t), mirrored);
    renderDevice.SetBlendMode(0);
}

void FaerieWing::DrawStill(float t, bool mirrored) const
{
    if (!main || !still)
        return;
    renderDevice.SetBlendMode(0);
    still->Bind();
    // Halves the narrowing, so a width of 0.5 becomes 0.75. The quad is sized by the main picture,
    // which is why both pictures are required.
    const float f = (B.getGlobalFrame(t) + 1.0f) / 2.0f;
    DrawQuad(*main, f, A.getGlobalFrame(t) * 0.3f + 10.0f, mirrored);
    renderDevice.SetBlendMode(0);
}
