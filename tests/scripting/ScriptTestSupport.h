#pragma once
// A fresh Lua state with every binding for each test, the error boxes the
// player would see, and a way to read a script value back.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LuaBridge.h"
#include "engine/ScriptBindings.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"
#include "platform/MessageBox.h"

struct ErrorBox {
    std::string caption;
    std::string text;
};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetMessageBoxHook([this](const std::string& caption, const std::string& text) {
            boxes.push_back({caption, text});
        });
        CreateLuaState();
        RegisterScriptBindings();
    }

    void TearDown() override
    {
        CloseLuaState();
        platform::SetMessageBoxHook(nullptr);
    }

    // tostring() of a Lua expression, read back through the stack; "" and a
    // failed test when the expression raises.
    std::string Eval(const std::string& expression)
    {
        const size_t before = boxes.size();
        RunScriptString("EvalResult = tostring(" + expression + ")");
        EXPECT_EQ(boxes.size(), before) << expression << ": " << boxes.back().text;
        lua_State* L = LuaState();
        lua_getglobal(L, "EvalResult");
        const char* text = lua_tostring(L, -1);
        std::string result = text ? text : "";
        lua_pop(L, 1);
        return result;
    }

    // Runs a line that must not fail.
    void Run(const std::string& line)
    {
        const size_t before = boxes.size();
        RunScriptString(line);
        EXPECT_EQ(boxes.size(), before) << line << ": " << boxes.back().text;
    }

    std::vector<ErrorBox> boxes;
};

// A widget that writes down the name of every message it is told, and keeps
// the last one whole.
class Told : public Widget {
public:
    using Widget::Widget;
    void AcceptMessage(const Message& message) override
    {
        told += message.name + ";";
        last = message;
    }
    std::string told;
    Message last;
};

// The test's own layers, which the scripts find by name (GUI:getLayer); each
// one's messages go to the script function "On" followed by its name.
class ScriptLayers {
public:
    ScriptLayers()
    {
        SetScriptLayerLookup([this](const std::string& name) -> Layer* {
            auto it = layers_.find(name);
            return it == layers_.end() ? nullptr : it->second.get();
        });
    }
    ~ScriptLayers() { SetScriptLayerLookup(nullptr); }

    // A layer whose messages no script handles: only its widgets hear them.
    Layer* Add(const std::string& name, bool scripted = true)
    {
        auto layer = std::make_unique<Layer>(name);
        if (scripted)
            layer->SetHandler(std::make_unique<ScriptHandler>(layer.get(), "On" + name));
        return (layers_[name] = std::move(layer)).get();
    }

private:
    std::map<std::string, std::unique_ptr<Layer>> layers_;
};
