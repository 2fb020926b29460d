// The decoration palette: the templates' tabs fill the editor's list, the
// selected name is previewed (built once per name, the first template of
// a name), and the current tab's button pulses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "field/view/RyushkaSelect.h"
#include "field/view/StaticImages.h"
#include "tests/decorations/DecorationFixture.h"
#include "widgets/ListBox.h"
#include "widgets/ListTypes.h"

namespace {

using decoration_test::DecorationFixture;

// The two Rocks differ in Position so that a preview shows which template it came from: Stone is
// 100 x 51, so the centre (10, 10) puts the corner at (-40, -15), while (90, 90) would put it at
// (40, 65). Statue is an element that makes no decoration, yet its name still goes into the list
// of tab 1. No template names tab 2, and the tests use it as the empty tab.
const char* const kTemplates = R"(<Ryushki>
  <StaticImage name="Rock" tab="1"><Texture name="Stone"/><Position x="10" y="10"/></StaticImage>
  <StaticImage name="Shell" tab="1"><Texture name="Shell"/><Position x="0" y="0"/></StaticImage>
  <Statue name="Ghost" tab="1"/>
  <LampImage name="Lamp" tab="3"><Texture name="Stone"/><LightTexture name="Light"/><Position x="0" y="0"/></LampImage>
  <Peshera name="Cave" tab="3"><BGTexture name="Cave"/><EyesTexture name="Eyes"/><Position x="0" y="0"/></Peshera>
  <StaticImage name="Rock" tab="3"><Texture name="Stone"/><Position x="90" y="90"/></StaticImage>
  <StaticImage name="Lost" tab="17"><Texture name="Stone"/><Position x="0" y="0"/></StaticImage>
</Ryushki>)";

class RyushkaSelectTest : public DecorationFixture {
protected:
    // The palette is not made here, because its constructor reads the template file and each test
    // first decides what that file holds. A fatal failure in SetUp keeps gtest from running the
    // test body, so the tests use list without checking it again.
    void SetUp() override
    {
        DecorationFixture::SetUp();
        AddTexture("EditorButtonActive", 40, 20);
        // The types are registered before the layer is loaded, since LoadLayers has to turn the
        // ListBox element into a real ListBox; the cast below gives null for anything else.
        RegisterListTypes();
        Write("List.xml", R"(<Layers><Layer name="List"><Controls>
            <ListBox name="EditorList" width="110" step="18" numOfItems="8"><position x="20" y="100"/>
            <font normal="arial" active="arial"/></ListBox></Controls></Layer></Layers>)");
        GUI.LoadLayers("List.xml");
        list = dynamic_cast<ListBox*>(GUI.getLayer("List")->getWidget("EditorList"));
        ASSERT_NE(list, nullptr);
    }

    void TearDown() override
    {
        // The palette goes first, while the layer and the list it fills still exist; the base
        // fixture, set up first, is taken down last.
        palette.reset();
        GUI.Clear();
        ListBox::DropSharedGlow();
        DecorationFixture::TearDown();
    }

    // Writes the templates before making the palette, as the tabs are read in the constructor. A
    // null argument skips the write and so leaves the palette without its file.
    void MakePalette(const char* templates = kTemplates)
    {
        if (templates)
            Write("SpisokRyushek.xml", templates);
        palette = std::make_unique<RyushkaSelect>("Ryushki");
    }

    // Sends the name to the list and then runs one palette frame, so that the preview a test looks
    // at afterwards belongs to the new selection.
    void Choose(const std::string& name)
    {
        list->AcceptMessage(Message("Set", name));
        palette->Update(0.01f);
    }

    std::unique_ptr<RyushkaSelect> palette;
    // Borrowed from the layer "List", which GUI holds; not to be used after GUI.Clear().
    ListBox* list = nullptr;
};

TEST_F(RyushkaSelectTest, TabsFillTheEditorsListInFileOrder)
{
    MakePalette();
    // The tabs are complete as soon as the constructor returns, while the widget stays untouched
    // until a frame has run.
    EXPECT_EQ(palette->tabLists[0], (std::vector<std::string>{"Rock", "Shell", "Ghost"}));
    EXPECT_TRUE(list->items.empty());
    // The first frame finds the list and fills it with tab 1.
    palette->Update(0.01f);
    EXPECT_EQ(list->items, (std::vector<std::string>{"Rock", "Shell", "Ghost"}));
    // The message counts tabs from 1 and palette->tab from 0, so 3 becomes index 2. The list is
    // refilled by the message itself, with no Update in between, and the old lines are replaced
    // even when the new tab has none.
    palette->AcceptMessage(Message("SelectTab", 3));
    EXPECT_EQ(palette->tab, 2);
    EXPECT_EQ(list->items, (std::vector<std::string>{"Lamp", "Cave", "Rock"}));
    palette->AcceptMessage(Message("SelectTab", 2));
    EXPECT_TRUE(list->items.empty());
    // Tabs outside 1..16 and other messages change nothing.
    for (const Message& m : {Message("SelectTab", 0), Message("SelectTab", 17), Message("Clear")})
        palette->AcceptMessage(m);
    // Index 1 is tab 2, the last valid choice.
    EXPECT_EQ(palette->tab, 1);
    // The template of tab 17 is in no list.
    for (const auto& tab : palette->tabLists)
        for (const std::string& name : tab)
            EXPECT_NE(name, "Lost");
}

TEST_F(RyushkaSelectTest, TheSelectedNameIsPreviewedOnce)
{
    MakePalette();
    palette->Update(0.01f);
    // The list selects its first line: the rock.
    ASSERT_NE(palette->preview, nullptr);
    EXPECT_EQ(palette->currentName, "Rock");
    // The address is kept to prove that choosing the same name again leaves the object in place
    // and does not build an equal one.
    const Ryushka* rock = palette->preview.get();
    Choose("Rock");
    EXPECT_EQ(palette->preview.get(), rock);
    Choose("Shell");
    ASSERT_NE(palette->preview, nullptr);
    EXPECT_EQ(palette->preview->name, "Shell");
    // A name of no kind has no preview.
    Choose("Ghost");
    EXPECT_EQ(palette->preview, nullptr);
    // Of two templates named alike, the first in the file.
    palette->AcceptMessage(Message("SelectTab", 3));
    Choose("Rock");
    ASSERT_NE(palette->preview, nullptr);
    // Worked from the first Rock: 10 - 100 / 2 = -40 and 10 - 51 / 2 = -15, the half of 51 being
    // cut to 25.
    EXPECT_EQ(palette->preview->GetRect(), Rect(-40, -15, 100, 51));
    // Drawn about (600, 300).
    rec->ClearLog();
    // At time 0 the tab button's pulse has no alpha and the button is not drawn, so the single
    // draw expected below is the preview.
    palette->time = 0;
    palette->Draw();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_FLOAT_EQ(rec->draws[0].state.world.m[3][0], 600);
    EXPECT_FLOAT_EQ(rec->draws[0].state.world.m[3][1], 300);
}

TEST_F(RyushkaSelectTest, TheCurrentTabsButtonPulses)
{
    MakePalette();
    palette->Update(0.01f);
    // With no preview, the button is the one thing left that can draw, and its vertices are found
    // in draws[0].
    Choose("Ghost");  // no preview to draw
    palette->AcceptMessage(Message("SelectTab", 2));
    palette->Update(0.01f);
    // The alphas fit 128 x sin(4 x time): pi/8 gives the peak of 128, pi/16 and 3 pi/16 give 90.5
    // cut to 90, and pi/4 brings it back to 0, where nothing is drawn at all.
    struct Case {
        float time;
        uint32_t alpha;
    } cases[] = {{0.3926991f, 128}, {0.19634954f, 90}, {0.5890486f, 90}, {0.7853982f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Time is set by hand and Draw called without Update, so the pulse is sampled at exactly
        // this moment.
        palette->time = c.time;
        rec->ClearLog();
        palette->Draw();
        if (c.alpha == 0) {
            EXPECT_TRUE(rec->draws.empty());
            continue;
        }
        ASSERT_EQ(rec->draws.size(), 1u);
        EXPECT_EQ(rec->draws[0].vertices[0].color >> 24, c.alpha);
        EXPECT_FLOAT_EQ(rec->draws[0].vertices[0].x, 70);  // 30 + 40 x tab 1
        EXPECT_FLOAT_EQ(rec->draws[0].vertices[0].y, 550);
        // 70 + 64: the quad is as wide as the texture, the 40-pixel picture being padded to a
        // power of two.
        EXPECT_FLOAT_EQ(rec->draws[0].vertices[3].x, 134);
    }
    // The pulse must not leak into later drawing: the device colour is opaque white again after
    // Draw.
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
}

// Every template the palette cannot take is logged under the file's name:
// a tab outside 1..16 or none, a number that is not finite. A place past
// the int range is held at its end, with a line.
TEST_F(RyushkaSelectTest, TemplatesThePaletteCannotTakeAreLoggedWithTheFile)
{
    MakePalette(R"(<Ryushki>
      <StaticImage name="Rock" tab="1"><Texture name="Stone"/><Position x="10" y="10"/></StaticImage>
      <StaticImage name="Far" tab="1"><Texture name="Stone"/><Position x="10" y="2147483648"/></StaticImage>
      <StaticImage name="Broken" tab="1" angle="nan"><Texture name="Stone"/><Position x="10" y="10"/></StaticImage>
      <StaticImage name="Low" tab="0"><Texture name="Stone"/><Position x="0" y="0"/></StaticImage>
      <StaticImage name="High" tab="17"><Texture name="Stone"/><Position x="0" y="0"/></StaticImage>
      <StaticImage name="Huge" tab="99999999999"><Texture name="Stone"/><Position x="0" y="0"/></StaticImage>
      <StaticImage name="Nowhere"><Texture name="Stone"/><Position x="0" y="0"/></StaticImage>
    </Ryushki>)");
    // Listing looks at the tab alone. Far and Broken have a valid one and are listed, though their
    // other numbers are out of range or not finite; those matter when the name is chosen and its
    // preview is built.
    EXPECT_EQ(palette->tabLists[0], (std::vector<std::string>{"Rock", "Far", "Broken"}));
    palette->Update(0.01f);
    Choose("Far");
    ASSERT_NE(palette->preview, nullptr);
    // The y is first held at 2147483647, and the half height is then taken off: 2147483647 - 25 =
    // 2147483622.
    EXPECT_EQ(palette->preview->GetRect(), Rect(-40, 2147483622, 100, 51));
    Choose("Broken");
    EXPECT_EQ(palette->preview, nullptr);
    // Read after both choices, since the lines about Far and Broken concern the building of their
    // previews. Quotes stand in the log as &quot;, and a bad number is quoted as written in the
    // file, so 99999999999 appears whole.
    const std::string log = LogText();
    for (const char* line : {
             "SpisokRyushek.xml: украшение Low (StaticImage) не в списке: tab=&quot;0&quot; вне 1..16",
             "SpisokRyushek.xml: украшение High (StaticImage) не в списке: tab=&quot;17&quot; вне 1..16",
             "SpisokRyushek.xml: украшение Huge (StaticImage) не в списке: tab=&quot;99999999999&quot; вне 1..16",
             "SpisokRyushek.xml: украшение Nowhere (StaticImage) не в списке: нет tab",
             "SpisokRyushek.xml, украшение Far: Position y=&quot;2147483648&quot; вне -2147483648..2147483647, взято "
             "2147483647",
             "SpisokRyushek.xml: Украшение Broken (StaticImage) пропущено: число не конечно: StaticImage "
             "angle=&quot;nan&quot;",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // A sound template leaves no line, although Rock was both listed and previewed by the first
    // frame.
    EXPECT_EQ(log.find("Rock"), std::string::npos) << log;
}

TEST_F(RyushkaSelectTest, WithoutTheTemplateFileTheTabsAreEmpty)
{
    // Null means that no template file is written; the palette must still be made and run a frame.
    MakePalette(nullptr);
    palette->Update(0.01f);
    for (const auto& tab : palette->tabLists)
        EXPECT_TRUE(tab.empty());
    EXPECT_TRUE(list->items.empty());
    EXPECT_EQ(palette->preview, nullptr);
}

}  // namespace
