#pragma once
// The records of a hidden-object scene: pictures, the clickable objects made
// from them (the pieces of four items among them), flickering objects,
// regions of a mask and an outline that items are carried to, the items
// collected in pieces, and the collections that find them by name and draw
// them in order. The level reader builds them, the level screen drives them
// once a frame; found events go to the widget "ISpyLevel" of the layer
// "ISpyLevel" at once.
//
// Positions are on the 800 x 600 screen, origin bottom-left, y up; angles in
// degrees, counter-clockwise. Names are compared exactly; the tables are
// walked in name order, which settles ties.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Message.h"
#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class ISpyActionList;
class Texture;

// π as the scene's pulses, turns and flights take it.
constexpr float kISpyPi = 3.1415925f;

// Halves away from zero.
int RoundHalfAway(float value);
// (x, y) turned about the origin by `degrees`, counter-clockwise.
void TurnDegrees(float& x, float& y, float degrees);
// Pushes the world matrix and makes what is drawn next scaled about
// (cx, cy), then turned about it; the caller pops.
void PushScaledAndTurned(float cx, float cy, float degrees, float sx, float sy);

// The found events of the scene's records reach the level screen this way.
void SendToISpyLevel(const Message& message);

// One `picture` of a level file.
struct ISpyPicture {
    // Scaled about the centre, then turned about it; multiply mode lays the
    // picture over the scene as a darkening filter.
    void Draw();
    // Whether the picture is opaque at a screen point (its hit mask).
    bool HitTest(const Point& p) const;
    // The centre of the opaque pixels' bounding box, in texture pixels.
    void ComputeOpaqueCentre();
    // The first value stored under a name stays.
    void SetProperty(const std::string& name, const std::string& value) { properties.emplace(name, value); }
    bool HasProperty(const std::string& name) const { return properties.count(name) != 0; }
    // "" when missing.
    std::string Property(const std::string& name) const;

    Texture* texture = nullptr;  // the level's texture table holds it
    float xZoom = 1.0f, yZoom = 1.0f;
    int x = 0, y = 0;
    float angle = 0.0f;
    int left = 0, bottom = 0;
    int alpha = 255;
    int mode = 0;  // 0 normal, 1 multiply
    int opaqueCentreX = 0, opaqueCentreY = 0;
    std::map<std::string, std::string> properties;
};

// Everything the scene draws: objects, regions and the effects of actions.
class ISpyElement {
public:
    virtual ~ISpyElement() = default;
    virtual void Draw() = 0;
    virtual std::string GetName() const = 0;
    virtual void MouseMove(const Point& p) {}
    virtual bool MouseDown(const Point& p) { return false; }
    // A region action takes the element (Start) and lets it go (Finish).
    virtual void Start() { active = true; }
    virtual void Finish(bool visible) { active = false; }
    virtual void SetFade(float f) {}

    bool active = false;
};

class ISpyObject : public ISpyElement {
public:
    explicit ISpyObject(ISpyPicture* picture);

    void Draw() override;
    std::string GetName() const override { return name; }
    void Start() override;
    void Finish(bool visible) override;
    void SetFade(float f) override;
    virtual void SetVisible(bool visible) { isVisible = visible; }
    virtual void Update(float dt) {}

    // Enabled, visible and opaque within 5 pixels of the point.
    bool HitTest(const Point& p) const;
    // Disabled at once; the screen hears "ItemFound" and does the rest.
    void Found();

    ISpyPicture* picture;
    bool isVisible = false;
    bool isEnabled = false;
    std::string name;
    bool found = false;
    bool flying = false;  // a found piece on its way to its slot
};

// Its alpha follows a fixed flicker curve, visible or not; fades are ignored.
class ISpyFlickerObject : public ISpyObject {
public:
    explicit ISpyFlickerObject(ISpyPicture* picture);

    void SetFade(float f) override {}
    void SetVisible(bool visible) override;
    void Update(float dt) override;

    float phase = 0.0f;
    SplinePath<float> flickerCurve;
};

struct ISpyPiece {
    ISpyObject* object = nullptr;
    int offsetx = 0, offsety = 0;  // from the item's origin in its slot
};

// An item collected in pieces. Complete once every piece has been found and
// has landed in the slot; used when carried to its region, after which it
// fades out and is gone.
class ISpySplitItem {
public:
    void AddPiece(ISpyObject* object, int offsetx, int offsety);
    // Recounts; says "SplitItemFound" once, in the update that completes it;
    // runs the fade after use.
    void Update(float dt);
    // The pieces at their offsets from the origin, unscaled and unturned.
    void Draw(const Point& origin);
    bool HasPiece(const ISpyObject* object) const;
    // The offsets of the first piece of that object's name.
    Point PieceOffset(const ISpyObject* object) const;
    // The first piece neither found nor hidden; none once complete.
    ISpyObject* FirstOpenPiece() const;
    void SetPieceAlpha(int alpha);
    // After a restore: complete without a message, the pieces opaque.
    void RefreshComplete();

    std::vector<ISpyPiece> pieces;
    bool complete = false;
    bool shown = true;
    bool fading = false;
    float fadeDuration = 1.0f;
    float fadeElapsed = 0.0f;
    int piecesLeft = 0;
    std::string name;
    std::string hintTextId;

private:
    bool AllLanded() const;
};

class ISpyObjectTable;

class ISpyRegion : public ISpyElement {
public:
    explicit ISpyRegion(ISpyObjectTable* objects);
    ~ISpyRegion() override;

    // The outline, pulsing, while pointed at or told to pulse.
    void Draw() override;
    // Known in the draw list by its outline's object id.
    std::string GetName() const override;
    void Update(float dt);
    // Its mask is opaque at the point (no margin); false without a mask.
    bool HitTest(const Point& p) const;
    float Pulse(float t) const;
    // Disabled, its item set fading, its actions started; the screen hears
    // "RegionFound".
    void Found();
    bool ActionsRunning() const;

    ISpyPicture* mask = nullptr;
    ISpyPicture* outline = nullptr;
    std::unique_ptr<ISpyActionList> actions;
    bool isEnabled = true;
    bool highlighted = false;
    ISpyObjectTable* objects;
    std::string name;
    float pulseTime = 0.0f;
    float pulseHalfPeriod = 0.25f;
    float pulseMin = 0.1f;
    float pulseMax = 0.7f;
    ISpySplitItem* splitItem = nullptr;  // carried here to find it; none: a click does
    std::string hintTextId;
    std::string nameTextId;
    int hintX = 0, hintY = 0;
    bool alwaysPulse = false;
};

class ISpyObjectTable {
public:
    // Null for a name the level does not define.
    ISpyObject* Find(const std::string& name) const;
    void Hover(const Point& p);
    // Finds the object under the point and records it for the player.
    bool Pick(const Point& p);
    // The objects the player found on earlier visits: found and gone.
    void RestoreFound(const std::set<std::string>& found);
    void Update(float dt);

    std::map<std::string, std::unique_ptr<ISpyObject>> objects;
    ISpyObject* hovered = nullptr;
    bool noRecord = false;
};

class ISpySplitItemList {
public:
    ISpySplitItem* Find(const std::string& name) const;
    ISpySplitItem* GetOrCreate(const std::string& name);
    size_t Size() const { return items.size(); }
    // Null past the end.
    ISpySplitItem* At(size_t i) const { return i < items.size() ? items[i].second.get() : nullptr; }

    std::vector<std::pair<std::string, std::unique_ptr<ISpySplitItem>>> items;
};

class ISpyRegionTable {
public:
    ISpyRegionTable(ISpyObjectTable* objects, ISpySplitItemList* splitItems);

    ISpyRegion* GetOrCreate(const std::string& name);
    ISpyRegion* Find(const std::string& name) const;
    void Hover(const Point& p);
    // Finds the enabled region under the point when the carried item (or
    // none) is the one it takes, and records it for the player.
    bool Pick(const Point& p, ISpySplitItem* carried);
    // The first enabled region, by name, whose item is absent or complete.
    ISpyRegion* FirstReady() const;
    bool AnyActionsRunning() const;
    // The regions the player found on earlier visits: done at once.
    void RestoreFound(const std::set<std::string>& found);
    void Update(float dt);

    std::map<std::string, std::unique_ptr<ISpyRegion>> regions;
    ISpyRegion* hovered = nullptr;
    ISpyObjectTable* objects;
    ISpySplitItemList* splitItems;
    bool noRecord = false;

private:
    // Enabled and hit, the hovered region first, else the first by name.
    ISpyRegion* Under(const Point& p) const;
};

// Drawing order, back to front; entries belong to the other collections.
class ISpyDrawList {
public:
    using List = std::vector<ISpyElement*>;

    // The first entry of that name, else end.
    List::iterator Find(const std::string& name);
    // Just before the named entry (beneath it); at the end when none.
    void InsertBefore(ISpyElement* element, const std::string& name);
    // Just after the named entry (above it); at the front when none.
    void InsertAfter(ISpyElement* element, const std::string& name);
    void Append(ISpyElement* element) { entries.push_back(element); }

    List entries;
};
