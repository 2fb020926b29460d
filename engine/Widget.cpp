/*
 * Keeps a widget's geometry and turns mouse events into drags, hover state and calls on the
 * children. A press stores the mouse point and the widget's position, and each move during the
 * drag computes the new place from that pair. A release ends the drag, then runs a move to refresh
 * the hover state. Whenever a move changes position, rect is rebuilt from it, because the hit test
 * reads rect.
 */
#include "engine/Widget.h"

#include "engine/ActiveWidgets.h"
#include "engine/CursorSet.h"
#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "foundation/Image.h"
#include "foundation/RenderDevice.h"

Widget::Widget(const std::string& name_) : name(name_) {}

Widget::Widget(const std::string& name_, const Rect& r) : name(name_)
{
    SetRect(r);
    // SetRect leaves relativePosition alone, so it is given its first value here.
    relativePosition = position;
}

Widget::~Widget()
{
    // Input must never reach a widget that is gone.
    activeWidgets.Forget(this);
    if (effects)
        effects->DetachAll();
    if (hitMask)
        hitMask->FreePixels();
}

void Widget::SetRect(const Rect& r)
{
    width = r.width;
    height = r.height;
    position = Point(r.x, r.y);
    rect = r;
}

// Sets one side of the link only: child->parent stays as it was, and while it is null MouseMove
// does not place the child relative to this widget.
void Widget::AddChild(Widget* child)
{
    children.push_back(child);
}

ParticleEffect* Widget::AddEffect(const std::string& effectName)
{
    return AttachEffect(effectName)->effect;
}

EffectRecord* Widget::AttachEffect(const std::string& effectName)
{
    // A null pointer casts to null as well, so one test covers both a missing list and a list of
    // another kind.
    EffectList* list = dynamic_cast<EffectList*>(effects.get());
    if (!list) {
        // First effect (or a list of another kind): the widget's own list.
        if (effects)
            effects->DetachAll();
        auto made = std::make_unique<EffectList>();
        list = made.get();
        effects = std::move(made);
    }
    return list->Attach(effectName);
}

int Widget::MaskSample(int dx, int dy) const
{
    const Image& mask = *hitMask;
    if (!mask.pixels || dx < 0 || dy < 0 || dx >= mask.width || dy >= mask.height)
        return 0;
    const size_t bpp = mask.bytesPerPixel ? mask.bytesPerPixel : 4;
    // The alpha byte of a 4-byte pixel; a one-byte mask is its own sample.
    const size_t channel = bpp >= 4 ? 3 : 0;
    // Rows are stored one after another from the bottom. In a 4-byte mask 10 pixels wide, dx 2 and
    // dy 1 read byte (10 + 2) * 4 + 3 = 51.
    return mask.pixels[(size_t(dy) * size_t(mask.width) + size_t(dx)) * bpp + channel];
}

bool Widget::HitTest(const Point& p) const
{
    // A layer file may give any size: the edges are summed in 64 bits.
    const long long x = rect.x, y = rect.y;
    if (!hitMask) {
        // With x 100, width 50 and margin 5, the hits run from 105 to 145, both included. A margin
        // over half the width puts the right end before the left, and nothing hits.
        const long long left = x + margin, bottom = y + margin;
        return p.x >= left && p.x <= left + (rect.width - 2LL * margin) && p.y >= bottom &&
               p.y <= bottom + (rect.height - 2LL * margin);
    }
    // The margin plays no part with a mask. The right edge passes this test, but in a mask as wide
    // as the widget it lies outside and samples as 0.
    if (p.x < x || p.x > x + rect.width || p.y < y || p.y > y + rect.height)
        return false;
    return MaskSample(p.x - position.x, p.y - position.y) > alphaLimit;
}

bool Widget::MouseDown(const Point& p)
{
    // The loop does not stop at the first child that takes the press, and children are asked even
    // when the point is outside this widget. A handled press keeps this widget from starting its
    // own drag.
    bool childHandled = false;
    for (Widget* child : children)
        if (child->MouseDown(p))
            childHandled = true;
    if (!HitTest(p))
        return childHandled;
    if (childHandled)
        return true;
    if (disabled)
        return false;
    dragging = true;
    dragStartPoint = p;
    dragStartPosition = position;
    if (currentCursorSet)
        currentCursorSet->SetPressed();
    return true;
}

void Widget::MouseDoubleClick(const Point&) {}

void Widget::MouseUp(const Point& p)
{
    // Cleared before the moves below, so the release itself does not drag the widget further.
    dragging = false;
    for (Widget* child : children) {
        child->MouseUp(p);
        child->MouseMove(p);
    }
    MouseMove(p);
}

void Widget::MouseMove(const Point& p)
{
    if (dragging && !fixed) {
        // Measured from the press, not from the last move: a widget at 100 pressed at 120 stands
        // at 130 when the mouse is at 150.
        Point moved(dragStartPosition.x + (p.x - dragStartPoint.x), dragStartPosition.y + (p.y - dragStartPoint.y));
        relativePosition = moved;
        // Kept on the screen; touching an edge starts the drag afresh there,
        // so moving back moves the widget at once.
        bool clamped = false;
        // The upper limits are tested before the lower ones, so a widget wider than the screen
        // ends at 0: width 900 gives -100 here, then 0 below.
        if (moved.x > kScreenWidth - width) {
            moved.x = kScreenWidth - width;
            clamped = true;
        }
        if (moved.y > kScreenHeight - height) {
            moved.y = kScreenHeight - height;
            clamped = true;
        }
        if (moved.x < 0) {
            moved.x = 0;
            clamped = true;
        }
        if (moved.y < 0) {
            moved.y = 0;
            clamped = true;
        }
        position = moved;
        // For a widget 100 wide, a drag to 750 stops at 700; moving the mouse back by 5 then gives
        // 695.
        if (clamped) {
            dragStartPoint = p;
            dragStartPosition = moved;
        }
        rect = Rect(position.x, position.y, width, height);
    }

    if (HitTest(p)) {
        // Without hoverCursor the active picture appears only during a drag, and disabled is not
        // looked at in that case.
        if (currentCursorSet && ((!disabled && hoverCursor) || (!hoverCursor && dragging)))
            currentCursorSet->SetActive();
        mouseOver = true;
    } else {
        mouseOver = false;
    }

    // Comes before the children's moves, since each child with this parent computes its place from
    // the position set here.
    if (parent) {
        position = Point(parent->position.x + relativePosition.x, parent->position.y + relativePosition.y);
        rect = Rect(position.x, position.y, width, height);
    }

    for (Widget* child : children)
        child->MouseMove(p);
}

void Widget::Draw() {}

void Widget::Update(float) {}

void Widget::AcceptMessage(const Message&) {}

Message Widget::QueryState(const Message&)
{
    return Message();
}

void Widget::DrawTree()
{
    Draw();
    for (Widget* child : children)
        child->DrawTree();
    if (effects && !effects->Empty()) {
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(float(position.x), float(position.y), 0));
        effects->Draw();
        // PopMatrix works on the selected matrix, so the world matrix is chosen again in case
        // drawing the effects selected another.
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.PopMatrix();
        renderDevice.ResetColor();
    }
}
