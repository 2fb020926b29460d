#pragma once
// The fairy as a 2D cut-out figure: a tree of bones, each drawn as one
// textured quad that turns about its joint. Bones have three texture
// variants (her turns to the right, to the front and to the left); the
// skeleton plays animations through per-bone tracks and blends between
// poses.
//
// Links between bones are indices into `bones`, so a copy of a skeleton is
// a whole skeleton of its own.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/SplinePath.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"

class TiXmlElement;
class FaerieAnimation;
class FaeriePose;

struct FaerieBoneVariant {
    Texture* texture = nullptr;
    float x = 0.0f, y = 0.0f;    // the joint in the parent's frame (the figure's for a root)
    float cx = 0.0f, cy = 0.0f;  // the joint from the centre of the picture, in pixels
    float scale = 1.0f;
    bool wv = false;  // flipped top to bottom about the joint
    bool wh = false;  // flipped left to right about the joint
    // Colour factors red, green, blue, alpha; screens tint a bone with them.
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class FaerieBone {
public:
    static constexpr int kVariants = 3;

    // The variant of the current param (a param out of 0..2 takes the
    // nearest end).
    const FaerieBoneVariant& Variant() const { return variants[VariantIndex(param)]; }
    static int VariantIndex(int param) { return param < 0 ? 0 : param >= kVariants ? kVariants - 1 : param; }

    std::string name;
    std::string parentName;
    FaerieBoneVariant variants[kVariants];
    int param = 0;
    bool visible = true;
    float angle = 0.0f;  // degrees, counter-clockwise
    SplinePath<float> angleTrack;
    std::vector<int> paramKeys;
    float blendStartAngle = 0.0f, blendEndAngle = 0.0f;
    int blendStartParam = 0, blendEndParam = 0;
    int parent = -1;             // index of the parent bone, -1 for a root
    std::vector<int> ancestors;  // parent first, root last
};

// Where the animation editor puts a bone's angle slider.
struct FaerieSliderPlace {
    std::string bone;
    int x = 0, y = 0;
};

class FaerieSkeleton {
public:
    // Pictures named by file path belong to the skeleton (and its copies);
    // "#" names belong to the resource manager.
    struct TextureStore {
        std::map<std::string, Texture*> byName;
        std::vector<std::unique_ptr<Texture>> owned;
    };

    // --- Loading ----------------------------------------------------------
    // The `Bone` children of the main skeleton file into variant 0 (which
    // also starts variants 1 and 2), their angle keys and editor sliders;
    // then parents and ancestor lists. `file` names the file in reports.
    void Load(const TiXmlElement* root, const std::string& file = "");
    // Appends a draw order: the named bones of its `Bone` children, back to
    // front.
    void LoadDrawOrder(const TiXmlElement* element, const std::string& file = "");
    // Fills variant 1 or 2 of each named bone from a variant file's `Bone`
    // children; attributes it leaves out keep variant 0's values.
    void LoadVariant(const TiXmlElement* root, int variant, const std::string& file = "");
    // The three files: the main one with draw order 0, the variant-1 file,
    // and the variant-2 file with draw order 1. Whatever fails is reported;
    // the rest is kept. False when the main file gave no bones.
    bool LoadFiles(const std::string& mainFile, const std::string& variant1File,
                   const std::string& variant2File);

    FaerieBone* FindBone(const std::string& name);
    const FaerieBone* FindBone(const std::string& name) const;

    // --- Posing -----------------------------------------------------------
    // Replaces every track with tracks through the animation's poses.
    void SetAnimation(const FaerieAnimation& animation, bool looped);
    // Poses every bone and the root offset from the tracks at t (0..1);
    // tracks without keys leave their value alone.
    void SetPhase(float t);
    void CapturePose(FaeriePose& pose) const;
    void ApplyPose(const FaeriePose& pose);
    // Starts a blend from the current pose (or from `from`) to `to`.
    void BeginBlend(const FaeriePose& to);
    void SetBlendBetween(const FaeriePose& from, const FaeriePose& to);
    // f 0..1 between the blend's ends; params switch at 0.5.
    void Blend(float f);
    void SetBoneAngle(const std::string& name, float angle);
    void SetBoneParam(const std::string& name, int param);

    // --- Geometry and drawing ---------------------------------------------
    // The bone-local point in skeleton coordinates (z 0).
    Vec3 GetPoint(const FaerieBone& bone, float x, float y) const;
    // The same for a bone by name; (0, 0, 0) when there is no such bone.
    Vec3 GetBonePoint(const std::string& name, float x, float y) const;
    // Multiplies the render device's world transform by the bone's chain.
    void ApplyTransform(const FaerieBone& bone) const;
    // One quad with the bone's picture, turned about its joint; nothing
    // when the bone is invisible or has no picture.
    void DrawBone(const FaerieBone& bone) const;
    // The bones of the active draw order, back to front.
    void DrawBones() const;
    // The active draw order's bone indices (order 0 when the active one was
    // never loaded; every bone in file order when none was).
    std::vector<int> ActiveDrawOrder() const;

    std::vector<FaerieBone> bones;
    std::vector<std::vector<int>> drawOrders;
    int activeDrawOrder = 0;
    SplinePath<float> xOffsetTrack, yOffsetTrack;
    float blendStartX = 0.0f, blendEndX = 0.0f, blendStartY = 0.0f, blendEndY = 0.0f;
    // The offset of the whole figure from the fairy's position.
    float rootOffsetX = 0.0f, rootOffsetY = 0.0f;
    std::vector<FaerieSliderPlace> sliders;

private:
    int IndexOf(const std::string& name) const;
    void ReadVariant(const TiXmlElement* bone, FaerieBoneVariant& variant);
    Texture* LookupTexture(const std::string& name);
    void LinkBones(const std::string& file);

    std::shared_ptr<TextureStore> textures_ = std::make_shared<TextureStore>();
};
