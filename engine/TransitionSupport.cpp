/*
 * Reads a transition's parameters, looks up its layers and widgets, and counts the pauses that
 * keep the mouse from the widgets. The parameter readers go through Holds, so an entry's kind is
 * compared before its typed getter runs. The pauses share one counter, and each InputPause
 * remembers whether it is included there. End first drops its own pause through Forget, then
 * decides by that counter whether the widgets come back.
 */
#include "engine/TransitionSupport.h"

#include "engine/ActiveWidgets.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/ScriptHandles.h"
#include "engine/Screen.h"
#include "foundation/VariableSet.h"

namespace transition {

namespace {

// Equals the number of InputPause objects whose held_ is true, as the two change only together.
// With two fades running and one ended it is 1, so the mouse is not given back yet.
int runningPauses = 0;

const char* KindName(int kind)
{
    switch (kind) {
    case VariableSet::KindBool: return "bool";
    case VariableSet::KindInt: return "int";
    case VariableSet::KindFloat: return "float";
    case VariableSet::KindString: return "string";
    case VariableSet::KindColor: return "color";
    case VariableSet::KindPoint: return "point";
    default: return "widget";
    }
}

// Whether the set holds the name; throws when it holds another kind.
bool Holds(const VariableSet& set, const char* transition, const char* name, VariableSet::Kind kind)
{
    auto it = set.GetEntries().find(name);
    if (it == set.GetEntries().end())
        return false;
    // which() is the position of the held type, so the Kind values must follow the order of the
    // entry's types. Nothing is converted: an int where a bool is asked for throws.
    if (it->second.which() != kind)
        throw ScriptError(std::string(transition) + ": параметр '" + name + "' должен быть типа " +
                          KindName(kind) + ", а не " + KindName(it->second.which()));
    return true;
}

void Require(const VariableSet& set, const char* transition, const char* name, VariableSet::Kind kind)
{
    if (!Holds(set, transition, name, kind))
        throw ScriptError(std::string(transition) + ": нет параметра '" + name + "'");
}

}  // namespace

Widget* RequiredWidget(VariableSet& set, const char* transition, const char* name)
{
    Require(set, transition, name, VariableSet::KindWidget);
    Widget* widget = set.getWidget(name);
    // An entry of the widget kind can still hold a null pointer, which the kind check lets
    // through.
    if (!widget)
        throw ScriptError(std::string(transition) + ": параметр '" + name + "' не задаёт виджет");
    return widget;
}

Color RequiredColor(VariableSet& set, const char* transition, const char* name)
{
    Require(set, transition, name, VariableSet::KindColor);
    return set.getColor(name);
}

std::string RequiredString(VariableSet& set, const char* transition, const char* name)
{
    Require(set, transition, name, VariableSet::KindString);
    return set.getString(name);
}

bool OptionalBool(VariableSet& set, const char* transition, const char* name, bool fallback)
{
    return Holds(set, transition, name, VariableSet::KindBool) ? set.getBool(name) : fallback;
}

int OptionalInt(VariableSet& set, const char* transition, const char* name, int fallback)
{
    return Holds(set, transition, name, VariableSet::KindInt) ? set.getInt(name) : fallback;
}

Point OptionalPoint(VariableSet& set, const char* transition, const char* name, const Point& fallback)
{
    return Holds(set, transition, name, VariableSet::KindPoint) ? set.getPoint(name) : fallback;
}

// When the name is absent, value is left untouched, so a default stored there by the caller
// survives.
bool OptionalString(VariableSet& set, const char* transition, const char* name, std::string& value)
{
    if (!Holds(set, transition, name, VariableSet::KindString))
        return false;
    value = set.getString(name);
    return true;
}

Layer& RequiredLayer(const char* transition, const std::string& name)
{
    Layer* layer = GUI.getLayer(name);
    if (!layer)
        throw ScriptError(std::string(transition) + ": слой '" + name + "' не загружен");
    return *layer;
}

Widget& RequiredLayerWidget(const char* transition, Layer& layer, const std::string& name)
{
    Widget* widget = layer.getWidget(name);
    if (!widget)
        throw ScriptError(std::string(transition) + ": в слое '" + layer.name + "' нет виджета '" + name + "'");
    return *widget;
}

void InputPause::Begin()
{
    // Runs even when the pause is already held: widgets registered since the first Begin are
    // emptied again, while the counter still grows only once.
    activeWidgets.Clear();
    if (!held_) {
        held_ = true;
        ++runningPauses;
    }
}

void InputPause::End()
{
    if (!held_)
        return;
    // Must come before the test below: while this pause is still counted, the counter cannot be 0
    // and the widgets would never be registered again.
    Forget();
    // A layer change during the fade has already given the mouse to the new
    // top layer; only a screen left with no input widget gets them back.
    if (runningPauses == 0 && activeWidgets.Widgets().empty())
        if (Layer* top = screen.getMainLayer())
            top->RegisterWidgets();
}

void InputPause::Forget()
{
    // The flag makes repeated calls harmless: the destructor after End finds it false and does not
    // take the counter below zero.
    if (held_) {
        held_ = false;
        --runningPauses;
    }
}

int InputPause::Running()
{
    return runningPauses;
}

}  // namespace transition
