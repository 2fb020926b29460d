// From SDL's events to what the widgets of the top layer receive: points on
// the 800 x 600 screen with y up, the button rules, key downs negated and
// typed characters in Windows-1251, "Escape" and "Enter" queued, and the
// key map's lines run on key downs only.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/ActiveWidgets.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/KeyMap.h"
#include "engine/LuaBridge.h"
#include "engine/MessageManager.h"
#include "engine/Widget.h"
#include "platform/SdlEventTranslation.h"

namespace {

using Log = std::vector<std::string>;

// Formats one log line, such as "down 10,580", which the expected logs spell out literally.
std::string At(const char* what, const Point& p)
{
    return std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y);
}

// Covers the screen and writes down everything it gets.
class RecordingWidget : public Widget {
public:
    // The log is kept by reference and must outlive the widget.
    RecordingWidget(const std::string& name, const Rect& r, Log& log) : Widget(name, r), log_(log) {}
    bool MouseDown(const Point& p) override
    {
        // The point does not tell the buttons apart; the flag is read from the global input during
        // the call, so it has to be set before the press is dispatched.
        log_.push_back(At(input.rightButton ? "right-down" : "down", p));
        return true;
    }
    void MouseUp(const Point& p) override { log_.push_back(At("up", p)); }
    void MouseMove(const Point& p) override { log_.push_back(At("move", p)); }
    void MouseDoubleClick(const Point& p) override { log_.push_back(At("double", p)); }
    void AcceptMessage(const Message& m) override { log_.push_back(m.name + " " + m.data); }

private:
    Log& log_;
};

SDL_Event Motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The default position is one that no case expects: if it were used, a press would be logged as
// 777,267 (600 - 333) and the comparison would fail.
SDL_Event Button(bool press, int button, int clicks = 1, int x = 777, int y = 333)
{
    SDL_Event e{};
    e.type = press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = Uint8(button);
    e.button.clicks = Uint8(clicks);
    e.button.x = x;  // the game uses the last move's position instead
    e.button.y = y;
    return e;
}

SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return e;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts the text to the event's fixed array and still terminates it.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

SDL_Event Focus(bool gained)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

constexpr int L = SDL_BUTTON_LEFT;
constexpr int R = SDL_BUTTON_RIGHT;

struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    Log received;       // by the widget
    Log queued;         // names in the main message queue, newest first
    int keyMapRuns = 0; // runs of the key map's line for A
    int width = 800, height = 600;  // the window's size in SDL's mouse units
};

// Input, the active widgets, the message manager and the Lua state are global, so each test sets
// them up and clears them again; only the application is a member, new for each test.
class InputTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateLuaState();
        // Empties every line of the key map, so that 'A' is the only key with something to run.
        app.keyMap.assign(kKeyMapSize, std::string());
        // The line counts its own runs in a Lua global, which is nil before the first run; "or 0"
        // makes that run store 1.
        app.keyMap['A'] = "runsOfA = (runsOfA or 0) + 1";
        activeWidgets.Clear();
        messageManager.ClearAll();
    }
    void TearDown() override
    {
        activeWidgets.Clear();
        messageManager.ClearAll();
        // Puts back the stored position and the button state, so that a press without a release
        // does not carry over into the next test.
        input = Input();
        CloseLuaState();
    }
    // Gives 0 while the global is still nil. The value is popped again to leave the Lua stack as
    // it was.
    int RunsOfA()
    {
        // This L hides the button constant of the same name inside the function.
        lua_State* L = LuaState();
        lua_getglobal(L, "runsOfA");
        const int runs = lua_isnumber(L, -1) ? int(lua_tointeger(L, -1)) : 0;
        lua_pop(L, 1);
        return runs;
    }

    Application app;
};

TEST_F(InputTranslation, EventsReachTheWidgetsAsTheGameExpects)
{
    // Points are worked out as 600 minus the window's y: a move to (10, 20) gives 10,580. At 1024
    // x 768 the scale is 1.28, so (1023, 767) becomes 799 and 599, and the flip makes it 799,1. At
    // 1280 x 768 the picture is 1024 wide with bars of 128 on each side: x = 640 gives (640 - 128)
    // / 1.28 = 400, while 10 and 1270 lie in the bars and are held at 0 and 799. Cases that name
    // no size use 800 x 600, and those that name no count expect no run of the line for A.
    const std::vector<Case> cases = {
        {"a click without a move lands on the stored position, window (0, 0)",
         {Button(true, L), Button(false, L)}, {"down 0,600", "up 0,600"}, {}},
        {"y is flipped; buttons use the last move's position",
         {Motion(10, 20), Button(true, L), Motion(30, 40), Button(false, L)},
         {"move 10,580", "down 10,580", "move 30,560", "up 30,560"}, {}},
        {"every second click of a series is a double click, the third a press",
         {Button(true, L, 1), Button(false, L), Button(true, L, 2), Button(false, L), Button(true, L, 3)},
         {"down 0,600", "up 0,600", "double 0,600", "up 0,600", "down 0,600"}, {}},
        {"a second press while one is held is not passed on",
         {Button(true, L), Button(true, R), Button(false, L)}, {"down 0,600", "up 0,600"}, {}},
        {"the right release clears the held button, so a new press passes",
         {Button(true, L), Button(true, R), Button(false, R), Button(true, L)},
         {"down 0,600", "down 0,600"}, {}},
        {"a right press is an ordinary press with the flag; its release sends nothing",
         {Button(true, R), Button(false, R)}, {"right-down 0,600"}, {}},
        {"the middle button and focus changes are not input",
         {Button(true, SDL_BUTTON_MIDDLE), Button(false, SDL_BUTTON_MIDDLE), Key(false, SDLK_a)}, {}, {}},
        {"A: the key down runs its line, then the typed letter follows",
         {Key(true, SDLK_a, SDL_SCANCODE_A), Text("a"), Key(false, SDLK_a)},
         {"KeyPress -65", "KeyPress 97"}, {}, 1},
        {"shift+A types the capital",
         {Key(true, SDLK_LSHIFT), Key(true, SDLK_a), Text("A")},
         {"KeyPress -16", "KeyPress -65", "KeyPress 65"}, {}, 1},
        {"Escape: key down, typed 27, then the message",
         {Key(true, SDLK_ESCAPE)}, {"KeyPress -27", "KeyPress 27"}, {"Escape"}},
        {"Enter and Backspace type their control characters",
         {Key(true, SDLK_RETURN), Key(true, SDLK_BACKSPACE)},
         {"KeyPress -13", "KeyPress 13", "KeyPress -8", "KeyPress 8"}, {"Enter"}},
        {"Cyrillic text arrives in Windows-1251, one press per character",
         {Text("\xD1\x8F\xD0\x81")}, {"KeyPress 255", "KeyPress 168"}, {}},
        {"a character outside the code page is not typed",
         {Text("\xE2\x82\xAC\xE4\xB8\xAD")}, {"KeyPress 136"}, {}},
        {"punctuation keys reach the widgets as key downs, then as typed characters",
         {Key(true, SDLK_MINUS, SDL_SCANCODE_MINUS), Text("-"), Key(true, SDLK_PERIOD, SDL_SCANCODE_PERIOD), Text("."),
          Key(true, SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET), Text("]")},
         {"KeyPress -189", "KeyPress 45", "KeyPress -190", "KeyPress 46", "KeyPress -221", "KeyPress 93"}, {}},
        {"F1 and the arrows have their numbers; no map line beyond 90",
         {Key(true, SDLK_F1), Key(true, SDLK_LEFT)}, {"KeyPress -112", "KeyPress -37"}, {}},
        {"full screen 1024 x 768: positions map back to 800 x 600",
         {Motion(512, 384), Motion(0, 0), Motion(1023, 767)},
         {"move 400,300", "move 0,600", "move 799,1"}, {}, 0, 1024, 768},
        {"letterboxed 1280 x 768: the bars stay on the screen's edge",
         {Motion(640, 384), Motion(10, 0), Motion(1270, 0)},
         {"move 400,300", "move 0,600", "move 799,600"}, {}, 0, 1280, 768},
    };
    // Every case starts from the same state, so cases can be added or reordered freely.
    for (const Case& c : cases) {
        Log received;
        activeWidgets.Clear();
        auto widget = std::make_unique<RecordingWidget>("w", Rect(0, 0, 800, 600), received);
        activeWidgets.Add(widget.get());
        // The 0,600 in many of the expected logs depends on this: the stored position goes back to
        // window (0, 0) and no button is held.
        input = Input();
        messageManager.ClearAll();
        // The Lua state lives for the whole test and the count keeps growing over the cases, so
        // only the difference belongs to this one.
        const int runsBefore = RunsOfA();

        for (const SDL_Event& sdl : c.events) {
            std::vector<platform::WindowEvent> events;
            platform::TranslateSdlEvent(sdl, c.width, c.height, events);
            // One SDL event may turn into any number of window events; they are handled in the
            // order given, before the next SDL event is translated.
            for (const platform::WindowEvent& e : events)
                app.HandleEvent(e);
        }

        EXPECT_EQ(received, c.received) << c.what;
        Log queued;
        // Only the names are compared here; a message's data is not looked at.
        for (const Message& m : messageManager.MainQueue())
            queued.push_back(m.name);
        EXPECT_EQ(queued, c.queued) << c.what;
        EXPECT_EQ(RunsOfA() - runsBefore, c.keyMapRuns) << c.what;
    }
}

TEST_F(InputTranslation, FocusPausesAndResumesWithoutReachingTheWidgets)
{
    Log received;
    RecordingWidget widget("w", Rect(0, 0, 800, 600), received);
    activeWidgets.Add(&widget);
    // The loss comes first, so that the gain has a set flag to clear.
    for (const auto& step : std::vector<std::pair<SDL_Event, bool>>{{Focus(false), true}, {Focus(true), false}}) {
        std::vector<platform::WindowEvent> events;
        platform::TranslateSdlEvent(step.first, 800, 600, events);
        // Has to stop the test on a mismatch, since events[0] is read next.
        ASSERT_EQ(events.size(), 1u);
        app.HandleEvent(events[0]);
        EXPECT_EQ(app.inactive, step.second);
    }
    EXPECT_TRUE(received.empty());
}

// Widgets in name order; a widget with children offers the press to its
// children first, through the base behaviour, and gets it only when none
// of them took it. Children have their own turn as well.
TEST(ActiveWidgetsDispatch, ChildrenAreOfferedThePressFirst)
{
    struct Case {
        Point point;
        Log received;
    };
    // The child covers 10 to 30 on both axes, so (15, 15) hits it and (80, 80) misses. It logs
    // before it tests the point, which is why the miss leaves a "child down" line too.
    const std::vector<Case> cases = {
        {{15, 15}, {"child down 15,15"}},                     // the child took it
        {{80, 80}, {"child down 80,80", "down 80,80"}},  // the child missed: the parent
    };
    for (const Case& c : cases) {
        Log log;
        RecordingWidget parent("parent", Rect(0, 0, 100, 100), log);
        // Records its own presses but keeps the base behaviour for the parent's offer.
        class Child : public Widget {
        public:
            Child(Log& l) : Widget("child", Rect(10, 10, 20, 20)), log_(l) {}
            bool MouseDown(const Point& p) override
            {
                log_.push_back(At("child down", p));
                // The base result decides whether the press counts as taken; returning true here
                // would keep the parent from getting the second case's press.
                return Widget::MouseDown(p);
            }
            Log& log_;
        } child(log);
        // No layer is involved that would link the two by name, so the test sets both directions
        // itself.
        parent.AddChild(&child);
        child.parent = &parent;
        activeWidgets.Clear();
        activeWidgets.Add(&parent);
        activeWidgets.Add(&child);
        activeWidgets.MouseDown(c.point);
        EXPECT_EQ(log, c.received) << c.point.x;
        // Parent and child are locals of this pass and must leave the global list before they are
        // destroyed.
        activeWidgets.Clear();
    }
}

TEST(ActiveWidgetsDispatch, AWidgetRemovedByAnEarlierOneGetsNoCall)
{
    Log log;
    // Held by a pointer so that the other widget can destroy it in the middle of the dispatch.
    std::unique_ptr<RecordingWidget> second = std::make_unique<RecordingWidget>("b", Rect(0, 0, 10, 10), log);
    class Remover : public Widget {
    public:
        Remover(std::unique_ptr<RecordingWidget>& victim) : Widget("a"), victim_(victim) {}
        // Runs while the active widgets are being walked: "a" comes before "b", so "b" is gone
        // before its turn.
        void MouseMove(const Point&) override { victim_.reset(); }
        std::unique_ptr<RecordingWidget>& victim_;
    } first(second);
    activeWidgets.Clear();
    activeWidgets.Add(&first);
    activeWidgets.Add(second.get());
    activeWidgets.MouseMove(Point(1, 1));
    EXPECT_TRUE(log.empty());
    // Destroying the widget must also take its entry out of the list, leaving only the remover.
    EXPECT_EQ(activeWidgets.Widgets().size(), 1u);
    activeWidgets.Clear();
}

}  // namespace
