#pragma once
// A player's (or the game's) named values, kept as text with a type name and
// converted on every access, exactly as they stand in the player file.
#include <map>
#include <string>
#include <utility>

class TiXmlElement;
class XmlTextWriter;

class SavedVariables {
public:
    // (type name, value text); type names are "int", "bool", "float", "string".
    using Entry = std::pair<std::string, std::string>;
    using Entries = std::map<std::string, Entry>;

    // A getter on a missing name adds it with empty type and value; a value
    // that does not parse reads as 0.
    int getInt(const std::string& name);
    float getFloat(const std::string& name);
    // True for "true" and "1" only.
    bool getBool(const std::string& name);
    std::string getString(const std::string& name);

    // A setter replaces both the type and the value.
    void setInt(const std::string& name, int value);
    void setBool(const std::string& name, bool value);
    void setFloat(const std::string& name, float value);
    void setString(const std::string& name, const std::string& value);

    // Looks without adding anything.
    bool Has(const std::string& name) const { return entries_.count(name) != 0; }
    const Entry* Find(const std::string& name) const;
    const Entries& GetEntries() const { return entries_; }
    void Clear() { entries_.clear(); }

    // Empties the set, then takes every DataElem child in document order; a
    // repeated name keeps its first entry, a missing attribute reads as "".
    void LoadXml(const TiXmlElement* element);
    // One DataElem child per entry, in name order, into the element being written.
    void SaveXml(XmlTextWriter& element) const;

private:
    Entries entries_;
};
