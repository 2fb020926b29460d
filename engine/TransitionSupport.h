#pragma once
// What the screen transitions share: reading their parameters before they
// touch anything, and taking the mouse away from the widgets while a fade
// runs.
#include <string>

#include "foundation/Values.h"

class Layer;
class VariableSet;
class Widget;

namespace transition {

// Readers of a transition's parameters. A required one that is missing, of
// another kind or null, and an optional one of another kind, throw
// ScriptError naming the transition and the parameter: a script sees a
// script error and nothing has changed on the screen yet.
Widget* RequiredWidget(VariableSet& set, const char* transition, const char* name);
Color RequiredColor(VariableSet& set, const char* transition, const char* name);
std::string RequiredString(VariableSet& set, const char* transition, const char* name);
bool OptionalBool(VariableSet& set, const char* transition, const char* name, bool fallback);
int OptionalInt(VariableSet& set, const char* transition, const char* name, int fallback);
Point OptionalPoint(VariableSet& set, const char* transition, const char* name, const Point& fallback);
// Present: true, and the text is stored.
bool OptionalString(VariableSet& set, const char* transition, const char* name, std::string& value);

// The loaded layer of that name; throws ScriptError when there is none.
Layer& RequiredLayer(const char* transition, const std::string& name);
// The layer's widget of that name; throws ScriptError when there is none.
Widget& RequiredLayerWidget(const char* transition, Layer& layer, const std::string& name);

// While a fade runs no widget takes the mouse. Begin empties the active
// widgets; End, once the last running pause ends and the end actions left
// the mouse with no widget at all, gives it back to the top layer's widgets,
// so a fade that changes no layer does not leave the screen dead to the
// mouse. Forget drops a pause whose transition went away without ending (it
// touches nothing else: at exit the screen may already be gone).
class InputPause {
public:
    InputPause() = default;
    ~InputPause() { Forget(); }
    InputPause(const InputPause&) = delete;
    InputPause& operator=(const InputPause&) = delete;

    void Begin();
    void End();
    void Forget();
    bool IsHeld() const { return held_; }

    // Pauses begun and not yet ended or forgotten.
    static int Running();

private:
    bool held_ = false;
};

}  // namespace transition
