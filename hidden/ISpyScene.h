#pragma once
// The widget base of a hidden-object level: the scene's collections, built
// from a level file and an actions file, and the fan-out of clicks, pointer
// moves, updates and drawing to the scene's records.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Widget.h"
#include "hidden/ISpySceneModel.h"

class Texture;

class ISpyScene : public Widget {
public:
    explicit ISpyScene(const std::string& name);
    ~ISpyScene() override;

    // Objects, then regions with nothing carried ("ISpyFail" when neither
    // finds anything), then the drawn entries. Never handles the press.
    bool MouseDown(const Point& p) override;
    void MouseDoubleClick(const Point& p) override {}
    void MouseMove(const Point& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override {}

    // A level file's pictures past this many are not read: each is drawn
    // every frame and hit-tested on every press (the game's levels have at
    // most 39).
    static constexpr int kMaxLevelPictures = 1000;
    // Its textures are decoded within this many pixels (the game's levels
    // take at most 2.7 M).
    static constexpr uint64_t kMaxLevelPixels = uint64_t(32) << 20;

    // Builds the scene from both files and restores what the player found
    // before (the sets given). False, with the reason in the log and no
    // scene, when either file cannot be read.
    bool LoadLevelFiles(const std::string& levelFile, const std::string& actionsFile,
                        const std::set<std::string>& foundItems, const std::set<std::string>& foundRegions);
    // Destroys the collections; the scene is empty afterwards.
    void DestroyCollections();
    bool HasScene() const { return objects != nullptr; }

    std::unique_ptr<std::map<std::string, std::unique_ptr<Texture>>> textures;
    std::unique_ptr<std::vector<std::unique_ptr<ISpyPicture>>> pictures;
    std::unique_ptr<ISpyObjectTable> objects;
    std::unique_ptr<ISpySplitItemList> splitItems;
    std::unique_ptr<ISpyRegionTable> regions;
    std::unique_ptr<ISpyDrawList> drawList;
};
