// Cost of handing one message to a layer's script handler, as every queued
// message is each frame: the handler gets its own copy of the message, asks
// what it is and reads a parameter, and calls one engine method.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/LuaBridge.h"
#include "engine/ScriptBindings.h"
#include "foundation/Message.h"

int main()
{
    CreateLuaState();
    RegisterScriptBindings();
    RunScriptString(
        "Count = 0 "
        "function OnMenu(m) "
        "  if m:is('Play', 'press') then Count = Count + m:getVariables():getInt('n') end "
        "  Screen:isLayerOnScreen('Menu') "
        "end");
    Message message("Play", "press", 1);
    message.variables.setInt("n", 1);

    const int calls = 20000;
    std::vector<double> rounds;
    for (int round = 0; round < 9; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            CallLuaFunction("OnMenu", message);
        rounds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                         calls);
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("script_handler_call: %.2f us per message (median of 9 rounds of %d)\n", rounds[rounds.size() / 2],
                calls);
    CloseLuaState();
    return 0;
}
