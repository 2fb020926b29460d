#pragma once
// The decorations drawn from one main image: the plain image and its
// variants with particle effects, swaying leaves, a bobbing motion, a
// waving flag mesh, a flickering light and streams of lava.
#include <memory>
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "engine/ScriptHandles.h"
#include "field/view/Ryushka.h"
#include "foundation/Mesh.h"
#include "foundation/Ribbon.h"
#include "foundation/SplinePath.h"

class StaticImage : public Ryushka {
public:
    void Draw() override;
    void SetPosition(const Point& corner) override;
    Rect GetRect() const override { return rect; }
    void Save(TiXmlElement& parent) const override;
    // Texture, Position and the common attributes; the rectangle stays
    // empty at Position when the texture is missing.
    void Read(RyushkaReader& reader);

    Rect rect;
    Texture* texture = nullptr;
    float uv[4] = {0, 0, 0, 0};  // left u, right u, bottom v, top v
    std::string textureName;

protected:
    // The texture as read from `child`, then Position and the common
    // attributes (LampImage reads its light between the two).
    void ReadTexture(RyushkaReader& reader);
    void ReadPlace(RyushkaReader& reader);
    // The kind's element with the common attributes and the Texture child.
    TiXmlElement* SaveImage(TiXmlElement& parent, const char* kind) const;
    void SaveImagePosition(TiXmlElement& e) const;
    void DrawImage() const;
    float CentreX() const { return MiddleOf(rect.x, rect.width); }
    float CentreY() const { return MiddleOf(rect.y, rect.height); }
};

// The image taken from the other end of the texture vertically.
class TestRyushka : public StaticImage {
public:
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);
};

class EffectsStaticImage : public StaticImage {
public:
    struct EffectRecord {
        std::string name;
        int32_t x = 0, y = 0;
        int32_t zOrder = 0;
        int32_t distance = 0;  // radius of the pointer fade; 0 never fades
        ScriptRef<::EffectRecord> effect;
    };
    void Update(float dt) override;
    void Draw() override;
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);

    EffectList underEffects, overEffects;
    std::vector<EffectRecord> effects;
};

class TreeImage : public StaticImage {
public:
    struct LeafRecord {
        std::string textureName;
        Texture* texture = nullptr;
        int32_t x = 0, y = 0;
        float phase = 0;
        int32_t angle = 0;  // sway amplitude, degrees
        int32_t cx = 0, cy = 0;
    };
    void Update(float dt) override;
    void Draw() override;
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);

    std::vector<LeafRecord> leaves;
};

class FlyImage : public StaticImage {
public:
    void Update(float dt) override;
    void Draw() override;
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);

    float phase = 0, speed = 0, amplitude = 0;
};

class FlagImage : public StaticImage {
public:
    void Update(float dt) override;
    void Draw() override;
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);

    Mesh mesh;
    float phase = 0;
    int32_t steps = 1;
    float ampl = 0, freq = 0, period = 0;
};

class LampImage : public StaticImage {
public:
    void Update(float dt) override;
    void Draw() override;
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);

    std::string lightTextureName;
    Texture* lightTexture = nullptr;
    float phase = 0;
    SplinePath<float> flicker;
};

class LavaImage : public StaticImage {
public:
    struct LavaRecord {
        float phase = 0, speed = 0, scale = 0;
        std::string textureName;
        Texture* texture = nullptr;
        SplineRibbon ribbon;
        std::vector<Vec3> keys;  // x, y, h as read
    };
    void Update(float dt) override;
    void Draw() override;
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);

    // Each record owns its ribbon's mesh, which cannot be copied.
    std::vector<std::unique_ptr<LavaRecord>> lavas;
};
