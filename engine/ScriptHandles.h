#pragma once
// What scripts hold of engine objects that they do not own. Every handle is
// checked when it is used: once its object is gone, using the handle is a
// script error, never a read of freed memory.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class IController;
class Layer;

// Raised inside a bound call; luabind hands it to the script as a Lua error
// and the bridge reports it.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of objects that scripts may hold (widgets, effects): when the object
// is destroyed, every ScriptRef to it goes dead.
class ScriptReferable {
public:
    ScriptReferable() = default;
    // A copy is another object with references of its own.
    ScriptReferable(const ScriptReferable&) {}
    ScriptReferable& operator=(const ScriptReferable&) { return *this; }

    std::weak_ptr<const void> ScriptToken() const
    {
        if (!token_)
            token_ = std::make_shared<char>(0);
        return token_;
    }

protected:
    ~ScriptReferable() = default;

private:
    mutable std::shared_ptr<char> token_;
};

// A weak reference to a ScriptReferable object.
template <class T>
class ScriptRef {
public:
    ScriptRef() = default;
    explicit ScriptRef(T* object) : object_(object)
    {
        if (object)
            token_ = object->ScriptToken();
    }

    bool IsAlive() const { return object_ && !token_.expired(); }
    // Null when the object is gone.
    T* Pointer() const { return IsAlive() ? object_ : nullptr; }
    // Throws ScriptError when the object is gone.
    T& Get() const
    {
        if (!IsAlive())
            throw ScriptError("объект уже удалён");
        return *object_;
    }

private:
    T* object_ = nullptr;
    std::weak_ptr<const void> token_;
};

// A layer as scripts hold it: usable while the GUI manager still holds that
// very layer under its name. A layer deleted or loaded anew makes the old
// handle dead.
class ScriptLayer {
public:
    ScriptLayer(const std::string& name, Layer* layer) : name_(name), layer_(layer) {}
    const std::string& Name() const { return name_; }
    bool IsAlive() const;
    // Throws ScriptError when the layer is gone.
    Layer& Get() const;

private:
    std::string name_;
    Layer* layer_;
};

// How scripts find layers by name: the GUI manager's layers, unless a test
// sets its own lookup (an empty function restores the GUI manager).
using ScriptLayerLookup = std::function<Layer*(const std::string& name)>;
void SetScriptLayerLookup(ScriptLayerLookup lookup);
Layer* FindScriptLayer(const std::string& name);

// A controller that a script created. It is the script's until
// kernel:addController takes it; one never handed to the manager is deleted
// with the last handle. Once handed, the handle is spent: the manager deletes
// the controller when it finishes, so the handle never reaches it again.
class ScriptController {
public:
    explicit ScriptController(IController* created);
    // The controller, which the caller now owns. Throws ScriptError when it
    // was already handed over.
    IController* Hand();
    bool IsHanded() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
