#pragma once
// File systems of a set size (tmpfs) and read-only folders, mounted for one
// test in a mount namespace of its own: the test and the games it starts
// see them, nothing else does, and they go with the test's processes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class SmallDisks {
public:
    SmallDisks() = default;
    // Lazily: a game still running keeps its files open.
    ~SmallDisks();
    SmallDisks(const SmallDisks&) = delete;
    SmallDisks& operator=(const SmallDisks&) = delete;

    // A tmpfs of `size` ("2m") at `where`, made when missing; a failure
    // with the reason when this system does not let the test mount.
    ::testing::AssertionResult Mount(const std::filesystem::path& where, const std::string& size);

    // The folder, as it is, on a read-only mount of its own: nothing, not
    // even root, can write in it.
    ::testing::AssertionResult MakeReadOnly(const std::filesystem::path& folder);

    // Takes what room the file system of `folder` has left; a failure when
    // a write still finds room after.
    static ::testing::AssertionResult Fill(const std::filesystem::path& folder);

private:
    std::vector<std::filesystem::path> mounted_;
};

}  // namespace test_support
