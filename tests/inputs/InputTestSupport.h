#pragma once
// Input widget tests run in the fixture folder (textures\*.tga are there),
// draw through the recording device, log into a private file and collect
// the messages the widgets post.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/MessageManager.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "platform/MessageBox.h"
#include "platform/graphics/recording/RecordingDevice.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/quarvel-inputs-XXXXXX";
        const char* made = mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        temp_ = made;
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(QV_TEST_DATA "/inputs");
        gameLog.WriteLogHeader(temp_ + "/log.htm", true);
        platform::SetMessageBoxHook(
            [this](const std::string& caption, const std::string& text) { boxes.push_back(caption + "|" + text); });
        auto device = std::make_unique<platform::RecordingDevice>();
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        messageManager.ClearAll();
        rec->ClearLog();
    }
    void TearDown() override
    {
        messageManager.ClearAll();
        renderDevice.Release();
        platform::SetMessageBoxHook(nullptr);
        gameLog.WriteLogHeader("", false);
        std::filesystem::current_path(oldCwd_);
        std::error_code ec;
        std::filesystem::remove_all(temp_, ec);
    }

    std::string LogText() const
    {
        std::ifstream in(temp_ + "/log.htm", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Builds a widget of type T from one XML element.
    template <class T>
    std::unique_ptr<T> Make(const std::string& xml)
    {
        doc_ = std::make_unique<TiXmlDocument>();
        doc_->Parse(xml.c_str());
        const TiXmlElement* root = doc_->RootElement();
        EXPECT_NE(root, nullptr) << xml;
        const char* name = root ? root->Attribute("name") : nullptr;
        return std::make_unique<T>(name ? name : "", root);
    }

    // Posted messages, oldest first, as "name|data|int"; the queue is emptied.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> out;
        while (!messageManager.IsEmpty()) {
            Message m = messageManager.getMessage();
            out.insert(out.begin(), m.name + "|" + m.data + "|" + std::to_string(m.intParam));
        }
        return out;
    }

    platform::RecordingDevice* rec = nullptr;
    std::vector<std::string> boxes;

private:
    std::string temp_;
    std::filesystem::path oldCwd_;
    std::unique_ptr<TiXmlDocument> doc_;
};
