#pragma once
// A creature swimming behind the field of the deep-water styles: it follows
// a random spline path across the level, sinks and rises along it (deeper is
// smaller, bluer and slower) and trails a stream of bubbles.
#include <array>
#include <string>

#include "engine/EffectList.h"
#include "foundation/SplinePath.h"

class Texture;

class FieldCreature {
public:
    explicit FieldCreature(const std::string& name);
    void Update(float dt);
    void Draw();
    void NewPath();
    // A press near the creature (field pixels, parallax applied) speeds it up.
    void Poke(int x, int y);
    float Depth() const { return depth.getGlobalFrame(progress); }
    float X() const { return pathX.getGlobalFrame(progress); }
    float Y() const { return pathY.getGlobalFrame(progress); }

    float progress = 0;
    float speed = 0;
    SplinePath<float> pathX, pathY, depth;
    std::array<Texture*, 16> frames{};
    float animation = 0;
    int imageWidth = 0, imageHeight = 0;
    float textureWidth = 1, textureHeight = 1;
    float heading = 0;
    float baseX = 0, baseY = 0;
    EffectList bubbles;

private:
    // Heading and bubble place from the path just ahead.
    void Aim();
    float dx_ = 1;
};
