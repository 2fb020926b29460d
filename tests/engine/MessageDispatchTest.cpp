// Messages from the queue to the top layer's handler: newest first, messages
// put during the dispatch next, "post:" messages one frame later.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"

namespace {

// Records the names it is given; may react to a message by putting others.
class RecordingHandler : public MessageHandler {
public:
    // The handler keeps only a reference, so the vector it fills must outlive it. In the fixture
    // below, seen is declared before main, which takes over the handler, and so seen is destroyed
    // after it.
    explicit RecordingHandler(std::vector<std::string>& seen) : seen_(seen) {}
    void handle(const Message& message) override
    {
        // The name is noted before react runs, so whatever react puts is recorded after the
        // message that caused it. An empty react is skipped, since calling an empty std::function
        // throws.
        seen_.push_back(message.name);
        if (react)
            react(message);
    }
    std::function<void(const Message&)> react;

private:
    std::vector<std::string>& seen_;
};

class MessageDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Screen::Clear calls a script function, so a hook that does nothing must be in place
        // before the first Clear below.
        SetScriptCallHook([](const std::string&, const Message*) {});
        messageManager.ClearAll();
        auto h = std::make_unique<RecordingHandler>(seen);
        // The raw pointer is taken before the move, because h is null afterwards. It lets a test
        // set react while the layer holds the handler.
        handler = h.get();
        main.SetHandler(std::move(h));
        screen.Clear();
        screen.pushLayer(&main);
    }
    void TearDown() override
    {
        // A test may have installed a hook that captures its own locals, and these are gone by
        // now. It is replaced before Clear, which calls the hook again.
        SetScriptCallHook([](const std::string&, const Message*) {});
        // The global screen holds plain pointers to main and other, so it must let go of them
        // before the fixture's members are destroyed.
        screen.Clear();
        messageManager.ClearAll();
        SetScriptCallHook(nullptr);
    }
    // The message steps of one frame of the main loop.
    void Frame()
    {
        // Processing comes before the flush. A posted message enters the main queue only after
        // this frame's dispatch, so the next call of Frame is the first to hand it over.
        screen.ProcessMessages();
        messageManager.FlushPosted();
    }
    std::vector<std::string> NamesIn(const std::list<Message>& queue)
    {
        std::vector<std::string> names;
        for (const Message& m : queue)
            names.push_back(m.name);
        return names;
    }

    std::vector<std::string> seen;
    RecordingHandler* handler = nullptr;
    Layer main{"Main"};
    Layer other{"Other"};
};

using Names = std::vector<std::string>;

TEST_F(MessageDispatch, NewestFirstAndPutDuringDispatchComesNext)
{
    // The queue is C, B, A when the frame starts. While B is handled, fromB goes to the front,
    // ahead of A, and the same ProcessMessages call still picks it up.
    handler->react = [](const Message& m) {
        if (m.name == "B")
            messageManager.putMessage(Message("fromB"));
    };
    for (const char* name : {"A", "B", "C"})
        messageManager.putMessage(Message(name, "down", 7));
    Frame();
    EXPECT_EQ(seen, (Names{"C", "B", "fromB", "A"}));
    EXPECT_TRUE(messageManager.IsEmpty());
}

TEST_F(MessageDispatch, MessagesReachTheHandlerWithTheirContents)
{
    Message sent("Button", "press", 3);
    sent.getVariables().setInt("x", 12);
    messageManager.putMessage(sent);
    sent.getVariables().setInt("x", 99);  // the queue holds its own copy
    Message received;
    handler->react = [&](const Message& m) { received = m; };
    Frame();
    EXPECT_TRUE(received.is("Button", "press"));
    EXPECT_EQ(received.getIntegerParam(), 3);
    EXPECT_EQ(received.getVariables().getInt("x"), 12);
}

TEST_F(MessageDispatch, PostedMessageWaitsOneFrameAndSurvivesALayerChange)
{
    // Both layer changes empty the main queue, but the posted message is held in the other one.
    // The first Frame finds nothing to dispatch and then moves it over as "Later", and the second
    // Frame delivers it.
    messageManager.putMessage(Message("post:Later"));
    messageManager.putMessage(Message("Now"));
    screen.pushLayer(&other);  // drops "Now", keeps the posted one
    screen.popLayer();
    Frame();
    EXPECT_TRUE(seen.empty());
    Frame();
    EXPECT_EQ(seen, (Names{"Later"}));
}

TEST_F(MessageDispatch, MessagesPutWithoutATopStayQueued)
{
    // The message is put after Clear, so it is the missing top alone that keeps it in the queue.
    screen.Clear();
    messageManager.putMessage(Message("Waiting"));
    screen.ProcessMessages();
    EXPECT_EQ(NamesIn(messageManager.MainQueue()), (Names{"Waiting"}));
}

TEST_F(MessageDispatch, ALayerWithoutHandlerStillConsumesItsMessages)
{
    screen.pushLayer(&other);
    messageManager.putMessage(Message("Lost"));
    screen.ProcessMessages();
    EXPECT_TRUE(messageManager.IsEmpty());
}

TEST_F(MessageDispatch, ScriptHandlerCallsItsFunctionWithEachMessage)
{
    std::vector<std::string> calls;
    SetScriptCallHook([&](const std::string& function, const Message* m) {
        calls.push_back(function + "(" + (m ? m->name : std::string("-")) + ")");
    });
    other.SetHandler(std::make_unique<ScriptHandler>(&other, "OtherHandler"));
    // The push comes before the puts, since pushing a layer drops what is in the main queue.
    screen.pushLayer(&other);
    messageManager.putMessage(Message("first"));
    messageManager.putMessage(Message("second"));
    screen.ProcessMessages();
    EXPECT_EQ(calls, (Names{"OtherHandler(second)", "OtherHandler(first)"}));
}

// One name to put, the main queue expected after the first flush, and the post queue expected
// after each of the three flushes.
struct FlushCase {
    std::string put;
    Names mainAfterFlush;
    Names postAfterFlush;
};

class FlushPostedNames : public ::testing::TestWithParam<FlushCase> {};

TEST_P(FlushPostedNames, PrefixOnlyCountsAtTheStart)
{
    const FlushCase& c = GetParam();
    messageManager.ClearAll();
    messageManager.putMessage(Message(c.put));
    // The first flush is compared with the case's main queue. Before each later one the main queue
    // is emptied, so a message that was moved twice, or late, would show up there. "post:post:Y"
    // must stay in the post queue, name unchanged, through all three.
    for (int flush = 0; flush < 3; ++flush) {
        if (flush > 0)
            messageManager.ClearQueue();
        messageManager.FlushPosted();
        Names main, post;
        for (const Message& m : messageManager.MainQueue())
            main.push_back(m.name);
        for (const Message& m : messageManager.PostQueue())
            post.push_back(m.name);
        if (flush == 0)
            EXPECT_EQ(main, c.mainAfterFlush) << c.put;
        else
            EXPECT_TRUE(main.empty()) << c.put;
        EXPECT_EQ(post, c.postAfterFlush) << c.put;
    }
    messageManager.ClearAll();
}

INSTANTIATE_TEST_SUITE_P(Cases, FlushPostedNames, ::testing::Values(
    FlushCase{"post:X", {"X"}, {}},
    FlushCase{"post:", {""}, {}},
    FlushCase{"post", {"post"}, {}},
    FlushCase{"a post:b", {"a post:b"}, {}},        // prefix elsewhere: unchanged
    FlushCase{"post:post:Y", {}, {"post:post:Y"}},  // never dispatched
    FlushCase{"Post:Z", {"Post:Z"}, {}}));          // the prefix is case-sensitive

TEST(MessageManager, PostedMessagesKeepTheirOrderAndMoveBehindQueuedOnes)
{
    messageManager.ClearAll();
    // P1 and P2 wait in the post queue while M goes to the main one. The flush appends them at the
    // back in the order they were put, giving M, P1, P2, whereas plain messages go to the front.
    messageManager.putMessage(Message("post:P1"));
    messageManager.putMessage(Message("M"));
    messageManager.putMessage(Message("post:P2"));
    messageManager.FlushPosted();
    Names main;
    for (const Message& m : messageManager.MainQueue())
        main.push_back(m.name);
    EXPECT_EQ(main, (Names{"M", "P1", "P2"}));
    messageManager.ClearAll();
    EXPECT_TRUE(messageManager.IsEmpty());
    EXPECT_TRUE(messageManager.PostQueue().empty());
}

}  // namespace
