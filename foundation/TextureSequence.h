#pragma once
// Texture sequences: an animation whose frames are separate numbered image
// files (path + prefix + two-digit number + "." + format), each its own
// texture. Created empty from a `FrameAnimations` element of a resource
// file; the resource manager loads and releases the frames with the group.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Texture;
class TiXmlElement;

class TextureSequence {
public:
    // Makes count empty frames with linear filtering; nothing is loaded.
    TextureSequence(const std::string& path, const std::string& prefix, const std::string& format, int count,
                    int start, int step);
    ~TextureSequence();
    TextureSequence(const TextureSequence&) = delete;
    TextureSequence& operator=(const TextureSequence&) = delete;

    // The file of key i: numbers below 10 get a leading "0".
    std::string FrameFileName(int i) const;
    // Loads and uploads every frame, one load step each.
    void Load();
    // Releases every frame's device texture.
    void Release();

    // Name and group of every frame, so that binding a frame that is not
    // uploaded brings in its group.
    void SetGroup(const std::string& name, const std::string& group);

    int Count() const { return count_; }
    // Frame i, or null outside 0 .. count - 1.
    Texture* GetFrame(int i) const;

private:
    std::vector<std::unique_ptr<Texture>> frames_;
    std::string path_, prefix_, format_;
    int32_t start_ = 0;
    int32_t step_ = 1;
    int32_t count_ = 0;
};

// Builds a sequence from its element: `path`, `prefix`, `format` and `keys`
// are required (null without one, with a log line), `start` defaults to 0
// and `step` to 1.
std::unique_ptr<TextureSequence> ReadTextureSequence(const TiXmlElement* element);
