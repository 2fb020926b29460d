#pragma once
// A fresh Lua state with every binding for each test, the error boxes the
// player would see, and a way to read a script value back.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/LuaBridge.h"
#include "engine/ScriptBindings.h"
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
