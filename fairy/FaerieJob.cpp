/*
 * Fills in the jobs that the fairy works through, either from setter calls or from the XML of a
 * preset file. The setters store data and re-arm the flags for delivery and showing; nothing is
 * sent or shown here. SetHint also resets the shift and the freeze time, so SetHintShift and
 * SetFreezeTime must be called after it. Presets collect in a map by name, and Find lends out the
 * stored lists.
 */
#include "fairy/FaerieJob.h"

#include <tinyxml.h>

#include "engine/Widget.h"
#include "foundation/XmlFile.h"
#include "fairy/Faerie.h"
#include "foundation/ErrorBoxOnce.h"
#include "foundation/Log.h"
#include "progress/GameInfo.h"

void FaerieJob::AddMovePoint(float x, float y)
{
    xKeys.push_back(FaerieJobKey{x, 0.0f});
    yKeys.push_back(FaerieJobKey{y, 0.0f});
}

void FaerieJob::SetMessage(const Message& message_, float time_, Widget* receiver_)
{
    message = message_;
    messageTime = time_;
    receiver = FaerieReceiver(receiver_);
    // A new job counts as delivered, so a job without a message has nothing pending; this arms it.
    messageDelivered = false;
}

void FaerieJob::SetHint(const std::string& hintId_, bool leftToRight, float time_, Widget* endReceiver_,
                        const Message& endMessage_)
{
    hintId = hintId_;
    hintTime = time_;
    endReceiver = FaerieReceiver(endReceiver_);
    endMessage = endMessage_;
    LeftToRightOrient = leftToRight;
    hintShown = false;
    hasShift = false;
    FreezeTime = 0.75f;
    // The wand follows the hint as soon as the job is built, not when it runs.
    const HintMessage* hint = gameInfo.FindHintMessage(hintId_);
    // An id with no hint behind it puts the wand away.
    faerie.drawWand = hint ? hint->needDrawPalka : false;
}

void FaerieJob::SetHintShift(int x, int y)
{
    hasShift = true;
    shift = Point(x, y);
}

void FaerieJob::SetFreezeTime(float seconds)
{
    FreezeTime = seconds;
}

void FaerieJob::SetPlay(const std::string& animation, int passes)
{
    animationName = animation;
    loops = passes;
}

namespace {

// Appends to `out` without clearing it, so reading into the same job twice would double its
// effects.
void ReadTimedEffects(const TiXmlElement* element, const char* tag, std::vector<FaerieTimedEffect>& out)
{
    for (const TiXmlElement* child = element->FirstChildElement(tag); child;
         child = child->NextSiblingElement(tag)) {
        FaerieTimedEffect effect;
        XmlReadString(child, "name", effect.name);
        ReadFloatAttribute(child, "time", effect.time);
        out.push_back(effect);
    }
}

}  // namespace

void FaerieJob::Read(const TiXmlElement* element)
{
    std::string kind;
    XmlReadString(element, "type", kind);
    ReadFloatAttribute(element, "time", time);
    if (kind == "Play") {
        type = kPlay;
        // Set before the attribute is read: a preset without `loops` plays endlessly, unlike the
        // single pass of a job built in code.
        loops = -1;
        XmlReadString(element, "name", animationName);
        XmlReadInt(element, "loops", loops);
        XmlReadBool(element, "looped", looped);
        ReadTimedEffects(element, "Effect", effects);
        ReadTimedEffects(element, "SetHandEffect", handEffects);
        return;
    }
    // Anything else flies: a job of an unknown type is a move without keys,
    // which ends at once.
    type = kMove;
    // Both lists grow by one entry per key, so equal indexes in xKeys and yKeys belong to the same
    // point.
    xKeys.clear();
    yKeys.clear();
    for (const TiXmlElement* key = element->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        FaerieJobKey x, y;
        ReadFloatAttribute(key, "x", x.value);
        ReadFloatAttribute(key, "xVar", x.variance);
        ReadFloatAttribute(key, "y", y.value);
        ReadFloatAttribute(key, "yVar", y.variance);
        xKeys.push_back(x);
        yKeys.push_back(y);
    }
}

bool FaerieJobPresets::Load(const std::string& path)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path) || !doc.RootElement())
        return false;
    ErrorBoxOnce repeated;
    for (const TiXmlElement* preset = doc.RootElement()->FirstChildElement("JobPreset"); preset;
         preset = preset->NextSiblingElement("JobPreset")) {
        std::string name;
        XmlReadString(preset, "name", name);
        // Must be asked before the `map_[name]` below, which creates the entry and would make each
        // name look repeated.
        if (map_.count(name))
            repeated.Show("Два JobPreset фейки с именем: " + name);
        std::vector<FaerieJob>& list = map_[name];
        for (const TiXmlElement* job = preset->FirstChildElement("Job"); job; job = job->NextSiblingElement("Job")) {
            list.emplace_back();
            list.back().Read(job);
        }
    }
    return true;
}

// The pointer leads into the map and stays good while the entry lives, but a later Load that meets
// the same name may move the jobs inside the list.
const std::vector<FaerieJob>* FaerieJobPresets::Find(const std::string& name) const
{
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
}
