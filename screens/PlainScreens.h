#pragma once
// The options and players' screens as widgets: they stand in their layers
// with no behaviour of their own (no input, no drawing, no messages); the
// layers' buttons and scripts do the work.
#include <string>

#include "engine/Widget.h"

class TiXmlElement;

class PlainScreen : public Widget {
public:
    PlainScreen(const std::string& name, const TiXmlElement*) : Widget(name) {}
    bool MouseDown(const Point&) override { return false; }
    void MouseDoubleClick(const Point&) override {}
    void MouseUp(const Point&) override {}
    void MouseMove(const Point&) override {}
    void Draw() override {}
    void Update(float) override {}
    void AcceptMessage(const Message&) override {}
};

class Options : public PlainScreen {
public:
    using PlainScreen::PlainScreen;
};

class Profiles : public PlainScreen {
public:
    using PlainScreen::PlainScreen;
};
