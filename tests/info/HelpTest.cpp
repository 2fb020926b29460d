// The help screen: pages turning round, backgrounds kept or faded between
// pages, the lights and the key counter over their cycles, the field's
// bonus pictures, the receiver symbol, and bad page entries.
#include "engine/GameScreens.h"
#include "tests/info/InfoTestSupport.h"

#include "engine/Screen.h"
#include "foundation/FormattedText.h"
#include "progress/GameInfo.h"
#include "engine/ParticleEffect.h"
#include "screens/Help.h"
#include "screens/ScreenDrawing.h"

namespace {

using info_test::InfoTest;
using info_test::Recorder;

// Five entries for a screen of four pages. Page 2 is empty, page 3 names a caption and a text that
// do not exist and has a texture without a name, and the fifth entry is one too many. The tests
// count on these positions, so a new page cannot simply be put in between.
const char* const kPages =
    "<Help name=\"Help\">"
    "<page><caption name=\"Caption0\"/><texture name=\"#TestPanel\" x=\"10\" y=\"20\"/>"
    "<text name=\"PageText\" x=\"100\" y=\"200\"/></page>"
    "<page><caption name=\"Caption1\"/></page>"
    "<page/>"
    "<page><caption name=\"NoSuchCaption\"/><text name=\"NoSuchText\"/><texture/></page>"
    "<page><caption name=\"Caption0\"/></page>"
    "</Help>";

// Makes a new help from kPages for each test, with the textures it needs registered under their
// names first. The tests drive it by messages, Update and Draw, then read either its own fields or
// the draws the recording device kept.
class HelpTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        back2 = AddTexture("HelpBack2", 64, 32);
        back3 = AddTexture("HelpBack3", 64, 32);
        panel = AddTexture("TestPanel", 16, 16);
        // The cell test divides by this size to get its texture coordinates, so 1024 x 512 must
        // stay in step with it.
        symbols = AddTexture("ReceiversSymbols", 1024, 512);
        help = Make<Help>(kPages);
        // Forgets only the recorded draws. The text log keeps what was written while the pages
        // were read, and the page entry test looks there for the bad names.
        rec->ClearLog();
    }
    void TearDown() override
    {
        // The help and the screen's layer stack go before the base class clears the GUI, which
        // owns the layer that the upload test pushes.
        help.reset();
        screen.Clear();
        InfoTest::TearDown();
    }

    // The alpha each of the two backgrounds was drawn with, -1 when not drawn.
    std::pair<int, int> BackgroundAlphas()
    {
        rec->ClearLog();
        help->Draw();
        auto alpha = [this](Texture* t) {
            // Only a texture's first draw counts, and its alpha is that of the first vertex.
            const auto draws = DrawsOf(t);
            return draws.empty() ? -1 : Alpha(*draws[0]);
        };
        return {alpha(back2), alpha(back3)};
    }

    Texture* back2 = nullptr;
    Texture* back3 = nullptr;
    Texture* panel = nullptr;
    Texture* symbols = nullptr;
    std::unique_ptr<Help> help;
};

TEST_F(HelpTest, PagesTurnRoundAndSetPageTakesOnlyTheFour)
{
    help->AcceptMessage(Message("PrevPage"));
    EXPECT_EQ(help->page, 3);
    // A turn keeps the page being left in previousPage and starts the transition at 0, which the
    // cross-fade then works from.
    EXPECT_EQ(help->previousPage, 0);
    EXPECT_FLOAT_EQ(help->transition, 0);
    help->AcceptMessage(Message("NextPage"));
    EXPECT_EQ(help->page, 0);
    EXPECT_EQ(help->previousPage, 3);
    for (int i = 0; i < 4; ++i)
        help->AcceptMessage(Message("NextPage"));
    EXPECT_EQ(help->page, 0) << "four pages on, back to the first";

    help->AcceptMessage(Message("SetPage", 2));
    EXPECT_EQ(help->page, 2);
    // SetPage makes both pages the same and the transition complete, so nothing of the old page is
    // left to fade out.
    EXPECT_EQ(help->previousPage, 2);
    EXPECT_FLOAT_EQ(help->transition, 1) << "no cross-fade";
    // 4 is the first number past the last page. Each refused number leaves the page as it was and
    // adds one mention of SetPage to the log, hence three below; the accepted 2 adds none.
    for (int wrong : {4, -1, 100}) {
        help->AcceptMessage(Message("SetPage", wrong));
        EXPECT_EQ(help->page, 2) << wrong;
    }
    EXPECT_EQ(TimesLogged("SetPage"), 3);
}

TEST_F(HelpTest, PageEntriesAreReadAndBadOnesSkipped)
{
    ASSERT_EQ(help->pages[0].pictures.size(), 1u);
    EXPECT_EQ(help->pages[0].picturePoints[0], Point(10, 20));
    ASSERT_EQ(help->pages[0].texts.size(), 1u);
    EXPECT_EQ(help->pages[0].textPoints[0], Point(100, 200));
    EXPECT_GT(help->pages[0].texts[0]->lines.size(), 1u) << "the text wraps to its width";
    EXPECT_EQ(help->pages[0].caption, "First");
    EXPECT_EQ(help->pages[1].caption, "Second");
    EXPECT_EQ(help->pages[2].caption, "");
    // Page 3's caption, text and nameless texture are missing; the fifth page is left out.
    EXPECT_EQ(help->pages[3].caption, "");
    EXPECT_TRUE(help->pages[3].texts.empty());
    EXPECT_TRUE(help->pages[3].pictures.empty());
    EXPECT_TRUE(Logged("NoSuchCaption"));
    EXPECT_TRUE(Logged("NoSuchText"));
    EXPECT_TRUE(Logged("страниц больше четырёх"));
    const std::string log = ReadLog();
    EXPECT_NE(log.find("texture"), std::string::npos);
}

TEST_F(HelpTest, BackgroundsStayBetweenPagesThatShareThemAndFadeOtherwise)
{
    // The widget's own alpha shows only on a page at rest. In mid-fade the expected values come
    // from 255, not from 200.
    help->colour.a = 200;
    // Pages 0 and 1 have both backgrounds, page 2 none, page 3 the first only.
    EXPECT_EQ(BackgroundAlphas(), std::make_pair(200, 200));

    help->AcceptMessage(Message("NextPage"));
    // The transition runs at 4 per second, so 0.125 s gives 0.5, and 0.5 x 255 is cut to 127.
    help->Update(0.125f);  // half way: A = 127
    EXPECT_EQ(BackgroundAlphas(), std::make_pair(255, 255));

    help->Update(1);
    help->AcceptMessage(Message("NextPage"));
    help->Update(0.125f);
    // Fading out is the rest of the fade in: 255 - 127 = 128.
    EXPECT_EQ(BackgroundAlphas(), std::make_pair(128, 128)) << "page 1 to 2: both fade out";

    help->Update(1);
    help->AcceptMessage(Message("NextPage"));
    help->Update(0.125f);
    // The second background belongs to neither page, so it is not drawn at all, hence -1.
    EXPECT_EQ(BackgroundAlphas(), std::make_pair(127, -1)) << "page 2 to 3: the first fades in";

    help->Update(1);
    EXPECT_EQ(BackgroundAlphas(), std::make_pair(200, -1));
}

TEST_F(HelpTest, CaptionsAndPagesCrossFadeAndAChangeInMidFadeStartsAgain)
{
    help->AcceptMessage(Message("NextPage"));
    help->Update(0.05f);  // transition 0.2
    // Turning back in mid-fade makes page 1 the one being left and puts the transition back to 0.
    help->AcceptMessage(Message("PrevPage"));
    EXPECT_EQ(help->page, 0);
    EXPECT_EQ(help->previousPage, 1);
    EXPECT_FLOAT_EQ(help->transition, 0);

    help->Update(0.125f);
    rec->ClearLog();
    help->Draw();
    // Page 0's picture fades in with the new page.
    const auto pictures = DrawsOf(panel);
    ASSERT_EQ(pictures.size(), 1u);
    // Half of the new fade: 0.5 x 255 = 127. Had the transition gone on from 0.2, it would stand
    // at 0.7 and the alpha at 178.
    EXPECT_EQ(Alpha(*pictures[0]), 127);
}

TEST_F(HelpTest, LightsGoOutOneByOneAndComeBackEveryFiveSeconds)
{
    struct Case {
        float clock;
        float lights[4];
    };
    // The values fit light k going out over 0.3 s from 1.1 x k seconds: light 3 starts at 3.3, so
    // at 3.5 it has lost 0.2 / 0.3. All four come back together, half lit at 4.55, and 5.15
    // repeats 0.15.
    const Case cases[] = {
        {0.0f, {1, 1, 1, 1}},         {0.15f, {0.5f, 1, 1, 1}},      {0.5f, {0, 1, 1, 1}},
        {1.25f, {0, 0.5f, 1, 1}},     {3.5f, {0, 0, 0, 1 - 0.2f * 10 / 3}}, {4.3f, {0, 0, 0, 0}},
        {4.55f, {0.5f, 0.5f, 0.5f, 0.5f}}, {4.8f, {1, 1, 1, 1}},     {5.15f, {0.5f, 1, 1, 1}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(Help::LightFactor(c.clock, k), c.lights[k], 1e-4f) << c.clock << " light " << k;
}

TEST_F(HelpTest, KeyCounterStepsDownAsThePiecesLand)
{
    using Numbers = std::vector<std::pair<int, float>>;
    // Each pair is a number and its strength, the lower number first; check is the strength of the
    // mark that follows the last number.
    struct Case {
        float phase;
        Numbers numbers;
        float check;
    };
    // A number holds for the first half of a phase and gives way to the next in the second half:
    // at 3.9 the 1 has (0.9 - 0.5) x 2 = 0.8 and the 2 keeps 0.2. In phase 4 the 1 gives way to
    // the check instead. At 5.5 the check stands alone, with -1 at strength 0 for the number, and
    // in phase 6 the 5 returns as the check fades.
    const Case cases[] = {
        {0.25f, {{4, 0}, {5, 1}}, 0},     {0.75f, {{4, 0.5f}, {5, 0.5f}}, 0}, {1.25f, {{3, 0}, {4, 1}}, 0},
        {3.9f, {{1, 0.8f}, {2, 0.2f}}, 0}, {4.75f, {{1, 0.5f}}, 0.5f},        {5.5f, {{-1, 0}}, 1},
        {6.25f, {{5, 0.25f}}, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        const Help::Counter counter = Help::CounterAt(c.phase);
        // Stops here on a wrong count, as the loop indexes both lists.
        ASSERT_EQ(counter.numbers.size(), c.numbers.size());
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            EXPECT_EQ(counter.numbers[i].first, c.numbers[i].first);
            EXPECT_NEAR(counter.numbers[i].second, c.numbers[i].second, 1e-4f);
        }
        EXPECT_NEAR(counter.check, c.check, 1e-4f);
    }
}

TEST_F(HelpTest, PageTwoHasTheFieldDrawBonusesZeroThreeAndTwoByTheHelpsClock)
{
    Recorder* field = Stand("GameLayer", "GameField");
    help->AcceptMessage(Message("Init"));
    help->AcceptMessage(Message("SetPage", 2));
    help->Update(1.5f);
    help->Draw();
    ASSERT_EQ(field->heard.size(), 3u);
    struct Expected {
        int kind;
        float x, y, scale;
    };
    // In the order the messages must come. The position is read from the world matrix's
    // translation row and the scale from its first element, as they stood when the field got each
    // message.
    const Expected expected[3] = {{0, 546, 259, 0.8f}, {3, 437, 253, 0.9f}, {2, 489, 233, 0.9f}};
    for (int i = 0; i < 3; ++i) {
        const Recorder::Heard& h = field->heard[size_t(i)];
        EXPECT_EQ(h.name, "DrawBonus");
        EXPECT_EQ(h.value, expected[i].kind);
        EXPECT_FLOAT_EQ(h.timer, 1.5f);
        EXPECT_FLOAT_EQ(h.world.m[3][0], expected[i].x);
        EXPECT_FLOAT_EQ(h.world.m[3][1], expected[i].y);
        EXPECT_FLOAT_EQ(h.world.m[0][0], expected[i].scale);
    }
    // Other pages leave the field alone.
    help->AcceptMessage(Message("SetPage", 1));
    help->Draw();
    EXPECT_EQ(field->heard.size(), 3u);
}

TEST_F(HelpTest, WithoutTheFieldPageTwoDrawsNoBonusAndSaysSoOnce)
{
    help->AcceptMessage(Message("Init"));
    help->AcceptMessage(Message("SetPage", 2));
    help->Draw();
    // The second draw shows that the missing field is not logged again every frame.
    help->Draw();
    EXPECT_EQ(TimesLogged("GameField"), 1);
}

TEST_F(HelpTest, ReceiverSymbolIsItsAtlasCellWhileTheAtlasIsLoaded)
{
    help->AcceptMessage(Message("SetPage", 2));
    help->Update(1.25f);  // frame trunc(frac(0.75) x 40) = 30: column 11, row 1
    rec->ClearLog();
    help->Draw();
    EXPECT_TRUE(DrawsOf(symbols).empty()) << "a released atlas is not drawn";

    symbols->Upload(false);
    rec->ClearLog();
    // No Update in between, so the clock and with it the frame are still those worked out above.
    help->Draw();
    const auto cells = DrawsOf(symbols);
    ASSERT_EQ(cells.size(), 1u);
    const auto& d = *cells[0];
    EXPECT_FLOAT_EQ(WorldX(d), 701);
    EXPECT_FLOAT_EQ(WorldY(d), 490);
    EXPECT_FLOAT_EQ(WorldScale(d), 0.8f);
    // The cell is centred on its own origin at full size; the 0.8 is in the world matrix, not in
    // the vertices.
    EXPECT_EQ(Bounds(d), Rect(-26, -26, 52, 52));
    // Starts above any coordinate inside the texture, so the first vertex replaces it.
    float uMin = 2, vMin = 2;
    for (const RenderVertex& v : d.vertices) {
        uMin = std::min(uMin, v.u);
        vMin = std::min(vMin, v.v);
    }
    // 19 whole cells of 52 fit across 1024, so frame 30 = 19 + 11 is column 11 of row 1, and the
    // smallest u and v are that cell's corner.
    EXPECT_FLOAT_EQ(uMin, 11 * 52 / 1024.0f);
    EXPECT_FLOAT_EQ(vMin, 52 / 512.0f);
}

TEST_F(HelpTest, UploadAndReleaseLeaveTheSymbolsToTheFieldInTheGame)
{
    // Looks the atlas up at each call, so it tells the state after the latest message.
    auto loaded = [] { return resourceManager.Textures2D().at("ReceiversSymbols").loaded; };
    help->AcceptMessage(Message("Upload"));
    EXPECT_TRUE(loaded());
    help->AcceptMessage(Message("Release"));
    EXPECT_FALSE(loaded());

    Stand("GameLayer", "GameField");
    // With this layer on the stack the current screen counts as "Game", and from here the help
    // must leave the atlas alone both ways.
    screen.pushLayer(GUI.getLayer("GameLayer"));
    ASSERT_EQ(getCurrentScreen(gameInfo), "Game");
    help->AcceptMessage(Message("Upload"));
    EXPECT_FALSE(loaded());
    // Loaded by hand, since the help has just declined to, so that Release has something it could
    // wrongly drop.
    resourceManager.UploadResource("ReceiversSymbols");
    help->AcceptMessage(Message("Release"));
    EXPECT_TRUE(loaded());
}

TEST_F(HelpTest, PageEffectsStartOnceAtTheFirstPageMessage)
{
    EXPECT_EQ(help->tipList.Size(), 0u);
    help->AcceptMessage(Message("NextPage"));
    // A second page message must not add effects: the counts below would double if it started them
    // again.
    help->AcceptMessage(Message("SetPage", 3));
    ASSERT_EQ(help->tipList.Size(), 2u);
    EXPECT_EQ(help->bookGlowList.Size(), 1u);
    EXPECT_EQ(help->keyGlowList.Size(), 1u);
    ParticleEffect* first = screens::LiveEffect(help->tips[0]);
    ParticleEffect* second = screens::LiveEffect(help->tips[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->x, 336);
    EXPECT_EQ(first->y, 132);
    EXPECT_EQ(second->x, 152);
    EXPECT_EQ(second->y, 132);
}

}  // namespace
