// Run by scripts/monkey.sh after a game run (QV_PLAYER_FILE names the
// player file it left): that file must load as the game loads it at start.
// Skipped in ordinary test runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <tinyxml.h>

#include "foundation/StartupFlags.h"
#include "progress/GameInfo.h"
#include "progress/PlayerFile.h"

TEST(PlayerFileOfARun, LoadsAsTheGameLoadsIt)
{
    const char* path = std::getenv("QV_PLAYER_FILE");
    if (!path || !*path)
        GTEST_SKIP() << "QV_PLAYER_FILE names no player file";
    TiXmlDocument doc;
    ASSERT_EQ(ReadPlayerDocument(path, doc), PlayerFileKind::Current) << path;

    UsePerUserFolder = true;
    DataFolder = std::filesystem::path(path).parent_path().string();
    GameInfo info;
    info.Load();
    EXPECT_TRUE(info.IsPlayerFileLoaded());
    EXPECT_TRUE(std::filesystem::exists(path)) << "the player file was set aside";
    UsePerUserFolder = false;
    DataFolder.clear();
}
