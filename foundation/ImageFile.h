#pragma once
// Image files: the PNG, JPEG and TGA readers behind Image::Load and
// Image::ReadInfo (foundation/Image.h), JPEG colour and alpha pairs, and the
// image-information cache read from "GfxFileInfo.xml".
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Allocates the two 8 MB scratch images the decoders use (once; later calls
// only count the use).
void AllocateScratchImages();
// Gives the scratch images' memory back to the system once loading is done:
// they stay where they are and read as zeros until the next picture fills
// them. Nothing is given back when they were not used since the last time.
void ReturnScratchImages();
// How many times the scratch images were asked for (each picture load asks).
unsigned ScratchImageUses();
// Reads "GfxFileInfo.xml", the cache of image sizes and channels.
void LoadGfxFileInfo();

// A picture decoded ahead of its load, off the game's thread: what
// Image::Load would leave in the second scratch image.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bytesPerPixel = 0;
    bool hasAlpha = false;
    std::unique_ptr<uint8_t[]> pixels;  // width x height x bytesPerPixel bytes
};
// Reads the picture as Image::Load does, with `work` (ScratchImageBytes
// long) as its work area instead of the first scratch image and a buffer
// of its own instead of the second, and without a word to the log or a
// box: safe on any thread. False when it could not be read (Image::Load
// then reads it again and reports why).
bool DecodeImageAhead(const std::string& path, uint8_t* work, DecodedImage& decoded);

struct GfxFileInfoEntry {
    int32_t width = 0;
    int32_t height = 0;
    int32_t origWidth = 0;
    int32_t origHeight = 0;
    int32_t components = 0;
    bool alphaChannel = false;
};

// Picture sizes by file name, exactly as textures name them (case and
// slashes count). The first entry of a name stays.
class GfxFileInfo {
public:
    void Clear() { entries_.clear(); }
    // Fills the cache from an XML file; a missing file leaves it empty.
    void Load(const std::string& fileName);
    void Insert(const std::string& fileName, const GfxFileInfoEntry& entry);
    const GfxFileInfoEntry* Find(const std::string& fileName) const;
    size_t Size() const { return entries_.size(); }

private:
    std::map<std::string, GfxFileInfoEntry> entries_;
};

extern GfxFileInfo gfxFileInfo;

// Settings line 4: pictures come as pairs of JPEG files (colour and alpha)
// instead of TGA and PNG.
extern bool JpegPairMode;
