// The Lua state: which libraries scripts get, running files and lines,
// calling global functions, and how every kind of script error is reported
// while the game goes on.
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/LuaBridge.h"
#include "foundation/Log.h"
#include "foundation/Message.h"
#include "platform/Signals.h"
#include "platform/Window.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/GlTestWindow.h"

namespace {

const std::string kFixtures = QV_TEST_DATA "/scripting/";

using LuaBridgeTest = ScriptTest;

TEST_F(LuaBridgeTest, OpensBaseCoroutineStringAndMathOnly)
{
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"type(print)", "function"},
        {"type(coroutine.create)", "function"},
        {"type(string.format)", "function"},
        {"('%d'):format(7)", "7"},
        {"math.floor(2.5)", "2"},
        {"type(table)", "nil"},
        {"type(io)", "nil"},
        {"type(os)", "nil"},
        {"type(debug)", "nil"},
        {"type(package)", "nil"},
        {"type(require)", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(LuaBridgeTest, FilesAndLinesShareTheGlobals)
{
    RunScriptFile(kFixtures + "functions.lua");
    CallLuaFunction("Answer");
    RunScriptString("Answer()");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Eval("Answered"), "2");
}

TEST_F(LuaBridgeTest, PrintWritesOneLineToTheLog)
{
    const std::string log = std::string(getenv("XDG_DATA_HOME")) + "/print-log.htm";
    gameLog.WriteLogHeader(log, true);
    RunScriptString("print('no shelf yet', 3, nil)");
    gameLog.WriteLogHeader("", false);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("no shelf yet\t3\tnil"), std::string::npos) << text.str();
}

// What a script prints is text: its tags are shown, not read by the
// browser, and a huge text goes in cut instead of filling the disk.
TEST_F(LuaBridgeTest, PrintedTextIsShownAsTextAndHugeTextIsCut)
{
    const std::string log = std::string(getenv("XDG_DATA_HOME")) + "/print-escape-log.htm";
    const std::string cut = " [... cut: the text is longer than 64 KB]</Font><BR>";
    const auto escapedLess = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "&lt;";
        return text;
    };
    const struct {
        const char* script;
        std::vector<std::string> found;
        std::vector<std::string> absent;
    } cases[] = {
        {"print('<b>bold</b> & \"co\"', '<')",
         {">&lt;b&gt;bold&lt;/b&gt; &amp; &quot;co&quot;\t&lt;</Font><BR>"},
         {"<b>bold"}},
        {"print(string.rep('y', 100000))", {">" + std::string(65536, 'y') + cut}, {}},
        // Cut between two escaped characters, never inside one.
        {"print('a' .. string.rep('<', 70000))", {">a" + escapedLess(16383) + cut}, {"&lt [", "&l [", "& ["}},
        {"for i = 1, 20 do print(i, string.rep('z', 1000000)) end",
         {">1\t" + std::string(65534, 'z') + cut, ">20\t" + std::string(65533, 'z') + cut}, {}},
    };
    for (const auto& c : cases) {
        gameLog.WriteLogHeader(log, true);
        Run(c.script);
        gameLog.WriteLogHeader("", false);
        std::ifstream in(log, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_LT(text.size(), 2u << 20) << c.script;
        // Each expected text ends a line of the log (a search for a long run
        // of one letter in the whole log would take minutes).
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = text.find("<BR>", at)) != std::string::npos; at = end + 4)
            lines.push_back(text.substr(at, end + 4 - at));
        for (const std::string& f : c.found)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& line) {
                                        return line.size() >= f.size() &&
                                               line.compare(line.size() - f.size(), f.size(), f) == 0;
                                    }))
                << c.script << ": " << f.substr(0, 80);
        for (const std::string& a : c.absent)
            EXPECT_EQ(text.find(a), std::string::npos) << c.script << ": " << a.substr(0, 80);
    }
}

// What a script says, and the names it passes on, reach the log as text,
// escaped once inside the log's own markup: a script's error, and a resource
// file that is not there. The boxes show the text as it came.
TEST_F(LuaBridgeTest, ScriptTextsReachTheLogAsTextOnce)
{
    const std::string log = std::string(getenv("XDG_DATA_HOME")) + "/script-markup-log.htm";
    const std::string black = "<Font Size = 1 Color = Black Face = Verdana>";
    const struct {
        const char* script;
        std::string box;
        std::vector<std::string> entries;  // each in the log once, as written
    } cases[] = {
        {"error('<img src=x onerror=alert(1)>')",
         "[string \"error('<img src=x onerror=alert(1)>')\"]:1: <img src=x onerror=alert(1)>\n"
         "String: error('<img src=x onerror=alert(1)>')",
         {"<B><Font Size = 1 Color = Red Face = Verdana>LUA: Ошибка вызова DoString : </B></Font>" + black +
          "[string &quot;error('&lt;img src=x onerror=alert(1)&gt;')&quot;]:1: &lt;img src=x onerror=alert(1)&gt;\n"
          "String: error('&lt;img src=x onerror=alert(1)&gt;')</Font><BR>"}},
        {"LoadResource('<b>x')", "Файл <b>x не найден!",
         {"<B><Font Size = 1 Color = Red Face = Verdana>Файл не найден : </B></Font>" + black +
              "Файл &lt;b&gt;x не найден!</Font><BR>",
          black + "Loading &lt;b&gt;x time = "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        gameLog.WriteLogHeader(log, true);
        boxes.clear();
        RunScriptString(c.script);
        gameLog.WriteLogHeader("", false);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        std::ifstream in(log, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        for (const std::string& entry : c.entries) {
            const size_t at = text.find(entry);
            EXPECT_NE(at, std::string::npos) << entry << "\n" << text;
            EXPECT_EQ(at, text.rfind(entry)) << entry << "\n" << text;
        }
        for (const char* raw : {"<img", "<b>x", "&amp;lt;", "&amp;quot;"})
            EXPECT_EQ(text.find(raw), std::string::npos) << raw << "\n" << text;
    }
}

// Each failure: its caption, how its text starts and ends; afterwards the
// stack is where it was and the state still runs scripts.
struct ErrorCase {
    const char* what;
    std::function<void()> action;
    std::string caption;
    std::string textStart;
    std::string textContains;
    std::string textEnd;
};

// Runs the case's action: one box, as the case says, and the stack as it was.
void ExpectReportedOnce(const ErrorCase& c, std::vector<ErrorBox>& boxes)
{
    boxes.clear();
    c.action();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.caption);
    const std::string& text = boxes[0].text;
    EXPECT_EQ(text.compare(0, c.textStart.size(), c.textStart), 0) << text;
    EXPECT_NE(text.find(c.textContains), std::string::npos) << text;
    if (!c.textEnd.empty()) {
        EXPECT_TRUE(text.size() >= c.textEnd.size() &&
                    text.compare(text.size() - c.textEnd.size(), c.textEnd.size(), c.textEnd) == 0)
            << text;
    }
    EXPECT_EQ(lua_gettop(LuaState()), 0);
    boxes.clear();
}

TEST_F(LuaBridgeTest, EveryScriptErrorIsReportedAndTheGameGoesOn)
{
    const std::string missing = kFixtures + "no_such_script.lua";
    const std::string syntax = kFixtures + "syntax_error.lua";
    const std::string runtime = kFixtures + "runtime_error.lua";
    RunScriptString("function Fails(m) error('handler broke') end");
    RunScriptString("function ThrowsTable() error({}) end");
    ASSERT_TRUE(boxes.empty());

    const ErrorCase cases[] = {
        {"missing file", [&] { RunScriptFile(missing); }, "LUA: Ошибка компиляции",
         "Файл: " + missing + "\n", "cannot open", ""},
        {"file that does not compile", [&] { RunScriptFile(syntax); }, "LUA: Ошибка компиляции",
         "Файл: " + syntax + "\n", "syntax_error.lua:3:", ""},
        {"file that raises", [&] { RunScriptFile(runtime); }, "LUA: Ошибка выполнения",
         "Файл: " + runtime + "\n", "boom", ""},
        {"line that does not compile", [] { RunScriptString("x = = 1"); }, "LUA: Ошибка вызова DoString", "",
         "unexpected symbol", "\nString: x = = 1"},
        {"line that raises", [] { RunScriptString("error('stop here')"); }, "LUA: Ошибка вызова DoString", "",
         "stop here", "\nString: error('stop here')"},
        {"function that is not defined", [] { CallLuaFunction("NotDefined"); }, "LUA: Ошибка вызова [NotDefined]",
         "", "attempt to call a nil value", ""},
        {"global that is no function", [] { CallLuaFunction("Answered"); }, "LUA: Ошибка вызова [Answered]", "",
         "attempt to call", ""},
        {"function that raises, with a message", [] { CallLuaFunction("Fails", Message("Play", "press")); },
         "LUA: Ошибка вызова [Fails]", "", "handler broke", ""},
        {"error value that is no string", [] { CallLuaFunction("ThrowsTable"); },
         "LUA: Ошибка вызова [ThrowsTable]", "", "table value", ""},
        {"entry read as another kind (C++ exception in a bound call)",
         [] { RunScriptString("local v = VariableSet() v:setInt('n', 1) v:getString('n')"); },
         "LUA: Ошибка вызова DoString", "", "bad_get", ""},
        {"arguments that match no signature", [] { RunScriptString("Color('red')"); },
         "LUA: Ошибка вызова DoString", "", "No matching overload", ""},
        {"method called on nil", [] { RunScriptString("GUI:getLayer('Nowhere'):setUpdate(true)"); },
         "LUA: Ошибка вызова DoString", "", "attempt to index", ""},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ExpectReportedOnce(c, boxes));
        Run("StillRunning = true");
    }
}

// Precompiled chunks are not verified by Lua: every way of loading code
// takes text only, and text still loads every way.
TEST_F(LuaBridgeTest, ScriptsAreLoadedAsTextOnly)
{
    Run("Compiled = string.dump(function() return 42 end)");
    lua_State* L = LuaState();
    lua_getglobal(L, "Compiled");
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    const std::string compiled(bytes, length);
    lua_pop(L, 1);
    const std::string folder = ::testing::TempDir();
    const std::string binaryFile = folder + "quarvel-compiled.lua";
    const std::string textFile = folder + "quarvel-text.lua";
    std::ofstream(binaryFile, std::ios::binary) << compiled;
    std::ofstream(textFile, std::ios::binary) << "#!/usr/bin/lua\nreturn Base and Base + 1 or 1\n";
    lua_pushstring(L, binaryFile.c_str());
    lua_setglobal(L, "BinaryFile");
    lua_pushstring(L, textFile.c_str());
    lua_setglobal(L, "TextFile");

    for (const char* refused : {"select(2, load(Compiled))", "select(2, load(Compiled, 'c', 'b'))",
                                "select(2, load(function() local c = Compiled; Compiled = nil; return c end))",
                                "select(2, loadfile(BinaryFile))", "select(2, pcall(dofile, BinaryFile))"}) {
        const std::string message = Eval(refused);
        EXPECT_NE(message.find("attempt to load a binary chunk"), std::string::npos) << refused << ": " << message;
        Run("Compiled = Compiled or string.dump(function() return 42 end)");
    }
    if (Eval("type(loadstring)") == "function") {
        EXPECT_NE(Eval("select(2, loadstring(Compiled))").find("binary chunk"), std::string::npos);
    }
    RunScriptFile(binaryFile);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "LUA: Ошибка компиляции");
    EXPECT_NE(boxes[0].text.find("binary chunk"), std::string::npos) << boxes[0].text;
    boxes.clear();
    RunScriptString(compiled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("binary chunk"), std::string::npos) << boxes[0].text;
    boxes.clear();

    EXPECT_EQ(Eval("load('return 1 + 1')()"), "2");
    EXPECT_EQ(Eval("load('return x', 'chunk', 'bt', {x = 5})()"), "5");
    EXPECT_EQ(Eval("dofile(TextFile)"), "1");
    EXPECT_EQ(Eval("loadfile(TextFile, 't', {Base = 9})()"), "10");
    EXPECT_EQ(Eval("select(2, loadfile(TextFile .. '.missing'))"), "cannot open " + textFile + ".missing");
    std::remove(binaryFile.c_str());
    std::remove(textFile.c_str());
}

TEST_F(LuaBridgeTest, AFileThatFailsKeepsWhatItDefinedBefore)
{
    RunScriptFile(kFixtures + "runtime_error.lua");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Eval("Before"), "1");
    EXPECT_EQ(Eval("After"), "nil");
}

TEST_F(LuaBridgeTest, AHandlerKeepsItsOwnCopyOfTheMessage)
{
    RunScriptString("function Keep(m) Kept = m; m:getVariables():setInt('seen', 1) end");
    {
        Message message("Play", "press", 3);
        message.variables.setString("who", "button");
        CallLuaFunction("Keep", message);
        // The script's changes stay with its copy.
        EXPECT_FALSE(message.variables.Contains("seen"));
        message.data = "changed";
    }
    RunScriptString("collectgarbage()");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Eval("Kept:getData()"), "press");
    EXPECT_EQ(Eval("Kept:getIntegerParam()"), "3");
    EXPECT_EQ(Eval("Kept:getVariables():getString('who')"), "button");
    EXPECT_EQ(Eval("Kept:getVariables():getInt('seen')"), "1");
}

TEST_F(LuaBridgeTest, CallsWithoutAStateAreLoggedNotShown)
{
    char folder[] = "/tmp/quarvel-lua-log-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string logFile = std::string(folder) + "/log.htm";
    gameLog.WriteLogHeader(logFile, true);

    CloseLuaState();
    RunScriptFile("gui.lua");
    RunScriptString("x = 1");
    CallLuaFunction("ResetFadeScreens");
    CallLuaFunction("Handler", Message("m"));
    CallLuaFunctionLogged("AnimationDo", "LayeredAnimationPlayer", 0.1);
    gameLog.WriteLogHeader("", false);
    EXPECT_TRUE(boxes.empty());

    std::ifstream in(logFile, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    // One red error line for each call, in the order of the calls, each with
    // the caption of its kind of call.
    const char* const captions[] = {"LUA: Ошибка выполнения", "LUA: Ошибка вызова DoString",
                                    "LUA: Ошибка вызова [ResetFadeScreens]", "LUA: Ошибка вызова [Handler]",
                                    "LUA Error calling [LayeredAnimationPlayer]"};
    size_t at = 0;
    for (const char* caption : captions) {
        const std::string line = std::string("<B><Font Size = 1 Color = Red Face = Verdana>") + caption +
                                 " : </B></Font><Font Size = 1 Color = Black Face = Verdana>"
                                 "состояние Lua не создано</Font><BR>";
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << caption << "\n" << log;
        at = found + line.size();
    }
}

TEST_F(LuaBridgeTest, AMessageBeforeTheBindingsIsReportedNotThrown)
{
    CreateLuaState();  // a state without bindings
    RunScriptString("function Handler(m) end");
    CallLuaFunction("Handler", Message("m"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "LUA: Ошибка вызова [Handler]");
    EXPECT_EQ(lua_gettop(LuaState()), 0);
}

// A script call that never returns is stopped with an error naming the
// script and the function, reported as every script error is; the next
// calls run in full.
TEST_F(LuaBridgeTest, ACallThatNeverReturnsIsStoppedAndTheGameGoesOn)
{
    const std::string file = kFixtures + "runaway.lua";
    const std::string mainChunk = kFixtures + "runaway_main.lua";
    RunScriptFile(file);
    ASSERT_TRUE(boxes.empty());

    const ErrorCase cases[] = {
        {"function called by name", [] { CallLuaFunction("Spin"); }, "LUA: Ошибка вызова [Spin]", "",
         "runaway.lua:3: выполнение функции Spin остановлено", ""},
        {"helper of a handler", [] { CallLuaFunction("OnChoose", Message("Play", "press")); },
         "LUA: Ошибка вызова [OnChoose]", "", "runaway.lua:3: выполнение функции Spin остановлено", ""},
        {"script that catches the error and tries again", [] { CallLuaFunction("Stubborn"); },
         "LUA: Ошибка вызова [Stubborn]", "", "выполнение функции", ""},
        {"main chunk of a file", [&] { RunScriptFile(mainChunk); }, "LUA: Ошибка выполнения",
         "Файл: " + mainChunk + "\n", "runaway_main.lua:1: выполнение основного блока", ""},
        {"line", [] { RunScriptString("while true do end"); }, "LUA: Ошибка вызова DoString", "",
         "[string \"while true do end\"]:1: выполнение основного блока [string \"while true do end\"] остановлено",
         "\nString: while true do end"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ExpectReportedOnce(c, boxes));
        // A long loop that ends is not stopped: the count starts again.
        Run("local n = 0 for i = 1, 10000000 do n = n + i end Summed = n");
        EXPECT_EQ(Eval("Summed"), "50000005000000");
    }
}

// A script that allocates without end is stopped at the state's limit (not
// the machine's), and what it held comes back: the game goes on. One
// allocation past twice the limit is refused at once.
TEST_F(LuaBridgeTest, AScriptThatAllocatesWithoutEndIsStoppedAtTheLimit)
{
    const std::string stopped = "остановлено: память Lua больше предела в 256 МБ";
    // A gigabyte of strings of 1 KB.
    RunScriptString("local Hoard = {} for i = 1, 1000000 do Hoard[i] = string.rep('x', 1024) .. i end");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "LUA: Ошибка вызова DoString");
    EXPECT_NE(boxes[0].text.find(stopped), std::string::npos) << boxes[0].text;
    boxes.clear();
    EXPECT_EQ(Eval("collectgarbage('count') < 16 * 1024"), "true");
    // Long calls run in full again.
    Run("local n = 0 for i = 1, 100000 do n = n + i end Summed = n");
    EXPECT_EQ(Eval("Summed"), "5000050000");
    Run("Big = string.rep('y', 1000000)");
    EXPECT_EQ(Eval("#Big"), "1000000");

    RunScriptString("Huge = string.rep('x', 600 * 1024 * 1024)");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("not enough memory (память Lua исчерпана: предел 512 МБ)"), std::string::npos)
        << boxes[0].text;
    boxes.clear();
    EXPECT_EQ(Eval("Huge"), "nil");
}

// Kept in the scripts' globals, more than the state's limit would stop every
// later call that runs a while: the game says so in one box and closes as
// its window's close does (which saves the player). Whether the call that
// took the memory ended or was stopped at the limit, there is one box; later
// errors go to the log only, and the game's own pushes (a message for a
// handler) still work while it closes.
TEST_F(LuaBridgeTest, ScriptsHoldingMoreThanTheLimitCloseTheGameWithOneBox)
{
    platform::Window* window = test_support::OpenTestWindow("Quarvel Lua memory test");
    if (!window)
        GTEST_SKIP() << "no display";
    const struct {
        const char* what;
        const char* line;
    } cases[] = {
        // Three hundred megabytes in a few instructions: the call ends.
        {"a short line", "local s = string.rep('x', 150 * 1024 * 1024) Hoard = {s, s .. '1'}"},
        // Stopped at the limit (a megabyte a turn, well past it by the time
        // the watch looks), with the strings still in the global.
        {"a loop stopped at the limit",
         "local s = string.rep('x', 1024 * 1024) Hoard = {} for i = 1, 1000 do Hoard[i] = s .. i end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateLuaState();
        RegisterScriptBindings();
        Run("function Keep(m) Kept = m end");
        RunScriptString(c.line);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "LUA: Ошибка памяти");
        EXPECT_EQ(boxes[0].text,
                  "Скрипты держат в памяти Lua больше 256 МБ, и сборка мусора её не освобождает: дальше скрипты "
                  "работать не могут. Игра сохраняет игрока и закрывается.\nВызов: DoString");
        bool closed = false;
        platform::WindowEvent event;
        while (window->PollEvent(event))
            closed = closed || event.type == platform::WindowEvent::Quit;
        EXPECT_TRUE(closed);

        CallLuaFunction("Keep", Message("Play", "press"));
        RunScriptString("for i = 1, 10000 do Made = Message('Play', 'press') end");
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(lua_gettop(LuaState()), 0);
        boxes.clear();
    }
    test_support::CloseTestWindow(window);
}

// A coroutine that the watch stops is run by it at every instruction for
// the rest of that call only: afterwards it is back on the usual interval,
// as every other thread of the state.
TEST_F(LuaBridgeTest, ACoroutineStoppedByTheWatchIsBackOnItsIntervalAfterTheCall)
{
    Run("Co = coroutine.create(function() local t = {} for i = 1, 1000000 do t[i] = string.rep('x', 1024) .. i end end)");
    RunScriptString("coroutine.resume(Co)");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("остановлено: память Lua больше предела в 256 МБ"), std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(Eval("coroutine.status(Co)"), "dead");
    lua_State* L = LuaState();
    lua_getglobal(L, "Co");
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(co, nullptr);
    EXPECT_EQ(lua_gethookmask(co), LUA_MASKCOUNT);
    EXPECT_EQ(lua_gethookcount(co), 1000);
    EXPECT_EQ(lua_gethook(co), lua_gethook(L));
    EXPECT_EQ(lua_gethookcount(L), 1000);
}

// SIGTERM, SIGINT and SIGHUP only note the quit; a script running when one
// came stops at once, in the log only (a box would hold up the quit).
TEST_F(LuaBridgeTest, AQuitSignalStopsARunningScriptWithALogLineOnly)
{
    char folder[] = "/tmp/quarvel-lua-quit-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string logFile = std::string(folder) + "/log.htm";
    gameLog.WriteLogHeader(logFile, true);
    const struct {
        int signalNumber;
        const char* logged;
    } cases[] = {
        {SIGTERM, "выполнение основного блока [string &quot;while true do end&quot;] прервано: игра завершается (SIGTERM)"},
        {SIGINT, "выполнение основного блока [string &quot;while true do end&quot;] прервано: игра завершается (SIGINT)"},
        {SIGHUP, "выполнение основного блока [string &quot;while true do end&quot;] прервано: игра завершается (SIGHUP)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        // Each case a quit of its own: a second signal would end the process.
        platform::CatchQuitSignals();
        ASSERT_EQ(::raise(c.signalNumber), 0);
        EXPECT_EQ(platform::PendingQuitSignal(), c.signalNumber);
        RunScriptString("while true do end");
        EXPECT_TRUE(boxes.empty());
        platform::TakeQuitSignal();
        std::ifstream in(logFile, std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    gameLog.WriteLogHeader("", false);
    platform::CatchQuitSignals();
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signalNumber, SIG_DFL);
    std::filesystem::remove_all(folder);
}

}  // namespace
