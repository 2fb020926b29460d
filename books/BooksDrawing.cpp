// The books screen's picture, composed in a fixed order every frame: the
// shelf, then the book that is off the shelf in 3D as it flies, opens,
// stands open and turns a page, then the white screen, the tip and the
// fairy. Also the text reveal that ends a page's update.
#include <algorithm>
#include <cmath>

#include "books/Books.h"
#include "engine/CameraFrustum.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"

namespace {

constexpr float kPi = 3.14159f;

// The page quad: a 347 x 471 picture, its lower edge 236 below the spine.
const Rect kPageRect(0, -236, 347, 471);

// Binds the texture; false (nothing to draw with) when it is missing.
bool Bind(Texture* texture)
{
    if (!texture)
        return false;
    texture->Bind();
    return true;
}

// The whole texture at its padded size with its lower-left corner at (x, y).
void DrawPadded(Texture* texture, int x, int y)
{
    if (Bind(texture))
        renderDevice.DrawRect(x, y, texture->paddedWidth, texture->paddedHeight);
}

void DrawUntextured(int x, int y, int w, int h, const Color& colour)
{
    // With texturing left on, the rectangle would be painted with whatever texture was bound last.
    // Texture and colour are put back at the end, since the draws that follow rely on both.
    renderDevice.EnableTexture(false);
    renderDevice.SetColor(colour);
    renderDevice.DrawRect(x, y, w, h);
    renderDevice.EnableTexture(true);
    renderDevice.ResetColor();
}

// A widget drawn with its visible flag raised: the books screen alone shows it.
void DrawShown(Widget* widget)
{
    if (!widget)
        return;
    const bool was = widget->visible;
    widget->visible = true;
    widget->Draw();
    widget->visible = was;
}

}  // namespace

// The shelf's back: the icons seen through the background's openings, the
// back button, the centre ring, the icons' shadows and the front.
void Books::DrawShelfBack()
{
    DrawIconButtons();
    DrawPadded(bookBackground, 0, 0);
    DrawShown(backButton);
    // The ring is centred on (400, 300) by its picture size, although DrawPadded draws the padded
    // one: a picture 200 wide padded to 256 starts at x = 300, not 272.
    if (centerRing)
        DrawPadded(centerRing, 400 - centerRing->pictureWidth / 2, 300 - centerRing->pictureHeight / 2);
    DrawIconShadows();
    DrawPadded(booksFront, 0, 0);
}

void Books::Draw()
{
    DrawShelfBack();
    DrawShelfLights();
    DrawClosedBooks();
    DrawLayerRing();
    DrawLockPieces();
    DrawDarkMask();
    // Dims the shelf in step with the flight, to an alpha of 96 at half way and 192 at the end. It
    // comes after the shelf and before the book, so the book itself stays bright.
    DrawUntextured(0, 0, 800, 600, Color(0, 0, 0, uint8_t(LerpInt(0, 192, flightTime))));
    DrawOpenBook();
    SendToBonusLevel(Message("DrawLayerAppear"));
    // The upper bound matters because the alpha is a byte: 260 would wrap to 4 and the white would
    // vanish at its peak. Zero and negative values skip the rectangle.
    const int white = LerpInt(0, 255, whiteScreenTime);
    if (white > 0)
        DrawUntextured(0, 0, 800, 600, Color(255, 255, 255, uint8_t(std::min(white, 255))));
    textBox.Draw(1.0f);
    if (whiteScreenTime <= 0 && screen.getMainLayerName() == "FaerieBlockFade")
        faerie.EnableWingSound(true);
    faerie.Draw();
}

// Draws the shelf without the open book, the dark mask, the tip or the fairy. The lock pieces come
// after the dimming here, unlike in Draw, so they are not darkened with the shelf.
void Books::DrawPresentation()
{
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    DrawShelfBack();
    DrawShelfLights();
    DrawClosedBooks();
    DrawLayerRing();
    DrawUntextured(0, 0, 800, 600, Color(0, 0, 0, uint8_t(LerpInt(0, 192, flightTime))));
    SendToBonusLevel(Message("DrawLayerAppear"));
    DrawLockPieces();
    for (const char* widget : {"1_LevelStart", "1_BackToMenu"})
        if (Widget* w = BooksLayerWidget(widget))
            w->Draw();
}

// The counterpart of DrawPresentation: the open book and the white screen without the shelf, laid
// over whatever has been drawn before.
void Books::DrawCardsPresentation()
{
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    DrawUntextured(0, 0, 800, 600, Color(0, 0, 0, uint8_t(LerpInt(0, 192, flightTime))));
    DrawOpenBook();
    SendToBonusLevel(Message("DrawLayerAppear"));
    DrawLockPieces();
    const int white = LerpInt(0, 255, whiteScreenTime);
    if (white > 0)
        DrawUntextured(0, 0, 800, 600, Color(255, 255, 255, uint8_t(std::min(white, 255))));
}

void Books::DrawOpenBook()
{
    // An index of -1 means that no book is off the shelf. The upper bound is needed too, because
    // the data file may have given fewer than four books.
    if (openBook < 0 || openBook >= int(books.size()))
        return;
    // The six splines hold, in this order, the position x, y, z and the turns about x, y, z, all
    // read at the same flightTime.
    float v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = flightSplines[i].getGlobalFrame(flightTime);
    DrawBook3D(*books[size_t(openBook)], v[0], v[1], v[2], v[3], v[4], v[5]);
}

namespace {

void RotateXYZ(float rx, float ry, float rz)
{
    renderDevice.Rotate(Vec3(1, 0, 0), rx);
    renderDevice.Rotate(Vec3(0, 1, 0), ry);
    renderDevice.Rotate(Vec3(0, 0, 1), rz);
}

}  // namespace

// Draws back to front: shadow, back cover and right page, then the front cover with the left page
// and its card, then a turning page. The depth test is on for the covers and page blocks and off
// for the flat pictures on them, whose order of drawing therefore decides what covers what. Each
// PushMatrix needs its PopMatrix on the same matrix stack.
void Books::DrawBook3D(const BookRecord& b, float x, float y, float z, float rx, float ry, float rz)
{
    const float P = pageTurnProgress;
    const float c = b.coverOpen;
    // The clamped value drives the shadow's stretch and the book's shift; the raw one turns the
    // cover and decides when the left page appears.
    const float open = std::clamp(c, 0.0f, 1.0f);

    renderDevice.SetMatrixMode(RenderDevice::kProjectionMatrix);
    renderDevice.PushMatrix();
    renderDevice.SetPerspective(-CameraFrustum::halfWidth, CameraFrustum::halfWidth, -CameraFrustum::halfHeight,
                                CameraFrustum::halfHeight, CameraFrustum::kNear, CameraFrustum::kFar);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.LoadIdentity();
    renderDevice.SetDepthTest(true);
    renderDevice.SetCullMode(true);

    renderDevice.Translate(Vec3(x + 0.5f, y, z));

    // The shadow grows and slides down-left as the book comes nearer, and
    // stretches to the right as the cover opens.
    if (shadow) {
        // t is 0 at z = 0 and 1 from z = -2620 on. Half way, at z = -1310, it is 0.5, which gives
        // a scale s of 3.7 and a slide u of 100.
        const float t = std::clamp(-z / 2620.0f, 0.0f, 1.0f);
        const float s = 5.0f - 2.6f * t;
        const float u = 200.0f - 200.0f * t;
        const int W = shadow->pictureWidth, H = shadow->pictureHeight;
        renderDevice.PushMatrix();
        renderDevice.ScaleXYZ(s, s, 1);
        renderDevice.Translate(Vec3(-55, -10, 0));
        renderDevice.Translate(Vec3(-u, -u, 0));
        renderDevice.Translate(Vec3(float(W) / 2, 0, 0));
        RotateXYZ(rx, ry, rz);
        renderDevice.Translate(Vec3(-float(W) / 2, 0, 0));
        renderDevice.ScaleXYZ(1, 1, 0);
        renderDevice.SetDepthTest(false);
        renderDevice.SetCullMode(false);
        shadow->Bind();
        // Dividing by s cancels the scale set above, so the stretch comes to about 280 at any
        // distance: at s = 2.4 and a fully open cover e is 116, which is drawn about 278 wide.
        const int e = int(280.0f / s * open);
        renderDevice.DrawQuad(Rect(0, -(H / 2), W + e, H), 0, float(W) / float(shadow->paddedWidth), 0,
                              float(H) / float(shadow->paddedHeight));
        renderDevice.SetDepthTest(true);
        renderDevice.SetCullMode(true);
        renderDevice.PopMatrix();
    }

    // The book's frame: the open cover moves it 200 to the right; it grows
    // about x = 200 and turns about x = 185.5.
    renderDevice.Translate(Vec3(200.0f * open, 0, 0));
    renderDevice.Translate(Vec3(-200, 0, 0));
    renderDevice.ScaleXYZ(book3DScale, book3DScale, 1);
    renderDevice.Translate(Vec3(200, 0, 0));
    // The scale lasts for one drawing only; whoever wants the book larger or smaller has to set
    // book3DScale again before every frame.
    book3DScale = 1.0f;
    renderDevice.Translate(Vec3(185.5f, 0, 0));
    RotateXYZ(rx, ry, rz);
    renderDevice.Translate(Vec3(-185.5f, 0, 0));

    if (Bind(b.coverTexture))
        renderDevice.DrawMesh(backMesh);
    if (Bind(texturePages))
        renderDevice.DrawMesh(backPagesMesh);
    renderDevice.SetDepthTest(false);

    // The page fills only part of its texture: 347 / 512 = 0.6777 across, and from 41 / 512 =
    // 0.0801 up to 1, which is 471 / 512 of the height. A change of the page's size must change
    // these numbers too.
    if (Bind(rightPageTexture))
        renderDevice.DrawQuad(kPageRect, 0, 0.677734375f, 0.080078125f, 1.0f);
    DrawRevealLetters();

    auto drawPocket = [&] {
        DrawPadded(rightBottomPocket, 221, -246);
        renderDevice.PushMatrix();
        // The Continue button keeps its screen coordinates; this shift carries them into the
        // book's frame, so that it moves and turns with the page.
        renderDevice.Translate(Vec3(-412, -301, 0));
        DrawShown(continueButton);
        renderDevice.PopMatrix();
    };
    // The pocket is drawn once per frame, but its turn changes. Up to P = 0.296 it waits until the
    // end and lies over the curling page; after that it is drawn here, and the page passes over
    // it.
    if (!pageTurning || P > 0.296f)
        drawPocket();

    renderDevice.PushMatrix();  // A: the book's frame
    renderDevice.PushMatrix();  // B: the front cover's
    renderDevice.SetDepthTest(true);
    // The cosine eases the cover at both ends: c = 0.25 turns it by about 26 degrees, 0.5 by 90
    // and 1 by 180.
    renderDevice.Rotate(Vec3(0, 1, 0), -180.0f * (0.5f - 0.5f * std::cos(kPi * c)));
    if (Bind(b.coverTexture))
        renderDevice.DrawMesh(b.frontMesh);
    if (Bind(texturePages))
        renderDevice.DrawMesh(backPaperMesh);
    renderDevice.SetDepthTest(false);
    // On a cover turned past 90 degrees the left page's quad shows its back, which culling would
    // drop.
    renderDevice.SetCullMode(false);

    auto drawLeftPage = [&] {
        // The u coordinates run backwards because the page is seen from behind; otherwise the
        // picture would appear mirrored. The ornament below is flipped in the same way.
        if (Bind(leftPageTexture))
            renderDevice.DrawQuad(kPageRect, 0.677f, 0, 0, 0.919921f);
        if (Texture* o = b.ornamentLeft) {
            o->Bind();
            renderDevice.DrawQuad(Rect(10, 22, o->pictureWidth, o->pictureHeight),
                                  float(o->pictureWidth) / float(o->paddedWidth), 0, 0,
                                  float(o->pictureHeight) / float(o->paddedHeight));
        }
    };
    // The card's picture is drawn by the bonus level, on request by message. The fade factor is
    // sent only for a layer that is just appearing, and is clamped because the curve may pass 0 or
    // 1 between its points.
    auto drawCard = [&](int card, int layers, bool withFade) {
        Message m("DrawCard");
        m.getVariables().setPoint("pos", Point(-286, -194));
        m.getVariables().setInt("card", card);
        m.getVariables().setInt("layers", layers);
        if (withFade)
            m.getVariables().setFloat("LastLayerAlphaFactor",
                                      std::clamp(pageCurve.getGlobalFrame(layerAppearProgress), 0.0f, 1.0f));
        SendToBonusLevel(m);
    };

    // At c = 0.5 the cover stands edge-on; only beyond that does its inner side face the viewer.
    if (c > 0.5f) {
        if (openPhase != kInitial) {
            renderDevice.PushMatrix();
            // The mirror and the shift by 347 map x to 347 - x, which undoes the reversal of the
            // turned cover. Papers, suits and shadows go before the left page, which covers their
            // inner parts; the highlights come after the card.
            renderDevice.ScaleXYZ(-1, 1, 1);
            renderDevice.Translate(Vec3(-347, 0, 0));
            DrawBookmarkPapers(openProgress);
            DrawBookmarkSuits(openProgress);
            DrawBookmarkShadows(openProgress);
            renderDevice.PopMatrix();
        }
        drawLeftPage();
        renderDevice.PushMatrix();
        renderDevice.ScaleXYZ(-1, 1, 1);
        cardArriveEffects.Draw();
        drawCard(shownCard, shownLayers, layerAppearActive);
        renderDevice.Translate(Vec3(-347, 0, 0));
        DrawBookmarkHighlights(openProgress);
        renderDevice.PopMatrix();
    }
    renderDevice.PopMatrix();  // B

    if (pageTurning) {
        // The turn has two halves, each running its own 0 to 1: P = 0.25 draws the curl at 0.5,
        // and P = 0.75 sets the new page at -135 degrees. The old card stays on the cover beneath
        // while the target card comes down.
        if (P < 0.5f) {
            // The old right page curls up.
            renderDevice.SetCullMode(true);
            if (Bind(backPageTexture))
                pageMesh.Draw(2.0f * P);
            renderDevice.SetCullMode(false);
        } else {
            // The new left page comes down over the old one.
            renderDevice.PushMatrix();
            renderDevice.Rotate(Vec3(0, 1, 0), Lerp(-90.0f, -180.0f, 2.0f * (P - 0.5f)));
            drawLeftPage();
            renderDevice.ScaleXYZ(-1, 1, 1);
            drawCard(targetCard, targetLayers, false);
            renderDevice.PopMatrix();
        }
    }
    renderDevice.PopMatrix();  // A

    if (pageTurning && P <= 0.296f)
        drawPocket();

    // The world matrix is popped first, while its mode is still current, then the projection. The
    // world mode, with depth test and culling off, is what the flat drawing after the book
    // expects.
    renderDevice.PopMatrix();
    renderDevice.SetMatrixMode(RenderDevice::kProjectionMatrix);
    renderDevice.PopMatrix();
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.SetDepthTest(false);
    renderDevice.SetCullMode(false);
}

// Ends the reveal in stages: once all letters are nearly in place a fairy message or the Continue
// button may come, and once all are done the page is composed anew with its texts.
void Books::UpdateTextReveal(float dt)
{
    if (!textRevealRunning)
        return;
    bool moving = false, allLanded = true, allMostly = true;
    for (PageLetter& letter : textRevealLetters) {
        // Taken before Update, so it is still true in the frame in which the last letter finishes,
        // and the page is replaced in that frame.
        if (letter.state != PageLetter::kDone)
            moving = true;
        letter.Update(dt);
        const bool landed = letter.state == PageLetter::kDone;
        // A flying letter counts from a time above 0.8, so the player need not wait for the last
        // one to settle.
        const bool mostly = landed || letter.state == PageLetter::kLanded ||
                            (letter.state == PageLetter::kFlying && letter.time > 0.8f);
        allLanded = allLanded && landed;
        allMostly = allMostly && mostly;
    }
    if (allMostly && messageAfterReveal) {
        // Lowered before the search, so the messages are tried once per raising of the flag,
        // whether or not one is due.
        messageAfterReveal = false;
        // A message due is the whole frame: Continue comes on in the next.
        for (int n : {3, 8, 9, 11, 12, 13, 14})
            if (ShouldShowFaerieSit(n)) {
                ShowBookMessage(n);
                return;
            }
    }
    if (allMostly && continueAfterReveal) {
        continueAfterReveal = false;
        ContinueActive(true);
    }
    if (allLanded && moving) {
        textRevealRunning = false;
        textRevealArmed = false;
        // The extra layer is asked for only when the page shows another card than the current
        // level's: at level 7 that card is (7 - 8 div 5) div 4 = 1.
        ReplaceRightPage(targetCard, targetLayers, true, targetCard != CardOfLevel(gameInfo.getLevel()));
    }
}
