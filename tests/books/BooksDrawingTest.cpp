// The books screen's picture on the recording device: the order of the
// shelf's pieces, the render states around the 3D book, the pocket and the
// Continue button during a page turn, the card pictures asked of the bonus
// level, the dark mask and the closed books.
#include <algorithm>

#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"
#include "tests/books/BooksFixture.h"

namespace {

using platform::CullMode;
using platform::RecordingDevice;

class BooksDrawing : public BooksFixture {
protected:
    // Index of the first draw with the texture bound, or -1.
    int FirstDrawWith(const Texture* t) const
    {
        for (size_t i = 0; t && i < rec->draws.size(); ++i)
            if (t->deviceTexture && rec->draws[i].state.texture0 == t->deviceTexture)
                return int(i);
        return -1;
    }
    std::vector<const RecordingDevice::DrawCall*> DrawsWith(const Texture* t) const
    {
        std::vector<const RecordingDevice::DrawCall*> out;
        for (const RecordingDevice::DrawCall& d : rec->draws)
            if (t && t->deviceTexture && d.state.texture0 == t->deviceTexture)
                out.push_back(&d);
        return out;
    }
    int DrawOfBuffer(platform::VertexBufferHandle buffer) const
    {
        for (size_t i = 0; i < rec->draws.size(); ++i)
            if (buffer && rec->draws[i].buffer == buffer)
                return int(i);
        return -1;
    }
    // The open book at its reading position, idle.
    Books& OpenBookAtRest(int book)
    {
        Books& b = MakeBooks();
        b.AcceptMessage(Message("InitViewFromMainMenu"));
        b.targetCard = b.shownCard = 4 * book;
        b.shownLayers = 4;
        b.FlyAndOpenBook(book);
        b.flightTime = 1;
        b.books[size_t(book)]->coverOpen = 1;
        b.viewState = Books::kOpen;
        b.openPhase = Books::kIdle;
        b.openProgress = 1;
        return b;
    }
    void DrawAfresh(Books& b)
    {
        rec->ClearLog();
        bonusLevel->Forget();
        continueButton->draws.clear();
        b.Draw();
    }
};

TEST_F(BooksDrawing, TheShelfIsDrawnInItsOrder)
{
    SetLevel(18, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    DrawAfresh(b);
    // Icons under the background, the ring and the icons' shadows, the
    // front, the lights, the books, the layer ring, the mask.
    const std::vector<int> order = {
        FirstDrawWith(b.iconButtons[0].substrate), FirstDrawWith(b.iconButtons[0].icons),
        FirstDrawWith(b.bookBackground),           FirstDrawWith(b.centerRing),
        FirstDrawWith(b.iconButtons[0].shadow),    FirstDrawWith(b.booksFront),
        FirstDrawWith(b.lightTexture),             FirstDrawWith(b.books[0]->texture),
        FirstDrawWith(b.layerProgressTextures[0]), FirstDrawWith(b.darkMask),
    };
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_GE(order[i], 0) << i;
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // The back button shows only through the screen, between background and ring.
    ASSERT_EQ(backButton->draws.size(), 1u);
    EXPECT_TRUE(backButton->draws[0]);
    EXPECT_FALSE(backButton->visible);
    // The background, the ring and the front at their padded sizes.
    const RecordingDevice::DrawCall& bg = rec->draws[size_t(FirstDrawWith(b.bookBackground))];
    EXPECT_FLOAT_EQ(bg.vertices[3].x, 1024.0f);
    EXPECT_FLOAT_EQ(bg.vertices[3].y, 1024.0f);
    const RecordingDevice::DrawCall& ring = rec->draws[size_t(FirstDrawWith(b.centerRing))];
    EXPECT_FLOAT_EQ(ring.vertices[0].x, 320.0f);
    EXPECT_FLOAT_EQ(ring.vertices[0].y, 220.0f);
    // Nothing on the shelf writes depth.
    for (const RecordingDevice::DrawCall& d : rec->draws)
        EXPECT_FALSE(d.state.depthWrite);
}

TEST_F(BooksDrawing, TheOpenBookDrawsWithDepthAndCullingThenLeavesBothOff)
{
    Books& b = OpenBookAtRest(1);
    DrawAfresh(b);
    const int back = DrawOfBuffer(b.backMesh.vertexBuffer);
    const int front = DrawOfBuffer(b.books[1]->frontMesh.vertexBuffer);
    const int right = FirstDrawWith(b.rightPageTexture);
    const int left = FirstDrawWith(b.leftPageTexture);
    ASSERT_GE(back, 0);
    ASSERT_GE(front, 0);
    ASSERT_GE(right, 0);
    ASSERT_GE(left, 0);
    EXPECT_LT(back, right);
    EXPECT_LT(right, front);
    EXPECT_LT(front, left);
    // The covers are depth-tested; the pages are laid over them; the right
    // page is seen only from the front, the inside of the cover always.
    EXPECT_TRUE(rec->draws[size_t(back)].state.depthTest);
    EXPECT_TRUE(rec->draws[size_t(back)].state.depthWrite);
    EXPECT_EQ(rec->draws[size_t(back)].state.cull, CullMode::Clockwise);
    EXPECT_FALSE(rec->draws[size_t(right)].state.depthTest);
    EXPECT_EQ(rec->draws[size_t(right)].state.cull, CullMode::Clockwise);
    EXPECT_TRUE(rec->draws[size_t(front)].state.depthTest);
    EXPECT_FALSE(rec->draws[size_t(left)].state.depthTest);
    EXPECT_EQ(rec->draws[size_t(left)].state.cull, CullMode::None);
    // Afterwards the 2D screen again.
    EXPECT_FALSE(rec->state.depthTest);
    EXPECT_EQ(rec->state.cull, CullMode::None);
    EXPECT_EQ(renderDevice.StackDepth(RenderDevice::kProjectionMatrix), 0u);
    EXPECT_EQ(renderDevice.StackDepth(RenderDevice::kWorldMatrix), 0u);
    // The right page: 347 x 471 of a 512 x 512 picture, its top row at v = 1.
    const RecordingDevice::DrawCall& page = rec->draws[size_t(right)];
    EXPECT_FLOAT_EQ(page.vertices[0].u, 0.0f);
    EXPECT_FLOAT_EQ(page.vertices[1].u, 0.677734375f);
    EXPECT_FLOAT_EQ(page.vertices[0].v, 0.080078125f);
    EXPECT_FLOAT_EQ(page.vertices[3].v, 1.0f);
}

TEST_F(BooksDrawing, PocketAndContinueAreDrawnOnceWhicheverSideOfTheTurningPage)
{
    struct Case {
        float progress;
        bool overThePage;
    };
    const Case cases[] = {{0.296f, true}, {0.2961f, false}, {0.1f, true}, {0.45f, false}};
    Books& b = OpenBookAtRest(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        b.pageTurning = true;
        b.pageTurnProgress = c.progress;
        DrawAfresh(b);
        EXPECT_EQ(DrawsWith(b.rightBottomPocket).size(), 1u);
        ASSERT_EQ(continueButton->draws.size(), 1u);
        EXPECT_TRUE(continueButton->draws[0]);
        const int page = DrawOfBuffer(b.pageMesh.renderMesh.vertexBuffer);
        ASSERT_GE(page, 0);
        EXPECT_EQ(FirstDrawWith(b.rightBottomPocket) > page, c.overThePage);
        // The curling page is seen only from its front.
        EXPECT_EQ(rec->draws[size_t(page)].state.cull, CullMode::Clockwise);
    }
}

TEST_F(BooksDrawing, TheCardPictureIsAskedOfTheBonusLevel)
{
    Books& b = OpenBookAtRest(2);
    b.shownCard = 9;
    b.shownLayers = 3;
    DrawAfresh(b);
    ASSERT_EQ(bonusLevel->Names(), std::vector<std::string>({"DrawCard", "DrawLayerAppear"}));
    Message card = bonusLevel->received[0];
    EXPECT_EQ(card.getVariables().getPoint("pos"), Point(-286, -194));
    EXPECT_EQ(card.getVariables().getInt("card"), 9);
    EXPECT_EQ(card.getVariables().getInt("layers"), 3);
    EXPECT_FALSE(card.getVariables().Contains("LastLayerAlphaFactor")) << "no layer fades in";

    // A new layer armed to wait is invisible.
    b.layerAppearActive = true;
    b.layerAppearSpeed = 0;
    b.layerAppearProgress = 0;
    DrawAfresh(b);
    card = bonusLevel->received[0];
    EXPECT_FLOAT_EQ(card.getVariables().getFloat("LastLayerAlphaFactor"), 0.0f);

    // In the second half of a page turn the new card comes down over the old.
    b.layerAppearActive = false;
    b.pageTurning = true;
    b.pageTurnProgress = 0.75f;
    b.targetCard = 10;
    b.targetLayers = 4;
    DrawAfresh(b);
    ASSERT_EQ(bonusLevel->Names(), std::vector<std::string>({"DrawCard", "DrawCard", "DrawLayerAppear"}));
    card = bonusLevel->received[1];
    EXPECT_EQ(card.getVariables().getInt("card"), 10);
    EXPECT_EQ(card.getVariables().getInt("layers"), 4);
    EXPECT_FALSE(card.getVariables().Contains("LastLayerAlphaFactor"));
    // A cover opened exactly half shows neither the inside nor the card.
    b.pageTurning = false;
    b.books[2]->coverOpen = 0.5f;
    DrawAfresh(b);
    EXPECT_EQ(bonusLevel->Names(), std::vector<std::string>({"DrawLayerAppear"}));
}

TEST_F(BooksDrawing, TheDarkMaskCoversTheQuartersNotReachedAndLightsTheNewest)
{
    Books& b = MakeBooks();
    b.revealedBooks = 2;
    b.revealTime = 0.5f;
    DrawAfresh(b);
    const auto quads = DrawsWith(b.darkMask);
    ASSERT_EQ(quads.size(), 3u);
    const uint32_t colours[3] = {0xFF7F7F7F, 0xFF000000, 0xFF000000};
    const Point corners[3] = {Point(400, 300), Point(400, 0), Point(0, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(quads[size_t(i)]->vertices[0].color, colours[i]) << i;
        EXPECT_FLOAT_EQ(quads[size_t(i)]->vertices[0].x, float(corners[i].x)) << i;
        EXPECT_FLOAT_EQ(quads[size_t(i)]->vertices[0].y, float(corners[i].y)) << i;
        EXPECT_EQ(quads[size_t(i)]->state.blendSource, platform::BlendFactor::DestColor);
        EXPECT_EQ(quads[size_t(i)]->state.combine, platform::TextureCombine::Add);
    }
    b.revealedBooks = 1;
    DrawAfresh(b);
    EXPECT_EQ(DrawsWith(b.darkMask).size(), 3u) << "quarter 0 is never darkened";
    b.revealedBooks = 4;
    b.revealTime = 1;
    DrawAfresh(b);
    ASSERT_EQ(DrawsWith(b.darkMask).size(), 1u);
    EXPECT_EQ(DrawsWith(b.darkMask)[0]->vertices[0].color, 0xFFFFFFFFu);
}

TEST_F(BooksDrawing, AClosedBookOffTheShelfIsNotDrawnAndLockedBooksAreGrey)
{
    SetLevel(20, 2);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    b.openBook = 2;
    b.flightTime = 0.5f;
    DrawAfresh(b);
    EXPECT_EQ(DrawsWith(b.books[2]->texture).size(), 0u);
    ASSERT_EQ(DrawsWith(b.books[0]->texture).size(), 1u);
    EXPECT_EQ(DrawsWith(b.books[0]->texture)[0]->vertices[0].color, 0xFFFFFFFFu);
    ASSERT_EQ(DrawsWith(b.books[3]->texture).size(), 1u);
    EXPECT_EQ(DrawsWith(b.books[3]->texture)[0]->vertices[0].color, 0xFFB4B4B4u);
    // The locked books have their straps and locks, the open ones none.
    EXPECT_EQ(DrawsWith(b.bookLock).size(), 1u);
    // The screen darkens behind the book off the shelf: 192 x 0.5.
    bool darkened = false;
    for (const RecordingDevice::DrawCall& d : rec->draws)
        darkened = darkened || (d.state.texture0 == 0 && d.vertices[0].color == 0x60000000u);
    EXPECT_TRUE(darkened);
}

TEST_F(BooksDrawing, AtTheLastLevelTheRingStaysAtTheLastIconWithEveryQuarterLit)
{
    SetLevel(80, 4);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    DrawAfresh(b);
    const auto on = DrawsWith(b.layerProgressTextures[1]);
    EXPECT_EQ(on.size(), 4u);
    const auto frame = DrawsWith(b.layerProgressTextures[0]);
    ASSERT_EQ(frame.size(), 2u) << "its shadow, then the ring";
    const BookIconButton& last = b.iconButtons[15];
    // Drawn at (0, 0) in a frame moved to the icon's ring place.
    EXPECT_FLOAT_EQ(frame[1]->state.world.m[3][0], float(last.progressX));
    EXPECT_FLOAT_EQ(frame[1]->state.world.m[3][1], float(last.progressY));
}

}  // namespace
