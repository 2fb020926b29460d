#pragma once
// One thing the fairy does on a screen: fly along a path (move) or play one
// of her animations (play), optionally delivering a message and opening the
// hint window on the way. Screens append copies to `faerie.jobs`, one by
// one or as named presets read from a job-preset file.
#include <map>
#include <string>
#include <vector>

#include "engine/ScriptHandles.h"
#include "foundation/Message.h"
#include "foundation/Values.h"

class TiXmlElement;
class Widget;

// A path key and the random amount it may move by, either way.
struct FaerieJobKey {
    float value = 0.0f;
    float variance = 0.0f;
};

// The widget a job's message goes to. Held weakly: a receiver that is gone
// by the time its message is due gets nothing, where a raw pointer would be
// read after it was freed.
class FaerieReceiver {
public:
    FaerieReceiver() = default;
    explicit FaerieReceiver(Widget* widget) : ref_(widget), set_(widget != nullptr) {}
    // Whether a widget was named at all (none: the message manager's queue).
    bool IsSet() const { return set_; }
    // Null when none was named or it is gone.
    Widget* Pointer() const { return ref_.Pointer(); }

private:
    ScriptRef<Widget> ref_;
    bool set_ = false;
};

// A particle effect fired once per pass when the pass reaches `time` (0..1).
struct FaerieTimedEffect {
    std::string name;
    float time = 0.0f;
    bool fired = false;
};

class FaerieJob {
public:
    enum Type { kMove = 0, kPlay = 1 };

    // Appends (x, 0) to the x keys and (y, 0) to the y keys.
    void AddMovePoint(float x, float y);
    // Delivered once the job's phase reaches `time`: to the receiver, or
    // through the message manager when there is none.
    void SetMessage(const Message& message, float time, Widget* receiver);
    // Opens the hint window with `hintId` when the job's phase reaches
    // `time`; with an end receiver, the end message reaches it when the hint
    // window hides. Sets the fairy's wand at once from the hint's
    // needDrawPalka option.
    void SetHint(const std::string& hintId, bool leftToRight, float time, Widget* endReceiver,
                 const Message& endMessage);
    void SetHintShift(int x, int y);
    void SetHintShift(const Point& shift) { SetHintShift(shift.x, shift.y); }
    void SetFreezeTime(float seconds);
    void SetPlay(const std::string& animation, int passes);
    // One `Job` element of a job-preset file.
    void Read(const TiXmlElement* element);

    // A hint set and not shown yet.
    bool HasHint() const { return !hintShown; }

    int type = kMove;
    std::vector<FaerieJobKey> xKeys, yKeys;
    std::vector<FaerieTimedEffect> effects;
    std::vector<FaerieTimedEffect> handEffects;
    std::string animationName;
    bool looped = true;
    float time = 1.0f;  // seconds of a move
    int loops = 1;      // passes of a play job; -1 endless
    Message message;
    float messageTime = 0.0f;
    bool messageDelivered = true;
    FaerieReceiver receiver;
    float hintTime = 0.0f;
    bool hintShown = true;
    std::string hintId;
    bool waitHintClose = false;
    bool LeftToRightOrient = false;
    bool hasShift = false;
    Point shift;
    float FreezeTime = 0.0f;
    FaerieReceiver endReceiver;
    Message endMessage;
};

// Named lists of jobs, read from job-preset files.
class FaerieJobPresets {
public:
    using Map = std::map<std::string, std::vector<FaerieJob>>;

    // Every `JobPreset` child of the file's root; a name met again is
    // reported and its jobs go behind the earlier ones. Answers whether the
    // file was read.
    bool Load(const std::string& path);
    // Null when there is no preset of that name.
    const std::vector<FaerieJob>* Find(const std::string& name) const;
    const Map& Entries() const { return map_; }

private:
    Map map_;
};
