/*
 * Keeps named values as pairs of type and text in a sorted map and converts them on access. The
 * setters format a value into text, the getters parse it again, and LoadXml and SaveXml move the
 * pairs to and from DataElem elements without interpreting them. The stored type is not checked on
 * reading, so a value can be read as another type than it was set with.
 */
#include "progress/SavedVariables.h"

#include <cstdio>

#include <tinyxml.h>

#include "foundation/Values.h"
#include "progress/XmlTextWriter.h"

int SavedVariables::getInt(const std::string& name)
{
    int value = 0;
    // Indexing the map is what adds a missing name. sscanf stops at the first character that does
    // not fit, so "12.7" reads as 12.
    if (std::sscanf(entries_[name].second.c_str(), "%d", &value) != 1)
        return 0;
    return value;
}

float SavedVariables::getFloat(const std::string& name)
{
    float value = 0.0f;
    if (std::sscanf(entries_[name].second.c_str(), "%f", &value) != 1)
        return 0.0f;
    return value;
}

bool SavedVariables::getBool(const std::string& name)
{
    const std::string& text = entries_[name].second;
    return text == "true" || text == "1";
}

std::string SavedVariables::getString(const std::string& name)
{
    return entries_[name].second;
}

void SavedVariables::setInt(const std::string& name, int value)
{
    entries_[name] = Entry("int", IntToString(value));
}

void SavedVariables::setBool(const std::string& name, bool value)
{
    // Written as a digit, so getInt reads the same entry as 1 or 0.
    entries_[name] = Entry("bool", value ? "1" : "0");
}

void SavedVariables::setFloat(const std::string& name, float value)
{
    entries_[name] = Entry("float", FloatToString(value));
}

void SavedVariables::setString(const std::string& name, const std::string& value)
{
    entries_[name] = Entry("string", value);
}

// The pointer goes into the map and holds until the entry is removed or the set is cleared or
// reloaded.
const SavedVariables::Entry* SavedVariables::Find(const std::string& name) const
{
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

namespace {

std::string Attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

}  // namespace

void SavedVariables::LoadXml(const TiXmlElement* element)
{
    // Cleared before the null check: a missing element leaves an empty set, not the old values.
    entries_.clear();
    if (!element)
        return;
    for (const TiXmlElement* item = element->FirstChildElement("DataElem"); item;
         item = item->NextSiblingElement("DataElem")) {
        // emplace keeps the first entry of a repeated name.
        entries_.emplace(Attribute(item, "name"), Entry(Attribute(item, "type"), Attribute(item, "value")));
    }
}

void SavedVariables::SaveXml(XmlTextWriter& element) const
{
    for (const auto& [name, entry] : entries_) {
        element.Start("DataElem");
        element.Attribute("name", name);
        element.Attribute("type", entry.first);
        element.Attribute("value", entry.second);
        element.Close();
    }
}
