#pragma once
// Image files: the PNG, JPEG and TGA readers behind Image::Load and
// Image::ReadInfo (foundation/Image.h), JPEG colour and alpha pairs, and the
// image-information cache read from "GfxFileInfo.xml".
#include <cstdint>
#include <map>
#include <string>

// Allocates the two 8 MB scratch images the decoders use (once; later calls
// do nothing).
void AllocateScratchImages();
// Reads "GfxFileInfo.xml", the cache of image sizes and channels.
void LoadGfxFileInfo();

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
