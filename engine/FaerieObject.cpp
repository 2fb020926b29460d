// The fairy as an object of the cut-scenes.
#include <tinyxml.h>

#include "engine/LayeredAnimation.h"
#include "fairy/Faerie.h"

FaerieObject::FaerieObject(const std::string& name_, const TiXmlElement& element) : LayerObject(name_)
{
    // The query writes only on success, so a missing attribute leaves its coordinate at 0. Both
    // are read as whole numbers, then stored as floats.
    int px = 0, py = 0;
    element.QueryIntAttribute("x", &px);
    element.QueryIntAttribute("y", &py);
    x = float(px);
    y = float(py);
}

void FaerieObject::Draw() {}

void FaerieObject::Do(const std::string& command) {}

void FaerieObject::Upload() {}
