// What a field style brings to the screen: its textures, the background
// behind the field and the colour ramp of the energy; and the textures
// every level uses, looked up when the field is built.
#include <algorithm>

#include "engine/GUIManager.h"
#include "field/rules/GameField.h"
#include "field/view/FieldCreature.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

// An empty id gives null without asking the resource manager, and LoadStyleVisuals depends on this
// because a style may leave some of its texture slots empty. Any other id gets a leading #, so
// "Ice" is requested as "#Ice".
Texture* Lookup(const std::string& id)
{
    if (id.empty())
        return nullptr;
    return resourceManager.GetTexture("#" + id, true);
}

}  // namespace

void GameField::LoadFieldTextures()
{
    dialogFrameTexture = Lookup("RamkaDialog");
    squareExternsTexture = Lookup("SquareExterns");
    iceTexture = Lookup("Ice");
    breakingsTexture = Lookup("Breakings");
    icePiecesTexture = Lookup("IcePieces");
    stonePiecesTexture = Lookup("StonePieces");
    debrisPiecesTexture = Lookup("MusorPieces");
    energyPartTexture = Lookup("EnergyPart");
    arrowsTexture = Lookup("Arrows");
    receiverSymbols = Lookup("ReceiversSymbols");
    mouseTexture = Lookup("Mouse");
    // These three are requested by file path rather than by id, so they bypass Lookup and its #
    // prefix.
    rayTexture = resourceManager.GetTexture(".\\textures\\particles\\ray.png", true);
    ringTexture = resourceManager.GetTexture(".\\textures\\particles\\ring.jpg", true);
    pointerTexture = resourceManager.GetTexture(".\\textures\\cur_normal.png", false);
    LoadDisplayTextures();
}

// Does more than look textures up: each call also appends one button to fieldButtons and one to
// mapButtons, refills the gauge's bubbles and makes the creatures. Don't call it again just to
// refresh a texture.
void GameField::LoadDisplayTextures()
{
    panelDown = Lookup("PanelDown");
    panelUp = Lookup("PanelUp");
    panelLeft = Lookup("PanelLeft");
    panelRight = Lookup("PanelRight");
    gaugeTube = Lookup("Probirka");
    gaugeFill = Lookup("ProbFill");
    gaugeBubble = Lookup("Bubble");
    gaugeSurface = Lookup("ProbUp");
    gaugeGlow = Lookup("ProbFillBlur");
    gaugeFrame = Lookup("ProbRamka");
    receiverTreeGlow = Lookup("RecTreeGlow");
    receiverWaterfall = Lookup("RecWaterFall");
    receiverArrowTexture = Lookup("RecArrow");
    // The ids count from one while the array counts from zero: entry 0 takes "RecTree1" and entry
    // 4 takes "RecTree5".
    for (int i = 0; i < 5; ++i)
        receiverTree[size_t(i)] = Lookup("RecTree" + IntToString(i + 1));
    mapTexture = Lookup("Map");
    mapEarth = Lookup("MapEarth");
    mapScope = Lookup("MapScope");
    mapSymbols = Lookup("MapSymbols");
    mapImages = Lookup("MapImages");
    scoreLabel = getGlobalString("Score");
    // The map button sits in the display's top strip; the close button in
    // the map panel's top-right corner.
    fieldButtons.Append(new PanelButton("Map", this, 760, 575, Lookup("GameMapNormal"), Lookup("GameMapActive"),
                                        Lookup("GameMapPressed")));
    const int mapWidth = mapTexture ? mapTexture->pictureWidth : 0;
    const int mapHeight = mapTexture ? mapTexture->pictureHeight : 0;
    mapButtons.Append(new PanelButton("CloseMap", this, mapWidth - 40, mapHeight - 40, Lookup("MapCloseNormal"),
                                      Lookup("MapCloseActive"), Lookup("MapClosePressed")));
    InitBubbles();
    MakeCreatures();
}

void GameField::LoadChipTextures()
{
    chipsTexture = Lookup("Chips");
    chipsShineTexture = Lookup("ChipsBlik");
}

void GameField::LoadStyleVisuals(int s)
{
    s = std::min(kStyleCount - 1, std::max(0, s));
    // One walk serves both the release and the upload, so the two handle the same set of ids: the
    // filled slots plus two ids numbered from one. Style 0 therefore adds "Fon1" and
    // "LevelScope1".
    auto styleResources = [this](int index, auto action) {
        const FieldStyle& fs = styles[index];
        for (int slot = 0; slot < kStyleSlots; ++slot)
            if (!fs.texture[slot].empty())
                action(fs.texture[slot]);
        action("Fon" + IntToString(index + 1));
        action("LevelScope" + IntToString(index + 1));
    };
    // A negative styleIndex means that no style is held yet. The release has to come before
    // styleIndex is overwritten, as the old index is what tells which ids to give back.
    if (styleIndex >= 0)
        styleResources(styleIndex, [](const std::string& id) { resourceManager.ReleaseResource(id); });
    styleIndex = s;
    styleResources(s, [](const std::string& id) { resourceManager.UploadResource(id); });
    const FieldStyle& fs = styles[s];
    // Each texture is stored under its own slot number, so the order here does not affect where it
    // lands. A slot missing from the list would leave a trailing zero, and slot 0 would be looked
    // up in its place.
    static const int kOrder[kStyleSlots] = {kStrata, kTransh, kBgEmpty, kBgBottom, kBgMiddle, kBgTop};
    for (int slot : kOrder)
        style.slot[slot] = Lookup(fs.texture[slot]);
    style.background = Lookup("Fon" + IntToString(s + 1));
    style.wallTiles = Lookup("LevelScope" + IntToString(s + 1));
    if (style.wallTiles)
        style.wallTiles->clamp = 0;
    const std::string& bottom = fs.texture[kBgBottom];
    // The pieces share the two-character ending of the bottom background's id: one ending in "03"
    // leads to "Pieces03". The size test matters because size() - 2 would wrap round on a shorter
    // id and make substr throw.
    style.earthPieces = bottom.size() >= 2 ? Lookup("Pieces" + bottom.substr(bottom.size() - 2)) : nullptr;
    LoadStyleAmbience(fs.name);
}

void GameField::ChooseEnergyColors()
{
    // Twenty levels share one colour set: level 19 uses set 0, level 45 uses set 2, and from level
    // 60 on it stays at set 3.
    const int g = std::min(3, std::max(0, gameInfo.getLevel() / 20));
    const EnergyColorSet& set = energySettings.sets[g];
    SplinePath<float> channel[3];
    const uint8_t lo[3] = {set.min.r, set.min.g, set.min.b};
    const uint8_t hi[3] = {set.max.r, set.max.g, set.max.b};
    const uint8_t fin[3] = {set.fin.r, set.fin.g, set.fin.b};
    for (int k = 0; k < 3; ++k) {
        // The cast truncates towards zero, so draws from 0 to 32767 give 2, 3 or 4 random keys. A
        // draw in the middle makes about -1.5, which truncates to -1 and gives 3.
        const int n = 2 - int(float(platform::Random15()) / 32767.0f * -2.999f);
        for (int i = 0; i < n; ++i) {
            const float r = float(platform::Random15()) / 32767.0f;
            channel[k].addKey(float(lo[k]) + r * (float(hi[k]) - float(lo[k]) - 0.001f));
        }
        // The last key is fixed, so the ramp's beginning varies from call to call while its end
        // leads to the set's final colour. The gradient is calculated after this key so that it
        // takes the whole path into account.
        channel[k].addKey(float(fin[k]));
        channel[k].CalculateGradient(false);
    }
    for (int i = 0; i < 256; ++i) {
        const float x = float(i) / 255.0f;
        auto value = [&](int k) {
            const float v = channel[k].getGlobalFrame(x);
            // A spline can swing beyond its keys. Without the clamp a value of 260 would wrap to 4
            // in the byte and leave a dark spot in a bright channel.
            return uint8_t(std::min(255, std::max(0, int(v))));
        };
        style.energyRamp[size_t(i)] = Color(value(0), value(1), value(2), 255);
    }
}
