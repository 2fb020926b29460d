#pragma once
// What the scene maker builds a hidden-object level from: looks made of
// filled shapes, items cut into pieces, the scene's decorations, regions and
// pieces with their places, and the actions of the regions. Coordinates are
// pixels, y up.
#include <functional>
#include <string>
#include <vector>

#include "tools/common/Canvas.h"

namespace scenes {

using painter::Inside;
using painter::Rgba;

struct Shape {
    Inside inside;
    std::function<Rgba(float x, float y)> paint;
};
using Look = std::vector<Shape>;

Rgba Rgb(int r, int g, int b, int a = 255);
Shape Solid(Inside inside, Rgba colour);
// Darker towards the bottom of [y0, y1].
Shape Shaded(Inside inside, Rgba colour, float y0, float y1);
Inside Any(const Look& look);
// The shape widened by r in eight directions.
Inside Grow(Inside inside, float r);
// A dark rim of width r under the look, so that a part stands out from any
// background.
Look Rimmed(const Look& look, Rgba rim, float r = 1.5f);
// Draws the look into a canvas whose pixel (0, 0) is the look's point (ox, oy).
void Paint(painter::Canvas& canvas, const Look& look, float ox, float oy);
// The look turned by `degrees` and scaled by `zoom`, its point (fromX, fromY)
// moved to (toX, toY).
Look Turned(const Look& look, float degrees, float zoom, float fromX, float fromY, float toX, float toY);
// The look with every colour mixed towards `towards` by t.
Look Tinted(const Look& look, Rgba towards, float t);
// Lays `picture` over the canvas (alpha blended), its pixel (0, 0) at (x, y).
void LayOver(painter::Canvas& canvas, const painter::Canvas& picture, int x, int y);

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};
// The bounds of a look within [-range, range]², two pixels wider each way.
Box Bounds(const Inside& inside, int range);

// A piece of an item, drawn in the item's space (centred on 0, 0, within
// 44 pixels): its texture is its box, its offsets the box's corner.
struct Piece {
    std::string name;
    Look look;
    Box box;
};

struct Item {
    std::string id;          // splitItemId
    std::string textureId;   // the whole item's picture, e.g. "ISpyLamp"
    std::string file;
    std::string caption;     // the description's first line
    std::vector<Piece> pieces;
};

// A piece's place in the scene.
struct Placement {
    std::string piece;
    int x = 0, y = 0;
    float angle = 0.0f;
    float zoom = 1.0f;
    bool multiply = false;
    bool visible = true;
};

// A picture of the scene that is no piece: a region's visual, something an
// action shows or hides, a flickering light. Its look is drawn in the box
// (0, 0)..(w, h), centred on (x, y).
struct Decor {
    std::string id;
    Look look;
    int w = 0, h = 0;
    int x = 0, y = 0;
    bool visible = true;
    bool multiply = false;
    int alpha = 255;
    bool flick = false;
};

struct Region {
    std::string id;
    Inside mask;  // in the box (0, 0)..(w, h), centred on (x, y)
    int w = 0, h = 0;
    int x = 0, y = 0;
    std::string item;
    int hintX = 0, hintY = 0;
    std::string nameId;      // the fairy's hint
    std::string caption;     // the description while an item is carried
    std::string hintText;    // the fairy's hint text
    std::vector<std::string> actions;  // `action` elements
};

struct Scene {
    std::string element;     // "Earth"
    std::string folder;      // "EarthLevel"
    std::string greetingId;  // the first visit's hint, "" for the tutorial's level
    std::string greeting;
    std::function<void(painter::Canvas&)> background;
    std::vector<Item> items;
    std::vector<Decor> decor;        // drawn over the background, under the regions
    std::vector<Region> regions;
    std::vector<Placement> placements;
    std::vector<Decor> overlay;      // drawn over the pieces
    Rgba tint;                       // panels and key
    std::string keyHint;
    std::string track;               // the level's looping sound
    // What grows or lies over an edge of a piece in this scene (a tuft of
    // leaves, a stone, a puff of cloud, weed): a look round (x, y) of
    // radius about r, the k-th of the scene. Without it the scene's pieces
    // lie in plain view.
    std::function<Look(float x, float y, float r, int k)> cover;
};

std::vector<Scene> MakeScenes();

}  // namespace scenes
