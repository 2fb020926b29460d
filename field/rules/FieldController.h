#pragma once
// The base of the field's timed steps. A field controller is an IController
// of the controller manager, which updates and deletes it; it also stands in
// its field's own list from construction to deletion, and the field draws
// it in one of three layers at three fixed points of its frame. Controllers
// come from the small-object pool. Closing work (breaking a square, sending
// a message, starting a follow-up) is done in IsFinished, the last call a
// controller receives.
#include <initializer_list>
#include <string>

#include "engine/Controller.h"
#include "engine/Pool.h"
#include "foundation/SplinePath.h"

class BinaryReader;
class BinaryWriter;
class GameField;

class FieldController : public IController, public PoolAllocated {
public:
    FieldController(const std::string& name, float speed, GameField* field);
    ~FieldController() override;

    virtual void DrawOver() {}
    virtual void DrawUnder() {}
    virtual void DrawTop() {}
    // The kind's record in the saved state, after its name. Load also
    // rebuilds what the record does not hold; false for a record cut short
    // or holding values outside their tables.
    virtual void Save(BinaryWriter& out) const = 0;
    virtual bool Load(BinaryReader& in) = 0;
    // Whether another controller of this one's name is in the field's list:
    // a kind's field flag stays set while one of them lives, however the
    // others end (finished, killed by name, dropped by a restore).
    bool OthersOfKindRun() const;

    float progress = 0;
    float speed = 1.0f;
    GameField* field = nullptr;
    int drawLayer = 2;
};

// A curve through the keys, its tangents computed as for an open path.
inline void MakeCurve(SplinePath<float>& curve, std::initializer_list<float> keys)
{
    curve = SplinePath<float>();
    for (float k : keys)
        curve.addKey(k);
    curve.CalculateGradient(false);
}

// Makes a controller of type T and hands it to the controller manager.
template <class T, class... Args>
T* StartController(Args&&... args)
{
    T* controller = new T(std::forward<Args>(args)...);
    AddController(controller);
    return controller;
}
