#include "engine/Startup.h"

#include <cstdio>

#include "engine/Application.h"
#include "engine/Controller.h"
#include "engine/CursorSet.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/Screen.h"
#include "engine/Singletons.h"
#include "engine/Shell.h"
#include "engine/SplashesWidget.h"
#include "foundation/ImagePrefetch.h"
#include "foundation/Log.h"
#include "foundation/StartupFlags.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "progress/GameInfo.h"

namespace {

// The game runs in its data folder. Started anywhere else it would find
// nothing to show and write its player file and logs where it stands: it
// says so and writes nothing.
bool GameDataHere()
{
    if (platform::FileExists("settings.ini") || platform::FileExists("start.lua"))
        return true;
    const std::string text = "В рабочей папке нет данных игры (settings.ini, start.lua). "
                             "Игру запускают из её папки data.";
    std::fprintf(stderr, "%s\n(%s)\n", platform::Cp1251ToUtf8(text).c_str(), platform::CurrentDirectory().c_str());
    // The log is not open yet: the box is all the player sees.
    ShowError(text);
    return false;
}

// The pictures start-up loads before its first frame, in its order: the
// cursor's and the splashes'.
std::vector<std::string> FirstFramePictures()
{
    std::vector<std::string> files(std::begin(CursorSet::kPictureFiles), std::end(CursorSet::kPictureFiles));
    const std::vector<std::string> splashes = SplashPictureFiles();
    files.insert(files.end(), splashes.begin(), splashes.end());
    return files;
}

}  // namespace

void EndTheRun()
{
    kernel.EndAll();
    effectObserver.FreeAll();
    screen.Forget();
    GUI.DeleteLayers();
}

int RunGame(int, char**)
{
    if (!GameDataHere())
        return 1;
    // A second copy ends at once and leaves the running one alone; a lock
    // that cannot be taken at all is an error of its own.
    switch (EnsureSingleInstance()) {
    case InstanceCheck::Alone: break;
    case InstanceCheck::AnotherRuns: return 0;
    case InstanceCheck::CannotTell: return 1;
    }

    // The log's place depends on the settings; what reading them (and moving
    // the player file) finds wrong is kept until the log opens.
    gameLog.KeepEntriesUntilOpen();
    ReadSettings();
    // Their names depend on the settings (the folder, JPEG pairs); they are
    // decoded while the window and the driver load.
    PrefetchImages(FirstFramePictures());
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

    int status = 0;
    if (CheckDirectXVersion()) {
        Application app;
        app.Init(fullScreen);
        StopImagePrefetch();
        app.Run();
        // The player file is written first: saving asks the level on screen
        // for its state, which names pictures that the shutdown deletes.
        // The log report comes last and holds the shutdown's line.
        app.SavePlayer();
        app.Shutdown();
        app.Release();
        status = app.exitStatus;
    }

    // What the distribution once opened at exit is never run.
    IgnoreExitTimeFile("..\\play.url");
    IgnoreExitTimeFile("..\\fscommand\\tolva.exe");

    // What still runs ends before the layers and the singletons go.
    EndTheRun();
    ReleaseSingleInstance();
    return status;
}
