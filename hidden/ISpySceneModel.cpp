/*
 * Draws and hit-tests the pictures of a hidden-object scene, and takes its objects, split items
 * and regions from open to found. A pick in a table looks for the record under the point and calls
 * its Found, which disables it and sends a message; the table then stores the name with the active
 * player. On a later visit the RestoreFound methods set that state directly instead of calling
 * Found. Split items watch the flags of their piece objects, so RefreshComplete has to come after
 * the objects are restored. Objects and split items share pictures by pointer, so an alpha set
 * through one shows in the other.
 */
#include "hidden/ISpySceneModel.h"

#include <cmath>

#include "engine/ScreenLinks.h"
#include "foundation/RenderDevice.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "hidden/ISpyActions.h"
#include "progress/GameInfo.h"

int RoundHalfAway(float value)
{
    return int(std::lround(value));
}

void SendToISpyLevel(const Message& message)
{
    links::SendToWidget("ISpyLevel", "ISpyLevel", message);
}

void TurnDegrees(float& x, float& y, float degrees)
{
    const float a = degrees * kISpyPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    // The new x waits in tx because the line for y still needs the old one. Turning (1, 0) by 90
    // degrees gives about (0, 1).
    const float tx = x * c - y * s;
    y = x * s + y * c;
    x = tx;
}

void PushScaledAndTurned(float cx, float cy, float degrees, float sx, float sy)
{
    // The last one given acts first: scale about the centre, then turn.
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(cx, cy, 0.0f));
    renderDevice.Rotate(Vec3(0.0f, 0.0f, 1.0f), degrees);
    renderDevice.Translate(Vec3(-cx, -cy, 0.0f));
    renderDevice.ScaleXYZ(sx, sy, 1.0f);
    // Shifting before the scale keeps the centre in place. With cx = 100 and sx = 2 the shift is
    // -50, so a point at 110 goes to 60 and then to 120, twice as far from 100 as before. Neither
    // factor may be zero, as both are divided by.
    renderDevice.Translate(Vec3((1.0f / sx - 1.0f) * cx, (1.0f / sy - 1.0f) * cy, 0.0f));
}

namespace {

// What the player found is kept with the player, unless the scene is only
// shown (the presentation).
std::set<std::string>* PlayerSet(bool regions)
{
    PlayerInfo* player = gameInfo.ActivePlayer();
    // Without an active player there is no set, and Record drops the name.
    if (!player)
        return nullptr;
    return regions ? &player->FoundRegions : &player->FoundItems;
}

void Record(bool regions, bool noRecord, const std::string& name)
{
    if (noRecord)
        return;
    if (std::set<std::string>* set = PlayerSet(regions))
        set->insert(name);
}

}  // namespace

// ---- pictures ---------------------------------------------------------------

std::string ISpyPicture::Property(const std::string& name) const
{
    auto it = properties.find(name);
    return it == properties.end() ? std::string() : it->second;
}

void ISpyPicture::Draw()
{
    if (!texture)
        return;
    PushScaledAndTurned(float(x), float(y), angle, xZoom, yZoom);
    const Point corner(left, bottom);
    if (mode == 1) {
        // The tint darkens as alpha rises: alpha 55 gives grey 200, alpha 255 gives black.
        const uint8_t grey = uint8_t(255 - alpha);
        renderDevice.SetColor(Color(grey, grey, grey, uint8_t(alpha)));
        renderDevice.SetBlendMode(1);
        texture->modulate = false;
        texture->Bind();
        texture->Draw(corner);
        // Modulation and blend mode are put back because the texture and the device are used by
        // later draws too.
        texture->modulate = true;
        renderDevice.SetBlendMode(0);
        renderDevice.ResetColor();
    } else if (alpha == 255) {
        texture->Bind();
        texture->Draw(corner);
    } else {
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(alpha)));
        texture->Bind();
        texture->Draw(corner);
        renderDevice.ResetColor();
    }
    renderDevice.PopMatrix();
}

bool ISpyPicture::HitTest(const Point& p) const
{
    if (!texture)
        return false;
    // Undoes Draw's transform in reverse order: turn back about the centre first, then divide by
    // the zoom. With x = 100, left = 80, zoom 2 and no angle, a point at 120 is 20 from the
    // centre, becomes 10, and reads texture column 110 - 80 = 30.
    float dx = float(p.x - x), dy = float(p.y - y);
    TurnDegrees(dx, dy, -angle);
    const int sx = RoundHalfAway(float(x) + dx / xZoom);
    const int sy = RoundHalfAway(float(y) + dy / yZoom);
    return texture->IsOpaqueAt(sx - left, sy - bottom);
}

void ISpyPicture::ComputeOpaqueCentre()
{
    opaqueCentreX = opaqueCentreY = 0;
    if (!texture)
        return;
    // A negative maxX means no opaque pixel has been seen yet; the first one sets all four bounds.
    // A fully transparent texture leaves the centre at (0, 0).
    int minX = 0, maxX = -1, minY = 0, maxY = -1;
    for (int i = 0; i < texture->pictureHeight; ++i)
        for (int j = 0; j < texture->pictureWidth; ++j) {
            if (!texture->IsOpaqueAt(j, i))
                continue;
            if (maxX < 0) {
                minX = maxX = j;
                minY = maxY = i;
                continue;
            }
            minX = std::min(minX, j), maxX = std::max(maxX, j);
            minY = std::min(minY, i), maxY = std::max(maxY, i);
        }
    if (maxX < 0)
        return;
    // Integer division drops the half: columns 10 to 21 give 15.
    opaqueCentreX = (minX + maxX) / 2;
    opaqueCentreY = (minY + maxY) / 2;
}

// ---- objects ----------------------------------------------------------------

ISpyObject::ISpyObject(ISpyPicture* picture_) : picture(picture_)
{
    // Only the exact text "true" switches a flag on, so an object without these properties starts
    // hidden and disabled.
    isVisible = picture->Property("isVisible") == "true";
    isEnabled = picture->Property("isEnabled") == "true";
    name = picture->Property("objectId");
}

void ISpyObject::Draw()
{
    if (isVisible)
        picture->Draw();
}

void ISpyObject::Start()
{
    // While active is set, the object table keeps the object as its hovered one and Pick refuses
    // presses.
    active = true;
    SetVisible(true);
}

void ISpyObject::Finish(bool visible)
{
    active = false;
    SetVisible(visible);
}

void ISpyObject::SetFade(float f)
{
    // A fade of 0.5 is 127.5, which rounds to 128. The range is not clamped here, so f should stay
    // within 0 to 1.
    picture->alpha = RoundHalfAway(f * 255.0f);
}

bool ISpyObject::HitTest(const Point& p) const
{
    if (!isEnabled || !isVisible)
        return false;
    // Tries a square of 11 by 11 points, so a corner 5 across and 5 up still counts. A complete
    // miss costs 121 picture tests.
    for (int i = -5; i <= 5; ++i)
        for (int j = -5; j <= 5; ++j)
            if (picture->HitTest(Point(p.x + i, p.y + j)))
                return true;
    return false;
}

void ISpyObject::Found()
{
    // Disabled before the message goes out, so whoever handles it already sees an object that can
    // no longer be hit. The found flag is not touched here.
    isEnabled = false;
    SendToISpyLevel(Message("ItemFound", name));
}

ISpyFlickerObject::ISpyFlickerObject(ISpyPicture* picture_) : ISpyObject(picture_)
{
    // The first and last keys are equal, so the curve ends at the value it began with when the
    // cycle repeats.
    for (float key : {0.2f, 0.1f, 0.8f, 0.6f, 0.3f, 0.9f, 0.5f, 0.75f, 0.2f})
        flickerCurve.addKey(key);
    flickerCurve.CalculateGradient(false);
}

void ISpyFlickerObject::SetVisible(bool visible)
{
    // Showing the object restarts the flicker from the beginning of the curve; hiding it leaves
    // the phase alone.
    isVisible = visible;
    if (visible)
        phase = 0.0f;
}

void ISpyFlickerObject::Update(float dt)
{
    // One cycle every five seconds.
    phase += dt * 0.2f;
    // The phase keeps growing and only its fraction is used: after 11.25 seconds it is 2.25, which
    // reads the curve at 0.25.
    picture->alpha = RoundHalfAway(flickerCurve.getGlobalFrame(phase - std::floor(phase)) * 255.0f);
}

// ---- split items --------------------------------------------------------------

void ISpySplitItem::AddPiece(ISpyObject* object, int offsetx, int offsety)
{
    pieces.push_back(ISpyPiece{object, offsetx, offsety});
}

bool ISpySplitItem::AllLanded() const
{
    // A piece has landed when it is found, hidden in the scene and no longer flying. An item
    // without pieces passes at once.
    for (const ISpyPiece& piece : pieces)
        if (!piece.object->found || piece.object->isVisible || piece.object->flying)
            return false;
    return true;
}

void ISpySplitItem::RefreshComplete()
{
    // Setting complete here makes Update skip its counting branch, and with it the
    // "SplitItemFound" message.
    complete = AllLanded();
    int found = 0;
    for (const ISpyPiece& piece : pieces)
        found += piece.object->found ? 1 : 0;
    piecesLeft = int(pieces.size()) - found;
    if (complete)
        SetPieceAlpha(255);
}

void ISpySplitItem::Update(float dt)
{
    if (!complete) {
        int found = 0;
        for (const ISpyPiece& piece : pieces)
            found += piece.object->found ? 1 : 0;
        // The count drops as soon as a piece is found, while complete waits for the landing. With
        // four pieces, three landed and one in flight, piecesLeft is already 0 but the item is not
        // complete.
        piecesLeft = int(pieces.size()) - found;
        complete = AllLanded();
        if (complete)
            SendToISpyLevel(Message("SplitItemFound", name));
        // Returning here means a fade can advance only in updates after the one that completes the
        // item.
        return;
    }
    if (!fading)
        return;
    fadeElapsed += dt;
    if (fadeElapsed > fadeDuration) {
        // Clamped so that the fraction used in Draw never passes 1.
        fadeElapsed = fadeDuration;
        SetPieceAlpha(0);
        shown = false;
        fading = false;
    }
}

void ISpySplitItem::Draw(const Point& origin)
{
    if (!shown)
        return;
    for (const ISpyPiece& piece : pieces) {
        ISpyPicture* picture = piece.object->picture;
        // A piece hidden in the scene is drawn with its picture's own alpha. During a fade the
        // next colour replaces it: 0.125 s into a 0.5 s fade gives int(0.75 * 255) = 191.
        if (!piece.object->isVisible)
            renderDevice.SetColor(Color(255, 255, 255, uint8_t(picture->alpha)));
        if (fading)
            renderDevice.SetColor(Color(255, 255, 255, uint8_t(int((1.0f - fadeElapsed / fadeDuration) * 255.0f))));
        if (picture->texture) {
            picture->texture->Bind();
            picture->texture->Draw(Point(origin.x + piece.offsetx, origin.y + piece.offsety));
        }
        renderDevice.ResetColor();
    }
}

bool ISpySplitItem::HasPiece(const ISpyObject* object) const
{
    // Compares names rather than pointers, so a different object with the same name also counts as
    // a piece.
    for (const ISpyPiece& piece : pieces)
        if (piece.object->name == object->name)
            return true;
    return false;
}

Point ISpySplitItem::PieceOffset(const ISpyObject* object) const
{
    for (const ISpyPiece& piece : pieces)
        if (piece.object->name == object->name)
            return Point(piece.offsetx, piece.offsety);
    // This default point cannot be told from a real offset; HasPiece answers whether the object
    // belongs here.
    return Point();
}

ISpyObject* ISpySplitItem::FirstOpenPiece() const
{
    if (complete)
        return nullptr;
    for (const ISpyPiece& piece : pieces)
        if (!piece.object->found && piece.object->isVisible)
            return piece.object;
    return nullptr;
}

void ISpySplitItem::SetPieceAlpha(int alpha)
{
    // Writes to the pictures themselves, so it also changes how the objects are drawn in the
    // scene.
    for (const ISpyPiece& piece : pieces)
        piece.object->picture->alpha = alpha;
}

// ---- regions --------------------------------------------------------------------

ISpyRegion::ISpyRegion(ISpyObjectTable* objects_) : objects(objects_) {}

// Defined here because destroying the action list through its unique_ptr needs the full type,
// which the header only declares.
ISpyRegion::~ISpyRegion() = default;

std::string ISpyRegion::GetName() const
{
    return outline ? outline->Property("objectId") : std::string();
}

float ISpyRegion::Pulse(float t) const
{
    // Maps the sine from -1..1 to pulseMin..pulseMax. With the defaults it starts at 0.4, peaks at
    // 0.7 after 0.125 s, falls to 0.1 at 0.375 s and repeats every 0.5 s.
    return pulseMin + (std::sin(kISpyPi * t / pulseHalfPeriod) + 1.0f) * (pulseMax - pulseMin) * 0.5f;
}

void ISpyRegion::Draw()
{
    if (!outline || !(highlighted || alwaysPulse))
        return;
    outline->alpha = RoundHalfAway(255.0f * Pulse(pulseTime));
    outline->Draw();
}

void ISpyRegion::Update(float dt)
{
    // Runs for disabled regions as well: Found disables the region before it starts the actions,
    // which still need their time.
    if (actions)
        actions->Update(dt);
    if (highlighted || alwaysPulse)
        pulseTime += dt;
}

bool ISpyRegion::HitTest(const Point& p) const
{
    return mask && mask->HitTest(p);
}

bool ISpyRegion::ActionsRunning() const
{
    return actions && actions->running;
}

void ISpyRegion::Found()
{
    // All three flags are cleared first, so the outline stops being drawn and the region is closed
    // to picks before the actions start and the message goes out.
    isEnabled = false;
    highlighted = false;
    alwaysPulse = false;
    if (splitItem) {
        // Only the fade's values are set here; the item's own Update runs it, and only once the
        // item is complete.
        splitItem->fadeDuration = 0.5f;
        splitItem->fading = true;
        splitItem->fadeElapsed = 0.0f;
    }
    if (actions)
        actions->Start();
    SendToISpyLevel(Message("RegionFound", name));
}

// ---- object table ------------------------------------------------------------------

ISpyObject* ISpyObjectTable::Find(const std::string& name) const
{
    auto it = objects.find(name);
    return it == objects.end() ? nullptr : it->second.get();
}

void ISpyObjectTable::Hover(const Point& p)
{
    // The hovered object is kept while it is animated or still under the point, so an overlapping
    // object earlier in name order does not take over.
    if (hovered && (hovered->active || hovered->HitTest(p)))
        return;
    hovered = nullptr;
    for (const auto& entry : objects)
        if (entry.second->HitTest(p)) {
            hovered = entry.second.get();
            return;
        }
}

bool ISpyObjectTable::Pick(const Point& p)
{
    // An object that an action animates takes no clicks.
    if (hovered && hovered->active)
        return false;
    // The hovered object gets the first chance; otherwise the first hit in name order wins.
    ISpyObject* picked = hovered && hovered->HitTest(p) ? hovered : nullptr;
    for (auto it = objects.begin(); !picked && it != objects.end(); ++it)
        if (it->second->HitTest(p))
            picked = it->second.get();
    if (!picked)
        return false;
    // Copied before Found sends its message, so recording does not depend on the object
    // afterwards.
    const std::string name = picked->name;
    picked->Found();
    Record(false, noRecord, name);
    return true;
}

void ISpyObjectTable::RestoreFound(const std::set<std::string>& found)
{
    for (const std::string& name : found) {
        ISpyObject* object = Find(name);
        if (!object)
            continue;  // a name of another level, or of a level file since changed
        // Found, hidden and not flying is what a split item takes as landed, so restored pieces
        // count towards completion. Names are recorded from the object but looked up by table key,
        // so the two must agree.
        object->found = true;
        object->isEnabled = false;
        object->SetVisible(false);
        object->picture->alpha = 0;
    }
}

void ISpyObjectTable::Update(float dt)
{
    for (const auto& entry : objects)
        entry.second->Update(dt);
}

// ---- split item list ------------------------------------------------------------------

ISpySplitItem* ISpySplitItemList::Find(const std::string& name) const
{
    // A linear search over a vector, which keeps the items in the order they were created; At
    // relies on that order for its index.
    for (const auto& entry : items)
        if (entry.first == name)
            return entry.second.get();
    return nullptr;
}

ISpySplitItem* ISpySplitItemList::GetOrCreate(const std::string& name)
{
    if (ISpySplitItem* item = Find(name))
        return item;
    auto item = std::make_unique<ISpySplitItem>();
    item->name = name;
    items.emplace_back(name, std::move(item));
    // The vector may move its entries as it grows, but each item stays at its own address, so
    // pointers handed out earlier remain good.
    return items.back().second.get();
}

// ---- region table ------------------------------------------------------------------------

ISpyRegionTable::ISpyRegionTable(ISpyObjectTable* objects_, ISpySplitItemList* splitItems_)
    : objects(objects_), splitItems(splitItems_)
{
}

ISpyRegion* ISpyRegionTable::GetOrCreate(const std::string& name)
{
    // Indexing the map adds an empty slot for a new name, which is then filled; an existing region
    // is returned unchanged.
    std::unique_ptr<ISpyRegion>& slot = regions[name];
    if (!slot) {
        slot = std::make_unique<ISpyRegion>(objects);
        slot->name = name;
    }
    return slot.get();
}

ISpyRegion* ISpyRegionTable::Find(const std::string& name) const
{
    auto it = regions.find(name);
    return it == regions.end() ? nullptr : it->second.get();
}

ISpyRegion* ISpyRegionTable::Under(const Point& p) const
{
    // Checking the hovered region first keeps a press on the highlighted one where regions
    // overlap.
    if (hovered && hovered->isEnabled && hovered->HitTest(p))
        return hovered;
    for (const auto& entry : regions)
        if (entry.second->isEnabled && entry.second->HitTest(p))
            return entry.second.get();
    return nullptr;
}

void ISpyRegionTable::Hover(const Point& p)
{
    // The hovered region stays fixed while its actions run, wherever the pointer goes.
    if (hovered && hovered->ActionsRunning())
        return;
    if (hovered && hovered->isEnabled && hovered->HitTest(p))
        return;
    if (hovered)
        hovered->highlighted = false;
    hovered = Under(p);
    if (hovered) {
        hovered->highlighted = true;
        // A region that always pulses keeps its rhythm; any other starts its pulse afresh when the
        // pointer enters.
        if (!hovered->alwaysPulse)
            hovered->pulseTime = 0.0f;
    }
}

bool ISpyRegionTable::Pick(const Point& p, ISpySplitItem* carried)
{
    if (hovered && hovered->ActionsRunning())
        return false;
    ISpyRegion* region = Under(p);
    // The comparison works both ways: a region that needs an item refuses an empty hand, and one
    // that needs none refuses a carried item. Completeness is not checked here.
    if (!region || region->splitItem != carried)
        return false;
    const std::string name = region->name;
    region->Found();
    // Found has already cleared the highlight, so the pointer can be dropped and the next Hover
    // searches anew.
    hovered = nullptr;
    Record(true, noRecord, name);
    return true;
}

ISpyRegion* ISpyRegionTable::FirstReady() const
{
    // A region without a mask cannot be found: the fairy never points at it.
    for (const auto& entry : regions) {
        const ISpyRegion& region = *entry.second;
        if (region.isEnabled && region.mask && (!region.splitItem || region.splitItem->complete))
            return entry.second.get();
    }
    return nullptr;
}

bool ISpyRegionTable::AnyActionsRunning() const
{
    for (const auto& entry : regions)
        if (entry.second->ActionsRunning())
            return true;
    return false;
}

void ISpyRegionTable::RestoreFound(const std::set<std::string>& found)
{
    for (const std::string& name : found) {
        ISpyRegion* region = Find(name);
        if (!region)
            continue;
        region->isEnabled = false;
        if (region->actions) {
            // The actions are brought to their end state, then marked as not running so that they
            // do not hold up Hover, Pick or AnyActionsRunning.
            region->actions->CompleteAll();
            region->actions->running = false;
        }
        if (region->splitItem)
            region->splitItem->shown = false;
    }
}

void ISpyRegionTable::Update(float dt)
{
    for (const auto& entry : regions)
        entry.second->Update(dt);
}

// ---- draw list ------------------------------------------------------------------------------

ISpyDrawList::List::iterator ISpyDrawList::Find(const std::string& name)
{
    // Regions answer with their outline's object id here, not with their table name, so that id is
    // what a caller must pass.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if ((*it)->GetName() == name)
            return it;
    return entries.end();
}

void ISpyDrawList::InsertBefore(ISpyElement* element, const std::string& name)
{
    // Placing X before b in [a, b] gives [a, X, b]. Inserting can invalidate iterators, so no loop
    // over entries may be under way.
    entries.insert(Find(name), element);
}

void ISpyDrawList::InsertAfter(ISpyElement* element, const std::string& name)
{
    auto it = Find(name);
    // The end has to be checked first, since stepping past it is not allowed. Placing X after a in
    // [a, b] gives [a, X, b]; an unknown name gives [X, a, b].
    entries.insert(it == entries.end() ? entries.begin() : it + 1, element);
}
