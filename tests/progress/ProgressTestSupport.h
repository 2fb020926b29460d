/*
 * Points the process-wide state that the game takes its paths from (the working directory,
 * UsePerUserFolder and DataFolder) at temporary folders before a test, and restores it afterwards.
 * Message boxes are collected as text in boxes_ meanwhile. A derived fixture calls the base SetUp
 * first, then installs or writes files, and only then loads. Because this state belongs to the
 * process, two such tests cannot run side by side in threads.
 */
#pragma once
// Each test gets a game folder (the working directory, holding the
// installation's files) and a per-user data folder, both thrown away after.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/StartupFlags.h"
#include "platform/MessageBox.h"

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// checks for existence as well.
inline std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes can be read back as
    // soon as the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so these must be writable arrays.
        char gameTmpl[] = "/tmp/quarvel-progress-game-XXXXXX";
        char dataTmpl[] = "/tmp/quarvel-progress-data-XXXXXX";
        game_ = mkdtemp(gameTmpl);
        data_ = mkdtemp(dataTmpl);
        oldCwd_ = fs::current_path();
        fs::current_path(game_);
        oldUsePerUser_ = UsePerUserFolder;
        oldDataFolder_ = DataFolder;
        UsePerUserFolder = true;
        DataFolder = data_.string();
        platform::SetMessageBoxHook([this](const std::string& caption, const std::string& text) {
            boxes_.push_back(caption + ": " + text);
        });
    }

    void TearDown() override
    {
        // The hook holds this, so it is cleared before the fixture is destroyed.
        platform::SetMessageBoxHook(nullptr);
        UsePerUserFolder = oldUsePerUser_;
        DataFolder = oldDataFolder_;
        fs::current_path(oldCwd_);
        std::error_code ec;
        fs::remove_all(game_, ec);
        fs::remove_all(data_, ec);
    }

    // The installation's files of the sample game into the game folder.
    void InstallGameData()
    {
        for (const char* name : {"GameInfo.xml", "LevelMap.xml", "DifficultySettings.xml", "MusicMap.xml", "Hints.xml"})
            fs::copy_file(fs::path(QV_SOURCE_DIR) / "data" / name, game_ / name, fs::copy_options::overwrite_existing);
    }

    static std::string Fixture(const std::string& name)
    {
        return ReadAll(fs::path(QV_TEST_DATA) / "progress" / name);
    }

    fs::path PlayerFile() const { return data_ / "GameInfo.xml"; }
    fs::path Backup() const { return data_ / "GameInfo.xml.bak"; }

    // Files of the data folder whose names begin with the prefix.
    std::vector<std::string> DataFiles(const std::string& prefix) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data_)) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, prefix.size(), prefix) == 0)
                names.push_back(name);
        }
        // A directory is listed in no fixed order, so sorting keeps results comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path game_;
    fs::path data_;
    std::vector<std::string> boxes_;

private:
    fs::path oldCwd_;
    bool oldUsePerUser_ = false;
    std::string oldDataFolder_;
};
