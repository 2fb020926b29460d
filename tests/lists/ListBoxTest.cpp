/*
 * Checks a scrolling list of names: reading its element, picking lines by mouse, messages and
 * queries, the timed scroll, the shared glow on the selected line, and extreme sizes. The list
 * shows a window of items; "first" is the item in the top line and "row" the selected line counted
 * from there, so the selected item is first + row. A scroll runs as a controller of the kernel, so
 * tests start it with a message and then run frames by hand. The first frame has length zero and
 * later ones move the slide along. At the ends of the list the two scroll buttons are switched
 * through messages to the list's layer.
 */
#include "ListTestSupport.h"

#include <algorithm>
#include <climits>

#include "engine/TypeRegistry.h"
#include "widgets/Button.h"
#include "widgets/ButtonTypes.h"
#include "widgets/ListTypes.h"

namespace {

// Three lines of 20 pixels centred on x 400, the top line's bottom at y 300.
const char* kNames =
    "<ListBox name='players' width='200' step='20' numOfItems='3'><position x='400' y='300'/>"
    "<items><item>Ann</item><item/><item>Bob</item><item>Cid</item><item>Dan</item><item>Eve</item></items>"
    "<font normal='Tiny' active='Tiny'/>"
    "<buttonScrollUp>up</buttonScrollUp><buttonScrollDown>down</buttonScrollDown></ListBox>";

// The names of kNames without the empty item, which the list is expected to skip.
std::vector<std::string> Five() { return {"Ann", "Bob", "Cid", "Dan", "Eve"}; }

}  // namespace

TEST_F(ListTest, ListBoxReadsItsElementAndSelectsByPress)
{
    RegisterListTypes();
    TiXmlDocument doc;
    doc.Parse(kNames);
    std::unique_ptr<Widget> made(widgetFactory.Create(doc.RootElement()));
    auto* list = dynamic_cast<ListBox*>(made.get());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->fixed);
    EXPECT_EQ(list->items, Five()) << "an empty item adds nothing";
    // The y of 300 is unchanged by the flip to a bottom-up axis, as 600 - 300 is 300 again.
    EXPECT_EQ(list->position, Point(400, 300));
    EXPECT_EQ(list->width, 200);
    EXPECT_EQ(list->scrollUpButton, "up");
    EXPECT_EQ(list->scrollDownButton, "down");
    EXPECT_EQ(list->normalFont, "Tiny");

    // A press, whether the list takes it, and the selected row afterwards. The presses share one
    // list, so a refused one shows the row left by the press before it.
    struct Press {
        Point point;
        bool answer;
        int row;
    };
    // Line i spans y 300 - 20 i .. 319 - 20 i and x 300 .. 500.
    const Press presses[] = {
        {{400, 260}, true, 2}, {{300, 300}, true, 0}, {{500, 299}, true, 1}, {{299, 300}, false, 1},
        {{501, 300}, false, 1}, {{400, 320}, false, 1}, {{400, 259}, false, 1},
    };
    for (const Press& p : presses) {
        EXPECT_EQ(list->MouseDown(p.point), p.answer) << p.point.x << "," << p.point.y;
        list->MouseUp(p.point);
        EXPECT_EQ(list->row, p.row) << p.point.x << "," << p.point.y;
    }
    EXPECT_TRUE(TakeMessages().empty()) << "a single press posts nothing";
    list->MouseDoubleClick(Point(400, 285));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"players|DoubleClick|0"});
    EXPECT_EQ(list->QueryState(Message("CurrentItem")).data, "Bob");

    // Only one item shown: a press on the second line changes nothing.
    auto one = Make<ListBox>("<ListBox name='one' width='200' step='20'><position x='400' y='300'/>"
                             "<items><item>Ann</item></items></ListBox>");
    // The press falls inside the list's three-line window, but there is no second item there, so
    // the row stays 0 and the double click posts nothing.
    EXPECT_FALSE(one->MouseDown(Point(400, 285)));
    one->MouseDoubleClick(Point(400, 285));
    EXPECT_EQ(one->row, 0);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ListTest, ListBoxMessagesAndQueries)
{
    // A message and the whole state expected after it. The steps share one list, so they have to
    // stay in this order.
    struct Step {
        Message message;
        int first, row;
        const char* current;  // CurrentItem
        int index;            // CurrentIndex
        size_t size;
    };
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back("n" + std::to_string(i));
    // Without numOfItems the window has three lines, which the expected values of first below
    // depend on.
    auto list = Make<ListBox>("<ListBox name='l' width='100'/>");
    list->items = ten;
    // Set puts the item on the lowest line it can: "n4" gives first 2 and row 2, while "n1" is too
    // near the top and gives first 0 and row 1. DeleteFromIndex leaves first and row alone, so
    // after removing item 9 the index is still 9 but the item is empty, until Add fills the place.
    // Delete moves the selection to the item that took the deleted one's place, or to the last
    // one: deleting "n3" at index 3 selects "n4". An empty list answers -1.
    const Step steps[] = {
        {Message("Set", "n4"), 2, 2, "n4", 4, 10},
        {Message("Set", "n1"), 0, 1, "n1", 1, 10},
        {Message("Set", "missing"), 0, 1, "n1", 1, 10},
        {Message("Set", "n9"), 7, 2, "n9", 9, 10},
        {Message("DeleteFromIndex", 9), 7, 2, "", 9, 9},
        {Message("DeleteFromIndex", 42), 7, 2, "", 9, 9},
        {Message("DeleteFromIndex", -1), 7, 2, "", 9, 9},
        {Message("Add", "n9"), 7, 2, "n9", 9, 10},
        {Message("Delete", "n9"), 6, 2, "n8", 8, 9},
        {Message("Delete", "n3"), 1, 2, "n4", 3, 8},
        {Message("Delete", "nobody"), 1, 2, "n4", 3, 8},
        {Message("Clear"), 0, 0, "", -1, 0},
        {Message("Delete", "n0"), 0, 0, "", -1, 0},
        {Message("Add", "solo"), 0, 0, "solo", 0, 1},
        {Message("Delete", "solo"), 0, 0, "", -1, 0},
    };
    for (const Step& s : steps) {
        const std::string what = s.message.name + " " + s.message.data + " " + std::to_string(s.message.intParam);
        list->AcceptMessage(s.message);
        EXPECT_EQ(list->first, s.first) << what;
        EXPECT_EQ(list->row, s.row) << what;
        EXPECT_EQ(list->items.size(), s.size) << what;
        const Message item = list->QueryState(Message("CurrentItem"));
        // The answer bears the list's name even when there is no current item, so an empty
        // selection shows in the data alone.
        EXPECT_EQ(item.name, "l") << what;
        EXPECT_EQ(item.data, s.current) << what;
        EXPECT_EQ(list->QueryState(Message("CurrentIndex")).intParam, s.index) << what;
    }
    EXPECT_EQ(list->QueryState(Message("Other")).name, "");
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ListTest, ListBoxScrollsOneLineAtATimeAndKeepsItsButtonsInStep)
{
    RecordingWidget* up = AddRecorder("up");
    RecordingWidget* down = AddRecorder("down");
    auto list = Make<ListBox>(kNames);
    // The list finds its buttons by name in the layer named here, so this must be set before
    // UpdateButtons.
    list->layerName = "menu";
    list->AcceptMessage(Message("UpdateButtons"));
    EXPECT_EQ(up->got, std::vector<std::string>{"Active||1"}) << "items below the window";
    EXPECT_EQ(down->got, std::vector<std::string>{"Active||0"}) << "none above";

    // What one scroll message does: whether a slide starts, the window afterwards, and what each
    // button is told.
    struct Step {
        const char* message;
        bool starts;
        int first, row;
        const char* upActive;  // sent at the scroll's end, "" for nothing
        const char* downActive;
    };
    // Five items in three lines allow first to go from 0 to 2, so a scroll past either end does
    // not start. While first rises, row falls below 0, because the selection stays on item 0: 2 +
    // -2 = 0. The "up" button is active while items follow the window, and the "down" button while
    // first is above 0.
    const Step steps[] = {
        {"ScrollUp", false, 0, 0, "", ""},
        {"ScrollDown", true, 1, -1, "Active||1", "Active||1"},
        {"ScrollDown", true, 2, -2, "Active||0", "Active||1"},
        {"ScrollDown", false, 2, -2, "", ""},
        {"ScrollUp", true, 1, -1, "Active||1", "Active||1"},
    };
    for (const Step& s : steps) {
        // Both recorders are emptied before each step, so what they hold later was sent by this
        // scroll alone.
        up->got.clear();
        down->got.clear();
        list->AcceptMessage(Message(s.message));
        EXPECT_EQ(list->scrolling, s.starts) << s.message;
        if (s.starts) {
            // Ignored, not queued, while the scroll runs.
            list->AcceptMessage(Message("ScrollDown"));
            list->AcceptMessage(Message("ScrollUp"));
            // Still one controller: the two messages sent during the slide have not started
            // others.
            EXPECT_EQ(kernel.PendingControllers().size(), 1u) << s.message;
            RunFrame(0.0f);
            const bool isDown = std::string(s.message) == "ScrollDown";
            EXPECT_EQ(list->scrollOffset, isDown ? 1 : -1) << "the first update shows the slide has begun";
            EXPECT_EQ(list->fadeAlpha, 0);
            RunFrame(0.1f);
            EXPECT_EQ(list->scrollOffset, isDown ? 1 : -1) << "each update shows the time before it";
            RunFrame(0.1f);
            // After 0.1 seconds the slide is halfway through its 20 pixel step, and the fade
            // halfway to 255. The sign gives the direction: positive for a scroll down.
            EXPECT_EQ(list->scrollOffset, isDown ? 10 : -10) << s.message;
            EXPECT_EQ(list->fadeAlpha, 127);
            RunFrame(0.1f);
            // The slide ends once 0.2 seconds have been counted; the extra frame lets the manager
            // remove the finished controller.
            RunFrame(0.1f);
            EXPECT_FALSE(list->scrolling) << s.message;
            EXPECT_EQ(list->scrollOffset, 0);
            EXPECT_TRUE(kernel.ActiveControllers().empty()) << "the manager deleted the ended scroll";
        }
        EXPECT_EQ(list->first, s.first) << s.message;
        EXPECT_EQ(list->row, s.row) << s.message;
        // An empty string in the table stands for no message at all, so it is turned into an empty
        // list rather than a list holding one empty string.
        EXPECT_EQ(up->got, *s.upActive ? std::vector<std::string>{s.upActive} : std::vector<std::string>{})
            << s.message;
        EXPECT_EQ(down->got, *s.downActive ? std::vector<std::string>{s.downActive} : std::vector<std::string>{})
            << s.message;
    }

    // Names that no widget of the layer bears, or a layer that is not there, are skipped.
    list->scrollUpButton = "nothing";
    list->AcceptMessage(Message("Add", "Fay"));
    list->layerName = "gone";
    list->AcceptMessage(Message("UpdateButtons"));
}

TEST_F(ListTest, ListBoxScrollEndsWithTheListAndTheGlowOutlivesEveryList)
{
    // A list that goes while it scrolls takes its scroll out of the manager.
    auto list = Make<ListBox>(kNames);
    list->AcceptMessage(Message("ScrollDown"));
    ASSERT_EQ(kernel.PendingControllers().size(), 1u);
    // First case: the scroll is still waiting to be taken up by the manager when its list is
    // destroyed.
    list.reset();
    EXPECT_TRUE(kernel.PendingControllers().empty());
    list = Make<ListBox>(kNames);
    list->AcceptMessage(Message("ScrollDown"));
    // Second case: a frame has made the controller active, and the list then goes in the middle of
    // the slide. Pending and active controllers are held separately, so both need checking.
    RunFrame(0.0f);
    RunFrame(0.05f);
    ASSERT_EQ(kernel.ActiveControllers().size(), 1u);
    list.reset();
    EXPECT_TRUE(kernel.ActiveControllers().empty());
    // Runs past the end of the slide: a controller left behind would now work on a destroyed list.
    RunFrame(0.3f);

    // The glow is shared, made by the first "Set", and not the manager's.
    EXPECT_EQ(ListBox::SharedGlow(), nullptr);
    auto a = Make<ListBox>(kNames);
    auto b = Make<ListBox>(kNames);
    a->AcceptMessage(Message("Set", "Bob"));
    ActiveTextListItemController* glow = ListBox::SharedGlow();
    ASSERT_NE(glow, nullptr);
    // The manager must not delete the glow when it drops it, because other lists go on using the
    // same object.
    EXPECT_FALSE(glow->IsOwnedByManager());
    b->AcceptMessage(Message("Set", "Cid"));
    // The second list's Set takes up the existing glow instead of making another.
    EXPECT_EQ(ListBox::SharedGlow(), glow);
    RunFrame(0.0f);
    a.reset();
    b.reset();
    // By now both lists are gone, so the glow has to survive without any list and without the
    // manager.
    kernel.KillController("ActiveTextListItemController");
    RunFrame(0.1f);
    EXPECT_EQ(ListBox::SharedGlow(), glow) << "a kill drops it from the manager without deleting it";
    // Uses the object itself, as comparing the pointer alone would not show that it is still
    // alive.
    glow->Update(0.0f);
    // The glow belongs to the class and not to a list, so it has to be dropped explicitly, or it
    // would stay for later tests.
    ListBox::DropSharedGlow();
    EXPECT_EQ(ListBox::SharedGlow(), nullptr);
}

TEST_F(ListTest, ListBoxGlowRisesAndFallsEveryHalfCycle)
{
    ActiveTextListItemController glow;
    // A time step, and the strength and direction expected after it. The times add up, since all
    // steps go to one glow.
    struct Step {
        float dt;
        int alpha;
        bool rising;
    };
    // Alpha goes from 0 to 255 in 1 / 1.4 seconds, about 0.71, and takes as long to fall. The
    // steps are half of that, giving 127, 255, 128 and 0. The extra 0.001 carries the glow clearly
    // over the turning point, so that rising does not hang on rounding there.
    const Step steps[] = {
        {0.0f, 0, true},
        {0.5f / 1.4f, 127, true},
        {0.5f / 1.4f + 0.001f, 255, false},
        {0.5f / 1.4f, 128, false},
        {0.5f / 1.4f, 0, true},
    };
    for (const Step& s : steps) {
        glow.Update(s.dt);
        // A difference of 1 is allowed, because the fraction is turned into a whole alpha.
        EXPECT_NEAR(glow.alpha, s.alpha, 1) << glow.phase;
        EXPECT_EQ(glow.rising, s.rising) << glow.phase;
        // The glow has no end of its own: it must go on through every turn.
        EXPECT_FALSE(glow.IsFinished());
    }
}

TEST_F(ListTest, ListBoxDrawsTheWindowCentredAndGlowsOnlyAfterSet)
{
    // The test font has the letter A only.
    auto list = Make<ListBox>(
        "<ListBox name='l' width='200' step='20'><position x='400' y='300'/><font normal='Tiny' active='Tiny'/>"
        "<items><item>AAA</item><item>A</item><item>AA</item><item>AAAA</item></items></ListBox>");
    // Alpha 200 is 0xC8, which comes first in the colours compared below.
    list->setColor(Color(255, 0, 0, 200));
    // Each drawn line as (x, y, colour, additive).
    auto lines = [&] {
        std::vector<std::tuple<float, float, uint32_t, bool>> out;
        for (const auto& d : rec->draws)
            out.emplace_back(d.state.world.m[3][0], d.state.world.m[3][1], d.vertices.at(0).color,
                             d.state.blendSource == platform::BlendFactor::SrcAlpha && d.state.blendDestination == platform::BlendFactor::One);
        // Emptied after reading, so each call returns just the lines drawn since the call before.
        rec->ClearLog();
        return out;
    };
    const int ann = renderDevice.GetTextWidth("AAA", "Tiny");
    // With a width of 0 the centring check below would pass without any centring.
    ASSERT_GT(ann, 0);
    list->Draw();
    auto drawn = lines();
    ASSERT_EQ(drawn.size(), 3u) << "the window's three lines, no glow before a Set";
    // Each line is centred on x 400 by its own width, with the half rounded down to a whole pixel.
    EXPECT_EQ(std::get<0>(drawn[0]), float(400 - ann / 2));
    EXPECT_EQ(std::get<1>(drawn[0]), 300.0f);
    // The third line is two steps of 20 under the first: 300 - 40 = 260.
    EXPECT_EQ(std::get<1>(drawn[2]), 260.0f);
    for (const auto& l : drawn) {
        EXPECT_EQ(std::get<2>(l), 0xC8FF0000u);
        EXPECT_FALSE(std::get<3>(l));
    }
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);

    // A scroll down draws one more line, fading the top one out.
    list->AcceptMessage(Message("ScrollDown"));
    // These three frames bring the slide to its middle, where the offset is 10 pixels.
    RunFrame(0.0f);
    RunFrame(0.1f);
    RunFrame(0.1f);
    list->Draw();
    drawn = lines();
    ASSERT_EQ(drawn.size(), 4u);
    // The lines slide up as the list scrolls down: 300 + 10.
    EXPECT_EQ(std::get<1>(drawn[0]), 310.0f);
    // The outgoing and incoming lines are white, with alphas that add up to 255: 0x80 is 128 for
    // the one leaving and 0x7F is 127 for the one arriving.
    EXPECT_EQ(std::get<2>(drawn[0]), 0x80FFFFFFu);
    EXPECT_EQ(std::get<2>(drawn[3]), 0x7FFFFFFFu);
    // Lets the slide end, so that the next draw has no fourth, fading line that could be taken for
    // the glow.
    RunFrame(0.2f);

    // After a Set the selected line is drawn again, additively, in the glow's alpha.
    list->AcceptMessage(Message("Set", "A"));
    RunFrame(0.0f);
    // Half of the glow's rise, so that its alpha is neither 0 nor full when the line is drawn.
    RunFrame(0.5f / 1.4f);
    list->Draw();
    drawn = lines();
    // Three lines of the window plus the glow, which comes directly after the line it covers and
    // before the third line.
    ASSERT_EQ(drawn.size(), 4u);
    // "A" is the second item: first 0, row 1.
    EXPECT_FALSE(std::get<3>(drawn[1]));
    EXPECT_TRUE(std::get<3>(drawn[2]));
    EXPECT_EQ(std::get<1>(drawn[2]), std::get<1>(drawn[1]));
    EXPECT_EQ(std::get<1>(drawn[2]), 280.0f);
    // The widget's own alpha scales the glow: at a glow of 127 that is 200 / 255 * 127, cut to 99.
    EXPECT_EQ(std::get<2>(drawn[2]) >> 24, uint32_t(200.0f / 255.0f * ListBox::SharedGlow()->alpha));
    EXPECT_EQ(std::get<2>(drawn[2]) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_FALSE(std::get<3>(drawn[3])) << "normal blending afterwards";
    EXPECT_EQ(rec->state.blendDestination, platform::BlendFactor::InvSrcAlpha);
}

TEST_F(ListTest, ListBoxReportsBadElementsAndDrawsWithoutThem)
{
    // The element has no width, and its normal font does not exist. The list must still be usable,
    // with both shortcomings written to the log under its name.
    auto list = Make<ListBox>("<ListBox name='broken'><items><item>A</item></items>"
                              "<font normal='NoFont' active='Tiny'/></ListBox>");
    list->Draw();
    // The selected line uses the active font, which exists, so it is drawn although the normal
    // font is missing.
    EXPECT_EQ(rec->draws.size(), 1u) << "the selected line, in the font that is there";
    const std::string log = LogText();
    EXPECT_NE(log.find("broken"), std::string::npos);
    EXPECT_NE(log.find("width"), std::string::npos);
    EXPECT_NE(log.find("NoFont"), std::string::npos);
    // Row 5 is outside the window, so the one item is now an ordinary line and needs the missing
    // normal font.
    list->row = 5;
    rec->ClearLog();
    list->Draw();
    EXPECT_TRUE(rec->draws.empty()) << "no line selected: the missing normal font draws nothing";
}

TEST_F(ListTest, ListBoxFromALayerFileSwitchesTheScrollButtonsOfItsLayer)
{
    // The layer file holds buttons as well as a list, so both groups of types must be registered
    // before it is loaded.
    RegisterButtonTypes();
    RegisterListTypes();
    GUI.LoadLayers(QV_TEST_DATA "/lists/Players.xml");
    Layer* layer = GUI.getLayer("Players");
    ASSERT_NE(layer, nullptr);
    auto* list = dynamic_cast<ListBox*>(layer->getWidget("names"));
    auto* more = dynamic_cast<ButtonBase*>(layer->getWidget("more"));
    auto* back = dynamic_cast<ButtonBase*>(layer->getWidget("back"));
    // A name that is missing from the file, or a widget of another type, gives a null pointer and
    // stops the test here.
    ASSERT_TRUE(list && more && back);

    // A message, the frames to run after it, and the window, real buttons and selection then
    // expected.
    struct Step {
        const char* message;
        const char* data;
        int frames;  // of the controller manager afterwards
        int first;
        bool moreEnabled, backEnabled;
        const char* current;
    };
    // The selection stays on its item through a scroll.
    const Step steps[] = {
        {"UpdateButtons", "", 0, 0, true, false, "Ann"},
        {"Set", "Eve", 0, 2, false, true, "Eve"},
        {"ScrollUp", "", 4, 1, true, true, "Eve"},
        {"ScrollUp", "", 4, 0, true, false, "Eve"},
        {"Delete", "Ann", 0, 0, true, false, "Bob"},
        {"Delete", "Bob", 0, 0, false, false, "Cid"},
    };
    for (const Step& s : steps) {
        list->AcceptMessage(Message(s.message, s.data));
        // Four frames, one of zero and three of 0.1 seconds, are enough for a scroll to reach its
        // end. Steps that do not scroll need none, as they act at once.
        for (int i = 0; i < s.frames; ++i)
            RunFrame(i == 0 ? 0.0f : 0.1f);
        EXPECT_EQ(list->first, s.first) << s.message << " " << s.data;
        EXPECT_EQ(more->enabled, s.moreEnabled) << s.message << " " << s.data;
        EXPECT_EQ(back->enabled, s.backEnabled) << s.message << " " << s.data;
        EXPECT_EQ(list->QueryState(Message("CurrentItem")).data, s.current) << s.message << " " << s.data;
    }
}

// Sizes of a layer file past what an 800 x 600 screen shows are taken as
// they stand, with a line naming the file and the value; drawing, pressing
// and scrolling stay within the int range. Visible lines past a million
// (every list looks the same there) are held at a million.
TEST_F(ListTest, ListBoxSizesPastTheScreenAreKeptWithALine)
{
    // Attributes, the values the list should hold, and the log line expected. There are two kinds
    // of line: one for an unusual value that is kept, and one for a value brought back to the
    // limit. The number of lines has both: -5 is unusual but kept, while 2147483647 is held at
    // 1000000.
    struct Case {
        const char* attributes;
        int width, step, lines;
        const char* logged;
    } cases[] = {
        {"width='200' step='-2147483648' numOfItems='3'", 200, INT_MIN, 3,
         "Menus.xml: ListBox step=&quot;-2147483648&quot; вне обычных 1..600, взято как есть"},
        {"width='200' step='2147483647' numOfItems='3'", 200, INT_MAX, 3,
         "Menus.xml: ListBox step=&quot;2147483647&quot; вне обычных 1..600, взято как есть"},
        {"width='200' step='20' numOfItems='2147483647'", 200, 20, 1000000,
         "Menus.xml: ListBox numOfItems=&quot;2147483647&quot; вне -1000000..1000000, взято 1000000"},
        {"width='2147483647' step='20' numOfItems='3'", INT_MAX, 20, 3,
         "Menus.xml: ListBox width=&quot;2147483647&quot; вне обычных 0..800, взято как есть"},
        {"width='-2147483648' step='20' numOfItems='-5'", INT_MIN, 20, -5,
         "Menus.xml: ListBox numOfItems=&quot;-5&quot; вне обычных 0..600, взято как есть"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        TiXmlDocument doc;
        // The text is parsed from memory and has no file of its own, so the document is given the
        // name that the log line should show.
        doc.SetValue("Menus.xml");
        doc.Parse((std::string("<ListBox name='l' ") + c.attributes +
                   "><position x='400' y='300'/><font normal='Tiny' active='Tiny'/>"
                   "<items><item>Ann</item><item>Bob</item><item>Cid</item><item>Dan</item></items></ListBox>")
                      .c_str());
        // Remembers the log's length, so the search below sees this case's lines and not those of
        // an earlier one.
        const size_t before = LogText().size();
        ListBox list("l", doc.RootElement());
        EXPECT_EQ(list.width, c.width);
        EXPECT_EQ(list.step, c.step);
        EXPECT_EQ(list.numOfItems, c.lines);
        EXPECT_NE(LogText().find(c.logged, before), std::string::npos) << LogText().substr(before);
        // The calls from here on have no expectations of their own: they run the drawing, pressing
        // and scrolling arithmetic with sizes at the ends of the int range.
        list.Draw();
        list.MouseDown(Point(400, 300));
        // The distance from the list to this point is about two billion, close to the int limit of
        // 2147483647.
        list.MouseDown(Point(400, -2000000000));
        list.AcceptMessage(Message("ScrollDown"));
        // Draws at each stage of the slide, as the offset during a scroll is worked out from the
        // step, which is extreme in some cases.
        for (int i = 0; i < 6; ++i) {
            RunFrame(i == 0 ? 0.0f : 0.05f);
            list.Draw();
        }
        list.AcceptMessage(Message("ScrollUp"));
        for (int i = 0; i < 6; ++i) {
            RunFrame(i == 0 ? 0.0f : 0.05f);
            list.Draw();
        }
    }
}

// A list wider than the screen takes a press anywhere across its width, and
// lines higher than the screen take one anywhere along their height, as the
// file sets them.
TEST_F(ListTest, ListBoxLinesPastTheScreenTakePressesAcrossTheirWholeSize)
{
    // A list's size, one press on it, and the result. Width, step and point are chosen to lie
    // beyond what the screen could hold.
    struct Press {
        const char* attributes;
        Point point;
        bool answer;
        int row;
    } presses[] = {
        // x 100 - 1000 .. 100 + 1000.
        {"width='2000' step='20' numOfItems='3'", {790, 300}, true, 0},
        {"width='2000' step='20' numOfItems='3'", {790, 280}, true, 1},
        {"width='2000' step='20' numOfItems='3'", {790, 321}, false, 0},
        // Line 0 spans y 300 .. 999.
        {"width='200' step='700' numOfItems='3'", {100, 950}, true, 0},
        {"width='200' step='700' numOfItems='3'", {100, 299}, true, 1},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(std::string(p.attributes) + " " + std::to_string(p.point.x) + "," + std::to_string(p.point.y));
        auto list = Make<ListBox>(std::string("<ListBox name='l' ") + p.attributes +
                                  "><position x='100' y='300'/><items><item>Ann</item><item>Bob</item>"
                                  "<item>Cid</item></items></ListBox>");
        EXPECT_EQ(list->MouseDown(p.point), p.answer);
        EXPECT_EQ(list->row, p.row);
    }
}
