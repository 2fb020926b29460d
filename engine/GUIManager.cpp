#include "engine/GUIManager.h"

#include <tinyxml.h>

#include "engine/XmlFile.h"
#include "foundation/Log.h"

namespace Core {

void GUIManager::LoadLayers(const std::string& fileName)
{
    // The file is still read, so that a missing or broken one is reported;
    // layers and widgets are not built yet.
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName))
        return;
    static bool logged = false;
    if (!logged) {
        logged = true;
        gameLog.Write("GUI manager: not built yet; layer files load no layers (" + fileName + ")", "Maroon");
    }
}

Layer* GUIManager::getLayer(const std::string& name)
{
    return nullptr;
}

void GUIManager::Update(float) {}

void GUIManager::setText(const std::string& name, const std::string& value)
{
    textVariables[name] = value;
}

}  // namespace Core

std::string getGlobalString(const std::string& id)
{
    auto it = GUI.strings.find(id);
    return it == GUI.strings.end() ? std::string() : it->second;
}
