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
#include "tests/support/RecordingFixture.h"

class InputTest : public test_support::RecordingFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRecording("inputs"));
        messageManager.ClearAll();
        rec->ClearLog();
    }
    void TearDown() override
    {
        messageManager.ClearAll();
        StopRecording();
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

private:
    std::unique_ptr<TiXmlDocument> doc_;
};
