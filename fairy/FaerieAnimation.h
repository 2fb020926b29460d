#pragma once
// The fairy's key-framed animations: a list of poses played over `length`
// seconds, and the map of every animation by name that her play jobs, idles
// and the animation editor use.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fairy/FaeriePose.h"

class TiXmlElement;

class FaerieAnimation {
public:
    // `length` (1.0 when absent) and one pose per `Pose` child, in order.
    void Read(const TiXmlElement* element);
    // `length`, then one `Pose` child per pose.
    void Write(TiXmlElement* element) const;
    // A file whose root element is one animation (the flight-direction
    // wheel). A missing or malformed file is reported and leaves no poses.
    bool ReadFile(const std::string& path);

    float length = 1.0f;  // seconds per pass
    std::vector<FaeriePose> poses;
};

class FaerieAnimationMap {
public:
    using Map = std::map<std::string, FaerieAnimation>;

    // Every `Animation` child of the file's root; a name met twice is
    // reported and the later one wins. Answers whether the file was read.
    bool Load(const std::string& path);
    // The animation of that name. A missing name is reported and an empty
    // animation (no poses, length 0) is stored under it, so it is reported
    // only once.
    FaerieAnimation& Get(const std::string& name);
    // Null when missing; nothing is reported or stored.
    const FaerieAnimation* Find(const std::string& name) const;
    void Set(const std::string& name, const FaerieAnimation& animation);
    void Erase(const std::string& name);
    const Map& Entries() const { return map_; }

    // The file text: root `Animations`, one `Animation` per entry in name
    // order, with or without poses. Not written: an entry without a name,
    // and the empty ones that failed lookups left, which would hide the
    // missing animation the next time the file is read.
    std::string ToXml() const;
    // Writes ToXml atomically over the file; failures are reported.
    bool Save(const std::string& path = "animations.xml") const;

private:
    Map map_;
    // Names that only a failed lookup put into the map.
    std::set<std::string> lookedUpMissing_;
};
