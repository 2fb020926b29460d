// What the window's events do to the loops between frames.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

// Hands window events straight to Application::HandleEvent and checks the flags and timer fields
// they leave behind, without running either loop.
platform::WindowEvent Event(platform::WindowEvent::Type type)
{
    platform::WindowEvent event;
    event.type = type;
    return event;
}

TEST(ApplicationEvents, FocusPausesTheLoopsAndRestartsTheFrameClock)
{
    uint64_t now = 1000;
    // The lambda reads now by reference, so assigning now moves the clock; the source is replaced
    // at the end of the test, before now goes out of scope.
    platform::SetCounterSource([&now] { return now; }, 1000);
    Application app;
    app.running = app.splashRunning = true;
    app.timer.Reset();

    app.HandleEvent(Event(platform::WindowEvent::FocusLost));
    EXPECT_TRUE(app.inactive);

    // Time spent in the background never reaches the next frame.
    now = 60000;
    // A load is begun and left open, so the restart on FocusGained is checked with loading under
    // way.
    app.timer.BeginLoad();
    app.HandleEvent(Event(platform::WindowEvent::FocusGained));
    EXPECT_FALSE(app.inactive);
    EXPECT_EQ(app.timer.lastCounter, 60000u);
    EXPECT_EQ(app.timer.loadTime, 0u);

    app.HandleEvent(Event(platform::WindowEvent::Minimized));
    EXPECT_TRUE(app.inactive);
    EXPECT_TRUE(app.running);
    platform::SetCounterSource({}, 0);
}

TEST(ApplicationEvents, CloseEndsBothLoopsAndASecondCloseIsHarmless)
{
    Application app;
    app.running = app.splashRunning = true;
    app.HandleEvent(Event(platform::WindowEvent::Quit));
    EXPECT_FALSE(app.running);
    EXPECT_FALSE(app.splashRunning);
    app.HandleEvent(Event(platform::WindowEvent::Quit));
    EXPECT_FALSE(app.running);
}

}  // namespace
