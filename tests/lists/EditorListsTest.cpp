/*
 * Checks two level editor widgets: a list of file names with an edit line, and a palette of chips
 * that can be switched on and off. Tests feed them key codes, mouse points and messages, then
 * compare their fields, the messages they send or post, and the draws they cause. In both widgets
 * a mouse move sets the hovered entry and a later press acts on that entry, so the order of moves
 * and presses in the tables matters. Draws are told apart by colour, since each part of a widget
 * has its own.
 */
#include "ListTestSupport.h"

#include "engine/TypeRegistry.h"
#include "foundation/ResourceManager.h"
#include "widgets/EditorLists.h"
#include "widgets/ListTypes.h"

namespace {

// The editors' font is "arial": here the test font under that name.
class EditorListTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        arial_ = std::make_unique<BitmapFont>("Tiny", false, 1.0f);
        // Renamed after loading, so that the glyphs come from "Tiny" while a lookup of "arial"
        // finds this font.
        arial_->name = "arial";
        renderDevice.AddFont(*arial_);
    }
    void TearDown() override
    {
        resourceManager.Clear();
        ListTest::TearDown();
        // Destroyed last, because the device was given a reference to it and the base class still
        // has its own teardown to run.
        arial_.reset();
    }

    // Draws by vertex colour.
    size_t DrawsIn(uint32_t argb) const
    {
        size_t n = 0;
        // Judges a call by its first vertex, which is enough for shapes of one colour. Calls
        // without vertices are skipped, as they have no colour to read.
        for (const auto& d : rec->draws)
            n += !d.vertices.empty() && d.vertices[0].color == argb;
        return n;
    }

    std::unique_ptr<BitmapFont> arial_;
};

// Key-down codes of the arrows, as their low byte reads signed.
const int kLeft = 256 - 37, kUp = 256 - 38, kRight = 256 - 39, kDown = 256 - 40;

}  // namespace

TEST_F(EditorListTest, FileListEditsTheNameAtTheCaret)
{
    // The factory can create an element only after its type has been registered.
    RegisterListTypes();
    TiXmlDocument doc;
    doc.Parse("<EditorFileList name='whatever' x='5'/>");
    std::unique_ptr<Widget> made(widgetFactory.Create(doc.RootElement()));
    auto* list = dynamic_cast<EditorFileList*>(made.get());
    ASSERT_NE(list, nullptr);
    // The name attribute in the element is ignored: the list goes by its fixed type name.
    EXPECT_EQ(list->name, "EditorFileList");
    EXPECT_EQ(list->fileName, "level_11");
    EXPECT_EQ(list->caret, 3);

    // A key code with the name and caret it leaves behind, and whether it restarts the caret's
    // blinking.
    struct Step {
        int code;
        const char* name;
        int caret;
        bool timerReset;
    };
    // The steps share one list. Down jumps to the start and Up to the end; Left and Right stop at
    // the ends. Backspace erases the character before the caret: at caret 8 in "Alevel_11" it
    // leaves "Alevel_1" and caret 7, without restarting the blink. Only the low byte of a code
    // counts, so 256 + 'z' types a z, and that is also how 219, the low byte of -37, means Left.
    const Step steps[] = {
        {kDown, "level_11", 0, true},
        {'A', "Alevel_11", 1, true},
        {' ', "Alevel_11", 1, false},
        {200, "Alevel_11", 1, false},
        {0, "Alevel_11", 1, false},
        {kUp, "Alevel_11", 9, true},
        {kLeft, "Alevel_11", 8, true},
        {8, "Alevel_1", 7, false},
        {kRight, "Alevel_1", 8, true},
        {kRight, "Alevel_1", 8, true},
        {kDown, "Alevel_1", 0, true},
        {kLeft, "Alevel_1", 0, true},
        {8, "Alevel_1", 0, false},
        {256 + 'z', "zAlevel_1", 1, true},
    };
    for (const Step& s : steps) {
        // A value other than zero, so a restarted timer can be told from an untouched one.
        list->caretTimer = 0.5f;
        list->AcceptMessage(Message("KeyPress", std::to_string(s.code)));
        EXPECT_EQ(list->fileName, s.name) << s.code;
        EXPECT_EQ(list->caret, s.caret) << s.code;
        EXPECT_EQ(list->caretTimer, s.timerReset ? 0.0f : 0.5f) << s.code;
    }

    // Twenty characters at most; erasing one makes room for one.
    for (int i = 0; i < 15; ++i)
        list->AcceptMessage(Message("KeyPress", "66"));
    // "zAlevel_1" has 9 characters, so 11 of the 15 typed B's fit and the rest are dropped.
    // Backspace then takes one B and the C lands behind the remaining ten.
    EXPECT_EQ(list->fileName.size(), 20u);
    list->AcceptMessage(Message("KeyPress", "67"));
    EXPECT_EQ(list->fileName.size(), 20u);
    list->AcceptMessage(Message("KeyPress", "8"));
    list->AcceptMessage(Message("KeyPress", "67"));
    EXPECT_EQ(list->fileName, "zBBBBBBBBBBCAlevel_1");
    EXPECT_TRUE(TakeMessages().empty());

    // The caret blinks twice a second.
    list->caretTimer = 0.0f;
    // The timer runs at double speed and wraps at 1: 0.25 seconds bring it to 0.5, the next 0.25
    // back to 0.
    list->Update(0.25f);
    EXPECT_FLOAT_EQ(list->caretTimer, 0.5f);
    list->Update(0.25f);
    EXPECT_FLOAT_EQ(list->caretTimer, 0.0f);
}

TEST_F(EditorListTest, FileListSendsItsActionsToTheDestinationAndAsksBeforeARewrite)
{
    auto* dest = AddRecorder("dest");
    auto confirmLayer = std::make_unique<Layer>("ConfirmRewriteLevel");
    // The plain pointer stays usable after the layer moves into the GUI, since moving a unique_ptr
    // does not move the object it holds.
    auto* confirm = new RecordingWidget("ConfirmText");
    confirmLayer->AddWidget(confirm);
    GUI.layers["ConfirmRewriteLevel"] = std::move(confirmLayer);

    EditorFileList list("x", nullptr);
    struct Step {
        // What one message makes the list send straight to the destination widget, and what it
        // posts to the general queue, both as name|data|number.
        Message message;
        std::vector<std::string> sent;
        std::vector<std::string> posted;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> ret{"Return|press|0"};
    // Both the layer and the widget must be named before anything is sent, yet Load posts Return
    // even without them. Save asks first when the file name is among the items: "level_11" was
    // added, so it shows the confirmation, and after Clear the same Save goes straight through.
    // SaveAlways skips the question. Delete sends its message but does not post Return.
    const Step steps[] = {
        {Message("Load"), none, ret},  // no destination yet
        {Message("SetDestLayer", "menu"), none, none},
        {Message("Delete"), none, none},  // no widget named yet
        {Message("SetDestWidget", "dest"), none, none},
        {Message("AddItem", "level_1"), none, none},
        {Message("AddItem", "level_11"), none, none},
        {Message("Load"), {"LoadLevelForEdit|level_11|0"}, ret},
        {Message("Save"), none, {"ShowConfirmRewrite||0"}},
        {Message("SaveAlways"), {"SaveLevel|level_11|0"}, ret},
        {Message("Delete"), {"DeleteLevel|level_11|0"}, none},
        {Message("Clear"), none, none},
        {Message("Save"), {"SaveLevel|level_11|0"}, ret},
    };
    for (const Step& s : steps) {
        dest->got.clear();
        list.AcceptMessage(s.message);
        EXPECT_EQ(dest->got, s.sent) << s.message.name;
        EXPECT_EQ(TakeMessages(), s.posted) << s.message.name;
    }
    EXPECT_EQ(confirm->text, "Do really want to rewrite level_11?");

    dest->got.clear();
    // A double click loads like the Load message but posts no Return.
    list.MouseDoubleClick(Point(0, 0));
    EXPECT_EQ(dest->got, std::vector<std::string>{"LoadLevelForEdit|level_11|0"});
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(EditorListTest, FileListPicksTheLastHoveredNameAndDrawsItsColumns)
{
    EditorFileList list("x", nullptr);
    for (int i = 0; i < 30; ++i)
        list.AcceptMessage(Message("AddItem", std::string(size_t(i % 4 + 1), 'A')));
    // Names fill columns of 24, 20 pixels apart: name 23 sits at 560 - 23 * 20 = 100, and name 24
    // starts the next column 100 pixels to the right.
    EXPECT_EQ(list.NamePlace(0), Point(20, 560));
    EXPECT_EQ(list.NamePlace(23), Point(20, 100));
    EXPECT_EQ(list.NamePlace(24), Point(120, 560));

    struct Step {
        const char* what;
        Point point;
        int hovered, selected;
        const char* fileName;
    };
    // Name 1 is "AA" at (20, 540); name 24 "A" at (120, 560).
    const Step steps[] = {
        {"move", {21, 541}, 1, -1, "level_11"},
        {"move", {700, 300}, 1, -1, "level_11"},
        {"press", {700, 300}, 1, 1, "AA"},
        {"move", {120, 560}, 24, 1, "AA"},
        {"press", {120, 99}, 24, 1, "AA"},
        {"press", {120, 560}, 24, 24, "A"},
        {"move", {119, 560}, 24, 24, "A"},
    };
    for (const Step& s : steps) {
        if (std::string(s.what) == "press")
            EXPECT_FALSE(list.MouseDown(s.point));
        else
            list.MouseMove(s.point);
        EXPECT_EQ(list.hovered, s.hovered) << s.what << " " << s.point.x << "," << s.point.y;
        EXPECT_EQ(list.selected, s.selected) << s.what << " " << s.point.x << "," << s.point.y;
        EXPECT_EQ(list.fileName, s.fileName) << s.what << " " << s.point.x << "," << s.point.y;
    }
    // The initial caret of 3 would lie past the end of the picked "A", so it has come down to that
    // name's length.
    EXPECT_EQ(list.caret, 1);

    list.Draw();
    // One draw for the name and four for the frame's sides. The other 29 of the 30 names have the
    // plain colour.
    EXPECT_EQ(DrawsIn(0xFFFF0000u), 5u) << "the selected, hovered name and its frame";
    EXPECT_EQ(DrawsIn(0xC8FFFF00u), 29u) << "the other names";
    EXPECT_EQ(DrawsIn(0xBE969696u), 1u) << "the edit line's box";
    EXPECT_EQ(DrawsIn(0xFFFFFFFFu), 1u) << "the file name";
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
}

TEST_F(EditorListTest, ChipSelecterTogglesHoveredChipsAndAnswersQueries)
{
    // As with the file list, the name passed in is ignored.
    ChipSelecter chips("any", nullptr);
    EXPECT_EQ(chips.name, "ChipSelecter");
    struct Step {
        const char* what;
        Point point;
        int hovered;
        std::vector<int> chosen;
    };
    // Cell 7 is centred on (370, 285), cell 3 on (420, 235).
    const Step steps[] = {
        {"press", {0, 0}, -1, {}},
        {"move", {391, 306}, 7, {}},
        {"move", {392, 285}, -1, {}},
        {"move", {370, 263}, -1, {}},
        {"move", {349, 264}, 7, {}},
        {"press", {0, 0}, 7, {7}},
        {"move", {420, 235}, 3, {7}},
        {"press", {0, 0}, 3, {7, 3}},
        {"press", {0, 0}, 3, {7}},
        {"double", {0, 0}, 3, {7, 3}},
    };
    for (const Step& s : steps) {
        const std::string what = s.what;
        if (what == "press")
            EXPECT_FALSE(chips.MouseDown(s.point));
        else if (what == "double")
            chips.MouseDoubleClick(s.point);
        else
            chips.MouseMove(s.point);
        EXPECT_EQ(chips.hovered, s.hovered) << what << " " << s.point.x << "," << s.point.y;
        EXPECT_EQ(chips.chosen, s.chosen) << what << " " << s.point.x << "," << s.point.y;
    }
    // Press then double click: toggled twice.
    chips.MouseDown(Point());
    chips.MouseDoubleClick(Point());
    EXPECT_EQ(chips.chosen, (std::vector<int>{7, 3}));

    struct Query {
        Message query;
        Message answer;
    };
    // Items are numbered in the order they were chosen. An index outside the list, negative or too
    // large, gets an empty message.
    const Query queries[] = {
        {Message("GetNumItems"), Message(2)},
        {Message("GetItem", 0), Message(7)},
        {Message("GetItem", 1), Message(3)},
        {Message("GetItem", 2), Message()},
        {Message("GetItem", -1), Message()},
        {Message("Other"), Message()},
    };
    for (const Query& q : queries) {
        const Message a = chips.QueryState(q.query);
        EXPECT_EQ(a.name, q.answer.name) << q.query.name << q.query.intParam;
        EXPECT_EQ(a.intParam, q.answer.intParam) << q.query.name << q.query.intParam;
    }
    chips.AcceptMessage(Message("AddItem", 7));
    chips.AcceptMessage(Message("AddItem", 99));
    EXPECT_EQ(chips.chosen, (std::vector<int>{7, 3, 7, 99})) << "taken as they come";
    chips.AcceptMessage(Message("Clear"));
    EXPECT_TRUE(chips.chosen.empty());
}

TEST_F(EditorListTest, ChipSelecterDrawsThePaletteAndGlowsTheChosenChips)
{
    ChipSelecter missing("c", nullptr);
    missing.Draw();  // no atlas: the panel and frames only
    // Two draws of the same widget may open just one message box, or a missing atlas would bring
    // one up every frame.
    EXPECT_EQ(boxes.size(), 1u) << "the missing atlas is reported once";
    missing.Draw();
    EXPECT_EQ(boxes.size(), 1u);

    resourceManager.LoadResourceFile(QV_TEST_DATA "/lists/resources.xml");
    ChipSelecter chips("c", nullptr);
    chips.AcceptMessage(Message("AddItem", 7));
    // Cell 0 lies three columns left of cell 3, at 420 - 150 = 270. Hovering a cell other than the
    // chosen one lets the two frames be counted apart.
    chips.MouseMove(Point(270, 235));
    rec->ClearLog();
    chips.Draw();
    EXPECT_EQ(DrawsIn(0xB4646464u), 1u) << "the panel";
    EXPECT_EQ(DrawsIn(0xFF64FFFFu), 36u) << "the chosen chip's thick frame";
    EXPECT_EQ(DrawsIn(0xFF00FF00u), 4u) << "the hovered cell's frame";
    // Chip 7 (column 2, row 1) from the atlas, then again additively.
    std::vector<const platform::RecordingDevice::DrawCall*> chip7;
    // Finds the chip by its quad's smallest corner, as the order of the vertices does not matter
    // then.
    for (const auto& d : rec->draws) {
        if (d.vertices.size() < 4)
            continue;
        float minU = 1, minV = 1, minX = 1e9f;
        for (const auto& v : d.vertices) {
            minU = std::min(minU, v.u);
            minV = std::min(minV, v.v);
            minX = std::min(minX, v.x);
        }
        // The left edge is 370 - 22 = 348. Chips are 44 texels wide in a 256 texel atlas, so
        // column 2 starts at u 88/256. Row 1 ends 88 texels from the top, and as v counts from the
        // bottom, its smallest v is 1 - 88/256.
        if (minX == 348.0f && std::abs(minU - 88.0f / 256.0f) < 1e-6f && std::abs(minV - (1.0f - 88.0f / 256.0f)) < 1e-6f)
            chip7.push_back(&d);
    }
    ASSERT_EQ(chip7.size(), 2u);
    EXPECT_EQ(chip7[1]->state.blendDestination, platform::BlendFactor::One);
    // The glow's strength changes with time, so the test fixes its range and not one value.
    const uint32_t alpha = chip7[1]->vertices[0].color >> 24;
    EXPECT_GE(alpha, 70u);
    EXPECT_LE(alpha, 230u);
    // Normal blending has to be back after the glow, or later widgets would be drawn additively
    // too.
    EXPECT_EQ(rec->state.blendDestination, platform::BlendFactor::InvSrcAlpha);
}
