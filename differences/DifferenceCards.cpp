#include "differences/DifferenceCards.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <tinyxml.h>

#include "foundation/Image.h"
#include "foundation/Log.h"
#include "foundation/PictureBudget.h"
#include "foundation/ResourceManager.h"
#include "foundation/XmlFile.h"

namespace {

const char* const kDifferencePictures = ".\\textures\\BonusLevels\\Differences\\";
// Positions beyond this are not the card's: a broken file, not a layout.
constexpr int kMaxOffset = 4096;
// Far above the game's own cards (at most 7 differences and 4 layers): each
// difference holds its mask and each layer its spawn points, so a damaged
// file is read up to these and the rest left out with a log line.
constexpr size_t kMaxDifferences = 64;
constexpr size_t kMaxLayers = 64;

bool SaneOffset(int x, int y)
{
    return std::abs(x) <= kMaxOffset && std::abs(y) <= kMaxOffset;
}

// A "#" id of the resource tables, or a picture file that the card keeps
// (none past the budget of the card's file).
Texture* CardTexture(const std::string& name, DifferenceCard& card, PictureBudget& budget)
{
    if (!name.empty() && name[0] == '#')
        return resourceManager.GetTexture(name, true);
    Texture* texture = resourceManager.GetTexture(name, true, &budget);
    if (texture)
        card.ownedPictures.emplace_back(texture);
    return texture;
}

void ReadDifference(const TiXmlElement* element, const std::string& cardName, DifferenceCard& card,
                    PictureBudget& budget)
{
    Difference d;
    const std::string where = "Differences.xml, карточка " + cardName + ": ";
    if (!XmlReadString(element, "texture", d.textureName) || !XmlReadInt(element, "x", d.x) ||
        !XmlReadInt(element, "y", d.y)) {
        LogError(where + "у отличия нет texture, x или y; оно пропущено");
        return;
    }
    if (!SaneOffset(d.x, d.y)) {
        LogError(where + "отличие " + d.textureName + " лежит далеко за карточкой; оно пропущено");
        return;
    }
    const std::string path = kDifferencePictures + d.textureName;
    if (!budget.Admits(path))
        return;
    d.texture = std::make_unique<Texture>(path, false, 1);
    budget.Charge(*d.texture);
    d.texture->name = d.textureName;
    BuildDifferenceMask(d, d.texture->image, d.texture->paddedWidth, d.texture->paddedHeight);
    d.texture->Upload(true);
    d.width = d.texture->pictureWidth;
    d.height = d.texture->pictureHeight;
    if (d.width > Difference::kMaskSide || d.height > Difference::kMaskSide)
        LogError(where + "картинка отличия " + d.textureName + " больше 256 x 256 (" + std::to_string(d.width) +
                 " x " + std::to_string(d.height) + "): щелчок находит её только в нижних левых 256 x 256");
    card.differences.push_back(std::move(d));
}

}  // namespace

bool Difference::MaskBit(int column, int row) const
{
    if (column < 0 || row < 0 || column >= kMaskSide || row >= kMaskSide)
        return false;
    return (mask[size_t(column / 8) * kMaskSide + size_t(row)] >> (column % 8)) & 1u;
}

void LoadDifferences(const std::string& fileName, std::vector<DifferenceCard>& cards, size_t expectedCards)
{
    TiXmlDocument doc;
    const TiXmlElement* root = LoadXmlFile(doc, fileName) ? doc.RootElement() : nullptr;
    const TiXmlElement* element = root ? root->FirstChildElement("Card") : nullptr;
    PictureBudget budget(fileName);
    for (; element; element = element->NextSiblingElement()) {
        // Each card decodes pictures of its own: those past the expected
        // ones are not read at all.
        if (cards.size() == expectedCards) {
            LogError(fileName + ": карточек больше " + std::to_string(expectedCards) + ", лишние не читаются");
            break;
        }
        DifferenceCard card;
        if (!XmlReadString(element, "name", card.name))
            card.name = "#" + std::to_string(cards.size());
        if (XmlReadString(element, "fileName", card.fileName))
            LoadCardPicture(card.fileName, card);
        else
            LogError(fileName + ": у карточки " + card.name + " нет fileName, она без картинки");
        size_t seen = 0;
        if (const TiXmlElement* list = element->FirstChildElement("Differences"))
            for (const TiXmlElement* d = list->FirstChildElement("Difference"); d; d = d->NextSiblingElement()) {
                if (seen++ == kMaxDifferences) {
                    LogError("Differences.xml, карточка " + card.name + ": отличий больше " +
                             std::to_string(kMaxDifferences) + ", лишние не читаются");
                    break;
                }
                ReadDifference(d, card.name, card, budget);
            }
        cards.push_back(std::move(card));
    }
    if (cards.size() < expectedCards)
        LogError(fileName + ": карточек " + std::to_string(cards.size()) + " из " + std::to_string(expectedCards) +
                 "; уровней с отличиями без карточки не будет");
}

void LoadCardPicture(const std::string& fileName, DifferenceCard& card)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName) || !doc.RootElement())
        return;
    const TiXmlElement* root = doc.RootElement();
    PictureBudget budget(fileName);
    std::string name;
    const TiXmlElement* background = root->FirstChildElement("background");
    if (background && XmlReadString(background, "texture2D", name))
        card.picture = CardTexture(name, card, budget);
    else
        LogError(fileName + ": нет картинки карточки (background texture2D)");
    card.layers.clear();
    for (const TiXmlElement* e = root->FirstChildElement("mapLayer"); e; e = e->NextSiblingElement()) {
        if (card.layers.size() == kMaxLayers) {
            LogError(fileName + ": слоёв больше " + std::to_string(kMaxLayers) + ", лишние не читаются");
            break;
        }
        MapLayer layer;
        // A layer without a picture keeps its place: the books count layers by number.
        if (XmlReadString(e, "texture2D", name))
            layer.texture = CardTexture(name, card, budget);
        else
            LogError(fileName + ": у слоя " + std::to_string(card.layers.size()) + " нет texture2D");
        XmlReadInt(e, "x", layer.x);
        XmlReadInt(e, "y", layer.y);
        if (!SaneOffset(layer.x, layer.y)) {
            LogError(fileName + ": слой " + std::to_string(card.layers.size()) + " лежит далеко за карточкой");
            layer.x = layer.y = 0;
        }
        XmlReadString(e, "effect", layer.effect);
        std::string emitter;
        if (XmlReadString(e, "emitter", emitter))
            layer.spawnPoints.Load(emitter);
        card.layers.push_back(std::move(layer));
    }
}

void BuildDifferenceMask(Difference& difference, const Image& image, int paddedWidth, int paddedHeight)
{
    Difference::Mask& mask = difference.mask;
    mask.fill(0);
    const uint8_t* pixels = image.Data();
    if (!pixels || image.bytesPerPixel != 4 || image.width <= 0 || image.height <= 0)
        return;
    const int side = Difference::kMaskSide;
    // Only the cells of the padded picture that lie in the 256 x 256 area
    // are set; pixels up to two beyond it still widen into it. The texture
    // keeps the picture at its own size: its padding, transparent, lies
    // after its last column and row.
    const int columns = std::min(std::max(image.width, paddedWidth), side);
    const int rows = std::min(std::max(image.height, paddedHeight), side);
    const int readColumns = std::min(image.width, columns + 2), readRows = std::min(image.height, rows + 2);
    // Widened across first, then up and down: the 5 x 5 square in two passes.
    std::vector<uint8_t> across(size_t(readRows) * columns, 0);
    for (int r = 0; r < readRows; ++r) {
        const uint8_t* row = pixels + size_t(r) * size_t(image.width) * 4;
        uint8_t* out = &across[size_t(r) * columns];
        for (int c = 0; c < readColumns; ++c)
            if (row[size_t(c) * 4 + 3] > 8)
                for (int cc = std::max(0, c - 2); cc <= std::min(columns - 1, c + 2); ++cc)
                    out[cc] = 1;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int rr = std::max(0, r - 2); rr <= std::min(readRows - 1, r + 2); ++rr)
                if (across[size_t(rr) * columns + c]) {
                    mask[size_t(c / 8) * side + size_t(r)] |= uint8_t(1u << (c % 8));
                    break;
                }
}

bool HitDifference(const Difference& difference, const Point& origin, int x, int y, int r)
{
    const int64_t lx = int64_t(x) - origin.x - difference.x;
    const int64_t ly = int64_t(y) - origin.y - difference.y;
    if (lx < 0 || ly < 0 || lx >= difference.width || ly >= difference.height)
        return false;
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            if (difference.MaskBit(int(lx) + i, int(ly) + j))
                return true;
    return false;
}
