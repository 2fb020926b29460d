/*
 * Swaps process-wide state for a test and puts it back: the working folder, the log, the
 * message-box hook and the render device. StartRecording only builds a path for StartRecordingIn,
 * which does the set-up; LogText has to be called before StopRecording, which deletes the folder
 * that holds the log.
 */
#include "RecordingFixture.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "platform/MessageBox.h"

namespace test_support {

void RecordingFixture::StartRecording(const std::string& area, void (*afterCreate)())
{
    StartRecordingIn(std::filesystem::path(QV_TEST_DATA) / area, area, afterCreate);
}

void RecordingFixture::StartRecordingIn(const std::filesystem::path& folder, const std::string& label,
                                        void (*afterCreate)())
{
    accounts_.Start();
    std::string tmpl = "/tmp/quarvel-" + label + "-XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    // A failed assertion returns from this function only: the caller runs on with rec still null
    // and oldCwd_ empty.
    ASSERT_NE(made, nullptr);
    temp_ = made;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    gameLog.WriteLogHeader(temp_ + "/log.htm", true);
    platform::SetMessageBoxHook(
        [this](const std::string& caption, const std::string& text) { boxes.push_back(caption + "|" + text); });
    auto device = std::make_unique<platform::RecordingDevice>();
    // The pointer is borrowed, taken before ownership moves into renderDevice.
    rec = device.get();
    renderDevice.afterCreate = afterCreate;
    renderDevice.Create(nullptr, std::move(device));
}

void RecordingFixture::StopRecording()
{
    renderDevice.Release();
    accounts_.ExpectNoMismatch();
    // The hook captures this, so it must not outlive the fixture.
    platform::SetMessageBoxHook(nullptr);
    gameLog.WriteLogHeader("", false);
    if (!oldCwd_.empty())
        std::filesystem::current_path(oldCwd_);
    std::error_code ec;
    if (!temp_.empty())
        std::filesystem::remove_all(temp_, ec);
}

std::string RecordingFixture::LogText() const
{
    std::ifstream in(temp_ + "/log.htm", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace test_support
