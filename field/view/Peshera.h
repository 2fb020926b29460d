#pragma once
// A background with a pair of eyes that follow the pointer and blink: a
// cave (Peshera) and an animal's face (AnimalEyes), whose face stays in
// view while its eyes are shut.
#include <string>

#include "field/view/Ryushka.h"

class Peshera : public Ryushka {
public:
    void Update(float dt) override;
    void Draw() override;
    void SetPosition(const Point& corner) override;
    Rect GetRect() const override;
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);

    // The rest centre of the eyes, from the current corner.
    void EyeBase(float& bx, float& by) const;

    int32_t x = 0, y = 0;
    bool closed = false;
    float blinkTime = 1.0f;
    float eyeTarget[2] = {0, 0};
    float eyeScale = 1.0f;
    float eyePos[2] = {0, 0};
    float moveProgress = -1.0f;
    float nearTime = 0;
    bool near = false;
    std::string bgTextureName, eyesTextureName;
    Texture* bgTexture = nullptr;
    Texture* eyesTexture = nullptr;

protected:
    void ReadEyes(RyushkaReader& reader, bool face);
    TiXmlElement* SaveEyes(TiXmlElement& parent, const char* kind) const;
    // Draws the background and the eyes; `face` is drawn under the eyes
    // and stays while they are shut.
    void DrawEyes(Texture* face);

    // Where the eyes rest relative to the eyes texture's centre.
    int32_t offsetX = 95, offsetY = 115;
};

class AnimalEyes : public Peshera {
public:
    void Draw() override;
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);

    std::string faceTextureName;
    Texture* faceTexture = nullptr;
};
