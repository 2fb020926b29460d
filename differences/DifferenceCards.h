#pragma once
// The cards of the spot-the-differences levels: each names a picture file
// (the card's painting and its map layers) and lists its differences, small
// pictures laid over the right copy of the card. Every difference keeps a
// hit mask of its opaque pixels, widened by two pixels, over a 256 x 256
// area; clicks and sparkles test it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/SpawnPoints.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"

struct Difference {
    static constexpr int kMaskSide = 256;
    // Bit c mod 8 of byte (c / 8) x 256 + r: column c, row r from the bottom.
    using Mask = std::array<uint8_t, kMaskSide / 8 * kMaskSide>;

    // False outside the 256 x 256 area.
    bool MaskBit(int column, int row) const;

    std::string textureName;
    std::unique_ptr<Texture> texture;  // the difference's own picture
    int x = 0, y = 0;                  // from the card picture's bottom-left corner
    int width = 0, height = 0;         // the picture's own size (not padded)
    Mask mask{};
    bool found = false;
    float fade = 0.0f;                 // 1 when found, falling by dt; drawn while not negative
};

struct MapLayer {
    Texture* texture = nullptr;  // the resource manager's
    int x = 0, y = 0;
    std::string effect;          // started when the layer shows up on a book page
    SpawnPointSet spawnPoints;
};

struct DifferenceCard {
    std::string name;
    std::string fileName;
    Texture* picture = nullptr;
    std::vector<Difference> differences;
    std::vector<MapLayer> layers;
    // Pictures named by a file path instead of a "#" id belong to the card.
    std::vector<std::unique_ptr<Texture>> ownedPictures;
};

// Reads the card list (root of any name; the first `Card` element and every
// element after it are cards), each card's picture file and its difference
// pictures from ".\textures\BonusLevels\Differences\". A missing file, a
// card or difference without its attributes and a list short of
// `expectedCards` are logged; what could be read is kept. Cards past
// `expectedCards` are not read (logged), and the difference pictures are
// decoded within one PictureBudget for the file.
void LoadDifferences(const std::string& fileName, std::vector<DifferenceCard>& cards, size_t expectedCards);
// Reads a card's picture file: the `background` picture and the map layers
// (the first `mapLayer` element and every element after it); the picture
// files it names are decoded within one PictureBudget for the file.
void LoadCardPicture(const std::string& fileName, DifferenceCard& card);
// Fills the mask from a loaded picture as the loader holds it (rows
// bottom-up, alpha in the fourth byte): every pixel with alpha above 8 sets
// the cells of a 5 x 5 square around it, inside the picture padded to
// paddedWidth x paddedHeight (transparent beyond its own size) and the
// 256 x 256 area.
void BuildDifferenceMask(Difference& difference, const Image& image, int paddedWidth = 0, int paddedHeight = 0);
// Whether (x, y) lies on the difference's rectangle and a mask bit is set
// within r pixels of it, either way (a square, not a circle). `origin` is
// the bottom-left corner of the picture that carries the differences.
bool HitDifference(const Difference& difference, const Point& origin, int x, int y, int r);
