/*
 * Turns XML resource files into tables of objects by id, and moves those objects on and off the
 * graphics device by group or by id. LoadResourceFile hands each section to its reader, which
 * builds an object, stores it through AddEntry and, unless the element says otherwise, uploads it
 * at once. What is not uploaded then comes later through UploadGroup, which the render device also
 * calls through a link set here. Each entry's loaded flag ties the two directions together: an
 * upload sets it, a release clears it, and a repeated call of either does nothing. Fonts and
 * sounds go to the render device and the sound system instead of the tables.
 */
#include "foundation/ResourceManager.h"

#include <tinyxml.h>

#include "foundation/XmlFile.h"
#include "foundation/BitmapFont.h"
#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/PictureBudget.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceBudget.h"
#include "foundation/SoundSystem.h"
#include "foundation/Values.h"

namespace {

// The group a texture carries when its entry has no group name: binding it
// before it is uploaded then loads its own entry from its own file instead
// of uploading whatever picture the scratch image holds. XML text cannot
// contain this byte, so no group of a resource file can be named like it.
constexpr char kOwnEntryMark = '\x01';

// Only the texture carries the mark; its table entry keeps the empty group. For id "star" without
// a group the texture gets the byte 1 followed by "star", which UploadGroup and ReleaseGroup take
// apart again.
std::string TextureGroupOf(const std::string& id, const std::string& group)
{
    return group.empty() ? std::string(1, kOwnEntryMark) + id : group;
}

// The sections of a resource file in the order they are read.
const char* const kSections[] = {"Fonts", "Textures", "Textures2D", "BigTextures", "Sounds", "Animations",
                                 "FrameAnimations"};

// A resource file's entries past this many are not read: each is a step
// that draws the load screen (the game's files have at most 210).
constexpr int kMaxEntriesPerFile = 2048;

// Takes out every entry past kMaxEntriesPerFile, counted in the order the
// sections are read; answers whether any went.
bool TrimEntries(TiXmlElement* root)
{
    // One allowance for all sections together. With 2000 fonts and 100 textures, 48 textures stay,
    // 52 go, and every later section is emptied. Only the first section of a name is counted, the
    // same one that LoadResourceFile reads.
    int left = kMaxEntriesPerFile;
    bool trimmed = false;
    for (const char* name : kSections) {
        TiXmlElement* section = root->FirstChildElement(name);
        if (!section)
            continue;
        for (TiXmlElement* e = section->FirstChildElement(); e;) {
            // Fetched before the removal, because RemoveChild deletes e and its sibling link with
            // it.
            TiXmlElement* next = e->NextSiblingElement();
            if (left > 0) {
                --left;
            } else {
                section->RemoveChild(e);
                trimmed = true;
            }
            e = next;
        }
    }
    return trimmed;
}

void ReportMissing(const std::string& id)
{
    ShowErrorBox("Не найден ресурс " + id, "Не найден ресурс " + id);
}

// Exact match only: "True" or "yes" counts as false, and so does a null pointer.
bool IsTrue(const char* text)
{
    return text && (std::string(text) == "true" || std::string(text) == "1");
}

// The fallback stands in for a missing attribute only; one written as empty comes back as an empty
// string. The group attribute depends on this difference.
std::string Attribute(const TiXmlElement* element, const char* name, const std::string& fallback)
{
    const char* value = element->Attribute(name);
    return value ? std::string(value) : fallback;
}

// An entry is uploaded while its file is read unless it has an upload attribute with a value other
// than "true" or "1". Those held back wait for a call by group or id.
bool UploadFlag(const TiXmlElement* element)
{
    const char* value = element->Attribute("upload");
    return value ? IsTrue(value) : true;
}

// "file: element <name> (line n)" for the log.
std::string Where(const std::string& file, const TiXmlElement* element)
{
    return file + ", " + element->Value() + " (строка " + std::to_string(element->Row()) + ")";
}

// Writes the line only; leaving the element out is up to the caller's own continue.
void LogSkipped(const std::string& file, const TiXmlElement* element, const char* attribute)
{
    LogError("Ресурсы " + Where(file, element) + ": нет атрибута " + attribute + ", элемент пропущен");
}

// Id of an element, or empty with a log line when it has none.
bool ReadId(const std::string& file, const TiXmlElement* element, std::string& id)
{
    // Only a missing attribute fails: id="" passes and gives an empty id.
    const char* value = element->Attribute("id");
    if (!value) {
        LogSkipped(file, element, "id");
        return false;
    }
    id = value;
    return true;
}

// The function the render device calls when it needs a group; it passes the name on to the one
// global manager.
void UploadGroupFromDevice(const std::string& group)
{
    resourceManager.UploadGroup(group);
}

// Loading and releasing the object of each table.
void LoadObject(TextureBase& texture, const std::string& path)
{
    // A failed read is logged and the upload still runs. UploadEntry has marked the entry as
    // loaded by then, so the file is not tried again before a release.
    if (!Image::Load(texture.image, path))
        LogError("Текстура " + texture.name + ": не удалось прочитать " + path);
    texture.Upload(true);
}

void LoadObject(Texture& texture, const std::string& path)
{
    if (!texture.LoadImage(path))
        LogError("Текстура " + texture.name + ": не удалось прочитать " + path);
    texture.Upload(true);
}

void LoadObject(TextureSequence& sequence, const std::string&)
{
    // A sequence finds its own pictures, so the entry's path is not used and no separate Upload
    // follows.
    sequence.Load();
}

void LoadObject(BigTexture& texture, const std::string& path)
{
    texture.Load(path);
    texture.Upload();
}

// The size of what an entry's upload would put on the device, known before
// its pixels are decoded; false when it is not known there (the upload
// itself then asks the pictures' account).
bool SizeBeforeDecode(const TextureBase&, const std::string& path, int& width, int& height, uint64_t& bytes)
{
    // Reads the size into a local Image, so the texture's own image stays as it is. A 1024x512
    // picture counts as 2,097,152 bytes, 4 for each pixel.
    Image info;
    if (!Image::ReadInfo(info, path) || info.width <= 0 || info.height <= 0)
        return false;
    width = info.width;
    height = info.height;
    bytes = PictureBytes(width, height, false);
    return true;
}

bool SizeBeforeDecode(const Texture& texture, const std::string&, int& width, int& height, uint64_t& bytes)
{
    // No file access here: the size was put into the texture earlier, when its element or its
    // image header was read. A size of 0 answers false, so the upload goes on to LoadObject, which
    // logs the file it cannot read.
    width = texture.pictureWidth;
    height = texture.pictureHeight;
    bytes = PictureBytes(width, height, false);
    return width > 0 && height > 0;
}

bool SizeBeforeDecode(const TextureSequence&, const std::string&, int&, int&, uint64_t&)
{
    // Always unknown here, so UploadEntry goes straight to LoadObject for a sequence.
    return false;
}

bool SizeBeforeDecode(const BigTexture& texture, const std::string&, int& width, int& height, uint64_t& bytes)
{
    width = texture.pictureWidth;
    height = texture.pictureHeight;
    // A big texture works out its own device size, which need not be width x height x 4.
    bytes = texture.DeviceBytes();
    return width > 0 && height > 0;
}

// What a picture left out by the pictures' account holds: a transparent
// placeholder, so that binding it neither draws nor uploads its group again.
void LeaveOut(TextureBase& texture) { renderDevice.UploadPlaceholder(texture); }
// Not reached for a sequence, whose SizeBeforeDecode answers false, but the UploadEntry template
// needs the overload to compile. A Texture has none of its own and takes the TextureBase one
// above.
void LeaveOut(TextureSequence&) {}
void LeaveOut(BigTexture& texture)
{
    texture.Release();
    texture.leftOut = true;
}

void ReleaseObject(TextureBase& texture) { texture.Release(); }

// A 2D texture also owns a hit mask, which Release does not cover here, so it is freed as a second
// step. The overload for Texture must stay, or the call would fall to the TextureBase one and skip
// this.
void ReleaseObject(Texture& texture)
{
    texture.Release();
    texture.FreeHitMask();
}

void ReleaseObject(TextureSequence& sequence) { sequence.Release(); }
void ReleaseObject(BigTexture& texture) { texture.Release(); }

}  // namespace

// ---------------------------------------------------------------- tables

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() = default;

// Destroys the entries without going through ReleaseEntry. Pointers handed out earlier by the
// lookups, and by GetTexture for "#id" names, are dangling afterwards.
void ResourceManager::Clear()
{
    textures_.clear();
    textures2D_.clear();
    sequences_.clear();
    animations_.clear();
    bigTextures_.clear();
}

void ResourceManager::ConnectRenderDevice()
{
    // The device is built after the manager, so the link is made on first use.
    renderDevice.uploadGroup = &UploadGroupFromDevice;
}

// The first declaration of an id wins. On a duplicate the new resource is destroyed when this
// returns, and the stored path, group and object stay. If "logo" is declared in group A and then
// in group B, it stays in A and the log gets a line.
template <typename T>
bool ResourceManager::Add(Table<T>& table, const std::string& id, std::unique_ptr<T> resource,
                          const std::string& path, const std::string& group)
{
    ConnectRenderDevice();
    auto it = table.find(id);
    if (it != table.end()) {
        // The same file read again declares the same entries: only another
        // declaration of the id is worth a line.
        if (it->second.path != path || it->second.group != group)
            gameLog.Write("Ресурс " + id + " уже есть: второе описание не используется", "Maroon");
        return false;
    }
    ResourceEntry<T>& entry = table[id];
    entry.resource = std::move(resource);
    entry.path = path;
    entry.group = group;
    return true;
}

// The type of the pointer picks the table in this and the following overloads. Ids are unique
// within one table only, so a texture and a big texture may share one.
bool ResourceManager::AddEntry(const std::string& id, std::unique_ptr<TextureBase> resource,
                               const std::string& path, const std::string& group)
{
    return Add(textures_, id, std::move(resource), path, group);
}

bool ResourceManager::AddEntry(const std::string& id, std::unique_ptr<Texture> resource, const std::string& path,
                               const std::string& group)
{
    return Add(textures2D_, id, std::move(resource), path, group);
}

bool ResourceManager::AddEntry(const std::string& id, std::unique_ptr<TextureSequence> resource,
                               const std::string& path, const std::string& group)
{
    return Add(sequences_, id, std::move(resource), path, group);
}

bool ResourceManager::AddEntry(const std::string& id, std::unique_ptr<FrameAnimation> resource,
                               const std::string& path, const std::string& group)
{
    return Add(animations_, id, std::move(resource), path, group);
}

bool ResourceManager::AddEntry(const std::string& id, std::unique_ptr<BigTexture> resource,
                               const std::string& path, const std::string& group)
{
    return Add(bigTextures_, id, std::move(resource), path, group);
}

// ---------------------------------------------------------------- lookups

Texture* ResourceManager::GetTexture(const std::string& name, bool smooth, PictureBudget* budget)
{
    // Ownership depends on the name. "#logo" gives the object the table owns under the id "logo",
    // which the caller must not delete. Any other name is a file path and gives a new Texture that
    // belongs to the caller. The result is null for an unknown "#" id and for a path the budget
    // does not admit.
    Texture* texture = nullptr;
    if (!name.empty() && name[0] == '#') {
        const std::string id = name.substr(1);
        auto it = textures2D_.find(id);
        if (it == textures2D_.end() || !it->second.resource) {
            ReportMissing(id);
            return nullptr;
        }
        texture = it->second.resource.get();
    } else {
        // The caller's budget is asked before the object is created or the file opened, so a
        // refusal costs nothing.
        if (budget && !budget->Admits(name))
            return nullptr;
        texture = new Texture();
        texture->name = name;
        int width = 0, height = 0;
        uint64_t bytes = 0;
        // ReadImageInfo has to come first, since SizeBeforeDecode takes the size from the
        // texture's fields. If the header cannot be read, the account is not asked and the else
        // branch logs the failed load.
        if (texture->ReadImageInfo(name) && SizeBeforeDecode(*texture, name, width, height, bytes) &&
            !PictureFits(name, width, height, bytes)) {
            // Left out as an unreadable picture is: transparent, the caller's to delete.
            LeaveOut(*texture);
        } else {
            if (!texture->LoadImage(name))
                LogError("Текстура " + name + " не прочитана");
            // Charged only on this branch: a picture left out for lack of room costs the caller's
            // budget nothing.
            if (budget)
                budget->Charge(*texture);
            texture->Upload(true);
        }
    }
    // Only ever switched on. For a "#" name the texture is shared, so everyone else who uses it
    // gets the linear filter too.
    if (smooth)
        texture->linearFilter = true;
    return texture;
}

namespace {

// A loaded resource of a table by id; a missing one is reported by name.
template <typename T, typename Table>
T* FindLoaded(Table& table, const std::string& id)
{
    // Checks that the entry has an object, not that its loaded flag is set: a resource not yet
    // uploaded, or released since, is returned as well. A miss shows an error box and gives null,
    // which callers must expect.
    auto it = table.find(id);
    if (it == table.end() || !it->second.resource) {
        ReportMissing(id);
        return nullptr;
    }
    return it->second.resource.get();
}

}  // namespace

FrameAnimation* ResourceManager::GetAnimation(const std::string& id)
{
    return FindLoaded<FrameAnimation>(animations_, id);
}

TextureSequence* ResourceManager::GetTextureSequence(const std::string& id)
{
    return FindLoaded<TextureSequence>(sequences_, id);
}

BigTexture* ResourceManager::GetBigTexture(const std::string& id)
{
    return FindLoaded<BigTexture>(bigTextures_, id);
}

// ---------------------------------------------------------------- upload and release

template <typename T>
void ResourceManager::UploadEntry(const std::string& id, ResourceEntry<T>& entry)
{
    // Makes repeated uploads harmless, as when a group is asked for after some of its entries were
    // uploaded on reading. An entry without an object, as ReleaseAll leaves behind, is passed
    // over.
    if (entry.loaded || !entry.resource)
        return;
    // Set before the work and whatever its result, so a call that came back for the same entry
    // during the load would stop at the check above.
    entry.loaded = true;
    int width = 0, height = 0;
    uint64_t bytes = 0;
    // The account is asked only when the size is known before decoding; that way an oversized
    // picture is refused without its pixels being read.
    if (SizeBeforeDecode(*entry.resource, entry.path, width, height, bytes) &&
        !PictureFits(id, width, height, bytes)) {
        // Loaded all the same: a release clears it, and the group's next
        // upload tries again.
        LeaveOut(*entry.resource);
        return;
    }
    LoadObject(*entry.resource, entry.path);
}

template <typename T>
void ResourceManager::ReleaseEntry(ResourceEntry<T>& entry)
{
    // Only what UploadEntry marked is released, and the object itself stays in the table, so the
    // entry can be uploaded again from its path.
    if (!entry.loaded || !entry.resource)
        return;
    entry.loaded = false;
    ReleaseObject(*entry.resource);
}

// Calls visit(id, entry) for the entries of the four uploadable tables in
// their fixed order: textures, 2D textures, texture sequences, big textures.
template <typename Visit>
void ResourceManager::ForEachUploadable(Visit visit)
{
    // The entry type differs from table to table, so visit has to be a generic lambda. Frame
    // animations are not visited, and no group or id upload reaches them.
    for (auto& item : textures_)
        visit(item.first, item.second);
    for (auto& item : textures2D_)
        visit(item.first, item.second);
    for (auto& item : sequences_)
        visit(item.first, item.second);
    for (auto& item : bigTextures_)
        visit(item.first, item.second);
}

void ResourceManager::UploadGroup(const std::string& group)
{
    LoadTimeScope timing;
    // A texture without a group asks for its own entry by id.
    const bool ownEntry = !group.empty() && group[0] == kOwnEntryMark;
    // For the byte 1 followed by "star" this is "star", and only entries with that id and an empty
    // group match. A plain name such as "Common" is compared with the entry's group. An empty name
    // is no mark and matches every entry without a group.
    const std::string id = ownEntry ? group.substr(1) : std::string();
    // Taken before the loop to tell whether the uploads used the scratch images. If the count has
    // not moved, they are left alone, since they may hold pixels that someone else still waits
    // for.
    const unsigned uses = ScratchImageUses();
    ForEachUploadable([&](const std::string& key, auto& entry) {
        if (ownEntry ? (key == id && entry.group.empty()) : entry.group == group)
            UploadEntry(key, entry);
    });
    // Every picture of the group was uploaded as it was read: what the
    // scratch images held before is overwritten already, and nothing waits
    // for their pixels.
    if (ScratchImageUses() != uses)
        ReturnScratchImages();
}

void ResourceManager::ReleaseGroup(const std::string& group)
{
    LoadTimeScope timing;
    // Reads the name just as UploadGroup does, so the group a texture carries works for both,
    // including the mark of a texture without a group.
    const bool ownEntry = !group.empty() && group[0] == kOwnEntryMark;
    const std::string id = ownEntry ? group.substr(1) : std::string();
    ForEachUploadable([&](const std::string& key, auto& entry) {
        if (ownEntry ? (key == id && entry.group.empty()) : entry.group == group)
            ReleaseEntry(entry);
    });
}

void ResourceManager::UploadResource(const std::string& id)
{
    LoadTimeScope timing;
    // The group plays no part here. The same id may stand in several tables, and each match is
    // uploaded.
    ForEachUploadable([&](const std::string& key, auto& entry) {
        if (key == id)
            UploadEntry(key, entry);
    });
}

void ResourceManager::ReleaseResource(const std::string& id)
{
    LoadTimeScope timing;
    ForEachUploadable([&](const std::string& key, auto& entry) {
        if (key == id)
            ReleaseEntry(entry);
    });
}

void ResourceManager::UploadTextureSequence(const std::string& id)
{
    // Looks in the sequence table only, so a texture with the same id is not touched. An unknown
    // id is ignored without a message.
    auto it = sequences_.find(id);
    if (it != sequences_.end())
        UploadEntry(id, it->second);
}

void ResourceManager::ReleaseAll()
{
    // Covers the textures and 2D textures only; sequences, big textures and animations stay as
    // they are. ReleaseEntry must run before reset, while there is still an object to release. The
    // entries remain with a null object, which UploadEntry and the lookups check for.
    for (auto& item : textures_) {
        ReleaseEntry(item.second);
        item.second.resource.reset();
    }
    for (auto& item : textures2D_) {
        ReleaseEntry(item.second);
        item.second.resource.reset();
    }
}

// ---------------------------------------------------------------- resource files

void ResourceManager::LoadResourceFile(const std::string& path)
{
    // Set before any section is read, so the device can already ask for groups during the load.
    // Add makes the same link again, which changes nothing.
    ConnectRenderDevice();
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return;
    TiXmlElement* root = doc.FirstChildElement("Resources");
    if (!root) {
        LogError("Файл ресурсов " + path + ": нет элемента Resources");
        return;
    }

    // This pass only reports. The readers get their section from FirstChildElement, so a second
    // section of the same name is never read; it is recognised by not being the first child of its
    // name.
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->Value();
        bool known = false;
        for (const char* section : kSections)
            known = known || name == section;
        if (!known)
            LogError("Файл ресурсов " + Where(path, child) + ": неизвестный раздел, пропущен");
        else if (root->FirstChildElement(name.c_str()) != child)
            LogError("Файл ресурсов " + Where(path, child) + ": раздел повторяется, повтор пропущен");
    }

    // Done before the readers run, so none of them needs a limit of its own.
    if (TrimEntries(root))
        LogError(path + ": ресурсов больше " + std::to_string(kMaxEntriesPerFile) + ", лишние не читаются");

    const unsigned uses = ScratchImageUses();
    ReadFonts(root->FirstChildElement("Fonts"), path);
    // Each atlas was uploaded as it was read: what the scratch images held
    // before is overwritten already, and nothing waits for their pixels.
    if (ScratchImageUses() != uses)
        ReturnScratchImages();
    ReadTextures(root->FirstChildElement("Textures"), path);
    ReadTextures2D(root->FirstChildElement("Textures2D"), path);
    ReadBigTextures(root->FirstChildElement("BigTextures"), path);
    ReadSounds(root->FirstChildElement("Sounds"), path);
    ReadAnimations(root->FirstChildElement("Animations"), path);
    ReadTextureSequences(root->FirstChildElement("FrameAnimations"), path);
}

void ResourceManager::ReadFonts(const TiXmlElement* section, const std::string& file)
{
    if (!section)
        return;
    for (const TiXmlElement* e = section->FirstChildElement("font"); e; e = e->NextSiblingElement("font")) {
        const char* name = e->Attribute("name");
        if (!name) {
            LogSkipped(file, e, "name");
            continue;
        }
        // A font already loaded is skipped before its atlas is read, but still counts as a load
        // step.
        if (renderDevice.GetFont(name).loaded) {
            ReportLoadStep();  // the font table keeps its first font of a name
            continue;
        }
        const char* print = e->Attribute("texturePrint");
        // The values for a font that does not set these attributes.
        float scale = 1.0f, track = 2.0f;
        ReadFloatAttribute(e, "scale", scale);
        ReadFloatAttribute(e, "track", track);
        // Only "true" switches texturePrint on; "1", which the upload attribute accepts, does not.
        BitmapFont font(name, print && std::string(print) == "true", scale);
        font.track = track;
        int spaceSize = 0;
        // Written only when the attribute can be read; otherwise the font keeps the spaceSize it
        // got when it was built.
        if (XmlReadInt(e, "spaceSize", spaceSize))
            font.spaceSize = spaceSize;
        // The font is a local that ends with this pass, so its fields are set before it is handed
        // over.
        renderDevice.AddFont(font);
        ReportLoadStep();
    }
}

void ResourceManager::ReadTextures(const TiXmlElement* section, const std::string& file)
{
    if (!section)
        return;
    for (const TiXmlElement* e = section->FirstChildElement("texture"); e; e = e->NextSiblingElement("texture")) {
        std::string id;
        if (!ReadId(file, e, id))
            continue;
        std::unique_ptr<TextureBase> texture(TextureBase::ReadTexture(e));
        if (!texture) {
            LogSkipped(file, e, "path");
            continue;
        }
        const std::string path = Attribute(e, "path", "None");
        // Without a group attribute the texture joins "Common". With group="" it stays on its own,
        // and TextureGroupOf gives it the mark made from its id.
        const std::string group = Attribute(e, "group", "Common");
        texture->name = id;
        texture->group = TextureGroupOf(id, group);
        // The name and group are set before this because the move empties the pointer. If the id
        // is taken, the new texture is dropped and the upload below goes to the first one, doing
        // nothing if that is loaded.
        AddEntry(id, std::move(texture), path, group);
        if (UploadFlag(e))
            UploadEntry(id, textures_[id]);
        ReportLoadStep();
    }
}

void ResourceManager::ReadTextures2D(const TiXmlElement* section, const std::string& file)
{
    if (!section)
        return;
    for (const TiXmlElement* e = section->FirstChildElement("texture2D"); e;
         e = e->NextSiblingElement("texture2D")) {
        std::string id;
        if (!ReadId(file, e, id))
            continue;
        if (!e->Attribute("path")) {
            LogSkipped(file, e, "path");
            continue;
        }
        std::unique_ptr<Texture> texture(Texture::ReadTexture2D(e));
        if (!texture)
            continue;
        const std::string path = Attribute(e, "path", "None");
        // Only logged: the entry is still added, so a lookup by id finds an object rather than
        // showing an error box.
        if (texture->pictureWidth <= 0 || texture->pictureHeight <= 0)
            LogError("Ресурсы " + Where(file, e) + ": нет картинки " + path);
        const std::string group = Attribute(e, "group", "Common");
        texture->name = id;
        texture->group = TextureGroupOf(id, group);
        AddEntry(id, std::move(texture), path, group);
        // A load step is reported only for a texture uploaded now, while the "texture" and
        // "bigtexture" readers report one either way.
        if (UploadFlag(e)) {
            UploadEntry(id, textures2D_[id]);
            ReportLoadStep();
        }
    }
}

void ResourceManager::ReadBigTextures(const TiXmlElement* section, const std::string& file)
{
    if (!section)
        return;
    for (const TiXmlElement* e = section->FirstChildElement("bigtexture"); e;
         e = e->NextSiblingElement("bigtexture")) {
        std::string id;
        if (!ReadId(file, e, id))
            continue;
        if (!e->Attribute("path")) {
            LogSkipped(file, e, "path");
            continue;
        }
        const std::string group = Attribute(e, "group", "Common");
        // The null object is never stored: Add finds the id and returns first, after comparing
        // path and group for the log line.
        if (bigTextures_.count(id)) {
            // Not read again: the first entry stays and takes the upload step.
            AddEntry(id, std::unique_ptr<BigTexture>(), Attribute(e, "path", "None"), group);
        } else {
            std::unique_ptr<BigTexture> texture = ReadBigTexture(e);
            if (!texture)
                continue;
            texture->name = id;
            texture->group = TextureGroupOf(id, group);
            AddEntry(id, std::move(texture), Attribute(e, "path", "None"), group);
        }
        if (UploadFlag(e))
            UploadEntry(id, bigTextures_[id]);
        ReportLoadStep();
    }
}

void ResourceManager::ReadSounds(const TiXmlElement* section, const std::string& file)
{
    if (!section)
        return;
    for (const TiXmlElement* e = section->FirstChildElement("sample"); e; e = e->NextSiblingElement("sample")) {
        // The values handed to AddSample for attributes the element does not set.
        int mix = 2, pan = -101;
        float volumeFactor = 1.0f, freqFactor = -1.0f, freqVariation = 0.0f;
        XmlReadInt(e, "mix", mix);
        ReadFloatAttribute(e, "volumeFactor", volumeFactor);
        ReadFloatAttribute(e, "freqFactor", freqFactor);
        ReadFloatAttribute(e, "freqFactorVariation", freqVariation);
        XmlReadInt(e, "pan", pan);
        // Unlike in the texture readers, the element is not skipped: AddSample still gets it, with
        // an empty string for what is missing.
        if (!e->Attribute("id") || !e->Attribute("path"))
            LogError("Ресурсы " + Where(file, e) + ": у звука нет id или path");
        soundSystem.AddSample(Attribute(e, "id", ""), Attribute(e, "path", ""), mix, volumeFactor, freqFactor,
                              freqVariation, pan);
        ReportLoadStep();
    }
    // Tracks come after all samples, wherever they stand in the section, and report no load step.
    for (const TiXmlElement* e = section->FirstChildElement("track"); e; e = e->NextSiblingElement("track")) {
        if (!e->Attribute("id") || !e->Attribute("path"))
            LogError("Ресурсы " + Where(file, e) + ": у мелодии нет id или path");
        bool useSoundVolume = false;
        XmlReadBool(e, "useSoundVolume", useSoundVolume);
        soundSystem.AddTrack(Attribute(e, "id", ""), Attribute(e, "tag", "Common"), Attribute(e, "path", ""),
                             useSoundVolume);
    }
}

void ResourceManager::ReadAnimations(const TiXmlElement* section, const std::string& file)
{
    if (!section)
        return;
    for (const TiXmlElement* e = section->FirstChildElement("animation"); e;
         e = e->NextSiblingElement("animation")) {
        std::string id;
        if (!ReadId(file, e, id))
            continue;
        // Checked before ReadFrameAnimation does any work, and without a log line, since Add is
        // never reached.
        if (animations_.count(id))
            continue;  // the first animation of an id stays; its atlas is not loaded twice
        std::unique_ptr<FrameAnimation> animation = ReadFrameAnimation(e);
        // Path and group only fill the entry: no upload or release by group visits this table.
        if (animation)
            AddEntry(id, std::move(animation), "None", "Common");
    }
}

// The section names cross over: "FrameAnimations" fills the texture sequences read here, while
// "Animations" fills the FrameAnimation table.
void ResourceManager::ReadTextureSequences(const TiXmlElement* section, const std::string& file)
{
    if (!section)
        return;
    for (const TiXmlElement* e = section->FirstChildElement("animation"); e;
         e = e->NextSiblingElement("animation")) {
        std::string id;
        if (!ReadId(file, e, id))
            continue;
        std::unique_ptr<TextureSequence> sequence = ReadTextureSequence(e);
        if (!sequence)
            continue;
        const std::string group = Attribute(e, "group", "Common");
        // Must precede AddEntry, which takes the sequence away. SetGroup gets the id as well as
        // the group, marked as for a single texture.
        sequence->SetGroup(id, TextureGroupOf(id, group));
        AddEntry(id, std::move(sequence), Attribute(e, "path", "None"), group);
        // Goes by id, so after a repeated declaration it is the first sequence that is uploaded,
        // if it is not loaded yet.
        if (UploadFlag(e))
            UploadTextureSequence(id);
    }
}

