/*
 * Draws the fairy from back to front under a single translation and a single colour: shadow, then
 * wings, then bones. The wings and the choice of draw order depend on bones looked up in the
 * skeleton passed in, so it must be posed first. Create comes before Draw, which skips the shadow
 * when none was loaded.
 */
#include "fairy/FaerieFigure.h"

#include "fairy/FaerieSkeleton.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

void FaerieFigure::Create()
{
    shadow = FaerieWing::LoadPicture("textures\\Faerie\\shadow.png", true);
    wings[0].Create(0);
    wings[1].Create(1);
}

void FaerieFigure::Draw(FaerieSkeleton& skeleton, float x, float y, float alpha, bool wingsFlapping,
                        float wingPhase, bool drawWand) const
{
    // Clamped before the cast so the byte can't wrap; 0.5 gives 127.
    const int a = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : int(alpha * 255.0f);
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(a)));
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(x, y, 0.0f));

    if (shadow) {
        shadow->Bind();
        const float w = float(shadow->pictureWidth), h = float(shadow->pictureHeight);
        renderDevice.DrawRectInset(-w / 2.0f, -h / 2.0f, w, h, 0.0f);
    }

    if (const FaerieBone* body = skeleton.FindBone("Body")) {
        renderDevice.PushMatrix();
        skeleton.ApplyTransform(*body);
        // Comes after the bone's transform, so the 9 units run along the body's own axes and the
        // wing root turns with her.
        renderDevice.Translate(Vec3(0.0f, 9.0f, 0.0f));
        for (const FaerieWing& wing : wings) {
            for (bool mirrored : {false, true}) {
                if (wingsFlapping)
                    wing.Draw(wingPhase, mirrored);
                else
                    wing.DrawStill(wingPhase, mirrored);
            }
        }
        renderDevice.PopMatrix();
    }

    const FaerieBone* pelvis = skeleton.FindBone("Pelvis");
    // Pelvis variants 0 and 1 share order 0, any other takes order 1; without a pelvis it is order
    // 0.
    skeleton.activeDrawOrder = (!pelvis || pelvis->param == 0 || pelvis->param == 1) ? 0 : 1;
    if (FaerieBone* wand = skeleton.FindBone("Wand"))
        wand->visible = drawWand;
    skeleton.DrawBones();

    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}
