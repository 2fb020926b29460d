/*
 * Plays a region's timed actions: showing, hiding, effects, enabling, sounds and tracks. The list
 * builds them from XML through Read, which looks up ids in the context and returns null for an
 * unknown type or object. After Start, each Update advances one clock and passes the total to
 * every action, which checks it against its own start and duration and reports whether it is done;
 * the list stops when all are. CompleteAll applies the end results without the clock. Shown and
 * hidden objects are borrowed and must outlive the action, while an effect item belongs to it.
 */
#include "hidden/ISpyActions.h"

#include <tinyxml.h>

#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"

// ---- effect items -------------------------------------------------------------

ISpyEffectAction::ISpyEffectAction(const TiXmlElement* node)
{
    XmlReadInt(node, "x", x);
    XmlReadInt(node, "y", y);
    std::string flag;
    needDead = XmlReadString(node, "needDead", flag) && flag == "true";
    XmlReadString(node, "effectId", effectId);
}

// With no effects held, the shared observer is left alone. Otherwise it runs once after the
// detaching, with zero seconds so that no extra time is added.
ISpyEffectAction::~ISpyEffectAction()
{
    if (effects.Empty())
        return;
    effects.DetachAll();
    effectObserver.Update(0.0f);
}

void ISpyEffectAction::Draw()
{
    // Drawing is also what lets the observer advance the effects.
    if (started)
        effects.Draw();
}

void ISpyEffectAction::Start()
{
    active = true;
    ParticleEffect* effect = effects.AddEffect(effectId);
    effect->SetPosition(float(x), float(y));
    effect->Start();
    // Draw does nothing until this is set, so an effect put in the drawing order at load time
    // stays unseen until its action fires.
    started = true;
}

// ---- actions --------------------------------------------------------------------

namespace {

const struct {
    const char* word;
    int type;
} kTypes[] = {
    {"show", ISpyAction::kShow},         {"hide", ISpyAction::kHide},   {"effect", ISpyAction::kEffect},
    {"enable", ISpyAction::kEnable},     {"enableitem", ISpyAction::kEnableItem},
    {"sound", ISpyAction::kSound},       {"track", ISpyAction::kTrack},
};

// Only logs. The caller then returns null, so a bad entry costs that one action and not the rest
// of the list.
void Skip(const std::string& region, const std::string& why)
{
    LogError("Действие области " + region + " пропущено: " + why);
}

}  // namespace

std::unique_ptr<ISpyAction> ISpyAction::Read(const TiXmlElement* node, const ISpyActionContext& context,
                                             const std::string& regionName)
{
    std::unique_ptr<ISpyAction> action(new ISpyAction());
    std::string word;
    XmlReadString(node, "type", word);
    action->type = -1;
    for (const auto& t : kTypes)
        if (word == t.word)
            action->type = t.type;
    if (action->type < 0) {
        Skip(regionName, "неизвестный тип \"" + word + "\"");
        return nullptr;
    }
    action->drawList = context.drawList;
    // Defaults go first so that the action's own attributes override them: default duration 2 with
    // 5 on the node gives 5.
    ReadFloatAttribute(context.defaultAction, "start", action->start);
    ReadFloatAttribute(context.defaultAction, "duration", action->duration);
    ReadFloatAttribute(node, "start", action->start);
    ReadFloatAttribute(node, "duration", action->duration);

    switch (action->type) {
    case kShow:
    case kHide: {
        XmlReadString(node, "objectId", action->id);
        ISpyObject* object = context.objects->Find(action->id);
        if (!object) {
            Skip(regionName, "нет объекта \"" + action->id + "\"");
            return nullptr;
        }
        action->target = object;
        break;
    }
    case kEffect: {
        action->effectItem = std::make_unique<ISpyEffectAction>(node);
        action->target = action->effectItem.get();
        std::string anchor;
        // insertAfter draws the effect beneath its anchor, insertBefore above it.
        if (XmlReadString(node, "insertAfter", anchor))
            context.drawList->InsertBefore(action->target, anchor);
        else if (XmlReadString(node, "insertBefore", anchor))
            context.drawList->InsertAfter(action->target, anchor);
        // Replaces any duration read above, so UpdateTimed ends an effect action at the first
        // update past its start.
        action->duration = 0.0f;
        break;
    }
    case kEnable: {
        std::string regionId;
        XmlReadString(node, "regionId", regionId);
        // A region not yet known is created, so unlike a missing object it does not drop the
        // action.
        action->region = context.regions->GetOrCreate(regionId);
        // Clickable only once the action fires.
        action->region->isEnabled = false;
        break;
    }
    case kEnableItem: {
        std::string itemId;
        XmlReadString(node, "itemId", itemId);
        action->item = context.objects->Find(itemId);
        if (!action->item) {
            Skip(regionName, "нет объекта \"" + itemId + "\"");
            return nullptr;
        }
        action->item->isEnabled = false;
        break;
    }
    case kSound:
        XmlReadString(node, "soundId", action->id);
        break;
    case kTrack:
        XmlReadString(node, "trackId", action->id);
        break;
    }
    return action;
}

ISpyAction::~ISpyAction()
{
    if (type == kTrack)
        soundSystem.StopTrack(id);
    // An effect item leaves the drawing order before it goes.
    if (effectItem && drawList) {
        auto& entries = drawList->entries;
        // The drawing order holds plain pointers, so every entry for this item must go while
        // effectItem is still alive; it is destroyed after this body. The drawing order must
        // therefore outlive the action.
        for (auto it = entries.begin(); it != entries.end();)
            it = *it == effectItem.get() ? entries.erase(it) : it + 1;
    }
}

bool ISpyAction::Update(float t)
{
    switch (type) {
    case kSound:
        if (t < start)
            return false;
        // Finished actions are still updated while others in the list run; the state keeps the
        // sample from playing again.
        if (state == 0) {
            soundSystem.PlaySample(id);
            state = 1;
        }
        state = 2;
        return true;
    case kTrack:
        if (t < start)
            return false;
        if (state == 0) {
            soundSystem.PlayTrack(id);
            state = 1;
        }
        return true;
    case kEnable:
    case kEnableItem:
        if (t < start)
            return false;
        // At the end of the window, not at its start.
        if (t > start + duration) {
            // With start 1 and duration 2, an update at exactly 3 still reports unfinished; the
            // first one past 3 enables.
            if (region)
                region->isEnabled = true;
            if (item)
                item->isEnabled = true;
            return true;
        }
        return false;
    default:
        return UpdateTimed(t);
    }
}

bool ISpyAction::UpdateTimed(float t)
{
    if (t < start)
        return false;
    // A target that another action animates is waited for.
    if (state == 0 && !target->active) {
        target->Start();
        state = 1;
    }
    if (t > start + duration) {
        // State 1 means this action started the target itself, so only then may it finish it.
        // State 2 keeps later updates from finishing it twice.
        if (state == 1)
            target->Finish(type != kHide);
        state = 2;
        return true;
    }
    // Without a window (duration 0, or one not positive) there is nothing to
    // fade: the division would give no number.
    if (state == 1 && (type == kShow || type == kHide) && duration > 0.0f) {
        // With start 2 and duration 4, t = 3 gives 0.25 for a show and 0.75 for a hide.
        float f = (t - start) / duration;
        if (type == kHide)
            f = 1.0f - f;
        target->SetFade(f);
    }
    return false;
}

// Ignores time and state and goes straight to the end result. A sound leaves nothing lasting, so
// it is left out, as is an effect marked needDead.
void ISpyAction::Complete()
{
    switch (type) {
    case kTrack:
        soundSystem.PlayTrack(id);
        break;
    case kEnable:
        region->isEnabled = true;
        break;
    case kEnableItem:
        item->isEnabled = true;
        break;
    case kSound:
        break;
    case kEffect:
        if (effectItem->needDead)
            break;
        target->Start();
        target->Finish(true);
        break;
    default:
        target->Start();
        target->Finish(type != kHide);
        break;
    }
}

// ---- lists ------------------------------------------------------------------------

ISpyActionList::ISpyActionList(const TiXmlElement* regionNode, const ISpyActionContext& context,
                               const std::string& regionName)
{
    for (const TiXmlElement* node = regionNode->FirstChildElement("action"); node;
         node = node->NextSiblingElement("action"))
        if (std::unique_ptr<ISpyAction> action = ISpyAction::Read(node, context, regionName))
            actions.push_back(std::move(action));
}

void ISpyActionList::Start()
{
    running = true;
    time = 0.0f;
}

void ISpyActionList::Update(float dt)
{
    if (!running)
        return;
    time += dt;
    // Update stands left of && so that every action gets its turn even after one reports
    // unfinished. An empty list stops at its first update.
    bool allDone = true;
    for (const auto& action : actions)
        allDone = action->Update(time) && allDone;
    if (allDone)
        running = false;
}

void ISpyActionList::CompleteAll()
{
    for (const auto& action : actions)
        action->Complete();
}
