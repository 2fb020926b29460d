#pragma once
// A match-3 field in a private folder: its configuration files and a
// level.xml written by the test, made-up textures for every picture the
// field draws, a player at a chosen level, and frames run as the game runs
// them (controllers, then the field).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Controller.h"
#include "engine/EffectObserver.h"
#include "engine/MessageManager.h"
#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"
#include "tests/support/RecordingFixture.h"

namespace field_test {

// The configuration files of the tests: chip colours, four styles' worth of
// textures, default energy, one wall situation, four panel buttons.
inline const char* kChipColors = R"(<Chips>
  <Chip n="2" r="200" g="10" b="10"/><Chip n="3" r="10" g="200" b="10"/>
  <Chip n="4" r="10" g="10" b="200"/><Chip n="9" r="200" g="200" b="10"/>
  <Chip n="32" r="90" g="60" b="30"/>
</Chips>)";

inline std::string StylesXml()
{
    std::string s = "<Styles>";
    for (int i = 0; i < 16; ++i) {
        s += "<Style name=\"Plain" + std::to_string(i) + "\"><Textures>"
             "<Texture id=\"strata\" name=\"Strata\" r=\"1\" g=\"2\" b=\"3\"/>"
             "<Texture id=\"transh\" name=\"Transh\" r=\"4\" g=\"5\" b=\"6\"/>"
             "<Texture id=\"bg_top\" name=\"EarthTop\" r=\"70\" g=\"71\" b=\"72\"/>"
             "<Texture id=\"bg_middle\" name=\"EarthMiddle\" r=\"80\" g=\"81\" b=\"82\"/>"
             "<Texture id=\"bg_bottom\" name=\"EarthBottom01\" r=\"90\" g=\"91\" b=\"92\"/>"
             "<Texture id=\"bg_empty\" name=\"Empty\" r=\"100\" g=\"101\" b=\"102\"/>"
             "</Textures></Style>";
    }
    return s + "</Styles>";
}

inline const char* kScope = R"(<Scope>
  <Situation code="x1xxxxxx"><Element id="3"/></Situation>
</Scope>)";

inline const char* kPanel = R"(<Panel><Bonuses>
  <Bonus><Position x="254" y="42"/></Bonus><Bonus><Position x="351" y="42"/></Bonus>
  <Bonus><Position x="449" y="42"/></Bonus><Bonus><Position x="546" y="42"/></Bonus>
</Bonuses></Panel>)";

inline const char* kSettings = R"(<Settings><EnergyTimeScale value="1.0"/><EnergyMinLevel value="10.0"/></Settings>)";

// One Level element: its Line rows (top row first) and a receiver.
struct LevelSpec {
    std::string name = "Test";
    std::vector<std::string> lines;
    std::string receiver = "<Rect x=\"0\" y=\"0\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                           "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
    std::string extra;  // further children of Level
    bool hasReceiver = true;
};

inline std::string LevelXml(const LevelSpec& plan)
{
    std::string s = "<Level name=\"" + plan.name + "\"><Chips><Chip n=\"4\"/><Chip n=\"3\"/><Chip n=\"2\"/>"
                     "<Chip n=\"9\"/></Chips><Style>Plain0</Style>";
    for (const std::string& l : plan.lines)
        s += "<Line>" + l + "</Line>";
    if (plan.hasReceiver)
        s += "<EnergyReceivers><Texture name=\"#Receivers_1\"/><EnergyReceiver>" + plan.receiver +
             "</EnergyReceiver></EnergyReceivers>";
    return s + plan.extra + "</Level>";
}

class FieldFixture : public test_support::RecordingFixture {
protected:
    void SetUp() override
    {
        std::string tmpl = "/tmp/quarvel-field-data-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder_ = tmpl;
        Write("ChipColors.xml", kChipColors);
        Write("FieldStyles.xml", StylesXml());
        Write("scope.xml", kScope);
        Write("GamePanel.xml", kPanel);
        Write("FieldSettings.xml", kSettings);
        Write("level.xml", "<Levels/>");
        StartRecordingIn(folder_, "field");
        resourceManager.Clear();
        for (const char* id : {"Chips", "ChipsBlik", "SquareExterns", "Ice", "Breakings", "IcePieces",
                               "StonePieces", "MusorPieces", "EnergyPart", "Arrows", "ReceiversSymbols",
                               "RamkaDialog", "Mouse", "Strata", "Transh", "EarthTop", "EarthMiddle",
                               "EarthBottom01", "Empty", "Strata_1", "Receivers_1", "Wonder1", "Pieces01"})
            AddTexture(id, textureSide_, textureSide_);
        for (int i = 1; i <= 16; ++i) {
            AddTexture("Fon" + std::to_string(i), textureSide_, textureSide_);
            AddTexture("LevelScope" + std::to_string(i), textureSide_, textureSide_);
        }
        gameInfo.AddNewPlayer("Tester");
        gameInfo.setActivePlayer("Tester");
        gameInfo.setHintsEnabled(false);
        gameInfo.setLevel(1);
        gameInfo.setScore(1000);
        gameInfo.HintWindowShown = false;
        messageManager.ClearAll();
        platform::SeedRandom(7);
    }

    void TearDown() override
    {
        field.reset();
        kernel.Update(0);
        // The field let go of its effects: one update of the observer frees them.
        effectObserver.Update(0);
        messageManager.ClearAll();
        resourceManager.Clear();
        gameInfo.DeletePlayer("Tester");
        StopRecording();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    void Write(const std::string& file, const std::string& text)
    {
        std::ofstream(std::filesystem::path(folder_) / file) << text;
    }

    void AddTexture(const std::string& id, int w, int h)
    {
        auto t = std::make_unique<Texture>();
        t->pictureWidth = t->paddedWidth = w;
        t->pictureHeight = t->paddedHeight = h;
        pixels_.emplace_back(size_t(w) * h * 4, 255);
        t->image.pixels = pixels_.back().data();
        t->image.width = w;
        t->image.height = h;
        t->image.bytesPerPixel = 4;
        t->image.hasAlpha = true;
        resourceManager.AddEntry(id, std::move(t), "made\\" + id + ".png", "Common");
        resourceManager.UploadResource(id);
    }

    // The field, built on the level file holding these levels.
    void Build(const std::vector<LevelSpec>& levels = {})
    {
        std::string xml = "<Levels>";
        for (const LevelSpec& l : levels)
            xml += LevelXml(l);
        Write("level.xml", xml + "</Levels>");
        field = std::make_unique<GameField>("GameField", nullptr);
    }

    // Builds the field on one level and starts it as "StartLevel" does,
    // then ends the start movement so that the level takes presses.
    void Start(const LevelSpec& plan, int level = 1)
    {
        gameInfo.setLevel(level);
        Build({plan});
        field->StartNamedLevel(plan.name);
        FinishStartMovement();
    }

    void FinishStartMovement()
    {
        field->KillFieldControllers();
        field->fieldAlpha = 1.0f;
        field->startMoveRunning = false;
    }

    // One frame as the game runs it: the controllers, then the field.
    void Frame(float dt = 0.02f)
    {
        if (kernel.pendingFlag)
            kernel.FlushPending();
        kernel.Update(dt);
        field->Update(dt);
        if (kernel.pendingFlag)
            kernel.FlushPending();
    }
    void Run(float seconds, float dt = 0.02f)
    {
        for (float t = 0; t < seconds; t += dt)
            Frame(dt);
    }

    // The screen point over the centre of a square.
    Point ScreenPoint(int column, int row) const
    {
        return Point(column * 44 + 22 - int(field->cameraX), row * 44 + 22 - int(field->cameraY) + 44);
    }

    Square& At(int column, int row) { return *field->At(column, row); }

    // Every square of the level gets the chips of the rows (top row first):
    // a digit is a kind of the chip set, '.' keeps the square as it is.
    void SetChips(const std::vector<std::string>& rows)
    {
        const int h = int(rows.size());
        for (int i = 0; i < h; ++i)
            for (int c = 0; c < int(rows[size_t(i)].size()); ++c) {
                const char ch = rows[size_t(i)][size_t(c)];
                Square* s = field->At(c, h - 1 - i);
                if (ch == '.' || !field->IsSquare(s))
                    continue;
                s->chipKind = ch == 'D' ? kDebrisChip : ch == '-' ? kNoChip : ch - '0';
                s->UpdateAtlas();
                s->falling = 0;
                s->fallOffsetY = 0;
                s->alpha = 255;
                s->alphaValue = 255;
            }
    }

    int ControllersNamed(const std::string& name) const
    {
        int n = 0;
        for (FieldController* c : field->controllers)
            if (c->name == name)
                ++n;
        return n;
    }

    std::unique_ptr<GameField> field;
    std::string folder_;
    // The side of the textures every field test has (set before SetUp).
    int textureSide_ = 256;

private:
    std::vector<std::vector<uint8_t>> pixels_;
};

}  // namespace field_test
