#pragma once
// The field's pictures. Every picture is drawn in a power-of-two size: the
// field draws many of them at their texture size and takes atlas cells by
// formulas that count on image and texture being the same size.
#include <functional>
#include <string>
#include <vector>

#include "tools/common/Canvas.h"

namespace fieldmaker {

struct Picture {
    std::string id;     // the resource id ("#" + id in the game); empty for pictures read by path
    std::string path;   // under the game folder, with "/" (resource files get "\")
    std::string group;  // resource group
    std::function<painter::Canvas()> draw;
};

// Each list in the order the resource file gives them.
std::vector<Picture> ChipPictures();     // chips, shine, square extras, ice, cracks, pieces, arrows
std::vector<Picture> GroundPictures();   // earth, edges, transitions, backgrounds, walls, water frames
std::vector<Picture> DisplayPictures(const std::string& facePath);  // display, receivers, map, texts

// Draws and writes every picture; false when one cannot be written.
bool WritePictures(const std::string& root, const std::vector<Picture>& pictures);

// ---- drawing helpers shared by the picture makers

painter::Rgba Rgb255(int r, int g, int b, int a = 255);
// Every pixel of the picture through `paint` (no edge smoothing needed).
void Paint(painter::Canvas& canvas, const painter::Paint& paint);
// A shape with a dark rim, a shaded body lit from the upper left and a
// gloss, the look of the chips and icons.
void Gem(painter::Canvas& canvas, const std::function<painter::Inside(float grow)>& shape, float cx, float cy,
         float radius, painter::Rgba colour);
// Lettering in a TrueType face: the text centred on cx, its baseline at y
// (canvas coordinates, y up), with an outline of `outline` pixels.
bool Letter(painter::Canvas& canvas, const std::string& facePath, const std::string& utf8, int pixelSize, float cx,
            float baseline, painter::Rgba colour, int outline, painter::Rgba outlineColour);

}  // namespace fieldmaker
