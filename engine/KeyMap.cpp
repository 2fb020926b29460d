#include "engine/KeyMap.h"

#include <tinyxml.h>

#include "foundation/XmlFile.h"
#include "foundation/Log.h"
#include "foundation/Values.h"

void LoadKeyMap(std::vector<std::string>& keyMap, const std::string& fileName)
{
    keyMap.assign(kKeyMapSize, std::string());
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName) || !doc.RootElement()) {
        LogError("Can't load KeyMap.xml!");
        return;
    }
    for (const TiXmlElement* key = doc.RootElement()->FirstChildElement("Key"); key;
         key = key->NextSiblingElement("Key")) {
        std::string name, script;
        XmlReadString(key, "key", name);
        XmlReadString(key, "script", script);
        if (name.empty())
            continue;
        // The first character is the code; lower-case letters and anything
        // else above 90 name no key of the map.
        const int code = static_cast<unsigned char>(name[0]);
        if (code < kKeyMapSize)
            keyMap[code] = script;
    }
}
