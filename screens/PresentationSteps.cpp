/*
 * Each step keeps its own clock and turns it into a progress, and from that come the zoom, the
 * cursor's place, the presses and the numbers sent to the borrowed screen. Update advances the
 * clock first and then drives the screen; Draw pushes a transform, zooms and has the screen draw
 * itself, either through its layer or by a message. Targets are looked up by name at each use, so
 * no step holds a pointer to another screen's widget between frames. The books and the cards steps
 * drive the same widget, one after the other.
 */
#include "screens/PresentationSteps.h"

#include <algorithm>
#include <cmath>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/Widget.h"
#include "foundation/Log.h"
#include "foundation/Message.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "screens/ScreenDrawing.h"

using screens::PushedTransform;

// ---- targets ------------------------------------------------------------------

Widget* PresentationTarget::Find()
{
    // The flag belongs to this target object, so a newly built tour reports a missing widget
    // again.
    Widget* widget = screens::FindWidget(layer_, widget_);
    if (!widget && !reported_) {
        reported_ = true;
        LogError("Презентация: нет виджета " + widget_ + " в слое " + layer_ + "; шаг идёт без него");
    }
    return widget;
}

Layer* PresentationTarget::FindLayer()
{
    return Find() ? GUI.getLayer(layer_) : nullptr;
}

void PresentationTarget::Send(const Message& message)
{
    if (Widget* widget = Find())
        widget->AcceptMessage(message);
}

// ---- shared kinds ---------------------------------------------------------------

void PresentationWaitStep::Update(float dt)
{
    // With the default of 0 the step is done before its first update and lasts only as long as the
    // veil takes to close.
    remaining = std::max(0.0f, remaining - dt);
}

// An empty id means a step without a title, as for the load screen.
FormattedText* PresentationTimedStep::Title() const
{
    return titleId_.empty() ? nullptr : GetGlobalFormattedText(titleId_);
}

void PresentationTimedStep::Advance(float dt)
{
    // Holding the time at the duration keeps the progress at 1 while the step is still updated
    // behind the closing veil.
    elapsed = std::min(elapsed + dt, duration);
}

PresentationSceneStep::PresentationSceneStep(float duration_, const char* titleId, float zoomFrom)
    : PresentationTimedStep(duration_, titleId)
{
    // The keys are added to 1 in ApplyZoom: from 0.1 the scale is 1.1 at the start, 1.15 half way
    // and 1.2 at the end.
    for (float key : {zoomFrom, zoomFrom + 0.05f, zoomFrom + 0.1f})
        zoom.addKey(key);
    zoom.CalculateGradient(false);
}

void PresentationSceneStep::ApplyZoom() const
{
    screens::ScaleAbout(400, 300, 1 + zoom.getGlobalFrame(Progress()));
}

// The layer and its widget share one name here. Both lists need the same length, since key i of
// each together makes one point, reached at progress i / (count - 1).
PresentationCursorStep::PresentationCursorStep(const char* layer, float duration_, const char* titleId,
                                               const std::vector<int>& xs, const std::vector<int>& ys)
    : PresentationSceneStep(duration_, titleId, 0.0f), target_(layer, layer)
{
    cursor = resourceManager.GetTexture("#PresentationCursor", true);
    for (int x : xs)
        xPath.addKey(float(x));
    for (int y : ys)
        yPath.addKey(float(y));
    xPath.CalculateGradient(false);
    yPath.CalculateGradient(false);
}

void PresentationCursorStep::Rewind()
{
    elapsed = 0;
    for (Click& click : clicks)
        click.done = false;
}

// Call it after Advance. A long frame presses every click it passed, in list order: from 0.45 to
// 0.65 both 0.5 and 0.6 are due. A click is used up even when the screen is missing, so it does
// not come late if the screen turns up.
void PresentationCursorStep::PressDue(Widget* screen)
{
    const float t = Progress();
    for (Click& click : clicks) {
        if (click.done || t < click.threshold)
            continue;
        click.done = true;
        if (screen)
            screen->MouseDown(click.point);
    }
}

void PresentationCursorStep::Draw()
{
    Layer* layer = target_.FindLayer();
    if (!layer)
        return;
    // The cursor is drawn under the same zoom as the layer, so its tip stays on the spot it points
    // at.
    PushedTransform zoomed;
    ApplyZoom();
    layer->Draw();
    if (cursor) {
        // The cursor's tip, its top-left corner, is the path's point.
        const float t = Progress();
        screens::DrawPicture(cursor, xPath.getGlobalFrame(t), yPath.getGlobalFrame(t) - float(cursor->pictureHeight));
    }
}

// ---- the hidden-object demo -----------------------------------------------------

PresentationISpyStep::PresentationISpyStep()
    : PresentationCursorStep("ISpyLevel", 13.0f, "PresentationISpyTitle",
                             {700, 659, 605, 500, 350, 211, 655, 328, 212, 250, 250},
                             {400, 391, 178, 130, 100, 90, 242, 72, 488, 500, 500})
{
    // Keys 1, 2, 5, 6, 7 and 8 of the path.
    clicks = {{0.1f, Point(659, 391)}, {0.2f, Point(605, 178)}, {0.5f, Point(211, 90)},
              {0.6f, Point(655, 242)}, {0.7f, Point(328, 72)},  {0.8f, Point(212, 488)}};
}

void PresentationISpyStep::Start()
{
    Rewind();
    resourceManager.UploadGroup("ISpy");
    target_.Send(Message("InitPresentation"));
}

void PresentationISpyStep::Update(float dt)
{
    Advance(dt);
    Widget* level = target_.Find();
    PressDue(level);
    if (!level)
        return;
    const float t = Progress();
    // The level is told the place in its own unzoomed coordinates, cut to whole numbers.
    level->AcceptMessage(Message("SetMouseXPosition", int(xPath.getGlobalFrame(t))));
    level->AcceptMessage(Message("SetMouseYPosition", int(yPath.getGlobalFrame(t))));
}

// ---- the shelf and its cards ------------------------------------------------------

PresentationBooksStep::PresentationBooksStep()
    : PresentationSceneStep(10.0f, "PresentationBooksTitle", 0.1f), books_("BooksLayer", "Books")
{
}

void PresentationBooksStep::Update(float dt)
{
    Advance(dt);
    if (Widget* books = books_.Find()) {
        // Sends 0 to 4 for two seconds each, and 5 once the progress is 1: seven seconds in, it is
        // 3.
        books->AcceptMessage(Message("PresentationUpdate", int(5 * Progress())));
        books->Update(dt);
    }
}

void PresentationBooksStep::Draw()
{
    Widget* books = books_.Find();
    if (!books)
        return;
    PushedTransform zoomed;
    ApplyZoom();
    books->AcceptMessage(Message("DrawPresentation"));
}

PresentationCardsStep::PresentationCardsStep()
    : PresentationSceneStep(10.0f, "PresentationCardsTitle", 0.1f), books_("BooksLayer", "Books")
{
}

void PresentationCardsStep::Start()
{
    elapsed = 0;
    startTime = 0;
}

void PresentationCardsStep::Update(float dt)
{
    // Not held at the duration, unlike Advance: half a second of closing veil takes t to 1.05 and
    // the scale from 384 to 390.
    elapsed += dt;
    if (Widget* books = books_.Find()) {
        const float t = Progress();
        books->AcceptMessage(Message("Book3DScale", int(t * 128 + 256)));
        books->AcceptMessage(Message("CardsPresentationUpdate", int(5 * t)));
        books->Update(dt);
    }
}

void PresentationCardsStep::Draw()
{
    Widget* books = books_.Find();
    if (!books)
        return;
    // True at the first draw that finds the widget; the huge value then keeps the message from
    // going out again until Start. It is not sent from Start, which runs before the books step has
    // used the same widget.
    if (elapsed >= startTime) {
        books->AcceptMessage(Message("StartCardsPresentation"));
        startTime = 1e10f;
    }
    PushedTransform zoomed;
    ApplyZoom();
    books->AcceptMessage(Message("DrawCardsPresentation"));
}

// ---- the still picture --------------------------------------------------------------

PresentationPictureStep::PresentationPictureStep()
{
    picture = resourceManager.GetTexture("#PresentationImage3", true);
}

void PresentationPictureStep::Update(float dt)
{
    // Time counts only in updates, so the picture also stays for the veil's opening before this
    // half second and its closing after it.
    timer = std::min(timer + dt, kLength);
}

void PresentationPictureStep::Draw()
{
    if (!picture)
        return;
    renderDevice.Bind(*picture);
    picture->Draw(Point(400 - picture->pictureWidth / 2, 300 - picture->pictureHeight / 2));
}

// ---- the differences demo --------------------------------------------------------------

PresentationDiffsStep::PresentationDiffsStep()
    : PresentationCursorStep("BonusLevel", 10.0f, "PresentationDiffsTitle", {250, 196, 107, 150, 190},
                             {300, 342, 238, 200, 150})
{
    // The presses come at 2 and 4 seconds, each at its own stored point, wherever the cursor is by
    // then.
    clicks = {{0.2f, Point(196, 342)}, {0.4f, Point(107, 238)}};
}

void PresentationDiffsStep::Start()
{
    Rewind();
    target_.Send(Message("StartLevel", 6));
    target_.Send(Message("InitPresentation"));
}

void PresentationDiffsStep::Update(float dt)
{
    Advance(dt);
    PressDue(target_.Find());
}

// ---- the load screen ----------------------------------------------------------------------

PresentationLoadScreenStep::PresentationLoadScreenStep()
    : PresentationTimedStep(10.0f, ""), loadScreen_("LoadScreen", "LoadScreen")
{
}

void PresentationLoadScreenStep::Update(float dt)
{
    Advance(dt);
    if (Widget* screen = loadScreen_.Find())
        screen->Update(dt);
}

void PresentationLoadScreenStep::Draw()
{
    // No transform is pushed and no zoom applied, so the screen draws under the one already set.
    loadScreen_.Send(Message("DrawPresentation"));
}
