// The books screen in a real window (Xvfb with Mesa in the test run): the
// shelf's books, locks, icons and dark mask where they belong, and the
// open book's right page exactly on its pixels at the reading position.
// Colours are checked at known points, loosely, since Mesa versions round
// differently.
#include "engine/Screen.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"
#include "tests/books/BooksFixture.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/SampleDataWindow.h"

namespace {

using test_support::Blue;
using test_support::Green;
using test_support::Red;

int Bright(uint32_t c) { return Red(c) + Green(c) + Blue(c); }

class BooksWindow : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        window = test_support::OpenTestWindow("Books");
        if (!window)
            GTEST_SKIP() << "no display";
        // The shelf's resources again, on the window's device.
        renderDevice.ReleaseFonts();
        resourceManager.Clear();
        gl = test_support::CreateWindowDevice(window);
        ASSERT_NE(gl, nullptr);
        resourceManager.LoadResourceFile("Resources.xml");
        resourceManager.LoadResourceFile("BooksResources.xml");
    }
    void TearDown() override
    {
        BooksFixture::TearDown();
        test_support::CloseTestWindow(window);
    }
    std::vector<uint32_t> DrawFrame(Books& b)
    {
        return test_support::DrawAndReadFrame(*gl, [&] { b.Draw(); });
    }
    static uint32_t At(const std::vector<uint32_t>& s, int x, int y) { return test_support::PixelAt(s, x, y); }

    platform::Window* window = nullptr;
    platform::OpenGLDevice* gl = nullptr;
};

TEST_F(BooksWindow, TheShelfShowsItsBooksLocksIconsAndDarkQuarters)
{
    SetLevel(18, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    const std::vector<uint32_t> s = DrawFrame(b);
    // The earth book: its green cover, out of the dark.
    const uint32_t earth = At(s, 150, 480);
    EXPECT_GT(Green(earth), Red(earth) + 20);
    EXPECT_GT(Green(earth), 60);
    // The fire book: red, locked (grey-tinted) and in the dark quarter.
    const uint32_t fire = At(s, 550, 480);
    EXPECT_GT(Red(fire), Green(fire) + 10);
    EXPECT_LT(Bright(fire), Bright(earth));
    // The padlock of the fire book below its anchor (652, 395): gold, darkened.
    const uint32_t lock = At(s, 640, 395);
    EXPECT_GT(Red(lock), Blue(lock) + 15);
    // The first icon shows its parchment card; the sixth (not reached) is dark.
    EXPECT_GT(Bright(At(s, 60, 320)), 450);
    EXPECT_LT(Bright(At(s, 130, 26)), 200);
}

TEST_F(BooksWindow, TheOpenBooksRightPageLiesOnItsPixels)
{
    SetLevel(18, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    b.targetCard = b.shownCard = 0;
    b.shownLayers = 4;
    b.FlyAndOpenBook(0);
    b.flightTime = 1;
    b.books[0]->coverOpen = 1;
    b.viewState = Books::kOpen;
    b.openPhase = Books::kIdle;
    b.openProgress = 1;
    b.ReplaceRightPage(0, 4, true, true);
    const std::vector<uint32_t> s = DrawFrame(b);
    // At z = -1119.615 one unit is one pixel: the page spans x 411.5 to
    // 758.5 and y 64.5 to 535.5, its picture's frame 14 to 17 pixels in.
    const uint32_t paper = At(s, 600, 150);
    EXPECT_GT(Red(paper), 200);
    EXPECT_GT(Green(paper), 180);
    EXPECT_GT(Red(paper), Blue(paper) + 20);
    const int frame = Bright(At(s, 427, 150));
    EXPECT_LT(frame, Bright(paper) - 150) << "the page's frame line";
    EXPECT_GT(Bright(At(s, 421, 150)), frame + 150) << "paper left of the frame";
    EXPECT_GT(Bright(At(s, 757, 300)), Bright(At(s, 761, 300)) + 150) << "the page ends at 758.5";
    EXPECT_GT(Bright(At(s, 600, 67)), Bright(At(s, 600, 61)) + 150) << "and begins at 64.5";
    // The left page, mirrored under the opened cover, is paper too.
    const uint32_t left = At(s, 240, 300);
    EXPECT_GT(Red(left), 200);
    // The title is printed in dark ink near (591, 463).
    int ink = 0;
    for (int x = 500; x < 680; ++x)
        for (int y = 455; y < 475; ++y)
            ink += Bright(At(s, x, y)) < 350;
    EXPECT_GT(ink, 40);
}

}  // namespace
