/*
 * Fills name-keyed tables from XML files and hands out pointers into them. LoadLayers builds
 * layers with their widgets, and LoadText adds strings and formatted texts. Drawing marks a layer
 * and Update clears the mark after running its widgets, so a layer that is not drawn stands still.
 * The free functions at the end look into the global manager GUI.
 */
#include "engine/GUIManager.h"

#include <vector>

#include <tinyxml.h>

#include "engine/Layer.h"
#include "engine/LoadScreen.h"
#include "engine/LuaBridge.h"
#include "engine/Widget.h"
#include "foundation/XmlFile.h"
#include "foundation/BitmapFont.h"
#include "foundation/Log.h"

namespace Core {

GUIManager::GUIManager()
{
    TextVariables = &textVariables;
}

GUIManager::~GUIManager()
{
    // Another manager may have put its own table there since; only a pointer to this one's table
    // is cleared.
    if (TextVariables == &textVariables)
        TextVariables = nullptr;
}

void GUIManager::Clear()
{
    // The layers go first, so the texts still exist while the widgets are destroyed.
    layers.clear();
    strings.clear();
    formattedTexts.clear();
    textVariables.clear();
}

void GUIManager::DeleteLayers()
{
    std::map<std::string, std::unique_ptr<Layer>> going;
    going.swap(layers);
    // Freed one by one, because a map's own destructor promises no order for its elements.
    for (auto& entry : going)
        entry.second.reset();
}

void GUIManager::LoadLayers(const std::string& fileName)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName))
        return;
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return;

    // Every include runs before any layer of the file is built: the
    // layers' scripts may call what the includes define.
    for (const TiXmlElement* include = root->FirstChildElement("include"); include;
         include = include->NextSiblingElement("include")) {
        const char* script = include->GetText();
        if (script && *script)
            RunScriptFile(script);
        else
            LogError("Файл " + fileName + ": include без имени файла");
    }

    int layersRead = 0;
    // One allowance shared by all layers of the file: if the first layer reads 300 widget
    // elements, the second may read 300 fewer. Elements that gave no widget count as well.
    int widgetsLeft = Layer::kMaxWidgetsPerFile;
    for (const TiXmlElement* element = root->FirstChildElement("Layer"); element;
         element = element->NextSiblingElement("Layer")) {
        if (layersRead == kMaxLayersPerFile) {
            LogError(fileName + ": слоёв больше " + std::to_string(kMaxLayersPerFile) + ", лишние не читаются");
            return;
        }
        ++layersRead;
        auto layer = std::make_unique<Layer>();
        layer->Load(element, widgetsLeft);
        widgetsLeft -= layer->WidgetElementsRead();
        // This flag and the name are read now because the move into the map below leaves the local
        // pointer empty.
        const bool widgetsLeftOut = layer->WidgetsLeftOut();
        const std::string name = layer->getName();
        // The name is known only after loading, so a duplicate is built in full, uses up its share
        // of the allowance, and is freed at the end of this turn.
        if (layers.count(name))
            ShowError("Слой " + name + " уже загружен!");
        else
            layers.emplace(name, std::move(layer));
        DrawLoadProgress();
        // The layer that met the limit is already stored with the widgets it got; only the layers
        // after it are skipped.
        if (widgetsLeftOut) {
            LogError(fileName + ": виджетов больше " + std::to_string(Layer::kMaxWidgetsPerFile) +
                     ", лишние не читаются");
            return;
        }
    }
}

void GUIManager::LoadText(const std::string& fileName)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName))
        return;
    const TiXmlElement* root = doc.FirstChildElement("TextResources");
    if (!root)
        return;

    for (const TiXmlElement* e = root->FirstChildElement("string"); e; e = e->NextSiblingElement("string")) {
        const char* id = e->Attribute("id");
        if (!id)
            continue;
        const char* text = e->GetText();
        // emplace does nothing for an id already present. An element without text is stored as an
        // empty string.
        strings.emplace(id, text ? text : "");
    }
    int texts = 0;
    for (const TiXmlElement* e = root->FirstChildElement("text"); e; e = e->NextSiblingElement("text")) {
        const char* id = e->Attribute("id");
        // Repeated ids are skipped before the count, so they use up none of the limit.
        if (!id || formattedTexts.count(id))
            continue;
        // The count is compared before it grows: the 1000th new text still sees 999 and loads, the
        // 1001st ends the reading.
        if (texts++ == kMaxFormattedTextsPerFile) {
            LogError(fileName + ": текстов больше " + std::to_string(kMaxFormattedTextsPerFile) +
                     ", лишние не читаются");
            return;
        }
        formattedTexts[id].Load(e);
    }
}

Layer* GUIManager::getLayer(const std::string& name) const
{
    auto it = layers.find(name);
    return it == layers.end() ? nullptr : it->second.get();
}

void GUIManager::Update(float dt)
{
    for (auto& entry : layers) {
        Layer& layer = *entry.second;
        if (!layer.drawn)
            continue;
        // A widget may remove widgets while it updates: each is looked up
        // again by name, so none is reached after it is gone.
        std::vector<std::string> names;
        names.reserve(layer.widgets.size());
        for (const auto& w : layer.widgets)
            names.push_back(w.first);
        for (const std::string& name : names)
            if (Widget* widget = layer.getWidget(name))
                widget->Update(dt);
        layer.drawn = false;
    }
}

void GUIManager::setText(const std::string& name, const std::string& value)
{
    // Stored before the layouts, which take the variable's value from this table.
    textVariables[name] = value;
    for (auto& entry : formattedTexts)
        entry.second.Layout(false);
}

}  // namespace Core

std::string getGlobalString(const std::string& id)
{
    auto it = GUI.strings.find(id);
    return it == GUI.strings.end() ? std::string() : it->second;
}

FormattedText* GetGlobalFormattedText(const std::string& id)
{
    auto it = GUI.formattedTexts.find(id);
    // Map entries do not move when others are added, so the pointer holds until the entry is
    // erased or the table cleared.
    return it == GUI.formattedTexts.end() ? nullptr : &it->second;
}
