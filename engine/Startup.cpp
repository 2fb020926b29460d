#include "engine/Startup.h"

#include "engine/Application.h"
#include "engine/GUIManager.h"
#include "engine/Singletons.h"
#include "engine/Shell.h"
#include "engine/StartupFlags.h"
#include "foundation/Log.h"
#include "progress/GameInfo.h"

int RunGame(int, char**)
{
    // A second copy ends at once and leaves the running one alone.
    if (EnsureSingleInstance())
        return 0;

    ReadSettings();
    PrepareDataFolder();
    if (!DataFolder.empty())
        MigratePlayerFile();

    gameLog.WriteLogHeader(GameInfo::GetDataFolder() + "/Log/log.htm", true);
    if (!DataFolder.empty())
        gameLog.Write("Data folder: " + DataFolder + " (private to this user)", "Black");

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
