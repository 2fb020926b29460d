#include "engine/Application.h"

#include <malloc.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <utility>

#include "engine/Controller.h"
#include "engine/CursorSet.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/KeyMap.h"
#include "engine/Layer.h"
#include "engine/LoadScreen.h"
#include "engine/LuaBridge.h"
#include "engine/MessageManager.h"
#include "engine/ParticleSystem.h"
#include "engine/Screen.h"
#include "engine/ScriptBindings.h"
#include "engine/SplashesWidget.h"
#include "engine/TypeRegistry.h"
#include "engine/Widget.h"
#include "foundation/ImageFile.h"
#include "foundation/ImagePrefetch.h"
#include "foundation/LoadObserver.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Values.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/Signals.h"
#include "platform/SystemCursor.h"
#include "platform/Window.h"
#include "progress/GameInfo.h"

namespace {

Application* theApplication = nullptr;

// Text variables that formatted texts use before their texts are loaded.
const char* const kEarlyTextVariables[] = {"BonusCharged", "ISpyItemHint", "PressToViewCard",
                                           "ClickToOpenBook", "Card"};
// Text variables that take their string-table text once the game's texts exist.
const char* const kLateTextVariables[] = {"PressToViewCard", "ClickToOpenBook", "Card"};

void LogSystemInformation()
{
    gameLog.Write("System information", "Blue");
    utsname name;
    if (uname(&name) == 0)
        gameLog.WriteRaw(std::string("OS: ") + name.sysname + " " + name.release);
    struct sysinfo info;
    if (sysinfo(&info) == 0) {
        const unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
        gameLog.WriteRaw("Memory: " + std::to_string(info.totalram * unit / 1024) + "K total, " +
                         std::to_string(info.freeram * unit / 1024) + "K free");
    }
}

}  // namespace

Application* GetApplication() { return theApplication; }

namespace {

// What the resource manager's loading does to the running application: its
// time is left out of the frame's time step, its steps advance the load
// screen.
class ApplicationLoadObserver : public LoadObserver {
public:
    explicit ApplicationLoadObserver(FrameTimer& timer) : timer_(timer) {}
    void LoadStarted() override { timer_.BeginLoad(); }
    void LoadEnded() override
    {
        timer_.EndLoad();
        loaded_ = true;
    }
    void LoadStep() override { DrawLoadProgress(); }
    // Whether something was loaded or released since the last question.
    bool TakeLoaded() { return std::exchange(loaded_, false); }

private:
    FrameTimer& timer_;
    bool loaded_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// FrameTimer

void FrameTimer::Reset()
{
    lastCounter = platform::PerformanceCounter();
    loadTime = 0;
}

void FrameTimer::BeginLoad() { loadStart = platform::PerformanceCounter(); }

void FrameTimer::EndLoad() { loadTime += platform::PerformanceCounter() - loadStart; }

float FrameTimer::TimeStep(float secondsPerTick, bool clampNegative) const
{
    // A counter that ran backwards gives a negative difference, not a huge one.
    const int64_t ticks = static_cast<int64_t>(platform::PerformanceCounter() - lastCounter - loadTime);
    float dt = static_cast<float>(static_cast<double>(ticks)) * secondsPerTick;
    if (dt > Application::kMaxTimeStep)
        dt = Application::kMaxTimeStep;
    if (clampNegative && dt < 0)
        dt = 0;
    return dt;
}

// ---------------------------------------------------------------------------
// Application

Application::Application() = default;

Application::~Application()
{
    if (loadObserver_)
        SetLoadObserver(nullptr);
    if (theApplication == this)
        theApplication = nullptr;
}

void Application::Init(bool fullScreenOption)
{
    frequency = platform::PerformanceFrequency();
    secondsPerTick = 1.0f / static_cast<float>(frequency);
    platform::SeedRandom(static_cast<uint32_t>(platform::PerformanceCounter()));

    for (const char* name : kEarlyTextVariables)
        GUI.TextVariable(name).clear();

    gameLog.Write("Application start!", "Green");

    RegisterGameTypes();
    CreateLuaState();
    RegisterScriptBindings();

    AllocateScratchImages();
    LoadGfxFileInfo();

    theApplication = this;
    loadObserver_ = std::make_unique<ApplicationLoadObserver>(timer);
    SetLoadObserver(loadObserver_.get());
    inactive = false;
    fullScreen = fullScreenOption;
    useCustomCursor = false;

    LogSystemInformation();
    // From here on a quit signal is a closed window: the level in play and
    // the player file are saved as at any other close. Caught before SDL
    // starts, which then leaves the signals to the game.
    platform::CatchQuitSignals();
    window = std::make_unique<platform::Window>();
    if (!window->Create("Quarvel", fullScreen)) {
        // Without a window there is nothing to run: shutdown follows at once.
        ShowError("Не удалось создать окно игры (OpenGL 2.1)");
        exitStatus = 1;
        return;
    }
    fullScreen = window->IsFullScreen();
    // The particles' shared vertex buffer is made as soon as the device exists.
    renderDevice.afterCreate = &CreateParticleVertexBuffer;
    renderDevice.Create(window.get());
    renderDevice.LogDriverInfo();

    LoadKeyMap(keyMap);
    customCursorShown = useCustomCursor;

    cursorSet.Load();
    currentCursorSet = &cursorSet;
    window->ShowSystemCursor(true);
    platform::SetSystemCursor(platform::SystemCursor::Arrow);
    systemCursorShown_ = true;
    UpdateCursorVisibility();

    SetLoadProgress(false);
    GUI.LoadLayers("Splashes.xml");
    SetLoadProgress(true);

    Layer* splashLayer = GUI.getLayer("Splashes");
    screen.pushLayer(splashLayer);
    // The first splash frame needs nothing that follows: it is shown at
    // once, and the sound device, the fairy's script and the load screen's
    // pictures (decoded meanwhile on other threads) come while the player
    // looks at it.
    const bool splashWidget = splashLayer && dynamic_cast<SplashesWidget*>(splashLayer->getWidget("Splashes"));
    if (splashWidget)
        DrawFrame(false);
    PrefetchImages(LoadScreenPictureFiles());
    soundSystem.Init();
    RunScriptFile("gui.lua");
    InitLoadScreen();

    timer.Reset();
    running = true;
    splashRunning = true;

    // Only the splash widget ends the splash loop: without it the loop would
    // spin on a grey screen for ever, so start-up goes straight on.
    if (splashWidget) {
        RunSplashLoop();
    } else {
        splashRunning = false;
        gameLog.Write(splashLayer ? "Splash screens skipped: the layer Splashes has no splash widget Splashes"
                                  : "Splash screens skipped: no layer Splashes",
                      "Maroon");
    }

    // Empties the screen without a layer change, then the scripts reset
    // their fade screens.
    screen.Clear();

    // The splash widget frees its pictures.
    if (splashLayer)
        if (Widget* splash = splashLayer->getWidget("Splashes"))
            splash->AcceptMessage(Message("Release"));

    if (running) {
        if (!RunScriptFile("start.lua")) {
            // Cut short by a quit signal: the main loop takes the quit.
            if (platform::PendingQuitSignal())
                return;
            // The script builds the first screen: after its error (in its
            // box) the load screen would wait for ever for a screen that
            // will not come. The game ends instead.
            LogError("start.lua не выполнен до конца: игра не может начаться и завершается");
            running = false;
            exitStatus = 1;
            return;
        }
        for (const char* name : kLateTextVariables)
            GUI.setText(name, getGlobalString(name));
    }
}

void Application::RunSplashLoop()
{
    for (;;) {
        const bool keepGoing = splashRunning;
        if (PumpOneEvent()) {
            if (!running)
                break;
        } else if (DeviceReady()) {
            screen.ProcessMessages();
            if (kernel.pendingFlag)
                kernel.FlushPending();
            // Only the upper clamp: the splash loop takes a negative step as it is.
            const float dt = timer.TimeStep(secondsPerTick, false);
            timer.Reset();
            GUI.Update(dt);
            DrawFrame(false);
            if (kernel.pendingFlag)
                kernel.FlushPending();
        }
        if (!keepGoing)
            break;
    }
}

void Application::Run()
{
    if (!running)
        return;

    if (!gameInfo.moreGamesEnabled) {
        // The more-games button is taken off the main menu when the
        // distribution turns the panel off.
        if (Layer* mainMenu = GUI.getLayer("MainMenu"))
            mainMenu->RemoveWidget("zMoreGamesButton");
    }

    timer.Reset();
    kernel.FlushPending();
    kernel.addController(&effectObserver);

    while (running) {
        if (PumpOneEvent())
            continue;
        if (!DeviceReady())
            continue;
        screen.ProcessMessages();
        if (kernel.pendingFlag)
            kernel.FlushPending();
        const float dt = timer.TimeStep(secondsPerTick, true);
        timer.Reset();
        kernel.Update(dt);
        soundSystem.Update(dt);
        GUI.Update(dt);
        if (kernel.pendingFlag)
            kernel.FlushPending();
        DrawFrame(true);
        if (kernel.pendingFlag)
            kernel.FlushPending();
        messageManager.FlushPosted();
    }

    if (window)
        window->Destroy();
}

void Application::Shutdown()
{
    resourceManager.ReleaseAll();
    gameLog.Write("Application shutdown!", "DarkBlue");
    if (window && !systemCursorShown_) {
        window->ShowSystemCursor(true);
        systemCursorShown_ = true;
    }
}

void Application::SavePlayer()
{
    gameInfo.Save();
}

void Application::Release()
{
    gameInfo.ZipLog();
    keyMap.clear();
    keyMap.shrink_to_fit();
}

bool Application::TakeQuitSignal()
{
    const int signalNumber = platform::PendingQuitSignal();
    if (!signalNumber)
        return false;
    platform::TakeQuitSignal();
    gameLog.Write(std::string(platform::SignalName(signalNumber)) + ": the game closes as when its window is closed",
                  "Maroon");
    Close();
    return true;
}

bool Application::PumpOneEvent()
{
    if (!window || !window->IsCreated())
        return false;
    if (TakeQuitSignal())
        return true;
    platform::WindowEvent event;
    // While the window is not active the loop sleeps until something happens.
    const bool got = inactive ? window->WaitEvent(event) : window->PollEvent(event);
    if (!got)
        return TakeQuitSignal();
    if (currentCursorSet)
        currentCursorSet->ResetState();
    HandleEvent(event);
    return true;
}

bool Application::DeviceReady()
{
    if (deviceReleased_ || !window || !window->IsCreated())
        return false;
    if (renderDevice.CheckDevice()) {
        // A lost device waits until it can be reset.
        if (!renderDevice.Reset())
            return false;
    }
    return true;
}

void Application::HandleEvent(const platform::WindowEvent& event)
{
    using platform::WindowEvent;
    switch (event.type) {
    case WindowEvent::Quit:
        Close();
        break;
    case WindowEvent::FocusLost:
    case WindowEvent::Minimized:
        soundSystem.Pause();
        inactive = true;
        break;
    case WindowEvent::FocusGained:
        inactive = false;
        timer.Reset();
        soundSystem.Resume();
        break;
    case WindowEvent::Exposed:
        // The picture is drawn again at once; while inactive it is the only
        // frame drawn, with the screen's paused picture.
        if (!deviceReleased_ && window && window->IsCreated())
            DrawFrame(false);
        break;
    default:
        // Mouse, keys and typed characters.
        HandleInputEvent(event, keyMap);
        break;
    }
}

void Application::Close()
{
    if (!soundReleased_) {
        soundSystem.Free();
        soundReleased_ = true;
    }
    if (!deviceReleased_) {
        renderDevice.Release();
        deviceReleased_ = true;
    }
    running = false;
    splashRunning = false;
}

void Application::DrawFrame(bool withCursor)
{
    renderDevice.BeginFrame();
    renderDevice.Begin2D();
    screen.RenderFrame();
    if (withCursor)
        DrawCursor();
    renderDevice.End2D();
    renderDevice.EndFrame();
    // A frame that loaded or released pictures, sounds or a level leaves
    // the heap full of freed holes between blocks still in use; their pages
    // go back to the system, else each screen change keeps a few megabytes
    // more of them resident.
    if (loadObserver_) {
        auto& observer = static_cast<ApplicationLoadObserver&>(*loadObserver_);
        if (observer.TakeLoaded()) {
            {
                LoadTimeScope trimming;
                malloc_trim(0);
            }
            observer.TakeLoaded();  // the trim's own bracket
        }
    }
    if (window)
        window->PaceFrame();
}

void Application::UpdateCursorVisibility()
{
    // Full screen: the option alone. A window: only while the mouse is over
    // the picture. Without its pictures the custom cursor would be
    // invisible, so the system cursor stays.
    const bool pictures = currentCursorSet && currentCursorSet->Loaded();
    if (fullScreen)
        customCursorShown = useCustomCursor && pictures;
    else
        customCursorShown = useCustomCursor && pictures && window && window->MouseInside();
    const bool showSystem = !customCursorShown;
    if (window && showSystem != systemCursorShown_) {
        window->ShowSystemCursor(showSystem);
        systemCursorShown_ = showSystem;
    }
}

void Application::DrawCursor()
{
    CursorSet* cursor = currentCursorSet;
    if (cursor)
        cursor->PressIfHovered(input.down);
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);
    UpdateCursorVisibility();
    if (!cursor)
        return;
    if (customCursorShown)
        cursor->Draw(input.x, input.y);
    else
        platform::SetSystemCursor(cursor->WantsHand() ? platform::SystemCursor::Hand
                                                      : platform::SystemCursor::Arrow);
}

void IgnoreExitTimeFile(const std::string& gamePath)
{
    if (!platform::FileExists(gamePath))
        return;
    gameLog.Write("Exit: " + gamePath + " is not opened (files are never run at exit)", "Black");
}
