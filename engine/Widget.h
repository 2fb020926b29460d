#pragma once
// The base of every element on a layer: geometry, parent and children, a
// few state flags, the colour, the hit test and the effects drawn over it.
// By default a widget can be dragged inside the screen, shows the hover
// cursor while the mouse is over it, and passes mouse events to its
// children. All coordinates are on the 800 x 600 screen, y up.
#include <memory>
#include <string>
#include <vector>

#include "engine/ScriptHandles.h"
#include "foundation/Message.h"
#include "foundation/Values.h"

class ParticleEffect;
struct EffectRecord;
struct Image;

// What a widget knows of the effects attached to it: drawn over the widget
// and its children, and let go when the widget goes, so that nothing is
// ever drawn into a list that no longer exists. AddEffect fills it with an
// EffectList (engine/EffectList.h); a widget starts with none.
class WidgetEffects {
public:
    virtual ~WidgetEffects() = default;
    virtual bool Empty() const = 0;
    // Under a translation to the widget's position.
    virtual void Draw() = 0;
    // The owner is going away: every effect is finished and forgotten.
    virtual void DetachAll() = 0;
};

class Widget : public ScriptReferable {
public:
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;

    explicit Widget(const std::string& name);
    Widget(const std::string& name, const Rect& rect);
    // Frees the mask and the effect list; the children belong to the layer.
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Answers whether the press was handled (by this widget or a child).
    virtual bool MouseDown(const Point& point);
    virtual void MouseDoubleClick(const Point& point);
    virtual void MouseUp(const Point& point);
    virtual void MouseMove(const Point& point);
    virtual void Draw();
    virtual void Update(float dt);
    virtual void AcceptMessage(const Message& message);
    virtual Message QueryState(const Message& message);

    // By the mask's samples when there is a mask, else by the rectangle
    // shrunk by the margin; edges count as inside. Widgets with a finer
    // mouse area (transparent pixels) narrow it.
    virtual bool HitTest(const Point& point) const;
    // Draw, the children's trees, then the effects.
    void DrawTree();
    // Size, position and hit rectangle from one rectangle; the position
    // relative to the parent stays.
    void SetRect(const Rect& r);
    void AddChild(Widget* child);

    // Script names.
    void setColor(const Color& c) { colour = c; }
    void setUpdate(bool on) { updateFlag = on; }
    const std::string& getName() const { return name; }

    // Attaches a started copy of the named library effect, placed relative
    // to the widget's position (script name `AddEffect`). The effect
    // observer owns it: the caller may move or finish it, never delete it.
    ParticleEffect* AddEffect(const std::string& effectName);
    // The same, answering the effect observer's record, which a holder that
    // may outlive the widget keeps through a ScriptRef.
    EffectRecord* AttachEffect(const std::string& effectName);

    // The effects list (empty until something attaches an effect).
    void SetEffects(std::unique_ptr<WidgetEffects> list) { effects = std::move(list); }

    std::vector<Widget*> children;  // owned by the layer
    Widget* parent = nullptr;
    bool fixed = false;        // a drag does not move it
    bool visible = true;       // widget types skip drawing while false
    bool hoverCursor = true;   // the cursor's active picture while the mouse is over it
    bool dragging = false;
    bool mouseOver = false;
    bool disabled = false;     // no drags, no hover cursor
    bool updateFlag = false;   // kept for scripts; the engine does not act on it
    Point dragStartPoint;
    Point dragStartPosition;
    std::string text;
    Color colour;              // opaque white
    // Alpha samples for the hit test (owned, with its pixels); null: the rectangle.
    std::unique_ptr<Image> hitMask;
    int alphaLimit = 200;      // a mask sample above this is a hit
    int margin = 0;            // shrinks the hit rectangle on every side
    std::unique_ptr<WidgetEffects> effects;
    std::string name;
    std::string parentName;
    std::string layerName;
    int width = 0;
    int height = 0;
    Point position;            // bottom-left corner on the screen
    Point relativePosition;    // from the parent's position (the position for a top-level widget)
    Rect rect;                 // the hit rectangle: position and size

private:
    // The alpha sample of the mask at column dx, row dy from the bottom; 0 outside.
    int MaskSample(int dx, int dy) const;
};
