#pragma once
// A window of a few lines over a list of texts (player names and the like),
// one line per item, centred on x. A press selects the line under the
// mouse, a double click posts "DoubleClick"; scripts fill, scroll, select
// and query the list by message. A one-line scroll slides and cross-fades
// the lines; the selected line glows in time with every other list.
#include <string>
#include <vector>

#include "engine/Controller.h"
#include "engine/Widget.h"

class TiXmlElement;
class ListBox;

// Slides its list by one line over 0.2 s, then moves the list's first line.
// The manager owns it; the list forgets it when it ends and takes it out of
// the manager when the list goes first.
class ScrollTextController : public IController {
public:
    ScrollTextController(ListBox& list, bool down);
    ~ScrollTextController() override;

    void Update(float dt) override;
    bool IsFinished() override;

    ListBox* list;
    bool down;
    float duration = 0.2f;
    float elapsed = 0.0f;
};

// The pulse of the selected line's glow, one for all lists.
class ActiveTextListItemController : public IController {
public:
    ActiveTextListItemController();

    void Update(float dt) override;
    bool IsFinished() override { return false; }

    int alpha = 0;
    float phase = 0.0f;
    bool rising = true;
};

class ListBox : public Widget {
public:
    ListBox(const std::string& name, const TiXmlElement* element);
    // Takes a running scroll out of the controller manager.
    ~ListBox() override;

    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    // Brings the first item with this text to the bottom line and selects it.
    void SelectByText(const std::string& text);
    // Tells the scroll buttons of the list's layer whether they can scroll.
    void UpdateButtons();

    // The shared glow, created by the first "Set"; null before. It lives for
    // the run, outside the manager's ownership.
    static ActiveTextListItemController* SharedGlow();
    // Takes the shared glow out of the manager and deletes it (tests, exit).
    static void DropSharedGlow();

    std::vector<std::string> items;
    std::string activeFont = "ButtonActive";
    std::string normalFont = "ButtonNormal";
    std::string scrollUpButton;
    std::string scrollDownButton;
    int step = 52;
    int numOfItems = 3;
    int first = 0;
    int scrollOffset = 0;
    int fadeAlpha = 0;
    int row = 0;
    bool scrolling = false;

private:
    friend class ScrollTextController;
    void StartScroll(bool down);

    ScrollTextController* scroller_ = nullptr;  // the running scroll, owned by the manager
};
