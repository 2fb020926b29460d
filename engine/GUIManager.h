#pragma once
// The owner of every layer and of the game's texts: layers are read from
// layer files, texts from text-resource files, and text variables feed the
// formatted texts.
#include <map>
#include <memory>
#include <string>

#include "foundation/FormattedText.h"

class Layer;

namespace Core {

class GUIManager {
public:
    // Points the fonts' text variables at this manager's table.
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // A layer file's layers past this many are not read (the game's files
    // have at most 6).
    static constexpr int kMaxLayersPerFile = 64;

    // Reads a layer file: every include runs first, then each layer is
    // stored by name. A name already loaded is an error; the first stays.
    // Layers past kMaxLayersPerFile, and widgets past
    // Layer::kMaxWidgetsPerFile, are logged once and left out.
    void LoadLayers(const std::string& fileName);
    // A text file's formatted texts past this many are not read: each is
    // laid out in its fonts as it loads and again on every setText (the
    // game's files have at most 76).
    static constexpr int kMaxFormattedTextsPerFile = 1000;

    // Reads a text-resource file into the string and formatted-text tables;
    // an id already present keeps its first text, across files too.
    // Formatted texts past kMaxFormattedTextsPerFile are logged once and
    // left out.
    void LoadText(const std::string& fileName);
    // The layer of that name, or null; nothing is added.
    Layer* getLayer(const std::string& name) const;
    // Updates the widgets of every layer drawn since the last update.
    void Update(float dt);

    // Sets a text variable and lays out the formatted texts again.
    void setText(const std::string& name, const std::string& value);
    // The text variable itself (made empty when missing), without a new layout.
    std::string& TextVariable(const std::string& name) { return textVariables[name]; }

    // Deletes every layer and text (tests; the game keeps them for the run).
    void Clear();
    // Deletes every layer with its widgets, in the order of their names; the
    // map is empty while they go, so nothing finds a layer half destroyed.
    void DeleteLayers();

    std::map<std::string, std::unique_ptr<Layer>> layers;
    std::map<std::string, std::string> strings;        // the string table
    std::map<std::string, FormattedText> formattedTexts;
    std::map<std::string, std::string> textVariables;  // #name# values of formatted texts
};

}  // namespace Core

extern Core::GUIManager GUI;

// The string-table text of that id, or "" when there is none.
std::string getGlobalString(const std::string& id);
// The formatted text of that id, or null when there is none.
FormattedText* GetGlobalFormattedText(const std::string& id);
