/*
 * Stores and fetches typed values, with every setter and getter going through Entry, the map
 * lookup that creates a missing name.
 */
#include "foundation/VariableSet.h"

// The parameter's type selects the kind held, so each setter must assign exactly the type its
// getter asks for.
void VariableSet::setBool(const std::string& name, bool value) { Entry(name) = value; }
void VariableSet::setInt(const std::string& name, int value) { Entry(name) = value; }
void VariableSet::setFloat(const std::string& name, float value) { Entry(name) = value; }
void VariableSet::setString(const std::string& name, const std::string& value) { Entry(name) = value; }
void VariableSet::setColor(const std::string& name, const Color& value) { Entry(name) = value; }
void VariableSet::setPoint(const std::string& name, const Point& value) { Entry(name) = value; }
void VariableSet::setWidget(const std::string& name, Widget* value) { Entry(name) = value; }

bool VariableSet::getBool(const std::string& name) { return boost::get<bool>(Entry(name)); }
// For a missing name this throws, since the new entry holds a bool, and that entry stays behind:
// Contains then answers true. Check Contains first when a name is optional.
int VariableSet::getInt(const std::string& name) { return boost::get<int>(Entry(name)); }
float VariableSet::getFloat(const std::string& name) { return boost::get<float>(Entry(name)); }
std::string VariableSet::getString(const std::string& name) { return boost::get<std::string>(Entry(name)); }
Color VariableSet::getColor(const std::string& name) { return boost::get<Color>(Entry(name)); }
Point VariableSet::getPoint(const std::string& name) { return boost::get<Point>(Entry(name)); }
Widget* VariableSet::getWidget(const std::string& name) { return boost::get<Widget*>(Entry(name)); }
