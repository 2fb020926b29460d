#pragma once
// Cartoon cut-scenes: a set of named layers of named objects (pictures,
// texture sequences, animated symbols, particle effects and the fairy) read
// from "mults.xml" and moved frame by frame by the script "mult.lua", which
// finds them by name. The LayeredAnimation widget draws them in a 500 x 340
// window under a full-screen frame picture, with the scene's title.
#include <memory>
#include <string>
#include <vector>

#include "engine/Controller.h"
#include "engine/Widget.h"
#include "foundation/Values.h"

class ParticleEffect;
class Texture;
class TextureSequence;
class TiXmlElement;

class LayerObject {
public:
    explicit LayerObject(const std::string& name_) : name(name_) {}
    virtual ~LayerObject() = default;
    LayerObject(const LayerObject&) = delete;
    LayerObject& operator=(const LayerObject&) = delete;

    virtual void Draw() {}
    virtual void Update(float dt) {}
    // A command of the script ("WrapH", "Reset", "HandUp", ...); unknown ones do nothing.
    virtual void Do(const std::string& command) {}
    virtual void Release() {}
    virtual void Upload() {}

    std::string name;
    float x = 0, y = 0;
    float scale = 1.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float angle = 0;           // degrees, counter-clockwise
    float rotX = 0, rotY = 0;  // the pivot, from (x, y) in unscaled pixels
    bool isVisible = true;
    Color color;

protected:
    // Moves to the pivot and turns; the caller draws about the origin.
    void BeginPlacement() const;
    void EndPlacement() const;
    // The picture quad: centred on (x, y), turning about the pivot, in the
    // object's colour. Negative flips mirror it.
    void DrawPictureQuad(const Texture& picture, bool flipH, bool flipV) const;
};

// `Texture`: a picture of the resource tables ("#id"), a picture file
// loaded while its layer shows, or a plain rectangle of the object's colour.
class TextureObject : public LayerObject {
public:
    TextureObject(const std::string& name, const TiXmlElement& element);
    ~TextureObject() override;
    void Draw() override;
    void Do(const std::string& command) override;
    void Release() override;
    void Upload() override;

    Texture* texture = nullptr;  // the tables' ("#"), else ownedTexture
    std::unique_ptr<Texture> ownedTexture;
    bool isResource = false;
    bool hasTexture = false;
    std::string path;
    float width = 0, height = 0;
    bool flipH = false, flipV = false;
    bool additive = false;
    bool uploaded = false;
};

// `Animation`: a texture sequence of the resource tables played in a loop.
class AnimationObject : public LayerObject {
public:
    AnimationObject(const std::string& name, const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;
    void Release() override;
    void Upload() override;

    std::string sequenceName;
    TextureSequence* sequence = nullptr;
    float phase = 0;  // 0..1 through the frames
};

// `Symbol`: 40 cells of the receivers' symbol atlas in a loop.
class SymbolObject : public LayerObject {
public:
    SymbolObject(const std::string& name, const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    Texture* atlas = nullptr;
    int startFrame = 0;
    float time = 0;
};

// `Effect`: a particle effect of the library placed at the object.
class EffectObject : public LayerObject {
public:
    EffectObject(const std::string& name, const TiXmlElement& element);
    ~EffectObject() override;
    void Draw() override;
    void Update(float dt) override;
    void Do(const std::string& command) override;

    ParticleEffect* effect = nullptr;  // owned, pooled; null after "Finish"
    std::string effectName;
};

class AnimLayer {
public:
    explicit AnimLayer(const std::string& name_) : name(name_) {}
    // A hidden layer releases its objects' pictures; shown again, it uploads them.
    void Draw();
    // The first object of that name, or null.
    LayerObject* getObject(const std::string& objectName) const;

    bool isVisible = true;
    bool uploaded = false;
    std::string name;
    std::vector<std::unique_ptr<LayerObject>> objects;
    float x = 0, y = 0;
    float scale = 1.0f;
};

class LayerSet {
public:
    // Reads the first `LayerSet` of the file's root; false when there is none.
    bool Load(const std::string& fileName);
    // The first layer of that name, or null.
    AnimLayer* getLayer(const std::string& layerName) const;

    std::string name;
    std::vector<std::unique_ptr<AnimLayer>> layers;
};

// Makes the object of an element of `Layer`, or null for an unknown tag or
// an element without `name`.
std::unique_ptr<LayerObject> CreateLayerObject(const TiXmlElement& element);

// Objects of the scenes that the engine does not make itself (the fairy's)
// come from a creator registered by tag; the first registration of a tag wins,
// and the engine's own tags cannot be taken.
using LayerObjectCreator = std::unique_ptr<LayerObject> (*)(const std::string& name, const TiXmlElement& element);
bool RegisterLayerObjectType(const std::string& tag, LayerObjectCreator creator);

// Runs the scene: every frame the objects' own animation, then the
// script's "AnimationDo". Lives as long as the program unless its widget goes.
class LayeredAnimationPlayer : public IController {
public:
    // Calls the script's "AnimationReset".
    LayeredAnimationPlayer(LayerSet* set, bool withScript);
    void Update(float dt) override;
    bool IsFinished() override { return false; }

    bool stopped = true;
    LayerSet* set;
    bool withScript;  // false when "mult.lua" is missing: nothing to call
};

class LayeredAnimation : public Widget {
public:
    // The cut-scene window on the screen, y from the top.
    static constexpr int kWindowX = 150, kWindowY = 28, kWindowWidth = 500, kWindowHeight = 340;

    LayeredAnimation(const std::string& name, const TiXmlElement* element);
    ~LayeredAnimation() override;

    void Draw() override;
    void Update(float dt) override {}
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    LayeredAnimationPlayer* player = nullptr;  // the controller manager's
    bool loaded = false;
    bool uploaded = false;
    LayerSet set;
    Texture* frame = nullptr;  // "#MultBackground", the tables'

private:
    void Load();
};

// The scene globals the scripts set.
struct CutsceneGlobals {
    int sceneNumber = 0;
    int titleX = 0, titleY = 0;
    int titleAlpha = 255;  // its low byte is used
    int speed = 4;         // kept; nothing reads it
};
CutsceneGlobals& Cutscene();
// The text id of the scene's title ("" for none).
std::string SceneTitleId(int scene);

// Script functions.
void SetIdTextScene(int scene, int x, int y);
void SetAlpha(int alpha);
void SetSpeed(int value);

// Defined with the cut-scene bindings: the global table named after the set
// with each layer's table of objects, and its removal.
void PublishLayerSet(LayerSet& set);
void UnpublishLayerSet(const std::string& name);
