/*
 * Gives mesh tests a fixture whose set-up points the global log and render device at objects of
 * the current test, and whose tear-down undoes this. Tests write input files under the folder,
 * load them through the code under test, then check the recorded calls and the log text. The log
 * and device are globals, so tests using this fixture cannot run side by side in one process.
 */
#pragma once
// Each mesh test runs in a throw-away folder with its own log, drawing
// through the global render device over a recording device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/BinaryFields.h"
#include "foundation/MeshFile.h"
#include "foundation/RenderDevice.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "tests/support/AccountWatch.h"

namespace meshtest {

using Bytes = std::vector<uint8_t>;

class MeshFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array; the result points
        // into it and is copied to root before it goes out of scope.
        char pattern[] = "/tmp/quarvel-meshes-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        root = made;
        gameLog.WriteLogHeader(root + "/log.htm", true);
        accounts.Start();
        auto device = std::make_unique<platform::RecordingDevice>();
        // Taken before the move empties the pointer; rec does not own the device.
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        rec->ClearLog();
    }
    void TearDown() override
    {
        // Meshes local to the test body are already destroyed here; one kept as a fixture member
        // would still hold its bytes.
        accounts.ExpectBalanced();
        renderDevice.Release();
        gameLog.WriteLogHeader("", false);
        // With an error code, a failed removal does not throw.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::string Path(const std::string& name) const { return root + "/" + name; }
    void Write(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out << text;
    }
    Bytes Read(const std::string& name) const
    {
        // A missing file reads as empty bytes, the same as an empty one; Exists tells them apart.
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    std::vector<std::string> FolderNames() const
    {
        // Directory order is unspecified, so sort before comparing.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            names.push_back(entry.path().filename().string());
        return names;
    }
    std::string LogText() const
    {
        std::ifstream in(Path("log.htm"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string root;
    platform::RecordingDevice* rec = nullptr;
    // What the test's meshes took comes back with them.
    test_support::AccountWatch accounts;
};

}  // namespace meshtest
