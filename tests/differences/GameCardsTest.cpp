// The sample game's sixteen cards as the screen reads them: their sizes,
// differences a player can see and can click, and the two under the
// presentation's clicks on card 6.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "../support/RecordingFixture.h"
#include "differences/BonusLevel.h"
#include "engine/Controller.h"
#include "foundation/ResourceManager.h"
#include "progress/GameInfo.h"

namespace {

// The picture's pixels, 4 bytes each, rows bottom-up, padded width.
struct Pixels {
    explicit Pixels(const std::string& path)
    {
        Texture t(path, false, 1);
        width = t.image.width;
        height = t.pictureHeight;
        pictureWidth = t.pictureWidth;
        const uint8_t* p = t.image.Data();
        bytes.assign(p, p + size_t(width) * size_t(t.image.height) * 4);
    }
    const uint8_t* At(int x, int y) const { return &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    int width = 0, height = 0, pictureWidth = 0;
    std::vector<uint8_t> bytes;
};

class GameCardsTest : public test_support::RecordingFixture {
protected:
    void SetUp() override
    {
        StartRecordingIn(QV_SOURCE_DIR "/data", "game-cards");
        resourceManager.Clear();
        resourceManager.LoadResourceFile("BonusResources.xml");
        gameInfo.players.clear();
        gameInfo.AddNewPlayer("Tester");
        level = std::make_unique<BonusLevel>("BonusLevel", nullptr);
    }
    void TearDown() override
    {
        level.reset();
        kernel.KillController("BonusLevelFlame");
        kernel.FlushPending();
        kernel.Update(0.0f);
        gameInfo.players.clear();
        gameInfo.activePlayerName.clear();
        resourceManager.Clear();
        StopRecording();
    }
    std::unique_ptr<BonusLevel> level;
};

TEST_F(GameCardsTest, SixteenCardsOfDifferencesToSeeAndClick)
{
    ASSERT_EQ(level->cards.size(), 16u);
    int wide = 0;
    for (size_t c = 0; c < level->cards.size(); ++c) {
        const DifferenceCard& card = level->cards[c];
        SCOPED_TRACE(card.name);
        ASSERT_NE(card.picture, nullptr);
        EXPECT_EQ(card.picture->pictureWidth, 236);
        EXPECT_EQ(card.picture->pictureHeight, 350);
        EXPECT_EQ(card.layers.size(), 4u);
        EXPECT_GE(card.differences.size(), 5u);
        EXPECT_LE(card.differences.size(), 8u);
        const Pixels painting(resourceManager.Textures2D().at(card.picture->name).path);
        level->AcceptMessage(Message("LoadCard", int(c)));
        for (size_t i = 0; i < card.differences.size(); ++i) {
            const Difference& d = card.differences[i];
            EXPECT_LE(d.width, 256);
            EXPECT_LE(d.height, 256);
            wide += d.width == 200 && d.height == 150;
            // It changes a patch of the painting clearly: at least 120 of its
            // opaque pixels differ by 90 or more (red, green and blue summed).
            const Pixels picture(".\\textures\\BonusLevels\\Differences\\" + d.textureName);
            int changed = 0;
            for (int y = 0; y < d.height; ++y)
                for (int x = 0; x < d.width; ++x) {
                    const uint8_t* p = picture.At(x, y);
                    const uint8_t* q = painting.At(d.x + x, d.y + y);
                    changed += p[3] >= 128 && std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) >= 90;
                }
            EXPECT_GE(changed, 120) << "difference " << i << " hardly shows";
            // A click at its centre finds it and no other.
            level->state = BonusLevel::kPlay;
            level->MouseDown(Point(level->rightPos.x + d.x + d.width / 2, level->rightPos.y + d.y + d.height / 2));
            int found = 0;
            for (const Difference& other : card.differences)
                found += other.found;
            EXPECT_EQ(found, 1) << "difference " << i;
            EXPECT_TRUE(d.found) << "difference " << i;
            level->ResetCard();
        }
    }
    EXPECT_EQ(wide, 1);

    // The presentation's two clicks in the left picture of card 6 find two.
    level->AcceptMessage(Message("StartLevel", 6));
    level->AcceptMessage(Message("InitPresentation"));
    level->MouseDown(Point(196, 342));
    level->MouseDown(Point(107, 238));
    EXPECT_EQ(level->foundCount, 2);
    EXPECT_GT(level->cards[6].differences.size(), 4u);
}

}  // namespace
