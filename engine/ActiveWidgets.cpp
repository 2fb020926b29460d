/*
 * Passes mouse and key input to the listed widgets through one shared walk, ForEach, which runs
 * over a snapshot of the map and checks each entry against the live map before the call. Handlers
 * may therefore change the map in mid-walk: a removed widget is skipped, and one added waits for
 * the next event. The map holds bare pointers, so a widget must be forgotten before it is deleted.
 */
#include "engine/ActiveWidgets.h"

#include <vector>

#include "engine/Widget.h"

bool ActiveWidgets::IsListed(const std::string& name, const Widget* widget) const
{
    auto it = widgets_.find(name);
    return it != widgets_.end() && it->second == widget;
}

template <class Visit>
void ActiveWidgets::ForEach(Visit visit)
{
    // The calls may change the set (a script pushes a layer, a widget is
    // removed): walk a copy, asking the live set before each call.
    const std::vector<std::pair<std::string, Widget*>> order(widgets_.begin(), widgets_.end());
    for (const auto& entry : order) {
        if (IsListed(entry.first, entry.second))
            visit(entry.first, *entry.second);
    }
}

void ActiveWidgets::MouseMove(const Point& point)
{
    ForEach([&](const std::string&, Widget& w) { w.MouseMove(point); });
}

void ActiveWidgets::MouseUp(const Point& point)
{
    ForEach([&](const std::string&, Widget& w) { w.MouseUp(point); });
}

void ActiveWidgets::MouseDoubleClick(const Point& point)
{
    ForEach([&](const std::string&, Widget& w) { w.MouseDoubleClick(point); });
}

void ActiveWidgets::MouseDown(const Point& point)
{
    ForEach([&](const std::string& name, Widget& w) {
        if (w.children.empty()) {
            w.MouseDown(point);
            return;
        }
        bool childHandled = false;
        // The loop goes on after a child takes the press; the Widget:: prefix bypasses a child's
        // own override.
        for (Widget* child : std::vector<Widget*>(w.children))
            if (child->Widget::MouseDown(point))
                childHandled = true;
        // A child's handler may have removed w, so it is looked up again before use.
        if (!childHandled && IsListed(name, &w))
            w.MouseDown(point);
    });
}

void ActiveWidgets::KeyPress(int code)
{
    const Message message("KeyPress", std::to_string(code));
    ForEach([&](const std::string&, Widget& w) { w.AcceptMessage(message); });
}

void ActiveWidgets::Add(Widget* widget)
{
    if (widget)
        widgets_.emplace(widget->name, widget);
}

void ActiveWidgets::Forget(const Widget* widget)
{
    if (!widget)
        return;
    auto it = widgets_.find(widget->name);
    // Another widget may hold this name by now, so the pointer must match too.
    if (it != widgets_.end() && it->second == widget) {
        widgets_.erase(it);
        return;
    }
    // A widget renamed after it was listed.
    for (it = widgets_.begin(); it != widgets_.end(); ++it)
        if (it->second == widget) {
            widgets_.erase(it);
            return;
        }
}

bool ActiveWidgets::Contains(const Widget* widget) const
{
    if (!widget)
        return false;
    // Looks only under the current name, without Forget's scan.
    auto it = widgets_.find(widget->name);
    return it != widgets_.end() && it->second == widget;
}
