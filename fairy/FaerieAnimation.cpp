/*
 * Reads key-framed animations from XML, keeps them in a map by name and writes them back. Load
 * builds each animation with Read and stores it through Set; Get and Find then look it up, Get
 * leaving a blank entry for a name it cannot find. The map and the set of missing names must
 * change together, because ToXml uses that set to tell such blanks from animations that really
 * have no poses.
 */
#include "fairy/FaerieAnimation.h"

#include <tinyxml.h>

#include "foundation/XmlFile.h"
#include "foundation/ErrorBoxOnce.h"
#include "foundation/Log.h"
#include "foundation/Values.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

void FaerieAnimation::Read(const TiXmlElement* element)
{
    // Both fields are reset first, so a reused object keeps nothing of its former animation; a
    // null element leaves no poses and length 1.
    poses.clear();
    length = 1.0f;
    if (!element)
        return;
    ReadFloatAttribute(element, "length", length);
    for (const TiXmlElement* pose = element->FirstChildElement("Pose"); pose;
         pose = pose->NextSiblingElement("Pose")) {
        poses.emplace_back();
        poses.back().Read(pose);
    }
}

void FaerieAnimation::Write(TiXmlElement* element) const
{
    element->SetAttribute("length", FloatToString(length));
    for (const FaeriePose& pose : poses) {
        TiXmlElement child("Pose");
        pose.Write(&child);
        element->InsertEndChild(child);
    }
}

bool FaerieAnimation::ReadFile(const std::string& path)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path) || !doc.RootElement()) {
        // Drops the poses of an earlier successful read, so a failure never leaves old data
        // behind.
        Read(nullptr);
        return false;
    }
    Read(doc.RootElement());
    // A readable file without poses is logged but still answers true, so the result alone does not
    // promise a pose.
    if (poses.empty())
        LogError("Анимация фейки в файле " + path + " не содержит поз");
    return true;
}

bool FaerieAnimationMap::Load(const std::string& path)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path) || !doc.RootElement())
        return false;
    ErrorBoxOnce repeated;
    for (const TiXmlElement* element = doc.RootElement()->FirstChildElement("Animation"); element;
         element = element->NextSiblingElement("Animation")) {
        std::string name;
        XmlReadString(element, "name", name);
        if (name.empty()) {
            // Nobody can ask for it, and saving would drop it anyway.
            LogError("Анимация фейки без имени в файле " + path + " пропущена");
            continue;
        }
        FaerieAnimation animation;
        animation.Read(element);
        // The map is not cleared before loading, so a second file adds to the first, and a name
        // already held from it also counts as a repeat.
        if (map_.count(name))
            repeated.Show("Две анимации фейки с именем " + name);
        Set(name, animation);
    }
    return true;
}

FaerieAnimation& FaerieAnimationMap::Get(const std::string& name)
{
    auto it = map_.find(name);
    if (it != map_.end())
        return it->second;
    platform::ShowErrorMessageBox("", "Faerie animation not found: " + name);
    ShowError("Не найдена анимация фейки: " + name);
    // The new entry starts with length 1, hence the explicit zero below. The returned reference
    // survives later insertions, since std::map does not move its nodes, but not an Erase of this
    // name.
    FaerieAnimation& empty = map_[name];
    empty.length = 0.0f;
    lookedUpMissing_.insert(name);
    return empty;
}

void FaerieAnimationMap::Set(const std::string& name, const FaerieAnimation& animation)
{
    map_[name] = animation;
    // The name now has a real animation; left in the set, it would be skipped by ToXml and lost on
    // saving.
    lookedUpMissing_.erase(name);
}

void FaerieAnimationMap::Erase(const std::string& name)
{
    map_.erase(name);
    lookedUpMissing_.erase(name);
}

const FaerieAnimation* FaerieAnimationMap::Find(const std::string& name) const
{
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
}

std::string FaerieAnimationMap::ToXml() const
{
    TiXmlDocument doc;
    TiXmlElement root("Animations");
    for (const auto& entry : map_) {
        if (entry.first.empty() || lookedUpMissing_.count(entry.first))
            continue;
        TiXmlElement element("Animation");
        entry.second.Write(&element);
        element.SetAttribute("name", entry.first);
        root.InsertEndChild(element);
    }
    doc.InsertEndChild(root);
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    return printer.Str();
}

bool FaerieAnimationMap::Save(const std::string& path) const
{
    if (platform::WriteFileAtomic(platform::NativePath(path), ToXml()))
        return true;
    ShowError("Не удалось записать анимации фейки в файл " + path);
    return false;
}
