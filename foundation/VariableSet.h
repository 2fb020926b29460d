#pragma once
// A bag of named, typed values: the parameters that travel with a message
// and the record from which controllers are created by type name.
#include <map>
#include <string>

#include <boost/variant.hpp>

#include "foundation/Values.h"

class Widget;

class VariableSet {
public:
    // The kinds in this order; a fresh entry holds false.
    using Value = boost::variant<bool, int, float, std::string, Color, Point, Widget*>;
    enum Kind { KindBool, KindInt, KindFloat, KindString, KindColor, KindPoint, KindWidget };
    // Names compare as exact bytes, so entries are visited in byte order.
    using Entries = std::map<std::string, Value>;

    // Writing a name replaces whatever kind it held before.
    void setBool(const std::string& name, bool value);
    void setInt(const std::string& name, int value);
    void setFloat(const std::string& name, float value);
    void setString(const std::string& name, const std::string& value);
    void setColor(const std::string& name, const Color& value);
    void setPoint(const std::string& name, const Point& value);
    // The widget is only referred to: the set never deletes it.
    void setWidget(const std::string& name, Widget* value);

    // Reading a missing name first adds it holding false, so getBool of a
    // missing name answers false. A read of any other kind than the one
    // held throws boost::bad_get; there are no conversions between kinds.
    bool getBool(const std::string& name);
    int getInt(const std::string& name);
    float getFloat(const std::string& name);
    std::string getString(const std::string& name);
    Color getColor(const std::string& name);
    Point getPoint(const std::string& name);
    Widget* getWidget(const std::string& name);

    // Looks without adding anything.
    bool Contains(const std::string& name) const { return entries_.count(name) != 0; }
    const Entries& GetEntries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    Value& Entry(const std::string& name) { return entries_[name]; }
    Entries entries_;
};
