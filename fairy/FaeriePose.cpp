/*
 * Turns a pose into XML attributes and `bone` children and back, with Read and Write using the
 * same names so that a written pose can be read again.
 */
#include "fairy/FaeriePose.h"

#include <tinyxml.h>

#include "foundation/Values.h"

void FaeriePose::Read(const TiXmlElement* element)
{
    // Reset before the null check, so a null element leaves an empty pose and not the previous
    // one.
    xOffset = 0.0f;
    yOffset = 0.0f;
    keys.clear();
    if (!element)
        return;
    ReadFloatAttribute(element, "xOffset", xOffset);
    ReadFloatAttribute(element, "yOffset", yOffset);
    for (const TiXmlElement* bone = element->FirstChildElement("bone"); bone;
         bone = bone->NextSiblingElement("bone")) {
        FaerieBoneKey key;
        XmlReadString(bone, "name", key.name);
        ReadFloatAttribute(bone, "angle", key.angle);
        XmlReadInt(bone, "param", key.param);
        keys.push_back(key);
    }
}

void FaeriePose::Write(TiXmlElement* element) const
{
    element->SetAttribute("xOffset", FloatToString(xOffset));
    element->SetAttribute("yOffset", FloatToString(yOffset));
    for (const FaerieBoneKey& key : keys) {
        TiXmlElement bone("bone");
        bone.SetAttribute("name", key.name);
        bone.SetAttribute("angle", FloatToString(key.angle));
        bone.SetAttribute("param", key.param);
        // The element stores its own copy of `bone`, so the local may go. Children already there
        // stay, so write into a fresh element.
        element->InsertEndChild(bone);
    }
}
