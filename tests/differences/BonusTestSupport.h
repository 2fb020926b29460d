#pragma once
// The differences screen run frame by frame without a window: a game folder
// of its own with sixteen small cards, made-up textures of the resource
// tables, a recording stand-in for the books ("Books" of "BooksLayer" with
// its "z_Continue"), the hint button and the hint window, a player, and
// the samples the screen asks for.
#include <png.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/RecordingFixture.h"

#include "differences/BonusLevel.h"
#include "differences/BonusLevelFlame.h"
#include "engine/Controller.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/ResourceManager.h"
#include "platform/MessageBox.h"
#include "progress/GameInfo.h"

namespace bonus_test {

namespace fs = std::filesystem;

// A widget that keeps what it is sent.
class Recorder : public Widget {
public:
    explicit Recorder(const std::string& name) : Widget(name) {}
    void AcceptMessage(const Message& m) override { messages.push_back(m); }
    void Update(float) override { ++updates; }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const Message& m : messages)
            n += m.name == name;
        return n;
    }
    // The integer of the last message of that name (-1: none).
    int Last(const std::string& name) const
    {
        for (auto m = messages.rbegin(); m != messages.rend(); ++m)
            if (m->name == name)
                return m->intParam;
        return -1;
    }
    std::vector<Message> messages;
    int updates = 0;
};

// PNG of w x h pixels, opaque where `opaque` says, the rest transparent.
template <class Opaque>
inline void WritePicture(const fs::path& path, int w, int h, Opaque opaque)
{
    fs::create_directories(path.parent_path());
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // PNG rows run from the top; the game counts y from the bottom.
            uint8_t* p = &rgba[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
            const int a = opaque(x, y);
            p[0] = 200, p[1] = 40, p[2] = 40, p[3] = uint8_t(a);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
}

inline void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Card 0 has seven 10 x 10 differences in a row at (10, 10), (40, 10), ...,
// (190, 10); card 1 two that overlap, at (50, 50) and (58, 50), and three
// more; every other card the first five of card 0's row.
inline std::string CardsFile()
{
    auto row = [](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += "<Difference texture=\"sq.png\" x=\"" + std::to_string(10 + 30 * i) + "\" y=\"10\"/>";
        return s;
    };
    std::string xml = "<Cards>";
    for (int c = 0; c < BonusLevel::kCards; ++c) {
        xml += "<Card name=\"c" + std::to_string(c) + "\" fileName=\"card.xml\"><Differences>";
        if (c == 0)
            xml += row(7);
        else if (c == 1)
            xml += "<Difference texture=\"sq.png\" x=\"50\" y=\"50\"/><Difference texture=\"sq.png\" x=\"58\" "
                   "y=\"50\"/>" + row(3);
        else
            xml += row(5);
        xml += "</Differences></Card>";
    }
    return xml + "</Cards>";
}

// Flights of constant keys (the card holds still), one turned over.
inline std::string FlightsFile()
{
    auto card = [](const char* angleY) {
        return std::string("<Card1><AngleX><k value=\"0\"/></AngleX><AngleY><k value=\"") + angleY +
               "\"/></AngleY><AngleZ><k value=\"0\"/></AngleZ><X><k value=\"186\"/></X><Y><k value=\"-9\"/></Y>"
               "<Z><k value=\"0\"/></Z></Card1>";
    };
    return "<SplitCards><ToRight>" + card("0") + "</ToRight><ToLeft>" + card("180") + "</ToLeft></SplitCards>";
}

class BonusFixture : public test_support::RecordingFixture {
public:
    // Table rows reach the fixture through a reference.
    using RecordingFixture::LogText;
    using RecordingFixture::rec;

protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/quarvel-bonus-XXXXXX";
        folder_ = mkdtemp(tmpl);
        WriteText(folder_ / "Differences.xml", CardsFile());
        WriteText(folder_ / "card.xml",
                  "<Card><background texture2D=\"#pic\"/>"
                  "<mapLayer texture2D=\"#layer\" x=\"5\" y=\"6\"/>"
                  "<mapLayer texture2D=\"#layer\" x=\"60\" effect=\"Glow\" emitter=\"layer.spawn\"/>"
                  "<mapLayer texture2D=\"#layer\"/><mapLayer texture2D=\"#layer\"/></Card>");
        WriteText(folder_ / "SplitCards.xml", FlightsFile());
        WritePicture(folder_ / "textures/BonusLevels/Differences/sq.png", 10, 10, [](int, int) { return 255; });
        StartRecordingIn(folder_, "bonus");
        SetScriptCallHook([](const std::string&, const Message*) {});
        platform::SetMessageBoxHook([this](const std::string& caption, const std::string& text) {
            const size_t a = text.find('\''), b = text.rfind('\'');
            if (text.find("Сэмпл") != std::string::npos && a != std::string::npos && b > a)
                samples.push_back(text.substr(a + 1, b - a - 1));
            else
                boxes.push_back(caption + "|" + text);
        });
        resourceManager.Clear();
        for (const char* id : {"pic", "layer", "earthBorder", "fireBorder", "airBorder", "waterBorder", "bonusRed",
                               "bonusGreen", "bonusShirt1", "earthBackShirt", "fireBackShirt", "airBackShirt",
                               "waterBackShirt", "cardsBG", "Shadow"})
            AddTexture(id, std::string(id) == "pic" ? 236 : 24, std::string(id) == "pic" ? 350 : 24);
        for (const char* word : {"earth", "water", "air", "fire"})
            for (const char* part : {"Circle", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "BottomCenter"})
                AddTexture(std::string(word) + part, 8, 8);

        gameInfo.players.clear();
        gameInfo.AddNewPlayer("Tester");
        messageManager.ClearAll();
        // The fairy's presets of the game; two of the screen's three hints
        // (the third stays missing).
        faerie.presets = FaerieJobPresets();
        faerie.LoadJobPresets(QV_SOURCE_DIR "/data/JobPresets.xml");
        WriteText(folder_ / "Hints.xml",
                  "<HintMessages><Message id=\"BonusLevelHint1\" onlyOkButton=\"true\"><formatedText text=\"1\"/>"
                  "</Message><Message id=\"BonusLevelHint2\" onlyOkButton=\"true\"><formatedText text=\"2\"/>"
                  "</Message></HintMessages>");
        gameInfo.LoadHintMessages("Hints.xml");
        faerie.jobs.clear();
        faerie.Reset();

        GUI.strings["CompleteBonusLevelText"] = "Done";
        auto books = std::make_unique<Layer>("BooksLayer");
        shelf = new Recorder("Books");
        books->AddWidget(shelf);
        books->AddWidget(new Recorder("z_Continue"));
        GUI.layers["BooksLayer"] = std::move(books);
        auto hint = std::make_unique<Layer>("Hint");
        hintWindow = new Recorder("Hint");
        hint->AddWidget(hintWindow);
        GUI.layers["Hint"] = std::move(hint);
        auto bonus = std::make_unique<Layer>("BonusLevel");
        hintButton = new Recorder("1_BonusHint");
        bonus->AddWidget(hintButton);
        level = new BonusLevel("BonusLevel", nullptr);
        bonus->AddWidget(level);
        GUI.layers["BonusLevel"] = std::move(bonus);
        level->AcceptMessage(Message("Init"));
    }

    void TearDown() override
    {
        screen.Clear();
        GUI.Clear();
        // The flames the screen left go at the manager's next pass.
        kernel.FlushPending();
        kernel.Update(0.0f);
        effectObserver.Update(0.0f);
        faerie.jobs.clear();
        faerie.Reset();
        gameInfo.players.clear();
        gameInfo.activePlayerName.clear();
        messageManager.ClearAll();
        resourceManager.Clear();
        SetScriptCallHook(nullptr);
        StopRecording();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

public:
    void AddTexture(const std::string& id, int w, int h)
    {
        auto t = std::make_unique<Texture>();
        t->pictureWidth = w;
        t->pictureHeight = h;
        t->paddedWidth = PowerOfTwo(w);
        t->paddedHeight = PowerOfTwo(h);
        t->name = id;
        resourceManager.AddEntry(id, std::move(t), "made\\" + id + ".png", "Common");
    }

    // One frame as the main loop runs it: controllers, then the widgets.
    void Frame(float dt)
    {
        kernel.FlushPending();
        kernel.Update(dt);
        level->Update(dt);
    }
    // Frames of dt for `seconds`.
    void Run(float seconds, float dt = 0.05f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            Frame(dt);
    }
    // Frames of dt until `done`; answers the time taken, or -1 after `limit`.
    template <class Done>
    float RunUntil(Done done, float limit, float dt = 0.05f)
    {
        for (float t = dt; t < limit + dt / 2; t += dt) {
            Frame(dt);
            if (done())
                return t;
        }
        return -1.0f;
    }
    // The card in play, without the appear transition.
    void Play(int card)
    {
        level->AcceptMessage(Message("StartLevel", card));
        Run(5.6f);
        samples.clear();
    }
    // The centre of difference i of the current card, in the right picture.
    Point Centre(int i, bool leftPicture = false)
    {
        const Difference& d = level->CurrentCard()->differences[size_t(i)];
        const Point origin = leftPicture ? level->leftPos : level->rightPos;
        return Point(origin.x + d.x + d.width / 2, origin.y + d.y + d.height / 2);
    }
    int Found()
    {
        int n = 0;
        for (const Difference& d : level->CurrentCard()->differences)
            n += d.found;
        return n;
    }
    int SavedInfo() { return gameInfo.getSavedInfo(); }
    std::vector<std::string> Posted() const
    {
        std::vector<std::string> names;
        for (const Message& m : messageManager.MainQueue())
            names.push_back(m.name + (m.data.empty() ? "" : ":" + m.data));
        return names;
    }

    fs::path folder_;
    BonusLevel* level = nullptr;
    Recorder* shelf = nullptr;
    Recorder* hintButton = nullptr;
    Recorder* hintWindow = nullptr;
    std::vector<std::string> samples;
};

}  // namespace bonus_test
