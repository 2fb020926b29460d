// The controller manager: start on the next flush, timed updates, pause,
// kill by name, deletion of finished controllers, and who deletes what.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Controller.h"

namespace {

using Events = std::vector<std::string>;

// Writes "name:dt" for each update and "~name" when deleted into a shared log.
class Probe : public IController {
public:
    Probe(const std::string& n, Events& log, int updatesUntilFinished = -1)
        : IController(n), log_(log), left_(updatesUntilFinished) {}
    ~Probe() override { log_.push_back("~" + name); }
    void Update(float dt) override
    {
        log_.push_back(name + ":" + std::to_string(int(dt * 1000)));
        if (left_ > 0 && dt > 0)
            --left_;
        if (onUpdate)
            onUpdate();
    }
    bool IsFinished() override
    {
        log_.push_back(name + "?");
        return left_ == 0;
    }
    std::function<void()> onUpdate;

private:
    Events& log_;
    int left_;
};

// The log without the IsFinished questions, for tests about updates only.
Events Calls(const Events& log)
{
    Events out;
    for (const std::string& e : log)
        if (e.back() != '?')
            out.push_back(e);
    return out;
}

TEST(ControllerManager, StartsOnTheFlushAfterItIsAdded)
{
    Events log;
    Core::ControllerManager manager;
    manager.addController(new Probe("a", log, 2));
    EXPECT_TRUE(manager.pendingFlag);
    manager.Update(0.05f);  // not started yet
    EXPECT_TRUE(log.empty());

    manager.FlushPending();
    EXPECT_FALSE(manager.pendingFlag);
    EXPECT_EQ(log, (Events{"a:0"}));  // no IsFinished at the start

    manager.Update(0.05f);
    manager.Update(0.05f);
    manager.Update(0.05f);  // finished: deleted without a last update
    EXPECT_EQ(log, (Events{"a:0", "a?", "a:50", "a?", "a:50", "a?", "~a"}));
    EXPECT_TRUE(manager.ActiveControllers().empty());
}

TEST(ControllerManager, FinishedFromTheStartGetsOnlyTheStartingUpdate)
{
    Events log;
    Core::ControllerManager manager;
    manager.addController(new Probe("done", log, 0));
    manager.FlushPending();
    manager.Update(0.1f);
    EXPECT_EQ(Calls(log), (Events{"done:0", "~done"}));
}

TEST(ControllerManager, AddedDuringUpdateStartsAtTheNextFlush)
{
    Events log;
    Core::ControllerManager manager;
    Probe* parent = new Probe("parent", log);
    bool spawned = false;
    parent->onUpdate = [&] {
        if (!spawned) {
            spawned = true;
            manager.addController(new Probe("child", log));
        }
    };
    manager.addController(parent);
    manager.FlushPending();  // parent's first update adds the child
    EXPECT_EQ(manager.PendingControllers().size(), 1u);
    EXPECT_TRUE(manager.pendingFlag);
    manager.Update(0.02f);
    manager.FlushPending();
    manager.Update(0.02f);
    EXPECT_EQ(Calls(log), (Events{"parent:0", "parent:20", "child:0", "parent:20", "child:20"}));
}

// Pause, resume and kill act on every running controller of that exact name;
// kill reaches the one added in this frame (still pending) too, while pause
// leaves it to start unpaused.
struct ByNameCase {
    std::string action;   // "pause", "resume" (after a pause), "kill"
    std::string target;
    Events callsInNextUpdate;
};

class ControlByName : public ::testing::TestWithParam<ByNameCase> {};

TEST_P(ControlByName, ActsOnEveryControllerWithThatName)
{
    const ByNameCase& c = GetParam();
    Events log;
    Core::ControllerManager manager;
    manager.addController(new Probe("fade", log));
    manager.addController(new Probe("fade", log));
    manager.addController(new Probe("slide", log));
    manager.FlushPending();
    manager.addController(new Probe("fade", log));  // added in this frame: still pending
    log.clear();

    if (c.action == "pause") {
        manager.PauseController(c.target);
    } else if (c.action == "resume") {
        manager.PauseController(c.target);
        manager.ResumeController(c.target);
    } else {
        manager.KillController(c.target);
    }
    manager.FlushPending();
    manager.Update(0.01f);
    Events calls = Calls(log);
    EXPECT_EQ(calls, c.callsInNextUpdate) << c.action << " " << c.target;
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlByName, ::testing::Values(
    // Not started yet: it starts unpaused and runs.
    ByNameCase{"pause", "fade", {"fade:0", "slide:10", "fade:10"}},
    ByNameCase{"resume", "fade", {"fade:0", "fade:10", "fade:10", "slide:10", "fade:10"}},
    // Killed before its start: never called, deleted at the next pass.
    ByNameCase{"kill", "fade", {"~fade", "~fade", "~fade", "slide:10"}},
    ByNameCase{"kill", "Fade", {"fade:0", "fade:10", "fade:10", "slide:10", "fade:10"}},
    ByNameCase{"pause", "fad", {"fade:0", "fade:10", "fade:10", "slide:10", "fade:10"}}));

// Within one frame, with nothing flushed in between: a controller added and
// then killed, paused or resumed, in every order the game's code meets. A
// kill reaches it; a pause does not (it starts unpaused).
struct SameFrameCase {
    std::vector<std::string> steps;  // "add", "kill", "pause", "resume"
    Events calls;                    // over a flush and two updates
};

class SameFrame : public ::testing::TestWithParam<SameFrameCase> {};

TEST_P(SameFrame, OnlyAKillReachesTheControllerAddedInThisFrame)
{
    Events log;
    Core::ControllerManager manager;
    for (const std::string& step : GetParam().steps) {
        if (step == "add")
            manager.addController(new Probe("new", log));
        else if (step == "kill")
            manager.KillController("new");
        else if (step == "pause")
            manager.PauseController("new");
        else if (step == "resume")
            manager.ResumeController("new");
    }
    manager.FlushPending();
    manager.Update(0.02f);
    manager.Update(0.02f);
    EXPECT_EQ(Calls(log), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameFrame, ::testing::Values(
    SameFrameCase{{"add"}, {"new:0", "new:20", "new:20"}},
    SameFrameCase{{"add", "kill"}, {"~new"}},
    SameFrameCase{{"add", "pause"}, {"new:0", "new:20", "new:20"}},
    SameFrameCase{{"add", "pause", "resume"}, {"new:0", "new:20", "new:20"}},
    SameFrameCase{{"add", "pause", "kill"}, {"~new"}},
    SameFrameCase{{"add", "add", "kill"}, {"~new", "~new"}},
    // A kill before the add reaches nothing: the new one runs.
    SameFrameCase{{"kill", "add"}, {"new:0", "new:20", "new:20"}},
    SameFrameCase{{"pause", "add"}, {"new:0", "new:20", "new:20"}}));

// A controller added by another's update and killed in the same frame
// (a field restart after a move) is never called: not even its start.
TEST(ControllerManager, KillReachesAControllerAddedByAnotherInThisFrame)
{
    Events log;
    Core::ControllerManager manager;
    Probe* restart = new Probe("restart", log);
    Probe* flight = nullptr;  // the manager's to delete
    int frame = 0;
    restart->onUpdate = [&] {
        ++frame;
        if (frame == 2) {  // its first timed update adds a flight
            flight = new Probe("flight", log);
            manager.addController(flight);
        }
    };
    manager.addController(restart);
    manager.FlushPending();
    manager.Update(0.02f);           // restart adds the flight (pending)
    manager.KillController("flight");  // same frame, before the flush
    manager.FlushPending();          // the killed flight gets no start update
    manager.Update(0.02f);           // and goes here
    manager.Update(0.02f);
    EXPECT_EQ(Calls(log), (Events{"restart:0", "restart:20", "~flight", "restart:20", "restart:20"}));
    EXPECT_EQ(manager.ActiveControllers(), (std::vector<IController*>{restart}));
}

// A controller killed by another one's start update in the same flush is
// never started.
TEST(ControllerManager, KilledDuringTheFlushIsNeverStarted)
{
    Events log;
    Core::ControllerManager manager;
    Probe* first = new Probe("first", log);
    first->onUpdate = [&] { manager.KillController("second"); };
    manager.addController(first);
    manager.addController(new Probe("second", log));
    manager.FlushPending();
    manager.Update(0.02f);
    EXPECT_EQ(Calls(log), (Events{"first:0", "~second", "first:20"}));
}

TEST(ControllerManager, PausedControllerIsStillAskedAndDeletedWhenFinished)
{
    Events log;
    Core::ControllerManager manager;
    Probe* p = new Probe("p", log, 1);
    manager.addController(p);
    manager.FlushPending();
    manager.Update(0.01f);  // its one timed update: finished now
    manager.PauseController("p");
    manager.Update(0.01f);
    EXPECT_EQ(log, (Events{"p:0", "p?", "p:10", "p?", "~p"}));
}

TEST(ControllerManager, KilledControllerIsNeverCalledAgain)
{
    Events log;
    Core::ControllerManager manager;
    Probe* first = new Probe("first", log);
    Probe* second = new Probe("second", log);
    Probe* self = new Probe("self", log);
    manager.addController(first);
    manager.addController(second);
    manager.addController(self);
    manager.FlushPending();
    // first kills the later second during the same pass; self kills itself.
    first->onUpdate = [&] { manager.KillController("second"); };
    self->onUpdate = [&] { manager.KillController("self"); };
    log.clear();
    manager.Update(0.01f);
    manager.Update(0.01f);
    EXPECT_EQ(Calls(log), (Events{"first:10", "self:10", "~second", "~self", "first:10"}));
}

// A controller that is a member of another object or a static.
class Member : public Probe {
public:
    Member(const std::string& n, Events& log) : Probe(n, log) { SetOwnedByManager(false); }
};

TEST(ControllerManager, NeverDeletesAControllerItDoesNotOwn)
{
    Events log;
    {
        Member member("member", log);
        Core::ControllerManager manager;
        manager.addController(&member);
        manager.FlushPending();
        manager.KillController("member");
        manager.Update(0.01f);
        manager.Update(0.01f);
        EXPECT_EQ(Calls(log), (Events{"member:0"}));
        EXPECT_TRUE(manager.ActiveControllers().empty());
    }
    EXPECT_EQ(Calls(log), (Events{"member:0", "~member"}));  // deleted once, by its owner
}

TEST(ControllerManager, RemovedControllerIsForgottenWherever)
{
    Events log;
    Core::ControllerManager manager;
    Member active("active", log), pending("pending", log);
    manager.addController(&active);
    manager.FlushPending();
    manager.addController(&pending);
    manager.RemoveController(&active);
    manager.RemoveController(&pending);
    manager.FlushPending();
    manager.Update(0.01f);
    EXPECT_EQ(Calls(log), (Events{"active:0"}));
    EXPECT_TRUE(manager.ActiveControllers().empty());
}

TEST(ControllerManager, DestructorDeletesOnlyOwnedControllersStillListed)
{
    Events log;
    Member* staticLike = new Member("static", log);
    {
        Core::ControllerManager manager;
        manager.addController(new Probe("running", log));
        manager.addController(staticLike);
        manager.FlushPending();
        manager.addController(new Probe("waiting", log));
        // At exit a static controller may be gone before the manager: the
        // manager must not even look at it (AddressSanitizer would see it).
        delete staticLike;
        log.clear();
    }
    EXPECT_EQ(log, (Events{"~running", "~waiting"}));
}

TEST(ControllerManager, GlobalAddControllerQueuesOnKernel)
{
    Events log;
    Member m("global", log);
    AddController(&m);
    EXPECT_TRUE(kernel.pendingFlag);
    kernel.FlushPending();
    EXPECT_EQ(kernel.ActiveControllers(), (std::vector<IController*>{&m}));
    kernel.RemoveController(&m);
    kernel.Update(0.01f);
    EXPECT_EQ(Calls(log), (Events{"global:0"}));
}

}  // namespace
