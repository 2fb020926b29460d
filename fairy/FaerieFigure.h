#pragma once
// What is drawn of the fairy: her glow-shadow, two pairs of beating wings
// on her back, and her bones in the draw order of the way she is turned.
// The fairy object owns one figure and draws it at her position with her
// opacity; her particle effects are drawn by the fairy herself.
#include <memory>

#include "fairy/FaerieWing.h"

class FaerieSkeleton;
class Texture;

class FaerieFigure {
public:
    // Reads and uploads the shadow and both wing pairs; the render device
    // must exist.
    void Create();
    // Draws the figure with its origin at (x, y): the colour becomes white
    // with the opacity's alpha and tints everything; the shadow is centred
    // on the origin; the wings hang on the bone "Body"; the bones follow in
    // the draw order that the param of "Pelvis" selects, the bone "Wand"
    // only with `drawWand`. The colour is opaque white afterwards.
    void Draw(FaerieSkeleton& skeleton, float x, float y, float alpha, bool wingsFlapping, float wingPhase,
              bool drawWand) const;

    std::shared_ptr<Texture> shadow;
    FaerieWing wings[2];
};
