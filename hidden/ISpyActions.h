#pragma once
// What a region does once it is found: a timeline of actions that fade
// objects in or out, start particle effects at given places of the drawing
// order, make other regions and objects clickable, and play samples and
// looping tracks. A region found on an earlier visit has all of its actions
// done at once instead.
#include <memory>
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "hidden/ISpySceneModel.h"

class TiXmlElement;

// The drawable of an effect action: the effects it has started, drawn at its
// place in the scene's drawing order.
class ISpyEffectAction : public ISpyElement {
public:
    explicit ISpyEffectAction(const TiXmlElement* node);
    // Its effect goes at once, not when its particles have died down.
    ~ISpyEffectAction() override;

    void Draw() override;
    std::string GetName() const override { return std::string(); }
    void Start() override;
    // The effect keeps playing.
    void Finish(bool visible) override { active = false; }

    int x = 0, y = 0;
    bool started = false;
    bool needDead = false;  // not brought back when a found region is restored
    EffectList effects;  // its effects belong to the effect observer
    std::string effectId;
};

struct ISpyActionContext {
    ISpyObjectTable* objects = nullptr;
    ISpyRegionTable* regions = nullptr;
    ISpyDrawList* drawList = nullptr;
    const TiXmlElement* defaultAction = nullptr;
};

class ISpyAction {
public:
    enum Type { kShow = 0, kHide = 1, kEffect = 2, kEnable = 3, kEnableItem = 4, kSound = 5, kTrack = 6 };

    // Null, with a log line, for an action without a known type or a target.
    static std::unique_ptr<ISpyAction> Read(const TiXmlElement* node, const ISpyActionContext& context,
                                            const std::string& regionName);
    // A track action stops its track: tracks play until the level goes.
    ~ISpyAction();

    // One step at the list's time t; true once the action is done.
    bool Update(float t);
    // Everything at once, for a region found on an earlier visit.
    void Complete();

    int type = kShow;
    int state = 0;  // 0 waiting, 1 running, 2 done
    std::string id;
    ISpyElement* target = nullptr;
    std::unique_ptr<ISpyEffectAction> effectItem;  // the target of an effect action
    ISpyRegion* region = nullptr;
    ISpyObject* item = nullptr;
    float start = 0.0f;
    float duration = 0.0f;
    ISpyDrawList* drawList = nullptr;

private:
    ISpyAction() = default;
    bool UpdateTimed(float t);
};

class ISpyActionList {
public:
    ISpyActionList(const TiXmlElement* regionNode, const ISpyActionContext& context, const std::string& regionName);

    void Start();
    void Update(float dt);
    void CompleteAll();

    std::vector<std::unique_ptr<ISpyAction>> actions;
    bool running = false;
    float time = 0.0f;
};
