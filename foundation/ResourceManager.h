#pragma once
// The resource manager: reads resource files (XML, root `Resources`) and
// keeps the textures, 2D textures, texture sequences, frame animations and
// big textures they declare by id, each in a named group. Fonts go to the
// render device's font table, samples and tracks to the sound system.
//
// Screens upload a group before they show and release it when they go;
// everything else finds textures by name through GetTexture: "#id" is a 2D
// texture of the tables, any other name an image file loaded on the spot.
// Uploads and releases are bracketed as slow one-off work and every loaded
// thing is a load step, both told to the load observer (foundation/
// LoadObserver.h) that the application installs: the time is left out of
// the frame's time step, and the load screen counts the steps.
#include <map>
#include <memory>
#include <string>

#include "foundation/Animation.h"
#include "foundation/BigTexture.h"
#include "foundation/LoadObserver.h"
#include "foundation/PictureBudget.h"
#include "foundation/Texture.h"
#include "foundation/TextureSequence.h"

class ResourceManagerBase {
public:
    virtual ~ResourceManagerBase() = default;
};

// One resource of a table. `loaded` says whether the manager has uploaded
// it; it is set before the load starts, so a load that fails is not tried
// again by later uploads of its group.
template <typename T>
struct ResourceEntry {
    std::unique_ptr<T> resource;
    bool loaded = false;
    std::string path = "None";
    std::string group = "Common";
};

class ResourceManager : public ResourceManagerBase {
public:
    template <typename T>
    using Table = std::map<std::string, ResourceEntry<T>>;

    ResourceManager();
    ~ResourceManager() override;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads a resource file. Sections are read in a fixed order (fonts,
    // textures, 2D textures, big textures, sounds, animations, texture
    // sequences) whatever their order in the file; bad elements are named in
    // the log and skipped.
    void LoadResourceFile(const std::string& path);

    // "#id": the 2D texture of that id (owned by the manager). Any other
    // name: a new texture loaded from that file and uploaded, owned by the
    // caller. smooth switches the result to linear filtering. A missing id
    // shows "Не найден ресурс <id>" and answers null. A file is loaded only
    // within `budget`, the pictures of the file that names it (null beyond).
    Texture* GetTexture(const std::string& name, bool smooth = false, PictureBudget* budget = nullptr);
    FrameAnimation* GetAnimation(const std::string& id);
    TextureSequence* GetTextureSequence(const std::string& id);
    BigTexture* GetBigTexture(const std::string& id);

    // Every entry of the group that is not loaded (textures, 2D textures,
    // texture sequences, big textures; frame animations never).
    void UploadGroup(const std::string& group);
    // Every loaded entry of the group, in the same tables.
    void ReleaseGroup(const std::string& group);
    // The entries of that id in each of the four tables.
    void UploadResource(const std::string& id);
    void ReleaseResource(const std::string& id);
    void UploadTextureSequence(const std::string& id);
    // At shutdown: releases and deletes the textures and 2D textures.
    void ReleaseAll();

    // Enters a resource (not loaded). An id the table already holds keeps
    // its first entry; the new resource is deleted and false answered.
    bool AddEntry(const std::string& id, std::unique_ptr<TextureBase> resource, const std::string& path,
                  const std::string& group);
    bool AddEntry(const std::string& id, std::unique_ptr<Texture> resource, const std::string& path,
                  const std::string& group);
    bool AddEntry(const std::string& id, std::unique_ptr<TextureSequence> resource, const std::string& path,
                  const std::string& group);
    bool AddEntry(const std::string& id, std::unique_ptr<FrameAnimation> resource, const std::string& path,
                  const std::string& group);
    bool AddEntry(const std::string& id, std::unique_ptr<BigTexture> resource, const std::string& path,
                  const std::string& group);

    const Table<TextureBase>& Textures() const { return textures_; }
    const Table<Texture>& Textures2D() const { return textures2D_; }
    const Table<TextureSequence>& TextureSequences() const { return sequences_; }
    const Table<FrameAnimation>& Animations() const { return animations_; }
    const Table<BigTexture>& BigTextures() const { return bigTextures_; }

    // Forgets every entry (tests start from empty tables).
    void Clear();

private:
    template <typename T>
    bool Add(Table<T>& table, const std::string& id, std::unique_ptr<T> resource, const std::string& path,
             const std::string& group);
    template <typename T>
    void UploadEntry(const std::string& id, ResourceEntry<T>& entry);
    template <typename T>
    void ReleaseEntry(ResourceEntry<T>& entry);
    template <typename Visit>
    void ForEachUploadable(Visit visit);

    void ReadFonts(const TiXmlElement* section, const std::string& file);
    void ReadTextures(const TiXmlElement* section, const std::string& file);
    void ReadTextures2D(const TiXmlElement* section, const std::string& file);
    void ReadBigTextures(const TiXmlElement* section, const std::string& file);
    void ReadSounds(const TiXmlElement* section, const std::string& file);
    void ReadAnimations(const TiXmlElement* section, const std::string& file);
    void ReadTextureSequences(const TiXmlElement* section, const std::string& file);
    void ConnectRenderDevice();

    Table<TextureBase> textures_;
    Table<Texture> textures2D_;
    Table<TextureSequence> sequences_;
    Table<FrameAnimation> animations_;
    Table<BigTexture> bigTextures_;
};

extern ResourceManager resourceManager;

