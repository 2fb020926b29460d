// The continue-saved-game panel: what its lines say for each saved level,
// where it draws its panel and buttons, and the buttons' messages in its
// centred mouse space.
#include "../dialogs/DialogFixture.h"

#include "engine/GUIManager.h"
#include "foundation/RenderDevice.h"
#include "widgets/ContinueGameConfirm.h"
#include "tests/support/TestFonts.h"

namespace {

// Maps the listed string ids to themselves, so the text of a line tells which string was chosen.
// DoYouWantContinueSavedGame is left out of the list, and the last test relies on that when it
// looks for the id in the log.
class ContinueGameConfirmTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        for (const char* id : {"Epilogue", "Level", "ISpyLevelName", "DifferencesLevelName", "Match3LevelName",
                               "LevelName0", "LevelName4", "BookName0", "BookName1", "BookName2"})
            GUI.strings[id] = id;
    }
    void TearDown() override
    {
        // GUI is shared between tests, so the strings set here must be dropped or the next test
        // would find them.
        GUI.Clear();
        DialogFixture::TearDown();
    }
};

TEST_F(ContinueGameConfirmTest, LinesFollowTheSavedLevel)
{
    // Saved levels count from 0 and shown ones from 1, with some levels left out of the shown
    // count: 20 reads 17 (21 less 4) and 40 reads 33 (41 less 8). In the rows for 0, 20 and 40 the
    // ISpy kind stands while completedISpy is not above level / 20; at level 20 a count of 2 moves
    // on to Match3. Level 80 has no level line at all.
    const struct {
        int level, completedISpy;
        const char *levelLine, *kind, *name;
        bool three;
    } cases[] = {
        {80, 3, "", "Epilogue", "", true},
        {0, 0, "Level 1", "ISpyLevelName", "BookName0", false},
        {3, 0, "Level 4", "Match3LevelName", "LevelName0", true},
        {4, 0, "Level 5", "DifferencesLevelName", "LevelName0", false},
        {20, 1, "Level 17", "ISpyLevelName", "BookName1", false},
        {20, 2, "Level 17", "Match3LevelName", "LevelName4", true},
        {40, 2, "Level 33", "ISpyLevelName", "BookName2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const SavedGameLines lines = DescribeSavedGame(c.level, c.completedISpy);
        EXPECT_EQ(lines.level, c.levelLine);
        EXPECT_EQ(lines.kind, c.kind);
        EXPECT_EQ(lines.name, c.name);
        EXPECT_EQ(lines.threeLines, c.three);
    }
}

TEST_F(ContinueGameConfirmTest, PanelIsCentredAndButtonsAnswerInItsSpace)
{
    AddTexture("ContinueSavedGamePanel", 300, 200);
    for (const char* face : {"ContinueSavedGame", "StartNewGame", "Cancel"})
        for (const char* state : {"Normal", "Active", "Pressed"})
            AddTexture(std::string(face) + state, 100, 30);
    ContinueGameConfirm panel("Confirm");
    panel.AcceptMessage(Message("UpdateView"));
    // UpdateView restarts the fade at -1, and Update adds the elapsed time, so half a second
    // brings it to -0.5.
    EXPECT_EQ(panel.fade, -1.0f);
    panel.Update(0.5f);
    EXPECT_EQ(panel.fade, -0.5f);

    rec->draws.clear();
    panel.Draw();
    ASSERT_FALSE(rec->draws.empty());
    EXPECT_EQ(Bounds(rec->draws[0]), Rect(250, 200, 512, 256));  // padded size at (400 - 150, 300 - 100)

    const struct {
        const char* name;
        Point over;
    } buttons[] = {
        {"Continue", Point(400, 270)},
        {"StartNewGame", Point(400, 227)},
        {"Cancel", Point(400, 184)},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        panel.Draw();
        panel.MouseMove(b.over);
        EXPECT_TRUE(panel.MouseDown(b.over));
        panel.MouseUp(b.over);
        const std::string n = b.name;
        EXPECT_EQ(TakeMessages(), (std::vector<std::string>{n + ":down", n + ":press", n + ":up"}));
        // Takes the pointer off the button, so the next one starts with nothing under the mouse.
        panel.MouseMove(Point(0, 0));
    }
    EXPECT_FALSE(panel.MouseDown(Point(0, 0)));
}

// Capitals 8 wide in a 20 high font under the name the panel's lines use.
void AddLineFont() { test_support::AddCapitalsFont("Windsor_Elongated_25_0"); }

TEST_F(ContinueGameConfirmTest, LinesGlowOnlyAfterTheirFirstSecond)
{
    AddLineFont();
    // Capitals, to suit the capitals font added above.
    GUI.strings["ISpyLevelName"] = "HIDDEN";
    GUI.strings["BookName0"] = "THE FIRST BOOK";
    ContinueGameConfirm settled("Settled");
    ContinueGameConfirm panel("Confirm");
    settled.AcceptMessage(Message("UpdateView"));  // no player: level 0, the first book
    // Counts the vertices drawn in exactly this colour, leaving out those with zero alpha in the
    // top byte, which would not be seen.
    auto count = [this](ContinueGameConfirm& p, uint32_t rgb) {
        rec->draws.clear();
        p.Draw();
        int n = 0;
        for (const auto& d : rec->draws)
            for (const RenderVertex& v : d.vertices)
                n += (v.color & 0xFFFFFF) == rgb && (v.color >> 24) > 0;
        return n;
    };
    const uint32_t kGlow = 0xFF8040, kLine = 0xFFFFC0;
    // Both run until the settled one glows; the other is told to update then,
    // so its lines stand without glowing for a second.
    int steps = 0;
    // The count comes before each update, so the loop stops with the settled panel glowing and
    // both panels equally old. Reaching 60 steps of 0.5 seconds means no glow came.
    for (; steps < 60 && count(settled, kGlow) == 0; ++steps)
        settled.Update(0.5f), panel.Update(0.5f);
    ASSERT_LT(steps, 60) << "some character glows within 30 seconds";
    panel.AcceptMessage(Message("UpdateView"));
    EXPECT_EQ(count(panel, kGlow), 0);
    EXPECT_GT(count(panel, kLine), 0);
    panel.Update(0.5f);
    EXPECT_EQ(count(panel, kGlow), 0);
    int later = 0;
    // Adds up 50 samples half a second apart, since a single sample could fall where no character
    // glows.
    for (int step = 0; step < 50; ++step, panel.Update(0.5f))
        later += count(panel, kGlow);
    EXPECT_GT(later, 0);
}

TEST_F(ContinueGameConfirmTest, MissingPicturesTextAndFontAreLoggedAndSkipped)
{
    renderDevice.ReleaseFonts();
    ContinueGameConfirm panel("Confirm");
    panel.AcceptMessage(Message("Unknown"));
    // An unknown message leaves the fade at 1, unlike UpdateView, which sets it to -1.
    EXPECT_EQ(panel.fade, 1.0f);
    panel.Draw();
    // The same point presses Continue in the test above; without its pictures the button takes no
    // press.
    EXPECT_FALSE(panel.MouseDown(Point(400, 270)));
    const std::string log = ReadLog();
    EXPECT_NE(log.find("ContinueSavedGamePanel"), std::string::npos);
    EXPECT_NE(log.find("DoYouWantContinueSavedGame"), std::string::npos);
    EXPECT_NE(log.find("Windsor_Elongated_25_0"), std::string::npos);
}

}  // namespace
