#pragma once
// The owner of every layer and of the game's texts: layers are read from
// layer files, texts from text-resource files, and text variables feed the
// formatted texts. This first cut holds the interface start-up uses.
#include <map>
#include <string>

class Layer;

namespace Core {

class GUIManager {
public:
    // Reads a layer file: its includes run, its layers are stored by name.
    void LoadLayers(const std::string& fileName);
    // The layer of that name, or null; nothing is added.
    Layer* getLayer(const std::string& name);
    // Updates the widgets of every layer drawn since the last update.
    void Update(float dt);

    // Sets a text variable and lays out the formatted texts again.
    void setText(const std::string& name, const std::string& value);
    // The text variable itself (made empty when missing), without a new layout.
    std::string& TextVariable(const std::string& name) { return textVariables[name]; }

    std::map<std::string, std::string> strings;        // the string table
    std::map<std::string, std::string> textVariables;  // #name# values of formatted texts
};

}  // namespace Core

extern Core::GUIManager GUI;

// The string-table text of that id, or "" when there is none.
std::string getGlobalString(const std::string& id);
