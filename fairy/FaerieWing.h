#pragma once
// One pair of the fairy's wings: three pictures (the wing, its motion blur
// and the wing at rest), a pivot and two tracks over the wing phase 0..1:
// the angle and the width (the wing seen edge-on as it beats).
#include <memory>
#include <string>

#include "foundation/SplinePath.h"

class Texture;

class FaerieWing {
public:
    // The first pair (upper wings) or the second (lower wings): pictures,
    // pivot and seven random beats per phase cycle.
    void Create(int pair);
    // Beating: the wing, then its blur trailing it in additive blending.
    // Mirrored draws the wing of the other side.
    void Draw(float phase, bool mirrored) const;
    // At rest: the still picture, barely moving.
    void DrawStill(float phase, bool mirrored) const;

    // Reads and uploads one picture of the fairy (an unreadable one is
    // reported and stays empty).
    static std::shared_ptr<Texture> LoadPicture(const std::string& path, bool linearFilter);

    std::shared_ptr<Texture> main, blur, still;
    float hx = 0.0f, hy = 0.0f;  // the pivot from the picture's centre
    float s = 1.0f;
    SplinePath<float> A;  // angle, degrees
    SplinePath<float> B;  // width factor

private:
    void DrawQuad(const Texture& sizes, float widthFactor, float angle, bool mirrored) const;
};
