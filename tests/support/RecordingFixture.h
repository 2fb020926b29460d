#pragma once
// A test that runs in its fixture folder, draws through the recording
// device, logs into a private folder and sees every error box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "tests/support/AccountWatch.h"

namespace test_support {

class RecordingFixture : public ::testing::Test {
protected:
    // Enters QV_TEST_DATA/<area>, starts the log in a new private folder,
    // catches error boxes and creates the render device on a recording
    // device (afterCreate, if given, runs once the device is made).
    void StartRecording(const std::string& area, void (*afterCreate)() = nullptr);
    // The same in any folder (the sample game's, say); `label` names the
    // private folder.
    void StartRecordingIn(const std::filesystem::path& folder, const std::string& label,
                          void (*afterCreate)() = nullptr);
    // Releases the render device and undoes the rest of StartRecording;
    // no memory account was given back more than it took meanwhile.
    void StopRecording();

    std::string LogText() const;

    platform::RecordingDevice* rec = nullptr;
    std::vector<std::string> boxes;
    std::string temp_;

private:
    std::filesystem::path oldCwd_;
    AccountWatch accounts_;
};

}  // namespace test_support
