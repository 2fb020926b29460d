#include "engine/LuaBridge.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include "foundation/Log.h"
#include "foundation/Message.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Signals.h"
#include "platform/Window.h"

namespace {

lua_State* state = nullptr;

// A script call that runs this many Lua instructions is taken for one that
// never returns and is stopped with an error. Counted in instructions, not
// time: a slow or busy machine never cuts a call that would end, and the
// work of the game's own functions (a level's load) is not counted at all.
constexpr long long kMaxCallInstructions = 1000000000;
// The script watch runs after this many instructions: it counts them and
// looks for a quit signal.
constexpr int kWatchInterval = 1000;
// What the state may hold while a script runs: past it the script is
// stopped by the watch, between two of its instructions (never inside the
// game's own functions, which a memory error would leave half done)...
constexpr size_t kMaxStateBytes = size_t(256) << 20;
// ...and an allocation that would take the state past this is refused
// outright (one huge string, or much within one watch interval).
constexpr size_t kRefusedStateBytes = kMaxStateBytes * 2;

// The memory of one state, counted by its allocator.
struct StateMemory {
    size_t bytes = 0;
    // Set when a script's allocation was refused.
    bool refused = false;
    // The state's garbage was collected by the watch in this call.
    bool collected = false;
    // A full collection after a call left the state past kMaxStateBytes: the
    // scripts hold that memory, and the game is closing.
    bool lost = false;
};
StateMemory stateMemory;

// The script call under way: how deep calls are nested (a script calling
// the game calling a script), the instructions of the outermost one so far,
// and the name of the innermost, for the error.
int callDepth = 0;
long long callInstructions = 0;
const char* callName = "";

// The registry's table, under this key, of the coroutines that the watch
// ran at every instruction in this call; the table keeps them alive until
// the call ends, when they go back to the interval.
char everyInstructionKey;

// luabind builds its objects inside Lua userdata and takes that memory to
// be aligned for any type (16 bytes); Lua 5.2 puts userdata 40 bytes into
// a block, which leaves them on 8. Every block of the state is shifted by
// the amount that brings userdata onto 16 bytes (measured once).
size_t blockShift = 0;

// Also counts the state's memory, and refuses a script more than
// kRefusedStateBytes: Lua collects its garbage and tries again, then raises
// a memory error inside the script's protected call. Outside a script call
// (the game pushing arguments, binding classes) nothing is refused, since a
// memory error there could not be caught.
void* AllocateShifted(void* memoryUsed, void* block, size_t oldSize, size_t size)
{
    StateMemory& memory = *static_cast<StateMemory*>(memoryUsed);
    // Without a block the old size is the kind of object to make.
    const size_t before = block ? oldSize : 0;
    char* raw = block ? static_cast<char*>(block) - blockShift : nullptr;
    if (size == 0) {
        std::free(raw);
        memory.bytes -= before;
        return nullptr;
    }
    if (size > before && callDepth > 0 && memory.bytes - before + size > kRefusedStateBytes) {
        memory.refused = true;
        return nullptr;
    }
    char* moved = static_cast<char*>(std::realloc(raw, size + blockShift));
    if (!moved)
        return nullptr;
    memory.bytes = memory.bytes - before + size;
    return moved + blockShift;
}

void WatchScript(lua_State* L, lua_Debug* event);

// Notes a coroutine that the watch runs at every instruction.
void RememberEveryInstruction(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &everyInstructionKey);
    if (lua_istable(L, -1)) {
        lua_pushthread(L);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// At the end of the outermost call every thread is watched at the interval
// again: a coroutine keeps its hook, and one left at every instruction
// would be counted a thousand instructions for each it runs later.
void BackToWatchInterval()
{
    lua_State* L = state;
    if (!L)
        return;
    lua_sethook(L, &WatchScript, LUA_MASKCOUNT, kWatchInterval);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &everyInstructionKey);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pop(L, 1);
            if (lua_State* thread = lua_tothread(L, -1))
                lua_sethook(thread, &WatchScript, LUA_MASKCOUNT, kWatchInterval);
            // Clearing the field just visited keeps the traversal valid.
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, -4);
        }
    }
    lua_pop(L, 1);
}

// The count hook. Nothing of C++ may live across lua_error: it unwinds
// with a long jump.
void WatchScript(lua_State* L, lua_Debug* event)
{
    const int quitSignal = platform::PendingQuitSignal();
    callInstructions += kWatchInterval;
    const bool tooLong = callInstructions > kMaxCallInstructions;
    bool tooBig = stateMemory.bytes > kMaxStateBytes;
    if (tooBig && !stateMemory.collected) {
        // Garbage may make up the excess: collected once in a call, since a
        // full collection of a state this big takes its time.
        stateMemory.collected = true;
        lua_gc(L, LUA_GCCOLLECT, 0);
        tooBig = stateMemory.bytes > kMaxStateBytes;
    }
    if (!quitSignal && !tooLong && !tooBig)
        return;
    // From now on at every instruction, so that a script catching the
    // error with pcall cannot go on for long.
    if (state && state != L) {
        RememberEveryInstruction(L);
        lua_sethook(state, &WatchScript, LUA_MASKCOUNT, 1);
    }
    lua_sethook(L, &WatchScript, LUA_MASKCOUNT, 1);
    lua_getinfo(L, "Sln", event);
    // The script and the function: the running function's own name, or
    // the name it was called by from the game; a file's main chunk by the
    // file.
    const bool mainChunk = !event->name && std::strcmp(event->what, "main") == 0;
    const char* what = mainChunk ? "основного блока" : "функции";
    const char* name = event->name ? event->name : mainChunk ? event->short_src : callName;
    if (quitSignal)
        lua_pushfstring(L, "%s:%d: выполнение %s %s прервано: игра завершается (%s)", event->short_src,
                        event->currentline, what, name, platform::SignalName(quitSignal));
    else if (tooBig)
        lua_pushfstring(L, "%s:%d: выполнение %s %s остановлено: память Lua больше предела в %d МБ",
                        event->short_src, event->currentline, what, name, int(kMaxStateBytes >> 20));
    else
        lua_pushfstring(L, "%s:%d: выполнение %s %s остановлено: оно длится дольше %d млн инструкций Lua",
                        event->short_src, event->currentline, what, name, int(kMaxCallInstructions / 1000000));
    lua_error(L);
}

// Around each protected call of a script: the limits count from the
// outermost one.
class ScriptCall {
public:
    explicit ScriptCall(const char* name) : outerName_(callName)
    {
        if (callDepth++ == 0) {
            callInstructions = 0;
            stateMemory.refused = false;
            stateMemory.collected = false;
            lua_sethook(state, &WatchScript, LUA_MASKCOUNT, kWatchInterval);
        }
        callName = name;
    }
    ~ScriptCall()
    {
        callName = outerName_;
        if (--callDepth == 0)
            BackToWatchInterval();
    }
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

private:
    const char* outerName_;
};

// An error outside any protected call: Lua ends the process after this.
int Panic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    gameLog.Error("LUA", std::string("неперехваченная ошибка: ") + (message ? message : "?"));
    return 0;
}

void MeasureBlockShift()
{
    static bool measured = false;
    if (measured)
        return;
    measured = true;
    blockShift = 0;
    StateMemory probeMemory;
    lua_State* probe = lua_newstate(&AllocateShifted, &probeMemory);
    if (!probe)
        return;
    const uintptr_t address = reinterpret_cast<uintptr_t>(lua_newuserdata(probe, 1));
    lua_close(probe);
    blockShift = (16 - address % 16) % 16;
}

// Takes the error on top of the stack as text and pops it. An error value
// that is not a string or a number (error({}), error(nil)) still gets a
// text instead of a null pointer. A memory error at the state's limit says
// so.
std::string PopError(lua_State* L, int status = LUA_OK)
{
    std::string text;
    if (const char* message = lua_tostring(L, -1))
        text = message;
    else
        text = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    lua_pop(L, 1);
    if (status == LUA_ERRMEM && stateMemory.refused)
        text += " (память Lua исчерпана: предел " + std::to_string(kRefusedStateBytes >> 20) + " МБ)";
    return text;
}

// Where an error raised by a called function goes: a box, or (for calls
// made every frame) the log only.
enum class OnError { Box, Log };

// During a quit a box is only its log line (platform/MessageBox.h): a
// script cut short by the quit signal holds nothing up. Nor does one run
// while the game closes after its state's memory was lost.
void ReportError(const std::string& caption, const std::string& text, OnError onError)
{
    if (onError == OnError::Box && !stateMemory.lost)
        ShowErrorBox(caption, text);
    else
        gameLog.Error(caption, text);
}

int CollectGarbage(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// After the outermost call: past kMaxStateBytes even after a full
// collection, the memory is held by the scripts' own data, and every later
// call that runs a while would be stopped at the limit. Only the scripts
// could let it go, so the game says so once and closes as its window's
// close does, which saves the player.
void CheckStateMemory(lua_State* L, const std::string& name)
{
    if (stateMemory.lost || stateMemory.bytes <= kMaxStateBytes)
        return;
    {
        // The scripts' finalizers run in it: watched, and their errors caught.
        ScriptCall collection("collectgarbage");
        stateMemory.collected = true;
        lua_pushcfunction(L, &CollectGarbage);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK)
            gameLog.Error("LUA: Ошибка сборки мусора", PopError(L));
    }
    if (stateMemory.bytes <= kMaxStateBytes)
        return;
    ReportError("LUA: Ошибка памяти",
                "Скрипты держат в памяти Lua больше " + std::to_string(kMaxStateBytes >> 20) +
                    " МБ, и сборка мусора её не освобождает: дальше скрипты работать не могут. Игра сохраняет "
                    "игрока и закрывается.\nВызов: " +
                    name,
                OnError::Box);
    stateMemory.lost = true;
    if (platform::Window* window = platform::MainWindow())
        window->PostQuit();
}

// lua_pcall of what is on the stack, within the limits.
int ProtectedCall(lua_State* L, int arguments, const std::string& name)
{
    int status = LUA_OK;
    {
        ScriptCall call(name.c_str());
        status = lua_pcall(L, arguments, 0, 0);
    }
    if (callDepth == 0)
        CheckStateMemory(L, name);
    return status;
}

// Runs inside the protected call, so that a metamethod on the global table
// raising an error is reported like any other script error.
// Stack: the function's name, then the arguments.
int CallGlobalByName(lua_State* L)
{
    const int arguments = lua_gettop(L) - 1;
    lua_getglobal(L, lua_tostring(L, 1));
    lua_replace(L, 1);
    lua_call(L, arguments, 0);
    return 0;
}

bool StateMissing(const std::string& caption)
{
    if (state)
        return false;
    // A program error, not the player's: the log only.
    gameLog.Error(caption, "состояние Lua не создано");
    return true;
}

// Calls the global function of that name with the message and the number
// that are given, in this order.
void CallGlobal(const std::string& name, const std::string& caption, OnError onError, const Message* message,
                const double* number)
{
    if (StateMissing(caption))
        return;
    lua_State* L = state;
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &CallGlobalByName);
    lua_pushlstring(L, name.data(), name.size());
    if (message) {
        // A copy of its own for the script: it may keep or change it.
        // luabind throws when Message is not bound (no bindings yet).
        try {
            luabind::object copy(L, *message);
            copy.push(L);
        } catch (const std::exception& e) {
            ShowErrorBox(caption, e.what());
            lua_settop(L, top);
            return;
        }
    }
    if (number)
        lua_pushnumber(L, *number);
    const int status = ProtectedCall(L, lua_gettop(L) - top - 1, name);
    if (status != LUA_OK)
        ReportError(caption, PopError(L, status), onError);
    lua_settop(L, top);
}

// Scripts are text only: Lua does not verify precompiled chunks, and a
// crafted one could leave the sandbox. A file is read like every other file
// of the game. Pushes the chunk, or the error message; answers the status.
int LoadScriptFile(lua_State* L, const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadBinaryFile(fileName, bytes, platform::kMaxTextFileBytes)) {
        lua_pushfstring(L, "cannot open %s", fileName.c_str());
        return LUA_ERRFILE;
    }
    // As Lua's own loader: a byte-order mark goes, and so does a first line
    // starting with "#" (its line feed stays, so that line numbers hold).
    size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        start = 3;
    if (start < bytes.size() && bytes[start] == '#')
        while (start < bytes.size() && bytes[start] != '\n')
            ++start;
    const std::string chunkName = "@" + platform::NativePath(fileName);
    return luaL_loadbufferx(L, reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start,
                            chunkName.c_str(), "t");
}

// load(chunk [, name [, mode [, env]]]) with the mode always "t"; the
// library's own load is the upvalue.
int LoadTextOnly(lua_State* L)
{
    if (lua_gettop(L) < 3)
        lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// loadfile(name [, mode [, env]]): a text file of the game folder; there is
// no reading from standard input.
int LoadFileTextOnly(lua_State* L)
{
    const char* fileName = luaL_checkstring(L, 1);
    const bool withEnvironment = !lua_isnone(L, 3);
    if (LoadScriptFile(L, fileName) != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (withEnvironment) {
        lua_pushvalue(L, 3);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}

// dofile(name): runs a text file of the game folder and answers its results.
// Nothing of C++ may live across the calls that raise: Lua unwinds with a
// long jump.
int DoFileTextOnly(lua_State* L)
{
    const char* fileName = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (LoadScriptFile(L, fileName) != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

void LoadTextOnlyInBaseLibrary(lua_State* L)
{
    for (const char* name : {"load", "loadstring"}) {
        lua_getglobal(L, name);
        if (lua_isfunction(L, -1)) {
            lua_pushcclosure(L, &LoadTextOnly, 1);
            lua_setglobal(L, name);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_register(L, "loadfile", &LoadFileTextOnly);
    lua_register(L, "dofile", &DoFileTextOnly);
}

std::string CallCaption(const std::string& name) { return "LUA: Ошибка вызова [" + name + "]"; }

std::string LoggedCallCaption(const std::string& label) { return "LUA Error calling [" + label + "]"; }

// Scripts' print writes a line into the game's log, with the rest of what
// the game reports.
// A script's text is shown as text, never read as HTML, and a huge one is
// not copied further than the log keeps of an entry.
int PrintToLog(lua_State* L)
{
    std::string line;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        size_t length = 0;
        const char* text = luaL_tolstring(L, i, &length);
        if (line.size() <= Log::kMaxTextBytes) {
            if (i > 1)
                line += '\t';
            line.append(text, std::min(length, Log::kMaxTextBytes + 1 - line.size()));
        }
        lua_pop(L, 1);
    }
    gameLog.Write(line);
    return 0;
}

}  // namespace

void CreateLuaState()
{
    CloseLuaState();
    MeasureBlockShift();
    stateMemory = StateMemory();
    lua_State* L = lua_newstate(&AllocateShifted, &stateMemory);
    if (!L) {
        ShowError("LUA: не хватает памяти для состояния Lua");
        return;
    }
    lua_atpanic(L, &Panic);
    // Base first: it also holds the global table the others go into.
    luaL_requiref(L, "_G", luaopen_base, 1);
    luaL_requiref(L, LUA_COLIBNAME, luaopen_coroutine, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_settop(L, 0);
    LoadTextOnlyInBaseLibrary(L);
    lua_register(L, "print", &PrintToLog);
    luabind::open(L);
    lua_newtable(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &everyInstructionKey);
    lua_sethook(L, &WatchScript, LUA_MASKCOUNT, kWatchInterval);
    state = L;
}

void CloseLuaState()
{
    if (!state)
        return;
    lua_State* L = state;
    state = nullptr;
    lua_close(L);
}

lua_State* LuaState()
{
    return state;
}

bool RunScriptFile(const std::string& fileName)
{
    if (StateMissing("LUA: Ошибка выполнения"))
        return false;
    lua_State* L = state;
    const int top = lua_gettop(L);
    bool ran = false;
    if (LoadScriptFile(L, fileName) != LUA_OK) {
        ShowErrorBox("LUA: Ошибка компиляции", "Файл: " + fileName + "\n" + PopError(L));
    } else if (const int status = ProtectedCall(L, 0, fileName); status != LUA_OK) {
        ReportError("LUA: Ошибка выполнения", "Файл: " + fileName + "\n" + PopError(L, status), OnError::Box);
    } else {
        ran = true;
    }
    lua_settop(L, top);
    return ran;
}

void RunScriptString(const std::string& text)
{
    if (StateMissing("LUA: Ошибка вызова DoString"))
        return;
    lua_State* L = state;
    const int top = lua_gettop(L);
    int status = luaL_loadbufferx(L, text.data(), text.size(), text.c_str(), "t");
    if (status == LUA_OK)
        status = ProtectedCall(L, 0, "DoString");
    if (status != LUA_OK)
        ReportError("LUA: Ошибка вызова DoString", PopError(L, status) + "\nString: " + text, OnError::Box);
    lua_settop(L, top);
}

void CallLuaFunction(const std::string& name)
{
    CallGlobal(name, CallCaption(name), OnError::Box, nullptr, nullptr);
}

void CallLuaFunction(const std::string& name, const Message& message)
{
    CallGlobal(name, CallCaption(name), OnError::Box, &message, nullptr);
}

void CallLuaFunctionLogged(const std::string& name, const std::string& label)
{
    CallGlobal(name, LoggedCallCaption(label), OnError::Log, nullptr, nullptr);
}

void CallLuaFunctionLogged(const std::string& name, const std::string& label, double number)
{
    CallGlobal(name, LoggedCallCaption(label), OnError::Log, nullptr, &number);
}
