// The open book's pages: the card texts scrambled and unscrambled a stage
// at a time, the letters flying into place, the end of a reveal, the
// bookmarks and the page turn.
#include <algorithm>
#include <map>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "foundation/FormattedText.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"
#include "tests/books/BooksFixture.h"

namespace {

class BookPages : public BooksFixture {};

bool Moves(char c) { return c != ' ' && c != '.' && c != ',' && c != '!' && c != '-'; }

// The characters of a card text's source line, as the page spells it.
std::string SourceLine(int card)
{
    const FormattedText* text = GetGlobalFormattedText("BooksText" + std::to_string(card + 1));
    std::string s;
    const auto& words = text->paragraphs[0].words;
    for (size_t w = 0; w < words.size(); ++w)
        s += words[w].text + (w + 1 < words.size() ? " " : "");
    return s;
}

TEST_F(BookPages, EveryStageKeepsEachLinesLettersAndTheLastEndsInThePlainText)
{
    Books& b = MakeBooks();
    for (int card = 0; card < Books::kCardCount; ++card) {
        SCOPED_TRACE("card " + std::to_string(card));
        const std::string plain = SourceLine(card);
        std::string letters = plain;
        letters.erase(std::remove(letters.begin(), letters.end(), ' '), letters.end());
        std::sort(letters.begin(), letters.end());
        // Per line (by its height on the page), how many letters it holds.
        std::map<int, int> lineSizes;
        for (const PageLetter& l : b.pageTexts[card][4])
            ++lineSizes[l.toY];
        for (int stage = 0; stage < Books::kTextStages; ++stage) {
            const std::vector<PageLetter>& list = b.pageTexts[card][stage];
            ASSERT_EQ(list.size(), letters.size()) << "stage " << stage;
            std::string seen;
            std::map<int, int> sizes;
            for (const PageLetter& l : list) {
                seen += l.letter;
                ++sizes[l.toY];
                // Blanks and signs keep their places.
                if (!Moves(l.letter[0])) {
                    EXPECT_FALSE(l.moved);
                }
            }
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, letters) << "stage " << stage;
            EXPECT_EQ(sizes, lineSizes) << "stage " << stage;
        }
        // The last stage lands every letter where the plain text has it.
        std::vector<PageLetter> last = b.pageTexts[card][4];
        std::stable_sort(last.begin(), last.end(), [](const PageLetter& x, const PageLetter& y) {
            return x.toY != y.toY ? x.toY > y.toY : x.toX < y.toX;
        });
        std::string spelt;
        for (const PageLetter& l : last)
            spelt += l.letter;
        std::string plainLetters = plain;
        plainLetters.erase(std::remove(plainLetters.begin(), plainLetters.end(), ' '), plainLetters.end());
        EXPECT_EQ(spelt, plainLetters);
        // And some letters move at every stage.
        for (int stage = 0; stage < Books::kTextStages; ++stage)
            EXPECT_TRUE(std::any_of(b.pageTexts[card][stage].begin(), b.pageTexts[card][stage].end(),
                                    [](const PageLetter& l) { return l.moved; }))
                << "stage " << stage;
    }
}

// A text variable that is not set drops its word from the laid-out text:
// the page then has fewer places than the text has characters, and the
// scramble never reads past them.
TEST_F(BookPages, ATextWithFewerPlacesThanCharactersIsScrambledWithinThem)
{
    GUI.formattedTexts.erase("BooksText1");
    WriteGameFile("ShortTexts.xml",
                  "<TextResources><text id=\"BooksText1\"><formatedText text=\"abcd #NoSuchVariable# efgh ijkl\" "
                  "font=\"AntiquaBold14Books\" formateWidth=\"200\"/></text></TextResources>");
    GUI.LoadText("ShortTexts.xml");
    Books& b = MakeBooks();
    // "abcd efgh ijkl " has 15 places for the 30 characters of the line.
    for (const std::vector<PageLetter>& stage : b.pageTexts[0])
        EXPECT_LE(stage.size(), 15u);
}

TEST_F(BookPages, ALetterWaitsGlowsFliesAndGlowsAgain)
{
    PageLetter moved(true, 'a', Point(0, 0), Point(100, -40), "AntiquaBold14Books");
    moved.time = -0.5f;
    moved.state = PageLetter::kGlowing;
    moved.speed = 0.5f;
    moved.Update(0.25f);
    moved.Update(0.25f);
    EXPECT_EQ(moved.state, PageLetter::kGlowing);
    EXPECT_FLOAT_EQ(moved.glow, 0.0f) << "still and unlit while it waits";
    EXPECT_FLOAT_EQ(moved.x, 0.0f);
    moved.Update(0.5f);
    EXPECT_NEAR(moved.glow, 1.0f, 1e-5f) << "half way through its glow";
    moved.Update(0.5f);
    EXPECT_EQ(moved.state, PageLetter::kFlying);
    for (int i = 0; i < 4; ++i)
        moved.Update(0.5f);
    EXPECT_EQ(moved.state, PageLetter::kLanded);
    EXPECT_FLOAT_EQ(moved.x, 100.0f);
    EXPECT_FLOAT_EQ(moved.y, -40.0f);
    moved.Update(1.0f);
    EXPECT_NEAR(moved.glow, 1.0f, 1e-5f);
    moved.Update(1.0f);
    EXPECT_EQ(moved.state, PageLetter::kDone);
    EXPECT_FLOAT_EQ(moved.glow, 0.0f);

    // A letter that keeps its place slides in two seconds.
    PageLetter still(false, 'b', Point(10, 0), Point(12, 0), "AntiquaBold14Books");
    EXPECT_EQ(still.state, PageLetter::kFlying);
    EXPECT_FLOAT_EQ(still.speed, 0.5f);
    still.Update(1.9f);
    EXPECT_EQ(still.state, PageLetter::kFlying);
    still.Update(0.2f);
    EXPECT_EQ(still.state, PageLetter::kDone);
    EXPECT_FLOAT_EQ(still.x, 12.0f);
}

TEST_F(BookPages, AnEmptyRevealEndsAtOnceWithoutANewPage)
{
    Books& b = MakeBooks();
    b.textRevealLetters.clear();
    b.textRevealRunning = b.textRevealArmed = true;
    b.continueAfterReveal = true;
    b.messageAfterReveal = false;
    Texture* page = b.rightPageTexture;
    b.UpdateTextReveal(0.01f);
    EXPECT_EQ(continueButton->Last("Active")->intParam, 1);
    EXPECT_EQ(b.rightPageTexture, page);
    EXPECT_TRUE(b.textRevealRunning) << "nothing moved, so nothing ends";
}

TEST_F(BookPages, AMessageDueAfterARevealComesOneFrameBeforeContinue)
{
    struct Case {
        int level;
        bool messageDue;
    };
    for (const Case& c : {Case{5, true}, Case{6, false}}) {
        SCOPED_TRACE(c.level);
        gameInfo.ActivePlayer()->ShowedHints.clear();
        SetLevel(c.level, 1);
        Books& b = MakeBooks();
        b.textRevealLetters.clear();
        b.textRevealRunning = b.textRevealArmed = true;
        b.continueAfterReveal = b.messageAfterReveal = true;
        continueButton->Forget();
        b.UpdateTextReveal(0.01f);
        EXPECT_EQ(gameInfo.IsHintShown("BooksFaerieSit3"), c.messageDue);
        const Message* active = continueButton->Last("Active");
        EXPECT_EQ(active && active->intParam == 1, !c.messageDue);
        b.UpdateTextReveal(0.01f);
        ASSERT_NE(continueButton->Last("Active"), nullptr);
        EXPECT_EQ(continueButton->Last("Active")->intParam, 1);
        DropBooks();
    }
}

TEST_F(BookPages, ABookmarkTurnsToItsCardInASecond)
{
    SetLevel(13, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("UpdateView"));
    b.FlyAndOpenBook(0);
    b.viewState = Books::kOpen;
    b.openPhase = Books::kIdle;
    b.shownPage = b.targetPage = 2;
    b.targetCard = 2;
    // Three bookmarks at level 13 (card 2): the pointer on the second.
    b.MouseMove(Point(20, 380));
    EXPECT_EQ(b.hoveredBookmark, 1);
    b.MouseMove(Point(20, 200));
    EXPECT_EQ(b.hoveredBookmark, -1) << "the fourth card is not reached";
    b.MouseMove(Point(20, 380));
    Texture* old = b.rightPageTexture;
    b.MouseDown(Point(20, 380));
    EXPECT_TRUE(b.pageTurning);
    EXPECT_EQ(b.backPageTexture, old) << "the old page turns away";
    EXPECT_EQ(b.targetCard, 1);
    EXPECT_EQ(b.targetLayers, 4) << "an earlier card is finished";
    // During the turn no other bookmark is taken.
    b.hoveredBookmark = 0;
    b.MouseDown(Point(20, 470));
    EXPECT_EQ(b.targetCard, 1);
    b.UpdatePageTurn(0.99f);
    EXPECT_TRUE(b.pageTurning);
    b.UpdatePageTurn(0.01f);
    EXPECT_FALSE(b.pageTurning);
    EXPECT_EQ(b.shownPage, 1);
    EXPECT_EQ(b.shownCard, 1);
    EXPECT_EQ(b.shownLayers, 4);
    // The bookmark of the page shown does nothing; nor does any while a text waits.
    b.hoveredBookmark = 1;
    b.MouseDown(Point(20, 380));
    EXPECT_FALSE(b.pageTurning);
    b.hoveredBookmark = 2;
    b.textRevealArmed = true;
    b.MouseDown(Point(20, 290));
    EXPECT_FALSE(b.pageTurning);
}

TEST_F(BookPages, AFoldingCornerShowsTheNewBookmarkTiltedByItsFold)
{
    SetLevel(13, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("UpdateView"));
    b.openBook = 0;
    EXPECT_EQ(b.BookmarksShown(), 3);
    b.pageFoldActive = true;
    b.pageFoldProgress = 0.5f;
    rec->ClearLog();
    b.DrawBookmarkPapers(1.0f);
    ASSERT_EQ(rec->draws.size(), 4u);
    // Tilted by -30 (1 - t) degrees: none for the three shown, -15 for the new one.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(rec->draws[size_t(i)].state.world.m[0][1], 0.0f, 1e-5f) << i;
    EXPECT_NEAR(rec->draws[3].state.world.m[0][1], -0.258819f, 1e-4f);
}

}  // namespace
