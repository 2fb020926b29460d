#include "engine/Startup.h"

#include <cstdio>

#include "engine/Application.h"
#include "engine/GUIManager.h"
#include "engine/Singletons.h"
#include "engine/Shell.h"
#include "engine/StartupFlags.h"
#include "foundation/Log.h"
#include "progress/GameInfo.h"

int RunGame(int, char**)
{
    // A second copy ends at once and leaves the running one alone; a lock
    // that cannot be taken at all is an error of its own.
    switch (EnsureSingleInstance()) {
    case InstanceCheck::Alone: break;
    case InstanceCheck::AnotherRuns: return 0;
    case InstanceCheck::CannotTell: return 1;
    }

    ReadSettings();
    PrepareDataFolder();
    if (!DataFolder.empty())
        MigratePlayerFile();

    const std::string logPath = GameInfo::GetDataFolder() + "/Log/log.htm";
    const bool logged = gameLog.WriteLogHeader(logPath, true);
    if (!logged)
        std::fprintf(stderr, "Quarvel cannot write its log %s\n", logPath.c_str());
    for (const StartupNote& note : StartupNotes()) {
        if (!logged && note.problem)
            std::fprintf(stderr, "Quarvel: %s\n", note.text.c_str());
        else if (note.problem)
            LogError(note.text);
        else
            gameLog.Write(note.text, "Black");
    }
    StartupNotes().clear();

    // The lock above is the only check for a running copy: windows of other
    // processes cannot be looked up here.
    GUI.TextVariable("PlayerName").clear();
    gameInfo.Load();
    const bool fullScreen = gameInfo.isFullScreen();

    if (CheckDirectXVersion()) {
        Application app;
        app.Init(fullScreen);
        app.Run();
        app.Shutdown();
        app.Release();
    }

    // What the distribution once opened at exit is never run.
    IgnoreExitTimeFile("..\\play.url");
    IgnoreExitTimeFile("..\\fscommand\\tolva.exe");

    // What still runs ends before the layers and the singletons go.
    EndTheRun();
    ReleaseSingleInstance();
    return 0;
}
