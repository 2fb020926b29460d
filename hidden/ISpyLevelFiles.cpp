// The reader of a hidden-object level: the level file (textures, pictures,
// hints) and the actions file (what each region does), turned into the
// scene's collections in a fixed order, then what the player found on
// earlier visits restored.
#include <tinyxml.h>

#include <map>
#include <set>
#include <utility>

#include "foundation/XmlFile.h"
#include "foundation/Log.h"
#include "foundation/PictureBudget.h"
#include "foundation/Texture.h"
#include "hidden/ISpyActions.h"
#include "hidden/ISpyScene.h"

namespace {

void Report(const std::string& file, const std::string& text)
{
    LogError(file + ": " + text);
}

const TiXmlElement* Child(const TiXmlElement* element, const char* name)
{
    return element ? element->FirstChildElement(name) : nullptr;
}

std::string Attribute(const TiXmlElement* element, const char* name)
{
    std::string value;
    XmlReadString(element, name, value);
    return value;
}

}  // namespace

bool ISpyScene::LoadLevelFiles(const std::string& levelFile, const std::string& actionsFile,
                               const std::set<std::string>& foundItems, const std::set<std::string>& foundRegions)
{
    DestroyCollections();

    // Both files first: a level without its actions would never end.
    TiXmlDocument levelDoc, actionsDoc;
    if (!LoadXmlFile(levelDoc, levelFile) || !levelDoc.RootElement()) {
        Report(levelFile, "уровень не загружен");
        return false;
    }
    if (!LoadXmlFile(actionsDoc, actionsFile) || !actionsDoc.RootElement()) {
        Report(actionsFile, "уровень не загружен: нет действий");
        return false;
    }
    const TiXmlElement* root = levelDoc.RootElement();

    textures = std::make_unique<std::map<std::string, std::unique_ptr<Texture>>>();
    pictures = std::make_unique<std::vector<std::unique_ptr<ISpyPicture>>>();
    objects = std::make_unique<ISpyObjectTable>();
    splitItems = std::make_unique<ISpySplitItemList>();
    regions = std::make_unique<ISpyRegionTable>(objects.get(), splitItems.get());
    drawList = std::make_unique<ISpyDrawList>();

    // Textures, each with its hit mask, uploaded at once, within the
    // level's budget of decoded pixels.
    PictureBudget budget(levelFile, kMaxLevelPixels);
    for (const TiXmlElement* e = Child(Child(root, "Resources"), "texture2D"); e; e = e->NextSiblingElement("texture2D")) {
        const std::string id = Attribute(e, "id"), path = Attribute(e, "path");
        if (id.empty() || path.empty()) {
            Report(levelFile, "texture2D без id или path пропущена");
            continue;
        }
        if (!budget.Admits(path))
            continue;
        int limit = 16;
        XmlReadInt(e, "alphaLimit", limit);
        auto texture = std::make_unique<Texture>();
        texture->biteMask = true;
        texture->alphaLimit = limit == 0 ? 16 : limit;
        if (!texture->LoadImage(path))
            continue;  // the image reader named it; pictures of this id are left out
        texture->name = id;
        texture->linearFilter = true;
        texture->Upload(true);
        budget.Charge(*texture);
        (*textures)[id] = std::move(texture);
    }

    // Pictures in file order, up to kMaxLevelPictures. The opaque centre
    // scans the whole texture: it is found once for each texture, however
    // many pictures show it.
    std::map<const Texture*, std::pair<int, int>> centres;
    int pictureCount = 0;
    for (const TiXmlElement* e = Child(Child(root, "objects"), "picture"); e; e = e->NextSiblingElement("picture")) {
        if (pictureCount == kMaxLevelPictures) {
            Report(levelFile, "картинок больше " + std::to_string(kMaxLevelPictures) + ", лишние не читаются");
            break;
        }
        ++pictureCount;
        auto picture = std::make_unique<ISpyPicture>();
        const std::string objectId = Attribute(e, "objectId");
        XmlReadInt(e, "x", picture->x);
        XmlReadInt(e, "y", picture->y);
        ReadFloatAttribute(e, "angle", picture->angle);
        ReadFloatAttribute(e, "xZoom", picture->xZoom);
        ReadFloatAttribute(e, "yZoom", picture->yZoom);
        XmlReadInt(e, "alpha", picture->alpha);
        picture->alpha = std::max(0, std::min(255, picture->alpha));
        picture->mode = Attribute(e, "mode") == "multiply" ? 1 : 0;
        auto texture = textures->find(Attribute(e, "textureId"));
        if (texture == textures->end()) {
            Report(levelFile, "картинка " + objectId + ": нет текстуры \"" + Attribute(e, "textureId") + "\"");
            continue;
        }
        // Not a number, or no size: nothing could be drawn or hit.
        if (!(picture->xZoom != 0.0f && picture->yZoom != 0.0f)) {
            Report(levelFile, "картинка " + objectId + ": нулевой масштаб");
            continue;
        }
        picture->texture = texture->second.get();
        picture->left = picture->x - picture->texture->pictureWidth / 2;
        picture->bottom = picture->y - picture->texture->pictureHeight / 2;
        auto centre = centres.find(picture->texture);
        if (centre == centres.end()) {
            picture->ComputeOpaqueCentre();
            centres.emplace(picture->texture, std::make_pair(picture->opaqueCentreX, picture->opaqueCentreY));
        } else {
            picture->opaqueCentreX = centre->second.first;
            picture->opaqueCentreY = centre->second.second;
        }
        picture->SetProperty("isEnabled", Attribute(e, "enabled"));
        picture->SetProperty("isVisible", Attribute(e, "visible"));
        picture->SetProperty("objectId", objectId);
        if (const TiXmlElement* attributes = e->FirstChildElement("attributes"))
            for (const TiXmlAttribute* a = attributes->FirstAttribute(); a; a = a->Next())
                picture->SetProperty(a->Name(), a->Value());
        pictures->push_back(std::move(picture));
    }

    // Objects: every picture that is not part of a region; a name taken
    // already keeps its first object.
    for (const auto& picture : *pictures) {
        if (picture->HasProperty("regionId"))
            continue;
        std::unique_ptr<ISpyObject> object;
        if (picture->HasProperty("flick"))
            object = std::make_unique<ISpyFlickerObject>(picture.get());
        else
            object = std::make_unique<ISpyObject>(picture.get());
        const std::string name = object->name;
        objects->objects.emplace(name, std::move(object));
    }

    // Items: pieces in picture order, items in order of first appearance.
    std::set<Texture*> listed;
    for (const auto& picture : *pictures) {
        if (!picture->HasProperty("splitItemId"))
            continue;
        ISpyObject* object = objects->Find(picture->Property("objectId"));
        if (!object || object->picture != picture.get()) {
            Report(levelFile, "часть предмета " + picture->Property("splitItemId") + " (" +
                                  picture->Property("objectId") + ") без своего объекта пропущена");
            continue;
        }
        ISpySplitItem* item = splitItems->GetOrCreate(picture->Property("splitItemId"));
        item->AddPiece(object, StringToInt(picture->Property("offsetx")), StringToInt(picture->Property("offsety")));
        // Where the flight's flame may sit: listed once for each texture.
        if (listed.insert(picture->texture).second)
            picture->texture->BuildOpaquePixelList();
    }

    // Regions: their masks and outlines.
    for (const auto& picture : *pictures) {
        if (!picture->HasProperty("regionId"))
            continue;
        const std::string type = picture->Property("type");
        if (type != "mask" && type != "outline")
            continue;
        ISpyRegion* region = regions->GetOrCreate(picture->Property("regionId"));
        (type == "mask" ? region->mask : region->outline) = picture.get();
    }

    // Drawing order: objects and region outlines as the pictures come.
    for (const auto& picture : *pictures) {
        if (!picture->HasProperty("regionId")) {
            if (ISpyObject* object = objects->Find(picture->Property("objectId")))
                if (object->picture == picture.get())
                    drawList->Append(object);
        } else if (picture->Property("type") == "outline") {
            drawList->Append(regions->Find(picture->Property("regionId")));
        }
    }

    // Actions, once the drawing order is there for their effects to join.
    const TiXmlElement* actionsRoot = actionsDoc.RootElement();
    ISpyActionContext context;
    context.objects = objects.get();
    context.regions = regions.get();
    context.drawList = drawList.get();
    context.defaultAction = actionsRoot->FirstChildElement("defaultAction");
    if (!context.defaultAction)
        Report(actionsFile, "нет defaultAction: start и duration по умолчанию 0");
    for (const TiXmlElement* e = actionsRoot->FirstChildElement("region"); e; e = e->NextSiblingElement("region")) {
        const std::string name = Attribute(e, "id");
        ISpyRegion* region = regions->GetOrCreate(name);
        if (const TiXmlElement* item = e->FirstChildElement("actionSplitItem")) {
            region->splitItem = splitItems->Find(Attribute(item, "splitItemId"));
            if (!region->splitItem)
                Report(actionsFile, "область " + name + ": нет предмета \"" + Attribute(item, "splitItemId") + "\"");
        }
        region->actions = std::make_unique<ISpyActionList>(e, context, name);
    }

    // Hints: the items' descriptions first, then the regions'.
    const TiXmlElement* hints = Child(Child(root, "hints"), "hint");
    for (const TiXmlElement* e = hints; e; e = e->NextSiblingElement())
        if (e->Attribute("splitItemId"))
            splitItems->GetOrCreate(Attribute(e, "splitItemId"))->hintTextId = Attribute(e, "textId");
    for (const TiXmlElement* e = hints; e; e = e->NextSiblingElement()) {
        if (!e->Attribute("regionId"))
            continue;
        ISpyRegion* region = regions->GetOrCreate(Attribute(e, "regionId"));
        region->hintTextId = Attribute(e, "textId");
        region->hintX = region->hintY = 0;
        XmlReadInt(e, "x", region->hintX);
        XmlReadInt(e, "y", region->hintY);
        region->nameTextId = Attribute(e, "nameId");
    }

    for (const auto& entry : regions->regions)
        if (!entry.second->mask)
            Report(levelFile, "область " + entry.first + " без маски: её нельзя найти");

    regions->RestoreFound(foundRegions);
    objects->RestoreFound(foundItems);
    for (const auto& entry : splitItems->items)
        entry.second->RefreshComplete();
    return true;
}
