// Every level of the sample game reads without a complaint, has one energy
// source and one receiver, and can be won: a way of squares leads from the
// source into the receiver, and the level's time allows for the earth and
// ice on the cheapest such way.
#include <algorithm>
#include <cmath>
#include <queue>

#include <tinyxml.h>

#include "FieldFixture.h"
#include "foundation/Log.h"

namespace {

class SampleLevels : public test_support::RecordingFixture {
protected:
    void SetUp() override { StartRecordingIn(std::filesystem::path(QV_SOURCE_DIR) / "data", "samplelevels"); }
    void TearDown() override
    {
        field.reset();
        StopRecording();
    }

    std::vector<std::string> LevelNames()
    {
        TiXmlDocument map;
        map.LoadFile("LevelMap.xml");
        std::vector<std::string> names;
        for (const TiXmlElement* e = map.RootElement() ? map.RootElement()->FirstChildElement("Level") : nullptr;
             e; e = e->NextSiblingElement("Level"))
            if (const char* n = e->Attribute("levelName"))
                names.push_back(n);
        return names;
    }

    // The fewest hits (earth levels and ice) on a way of squares from the
    // source into the receiver, stones barred, energy entering the receiver
    // only through its open sides; -1 without a way.
    int HitsToReceiver()
    {
        const EnergyReceiver& r = field->receivers.front();
        const int w = field->width, h = field->height;
        std::vector<int> cost(size_t(w) * h, 1 << 30);
        using Entry = std::pair<int, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const int start = field->energySourceRow * w + field->energySourceColumn;
        cost[size_t(start)] = 0;
        open.push({0, start});
        static const int kSteps[4][3] = {{0, 1, 0}, {1, 0, 1}, {0, -1, 2}, {-1, 0, 3}};
        while (!open.empty()) {
            const auto [c0, cell] = open.top();
            open.pop();
            if (c0 != cost[size_t(cell)])
                continue;
            const int c = cell % w, row = cell / w;
            if (r.Contains(c, row))
                return c0;
            for (const auto& s : kSteps) {
                const int nc = c + s[0], nr = row + s[1];
                if (nc < 0 || nr < 0 || nc >= w || nr >= h)
                    continue;
                const Square* q = field->At(nc, nr);
                if (!field->IsSquare(q) || q->stone)
                    continue;
                if (r.Contains(nc, nr) && !q->entryOpen[s[2]])
                    continue;
                const int next = nr * w + nc;
                const int hits = r.Contains(nc, nr) ? 0 : q->earthLevel + q->ice;
                if (c0 + hits < cost[size_t(next)]) {
                    cost[size_t(next)] = c0 + hits;
                    open.push({c0 + hits, next});
                }
            }
        }
        return -1;
    }

    std::unique_ptr<GameField> field;
};

TEST_F(SampleLevels, EveryLevelReadsHasOneSourceAndOneReceiverAndCanBeWon)
{
    const std::vector<std::string> names = LevelNames();
    ASSERT_EQ(names.size(), 64u);
    gameInfo.AddNewPlayer("Sampler");
    field = std::make_unique<GameField>("GameField", nullptr);
    const size_t logBefore = LogText().size();
    for (size_t i = 0; i < names.size(); ++i) {
        // The map's numbers skip every fifth level (a bonus level).
        const int level = int(i) + int(i) / 4;
        gameInfo.setLevel(level);
        ASSERT_TRUE(field->LoadLevel(names[i])) << names[i];
        EXPECT_TRUE(field->hasEnergySource) << names[i];
        ASSERT_EQ(field->receivers.size(), 1u) << names[i];
        field->DealLevelChips();
        field->ResetEnergy(false);
        int sources = 0;
        for (const Square& s : field->squares)
            sources += s.column == field->energySourceColumn && s.row == field->energySourceRow;
        EXPECT_EQ(sources, 1) << names[i];
        const int hits = HitsToReceiver();
        EXPECT_GE(hits, 0) << names[i] << ": no way to the receiver";
        EXPECT_GE(field->receivers[0].time, 2.0f * float(hits)) << names[i] << ": " << hits << " hits";
    }
    const std::string log = LogText().substr(logBefore);
    EXPECT_EQ(log.find("level.xml"), std::string::npos) << "no level complained";
    gameInfo.DeletePlayer("Sampler");
}

TEST_F(SampleLevels, TheFirstLevelLaysOutItsDemonstrationChain)
{
    const std::vector<std::string> names = LevelNames();
    ASSERT_FALSE(names.empty());
    gameInfo.AddNewPlayer("Sampler");
    gameInfo.setActivePlayer("Sampler");
    gameInfo.setLevel(0);
    field = std::make_unique<GameField>("GameField", nullptr);
    field->StartNamedLevel(names[0]);
    const int c = field->energySourceColumn, r = field->energySourceRow;
    EXPECT_EQ(field->demoChain, (Chain{FieldCell(c + 2, r), FieldCell(c + 3, r), FieldCell(c + 4, r)}));
    field.reset();
    gameInfo.DeletePlayer("Sampler");
}

// The first book (its sixteen match-3 levels) grows gradually: no level is
// narrower than the one before, nor its receiver nearer to the source; the
// second level, the first that runs past one screen, stays within one and a
// half screens (1200 px), so a new player is not sent from a level of one
// screen to one of two.
TEST_F(SampleLevels, TheFirstBookWidensAndTakesItsReceiverFurtherStepByStep)
{
    const std::vector<std::string> names = LevelNames();
    ASSERT_EQ(names.size(), 64u);
    gameInfo.AddNewPlayer("Sampler");
    field = std::make_unique<GameField>("GameField", nullptr);
    int lastWidth = 0;
    float lastDistance = 0;
    for (size_t i = 0; i < 16; ++i) {
        gameInfo.setLevel(int(i) + int(i) / 4);
        ASSERT_TRUE(field->LoadLevel(names[i])) << names[i];
        ASSERT_EQ(field->receivers.size(), 1u) << names[i];
        int left = field->width, right = -1;
        for (int r = 0; r < field->height; ++r)
            for (int c = 0; c < field->width; ++c)
                if (field->IsSquare(field->At(c, r))) {
                    left = std::min(left, c);
                    right = std::max(right, c);
                }
        const int width = right - left + 1;
        const EnergyReceiver& receiver = field->receivers[0];
        const float distance =
            std::hypot(float(receiver.x) + float(receiver.width - 1) / 2 - float(field->energySourceColumn),
                       float(receiver.y) + float(receiver.height - 1) / 2 - float(field->energySourceRow));
        EXPECT_GE(width, lastWidth) << names[i];
        EXPECT_GE(distance, lastDistance) << names[i];
        if (i == 1) {
            EXPECT_LE(width * 44, 1200) << names[i];
        }
        lastWidth = width;
        lastDistance = distance;
    }
    gameInfo.DeletePlayer("Sampler");
}

// The early levels bring, each in its start view, the thing a first-time
// tip points at; the first level's receiver is in view beside the source,
// the second's lies past where the camera must have gone for its arrow's
// tip, and on the sixteenth the energy cannot reach the receiver without
// passing receiver distances 15..18 (the steps between neighbours are
// shorter than 3), where the level's wise tip waits.
TEST_F(SampleLevels, EarlyLevelsShowWhatTheirTipsPointAt)
{
    const std::vector<std::string> names = LevelNames();
    ASSERT_EQ(names.size(), 64u);
    gameInfo.AddNewPlayer("Sampler");
    gameInfo.setActivePlayer("Sampler");
    auto start = [&](int level) {
        gameInfo.setLevel(level);
        field = std::make_unique<GameField>("GameField", nullptr);
        field->StartNamedLevel(names[size_t(level - level / 5)]);
        return !field->receivers.empty();
    };
    struct Case {
        int level;
        const char* what;
        int test, key;
        bool inset;
    };
    const Case cases[] = {
        {2, "debris", 3, -1, false},      {3, "ice", 1, -1, true},          {5, "stone", 4, -1, false},
        {6, "cross bonus", 6, 2, false},  {7, "ray bonus", 6, 5, false},    {8, "raised earth", 7, -1, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(c.level)) << c.level;
        int column = -1, row = -1;
        EXPECT_TRUE(c.inset ? field->FindTipSquareInset(c.test, c.key, column, row)
                            : field->FindTipSquare(c.test, c.key, column, row))
            << "level " << c.level << " shows no " << c.what;
    }

    ASSERT_TRUE(start(0));
    EXPECT_LE(float(field->receivers[0].x * 44 + 3 * 44) - field->cameraX, 800.0f);
    ASSERT_TRUE(start(1));
    EXPECT_GT(float(field->receivers[0].x * 44) - 164.0f, 800.0f);
    ASSERT_TRUE(start(16));
    EXPECT_GE(field->ReceiverDistance(field->energySourceColumn, field->energySourceRow), 18.0f);
    field.reset();
    gameInfo.DeletePlayer("Sampler");
}

}  // namespace

namespace {

// The field keeps of level.xml only the element of the level in play, and
// reads the file again for the next one, the level before it included.
TEST_F(SampleLevels, OnlyTheLevelInPlayIsKeptOfTheLevelFile)
{
    const std::vector<std::string> names = LevelNames();
    ASSERT_GE(names.size(), 2u);
    gameInfo.AddNewPlayer("Sampler");
    field = std::make_unique<GameField>("GameField", nullptr);
    for (const std::string& name : {names[0], names[1], names[0], names[0]}) {
        ASSERT_TRUE(field->LoadLevel(name)) << name;
        const TiXmlElement* root = field->levelDocument.RootElement();
        ASSERT_NE(root, nullptr) << name;
        int kept = 0;
        for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
            ++kept;
        EXPECT_EQ(kept, 1) << name;
        const char* keptName = root->FirstChildElement() ? root->FirstChildElement()->Attribute("name") : nullptr;
        EXPECT_EQ(keptName ? std::string(keptName) : "", name);
        EXPECT_TRUE(field->hasEnergySource) << name;
    }
    gameInfo.DeletePlayer("Sampler");
}

}  // namespace
