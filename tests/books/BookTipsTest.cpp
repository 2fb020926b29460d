// The tips that follow the pointer, and when the fairy's story messages are due.
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "progress/GameInfo.h"
#include "tests/books/BooksFixture.h"

namespace {

class BookTips : public BooksFixture {
protected:
    // Takes y counted up from the bottom of the 600-high screen, as widget positions are, and
    // flips it for the mouse: y 590, near the top edge, is sent as 10.
    void PointAt(int x, int y) { input.MouseMove(x, 600 - y); }
    // The tip chosen: its text's id in the text table.
    std::string Tip() const
    {
        // Compares addresses, not wording: the box points at a text inside the table, so two
        // entries with equal text are still told apart. A text from elsewhere gives "".
        for (const auto& entry : GUI.formattedTexts)
            if (&entry.second == books->textBox.text)
                return entry.first;
        return "";
    }
};

TEST_F(BookTips, AnIconsTipShowsAfterThreeQuartersOfASecondAndChangesWithTheIcon)
{
    SetLevel(7, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("UpdateView"));
    const BookIconButton& closed = b.iconButtons[5];
    const BookIconButton& open = b.iconButtons[0];
    PointAt(closed.x + 30, closed.y + 30);
    // Fourteen frames reach about 0.7 s, short of the delay, yet the tip is already chosen. The
    // two frames of the next run pass 0.75 s and show it.
    Run(0.7f, 0.05f);
    EXPECT_EQ(Tip(), "ClosedIconButtonTip");
    EXPECT_FALSE(b.textBox.isVisible());
    Run(0.1f, 0.05f);
    EXPECT_TRUE(b.textBox.isVisible());
    PointAt(open.x + 30, open.y + 30);
    Frame(0.05f);
    EXPECT_EQ(Tip(), "OpenedIconButtonTip1");
    // The timer is reset and then advanced within the same frame; had it carried on from the first
    // icon, it would be near 0.85.
    EXPECT_FLOAT_EQ(b.tipTimer, 0.05f) << "the delay starts again";
    // A press hides it at once.
    input.down = true;
    Frame(0.05f);
    EXPECT_FALSE(b.tipShown);
    EXPECT_EQ(b.textBox.state, FramedTextBox::Disappearing);
    input.down = false;
}

TEST_F(BookTips, BooksOnTheShelfAndTheStartButtonHaveTips)
{
    SetLevel(7, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    struct Case {
        Point at;
        const char* tip;
    };
    levelStart->SetRect(Rect(360, 260, 80, 80));
    const Case cases[] = {
        {Point(b.books[0]->x + 50, b.books[0]->y + 50), "OpenedBookTip1"},
        {Point(b.books[2]->x + 50, b.books[2]->y + 50), "ClosedBookTip3"},
        {Point(400, 300), "BookStartTip"},
    };
    for (const Case& c : cases) {
        PointAt(c.at.x, c.at.y);
        // Shorter than the delay on purpose: only the choice of tip is checked, not whether the
        // box shows. Tip numbers count from 1, so books[2] has tip 3.
        Run(0.2f, 0.05f);
        EXPECT_EQ(Tip(), c.tip);
    }
}

TEST_F(BookTips, TheBoxStaysOnTheScreenNearItsRightAndTopEdges)
{
    Books& b = MakeBooks();
    b.iconButtons[15].enabled = true;
    struct Case {
        Point pointer;
        bool leftOfIt, belowIt;
    };
    const Case cases[] = {{Point(200, 150), false, false}, {Point(780, 150), true, false},
                          {Point(200, 590), false, true}};
    for (const Case& c : cases) {
        b.textBox.SetText(GetGlobalFormattedText("BookStartTip"));
        PointAt(c.pointer.x, c.pointer.y);
        // Called directly, without a whole frame, so the text set by hand above is the one being
        // placed.
        b.UpdateTips(0.01f);
        EXPECT_EQ(b.textBox.x < c.pointer.x, c.leftOfIt) << c.pointer.x;
        // y grows upward, so a box below the pointer has the smaller y.
        EXPECT_EQ(b.textBox.y < c.pointer.y, c.belowIt) << c.pointer.y;
    }
}

TEST_F(BookTips, EachStoryMessageIsDueAtItsLevel)
{
    Books& b = MakeBooks();
    struct Case {
        int n, level;
        bool hints, due;
    };
    // The level has to match, not merely be reached: message 14 is due at 50 but not at 51.
    // Message 4 at level 6 shows that turning hints off silences a message that is otherwise due.
    const Case cases[] = {
        {0, 1, true, true},   {0, 2, true, false},  {1, 33, true, true},  {2, 4, true, true},
        {3, 5, true, true},   {4, 6, true, true},   {4, 6, false, false}, {5, 3, true, true},
        {6, 10, true, true},  {6, 9, true, false},  {7, 0, true, true},   {8, 20, true, true},
        {9, 40, true, true},  {10, 60, true, false}, {11, 80, true, true}, {12, 10, true, true},
        {13, 70, true, true}, {14, 50, true, true}, {15, 0, true, true},  {14, 51, true, false},
    };
    for (const Case& c : cases) {
        SetLevel(c.level, 0);
        gameInfo.setHintsEnabled(c.hints);
        EXPECT_EQ(b.ShouldShowFaerieSit(c.n), c.due) << c.n << " at " << c.level;
    }
    // Once shown, never again.
    SetLevel(1, 0);
    // Message 0 is due at level 1 and the last case left hints on, so only this mark can make the
    // answer false.
    gameInfo.MarkHintShown("BooksFaerieSit0");
    EXPECT_FALSE(b.ShouldShowFaerieSit(0));
    gameInfo.setHintsEnabled(true);
}

}  // namespace
