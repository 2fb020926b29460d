/*
 * Turns the Message elements of an XML file into HintMessage records and keeps them in a map by
 * id. Load fills a local record with the small attribute readers, then moves it into the map; Find
 * only looks there, so a file has to be loaded before its hints can be found. A missing or
 * malformed attribute falls back to false, zero or a zero shift and does not fail the load.
 */
#include "progress/Hints.h"

#include <cstdio>

#include <tinyxml.h>

#include "foundation/XmlFile.h"
#include "foundation/ErrorBoxOnce.h"
#include "foundation/Log.h"

namespace {

bool IsTrue(const TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text && std::string(text) == "true";
}

Point ReadShift(const TiXmlElement* element)
{
    int x = 0, y = 0;
    const char* text = element->Attribute("x");
    if (!text || std::sscanf(text, "%d", &x) != 1)
        x = 0;
    text = element->Attribute("y");
    if (!text || std::sscanf(text, "%d", &y) != 1)
        y = 0;
    return Point(x, y);
}

}  // namespace

bool HintBook::Load(const std::string& fileName)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName) || !doc.RootElement())
        return false;
    ErrorBoxOnce repeated;
    for (const TiXmlElement* element = doc.RootElement()->FirstChildElement("Message"); element;
         element = element->NextSiblingElement("Message")) {
        HintMessage hint;
        hint.text.Load(element);
        hint.onlyOkButton = IsTrue(element, "onlyOkButton");
        hint.needDrawPalka = IsTrue(element, "needDrawPalka");
        hint.onlyShow = IsTrue(element, "onlyShow");
        const char* text = element->Attribute("showTime");
        if (!text || std::sscanf(text, "%f", &hint.showTime) != 1)
            hint.showTime = 0.0f;
        hint.yesNo = IsTrue(element, "yesNo");
        text = element->Attribute("fromLevel");
        if (!text || std::sscanf(text, "%d", &hint.fromLevel) != 1)
            hint.fromLevel = 0;
        if (const TiXmlElement* right = element->FirstChildElement("ToRightOrientShift"))
            hint.toRightOrientShift = ReadShift(right);
        // The right shift has to be read first: with right (30, -5) and no left element, the left
        // shift becomes (-30, -5).
        if (const TiXmlElement* left = element->FirstChildElement("ToLeftOrientShift"))
            hint.toLeftOrientShift = ReadShift(left);
        else
            hint.toLeftOrientShift = Point(-hint.toRightOrientShift.x, hint.toRightOrientShift.y);

        const char* idText = element->Attribute("id");
        const std::string id = idText ? idText : "";
        // Messages without an id share the empty one, so a second such message is reported and
        // dropped too.
        if (messages_.count(id)) {
            repeated.Show("Два HintMessage'а имеют имя " + id);
            continue;
        }
        messages_.emplace(id, std::move(hint));
    }
    return true;
}

const HintMessage* HintBook::Find(const std::string& id) const
{
    auto it = messages_.find(id);
    // The pointer stays good while more files are loaded, since std::map does not move its nodes.
    return it == messages_.end() ? nullptr : &it->second;
}
