#pragma once
// One key frame of the fairy: an angle and a texture variant for each bone,
// and the offset of the whole figure from her position.
#include <string>
#include <vector>

class TiXmlElement;

struct FaerieBoneKey {
    std::string name;
    float angle = 0.0f;  // degrees, counter-clockwise
    int param = 0;       // texture variant 0..2
};

class FaeriePose {
public:
    // `xOffset`, `yOffset` (0 when absent) and one key per `bone` child.
    void Read(const TiXmlElement* element);
    void Write(TiXmlElement* element) const;

    std::vector<FaerieBoneKey> keys;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
};
