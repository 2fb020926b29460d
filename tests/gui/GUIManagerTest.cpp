// Layers read from layer files (includes, backgrounds, nested controls,
// handlers), texts read by id with their variables, a script driving a
// screen built from a layer file, and layer files that go wrong in the ways
// game data does.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/ActiveWidgets.h"
#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "engine/TypeRegistry.h"
#include "engine/Widget.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "tests/fonts/FontTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

namespace {

int IntAttribute(const TiXmlElement* element, const char* name)
{
    int value = 0;
    element->QueryIntAttribute(name, &value);
    return value;
}

// A widget of layer files in these tests: a rectangle from x, y, w, h that
// posts "press" when pressed and writes down what reaches it.
class TestLabel : public Widget {
public:
    TestLabel(const std::string& n, const TiXmlElement* e)
        : Widget(n, Rect(IntAttribute(e, "x"), IntAttribute(e, "y"), IntAttribute(e, "w"), IntAttribute(e, "h")))
    {
        relativePosition = position;
    }
    bool MouseDown(const Point& p) override
    {
        if (!HitTest(p))
            return false;
        messageManager.putMessage(Message(name, "press"));
        return true;
    }
    void Update(float) override { ++updates; }
    void AcceptMessage(const Message& m) override { accepted.push_back(m); }
    int updates = 0;
    std::vector<Message> accepted;
};

int countersFinished = 0;

// Finishes after its "Steps" updates.
class TestCounter : public IController {
public:
    explicit TestCounter(VariableSet& p) : IController("TestCounter"), left(p.getInt("Steps")) {}
    void Update(float) override
    {
        if (--left == 0)
            ++countersFinished;
    }
    bool IsFinished() override { return left <= 0; }
    int left;
};

class GUIManagerTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        widgetFactory.Register<TestLabel>("TestLabel");
        controlFactory.Register<TestCounter>("TestCounter");
        auto device = std::make_unique<platform::RecordingDevice>();
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        // Layer files name their scripts relative to the game folder.
        ASSERT_NE(::getcwd(savedFolder, sizeof savedFolder), nullptr);
        ASSERT_EQ(::chdir(QV_TEST_DATA "/gui"), 0);
        countersFinished = 0;
    }

    void TearDown() override
    {
        SetScriptCallHook([](const std::string&, const Message*) {});
        screen.Clear();
        SetScriptCallHook(nullptr);
        activeWidgets.Clear();
        messageManager.ClearAll();
        kernel.FlushPending();
        kernel.KillController("TestCounter");
        kernel.Update(0);
        GUI.Clear();
        renderDevice.Release();
        ASSERT_EQ(::chdir(savedFolder), 0);
        ScriptTest::TearDown();
    }

    TestLabel* Label(const std::string& layer, const std::string& name)
    {
        Layer* l = GUI.getLayer(layer);
        return l ? dynamic_cast<TestLabel*>(l->getWidget(name)) : nullptr;
    }

    static std::vector<std::string> Names(const Layer& layer)
    {
        std::vector<std::string> names;
        for (const auto& entry : layer.widgets)
            names.push_back(entry.first);
        return names;
    }

    char savedFolder[PATH_MAX] = {};
    platform::RecordingDevice* rec = nullptr;
};

TEST_F(GUIManagerTest, ALayerFileBuildsItsLayers)
{
    GUI.LoadLayers("Layers.xml");
    EXPECT_TRUE(boxes.empty());

    // Includes run before any layer of the file is built.
    EXPECT_EQ(Eval("IncludeRan"), "true");
    EXPECT_EQ(Eval("LayersSeenByInclude"), "false");

    Layer* menu = GUI.getLayer("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Names(*menu), (std::vector<std::string>{"Extra", "Inner", "Panel", "Play", "Title"}));
    for (const auto& entry : menu->widgets)
        EXPECT_EQ(entry.second->layerName, "Menu") << entry.first;
    ASSERT_NE(menu->background, nullptr);
    EXPECT_EQ(menu->ownedBackground.get(), menu->background);

    // The last handler element read wins.
    auto* script = dynamic_cast<ScriptHandler*>(menu->GetHandler());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->FunctionName(), "OnMenu");
    EXPECT_NE(dynamic_cast<PlainHandler*>(GUI.getLayer("Game")->GetHandler()), nullptr);
    // A Script element without a function name gives no handler.
    ASSERT_NE(GUI.getLayer("Quiet"), nullptr);
    EXPECT_EQ(GUI.getLayer("Quiet")->GetHandler(), nullptr);

    // Nested controls hang under their parent, placed from its top edge.
    Widget* panel = menu->getWidget("Panel");
    Widget* inner = menu->getWidget("Inner");
    EXPECT_EQ(inner->parent, panel);
    EXPECT_EQ(inner->position, Point(400 + 10, 100 + 20 + 300 - 600));
    EXPECT_EQ(panel->children, std::vector<Widget*>{inner});
    // The second "Play" is dropped; its child goes to the first.
    Widget* play = menu->getWidget("Play");
    EXPECT_EQ(play->rect, Rect(300, 200, 100, 30));
    EXPECT_EQ(menu->getWidget("Extra")->parent, play);
    EXPECT_EQ(menu->getWidget("Extra")->position, Point(305, 200 + 5 + 30 - 600));

    // An unknown name is null and adds nothing.
    EXPECT_EQ(GUI.getLayer("Nowhere"), nullptr);
    EXPECT_EQ(GUI.layers.size(), 3u);
}

TEST_F(GUIManagerTest, OnlyLayersDrawnSinceTheLastUpdateAreUpdated)
{
    GUI.LoadLayers("Layers.xml");
    Layer* menu = GUI.getLayer("Menu");
    ASSERT_NE(menu, nullptr);

    rec->draws.clear();
    menu->Draw();
    // The background first, at (0, 0) with the texture's padded size.
    ASSERT_FALSE(rec->draws.empty());
    float right = 0, top = 0;
    for (const RenderVertex& v : rec->draws.front().vertices) {
        right = std::max(right, v.x);
        top = std::max(top, v.y);
    }
    EXPECT_EQ(right, 8.0f);
    EXPECT_EQ(top, 4.0f);

    GUI.Update(0.1f);
    GUI.Update(0.1f);
    EXPECT_EQ(Label("Menu", "Title")->updates, 1);
    EXPECT_EQ(Label("Menu", "Inner")->updates, 1);
    EXPECT_EQ(Label("Game", "Board")->updates, 0);
}

TEST_F(GUIManagerTest, ALayerLoadedTwiceKeepsTheFirst)
{
    GUI.LoadLayers("Layers.xml");
    Layer* menu = GUI.getLayer("Menu");
    GUI.LoadLayers("Layers.xml");
    EXPECT_EQ(GUI.getLayer("Menu"), menu);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Ошибка!");
    EXPECT_EQ(boxes[0].text, "Слой Menu уже загружен!");
    EXPECT_EQ(boxes[2].text, "Слой Quiet уже загружен!");
}

TEST_F(GUIManagerTest, TextsLoadByIdAndFollowTheirVariables)
{
    AddWideFont("Wide", 12);
    GUI.setText("PlayerName", "anna");
    RunScriptString("GUI:LoadText('Texts.xml')");  // scripts load texts too
    GUI.LoadText("MoreTexts.xml");
    GUI.LoadText("NotTexts.xml");

    // The first definition of an id stays, across files as well.
    EXPECT_EQ(getGlobalString("Title"), "Quarvel");
    EXPECT_EQ(getGlobalString("Extra"), "more");
    EXPECT_EQ(getGlobalString("Empty"), "");
    EXPECT_EQ(GUI.strings.count("Empty"), 1u);
    EXPECT_EQ(getGlobalString("Lost"), "");
    EXPECT_EQ(GUI.strings.size(), 3u);
    EXPECT_EQ(Eval("getGlobalString('Title')"), "Quarvel");

    FormattedText* greeting = GetGlobalFormattedText("Greeting");
    FormattedText* plain = GetGlobalFormattedText("Plain");
    ASSERT_NE(greeting, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GetGlobalFormattedText("Missing"), nullptr);
    EXPECT_EQ(plain->BuildLineText(0), "hello");

    const int before = greeting->width;
    EXPECT_EQ(greeting->BuildLineText(0), "hi anna");
    GUI.setText("PlayerName", "annabel");
    EXPECT_EQ(greeting->BuildLineText(0), "hi annabel");
    EXPECT_EQ(greeting->width, before + 30);
    EXPECT_EQ(plain->width, 50);
}

TEST_F(GUIManagerTest, AScriptDrivesAScreenFromItsLayerFile)
{
    Run("GUI:LoadLayers('Layers.xml')");
    Run("Screen:pushLayer(GUI:getLayer('Menu'))");
    Layer* menu = GUI.getLayer("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(screen.getMainLayer(), menu);

    // An older message waits in the queue; the press comes on top of it.
    messageManager.putMessage(Message("Clock", "tick"));
    activeWidgets.MouseDown(Point(310, 210));
    screen.ProcessMessages();
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(Eval("Received"), "press;tick;");

    TestLabel* title = Label("Menu", "Title");
    ASSERT_EQ(title->accepted.size(), 1u);
    EXPECT_TRUE(title->accepted[0].is("Active"));
    EXPECT_EQ(title->accepted[0].intParam, 0);
    EXPECT_TRUE(Label("Menu", "Play")->accepted.empty());

    kernel.FlushPending();
    for (int i = 0; i < 3; ++i)
        kernel.Update(0.1f);
    EXPECT_EQ(countersFinished, 1);
}

struct BadLayerFile {
    const char* file;
    bool dispatch;       // a message is handed to the layer's handler
    const char* caption; // the error box, or null when only the log says it
    const char* detail;  // in the box's text, or in the log without a box
};

TEST_F(GUIManagerTest, BadLayerFilesSayWhatIsWrongAndTheRestLoads)
{
    const BadLayerFile cases[] = {
        {"bad/UnknownType.xml", false, nullptr, "неизвестный тип виджета NoSuchWidget (Ghost)"},
        {"bad/MissingInclude.xml", false, "LUA: Ошибка компиляции", "nowhere.lua"},
        {"bad/SyntaxError.xml", false, "LUA: Ошибка компиляции", "syntax_error.lua"},
        {"bad/RuntimeError.xml", false, "LUA: Ошибка выполнения", "include exploded"},
        {"bad/NoFunction.xml", true, "LUA: Ошибка вызова [NoSuchFunction]", "attempt to call a nil value"},
        {"bad/FailingHandler.xml", true, "LUA: Ошибка вызова [Failing]", "handler exploded on first"},
    };
    for (const BadLayerFile& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log("gui-bad.htm");
        boxes.clear();
        GUI.Clear();
        GUI.LoadLayers(c.file);

        Layer* layer = GUI.getLayer("Bad");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(Names(*layer), std::vector<std::string>{"Kept"});
        if (c.dispatch) {
            screen.pushLayer(layer);
            // Each failing call is reported and the next message still goes.
            for (const char* data : {"first", "second"}) {
                messageManager.putMessage(Message("Kept", data));
                screen.ProcessMessages();
            }
            EXPECT_TRUE(messageManager.IsEmpty());
            SetScriptCallHook([](const std::string&, const Message*) {});
            screen.Clear();
            SetScriptCallHook(nullptr);
        }

        if (c.caption) {
            ASSERT_EQ(boxes.size(), c.dispatch ? 2u : 1u);
            EXPECT_EQ(boxes[0].caption, c.caption);
            EXPECT_NE(boxes[0].text.find(c.detail), std::string::npos) << boxes[0].text;
            EXPECT_GE(log.Count(c.detail), 1);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(log.Count(c.detail), 1);
        }
    }
}

// A layer file gives up to 64 layers and up to 1000 widget elements in all
// (nested ones and ones of unknown type included, counted over its
// layers); past either the file is named in the log once and the rest is
// left out. The layer on which the widgets run out keeps those it read.
TEST_F(GUIManagerTest, ALayerFilesLayersAndWidgetsAreReadUpToTheirBounds)
{
    const auto labels = [](const std::string& prefix, int count, const std::string& inside = "") {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += "<TestLabel name=\"" + prefix + std::to_string(i) + "\">" + inside + "</TestLabel>";
        return s;
    };
    const auto layer = [](const std::string& name, const std::string& controls) {
        return "<Layer name=\"" + name + "\"><Controls>" + controls + "</Controls></Layer>";
    };
    const auto layers = [&](int count) {
        std::string s = "<Layers>";
        for (int i = 0; i < count; ++i)
            s += layer("L" + std::to_string(i), "");
        return s + "</Layers>";
    };
    const std::string unknown = [] {
        std::string s;
        for (int i = 0; i < 1001; ++i)
            s += "<NoSuchWidget/>";
        return s;
    }();
    const struct {
        const char* what;
        std::string text;
        std::vector<size_t> widgets;  // of each layer read, in file order
        const char* leftOut;          // "" when nothing is left out
    } cases[] = {
        {"64 layers", layers(64), std::vector<size_t>(64, 0), ""},
        {"65 layers", layers(65), std::vector<size_t>(64, 0), "слоёв больше 64, лишние не читаются"},
        {"1000 widgets", "<Layers>" + layer("A", labels("w", 1000)) + "</Layers>", {1000}, ""},
        {"1001 widgets", "<Layers>" + layer("A", labels("w", 1001)) + "</Layers>", {1000},
         "виджетов больше 1000, лишние не читаются"},
        {"1000 widgets, nested and over two layers, then a layer without controls",
         "<Layers>" + layer("A", labels("p", 1, "<Controls>" + labels("c", 499) + "</Controls>")) +
             layer("B", labels("w", 500)) + "<Layer name=\"C\"/></Layers>",
         {500, 500, 0}, ""},
        {"one widget more in a third layer: it keeps none, a fourth is not read",
         "<Layers>" + layer("A", labels("p", 1, "<Controls>" + labels("c", 499) + "</Controls>")) +
             layer("B", labels("w", 500)) + layer("C", labels("x", 1)) + layer("D", "") + "</Layers>",
         {500, 500, 0}, "виджетов больше 1000, лишние не читаются"},
        {"1001 elements of an unknown type", "<Layers>" + layer("A", unknown) + "</Layers>", {0},
         "виджетов больше 1000, лишние не читаются"},
    };
    const std::string path = std::string(std::getenv("XDG_DATA_HOME")) + "/bounds-layers.xml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        LogCapture log("gui-bounds.htm");
        GUI.Clear();
        GUI.LoadLayers(path);
        ASSERT_EQ(GUI.layers.size(), c.widgets.size());
        const char* const names[] = {"A", "B", "C"};
        for (size_t i = 0; i < c.widgets.size(); ++i) {
            const std::string name = c.widgets.size() > 3 ? "L" + std::to_string(i) : names[i];
            const Layer* read = GUI.getLayer(name);
            ASSERT_NE(read, nullptr) << name;
            EXPECT_EQ(read->widgets.size(), c.widgets[i]) << name;
        }
        EXPECT_EQ(log.Count("не читаются"), *c.leftOut ? 1 : 0) << log.Text();
        if (*c.leftOut) {
            EXPECT_EQ(log.Count(path + ": " + c.leftOut), 1) << log.Text();
        }
    }
}

// A text file gives up to 1000 formatted texts; ids already present are
// skipped and not counted. Past the bound the file is named in the log once
// and the rest is left out; plain strings are not bounded.
TEST_F(GUIManagerTest, ATextFilesFormattedTextsAreReadUpToTheirBound)
{
    AddWideFont("Wide", 12);
    const auto texts = [](int count, int repeats) {
        std::string s = "<TextResources><string id=\"s\">plain</string>";
        for (int i = 0; i < repeats; ++i)
            s += "<text id=\"t0\"><string font=\"Wide\">again</string></text>";
        for (int i = 0; i < count; ++i)
            s += "<text id=\"t" + std::to_string(i) + "\"><string font=\"Wide\">x</string></text>";
        return s + "<string id=\"last\">after</string></TextResources>";
    };
    const struct {
        const char* what;
        std::string text;
        bool leftOut;
    } cases[] = {
        {"1000 texts", texts(1000, 0), false},
        {"1001 texts", texts(1001, 0), true},
        {"1000 texts and repeats of a read id", texts(1000, 20), false},
    };
    const std::string path = std::string(std::getenv("XDG_DATA_HOME")) + "/bounds-texts.xml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        LogCapture log("gui-bounds.htm");
        GUI.Clear();
        GUI.LoadText(path);
        EXPECT_EQ(GUI.formattedTexts.size(), 1000u);
        EXPECT_NE(GetGlobalFormattedText("t999"), nullptr);
        EXPECT_EQ(GetGlobalFormattedText("t1000"), nullptr);
        EXPECT_EQ(getGlobalString("last"), "after");
        EXPECT_EQ(log.Count("не читаются"), c.leftOut ? 1 : 0) << log.Text();
        if (c.leftOut) {
            EXPECT_EQ(log.Count(path + ": текстов больше 1000, лишние не читаются"), 1) << log.Text();
        }
    }
}

}  // namespace
