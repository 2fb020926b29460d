#pragma once
// The widgets that get the mouse and typed characters: every widget of the
// screen's top layer (children too), by name in byte order. The screen
// refills it whenever the top layer changes; it owns none of them.
#include <map>
#include <string>

#include "foundation/Values.h"

class Widget;

class ActiveWidgets {
public:
    // Every widget gets the point in name order; only a widget that is still
    // here when its turn comes is called, so a handler that removes widgets
    // or changes the top layer never leaves a call to a widget that is gone.
    void MouseMove(const Point& point);
    void MouseUp(const Point& point);
    void MouseDoubleClick(const Point& point);
    // A widget with children first offers the press to its children (the
    // base behaviour); only when none of them took it does it get the press
    // itself. Children also get their own turn.
    void MouseDown(const Point& point);
    // "KeyPress" with the code in decimal to every widget.
    void KeyPress(int code);

    // Under the widget's name; a name already present keeps its widget.
    void Add(Widget* widget);
    void Clear() { widgets_.clear(); }
    // Takes the widget out wherever it is listed (a widget being deleted).
    void Forget(const Widget* widget);

    bool Contains(const Widget* widget) const;
    const std::map<std::string, Widget*>& Widgets() const { return widgets_; }

private:
    // Asked without touching the widget, which may be gone.
    bool IsListed(const std::string& name, const Widget* widget) const;
    template <class Visit>
    void ForEach(Visit visit);

    std::map<std::string, Widget*> widgets_;
};

extern ActiveWidgets activeWidgets;
