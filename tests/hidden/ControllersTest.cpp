// The two flights of a hidden-object level, driven directly: a found
// piece's last place in its slot and its fade there, the sample of its
// arrival, and the lights' outward spiral.
#include <algorithm>
#include <cmath>
#include <memory>

#include "HiddenFixture.h"
#include "hidden/ISpyControllers.h"
#include "hidden/ISpySceneModel.h"

namespace {

using hidden_test::HiddenTest;

class Controllers : public HiddenTest {
protected:
    void SetUp() override
    {
        HiddenTest::SetUp();
        WriteEarthLevel();
        gameInfo.ActivePlayer()->variables.setInt("ISpyHelp", 0);
        level = MakeScreen();
        ASSERT_TRUE(level->LoadLevel(0));
        piece = level->objects->Find("key_2");
        ASSERT_NE(piece, nullptr);
    }

    ISpyLevel* level = nullptr;
    ISpyObject* piece = nullptr;
};

TEST_F(Controllers, APieceEndsAtItsSlotAndFadesThere)
{
    ISpyPicture& p = *piece->picture;
    p.angle = 30;
    p.xZoom = p.yZoom = 1.2f;
    piece->SetVisible(true);
    ISpyFoundController flight(level, piece, Point(250, 40), 0.5f);
    EXPECT_TRUE(piece->flying);
    EXPECT_EQ(flight.name, "ISpyFoundController");

    // One long step from the middle of the flight past its end: the landing
    // sets the alpha only, the arrival snaps the piece onto its place.
    flight.Update(1.0f);
    EXPECT_FALSE(flight.IsFinished());
    EXPECT_FALSE(flight.arrived);
    flight.Update(1.2f);  // progress 1.1
    EXPECT_NE(p.left, 250);
    EXPECT_FALSE(flight.IsFinished());
    EXPECT_TRUE(flight.arrived);
    EXPECT_EQ(p.left, 250);
    EXPECT_EQ(p.bottom, 40);
    EXPECT_FLOAT_EQ(p.angle, 0.0f);
    EXPECT_FLOAT_EQ(p.xZoom, 1.0f);
    EXPECT_FLOAT_EQ(p.yZoom, 1.0f);
    EXPECT_FALSE(piece->isVisible) << "the slot draws it from now on";
    EXPECT_TRUE(piece->flying);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ISpyItemArrive"), 1);

    // The alpha falls from the picture's to 0 over the landing's half unit.
    int before = p.alpha;
    for (int i = 0; i < 3; ++i) {
        flight.Update(0.2f);
        EXPECT_FALSE(flight.IsFinished());
        EXPECT_LT(p.alpha, before);
        before = p.alpha;
    }
    flight.Update(0.2f);  // progress 1.5
    EXPECT_EQ(p.alpha, 0);
    EXPECT_TRUE(flight.IsFinished());
    EXPECT_FALSE(piece->flying);
    EXPECT_EQ(p.left, 250);
    EXPECT_EQ(p.bottom, 40);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ISpyItemArrive"), 1) << "the arrival is heard once";
}

TEST_F(Controllers, InFlightThePieceFollowsItsCurvesFromItsPlace)
{
    ISpyPicture& p = *piece->picture;
    const int left = p.left, bottom = p.bottom;
    ISpyFoundController flight(level, piece, Point(250, 40), 0.5f);
    // Three keys: the piece's place, a random middle, the slot.
    ASSERT_EQ(flight.leftCurve.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(flight.leftCurve.getGlobalFrame(0), float(left));
    EXPECT_FLOAT_EQ(flight.bottomCurve.getGlobalFrame(0), float(bottom));
    const float middleX = flight.leftCurve.getGlobalFrame(0.5f), middleY = flight.bottomCurve.getGlobalFrame(0.5f);
    EXPECT_GE(middleX, 100.0f);
    EXPECT_LE(middleX, 700.0f);
    EXPECT_GE(middleY, 150.0f);
    EXPECT_LE(middleY, 550.0f);
    EXPECT_FLOAT_EQ(flight.angleCurve.getGlobalFrame(1), 0.0f);
    flight.Update(1.0f);  // half-way
    EXPECT_EQ(p.left, int(middleX));
    EXPECT_EQ(p.bottom, int(middleY));
    EXPECT_EQ(p.x, p.left + p.texture->pictureWidth / 2);
    EXPECT_EQ(p.y, p.bottom + p.texture->pictureHeight / 2);
}

TEST_F(Controllers, TheLightsSpiralOutwardByAnEighthOfATurnPerKey)
{
    ISpyLightsController lights(level, Point(313, 53), 0.5f);
    EXPECT_EQ(lights.name, "ISpyLightsController");
    ASSERT_EQ(lights.xCurve.Keys().size(), 17u);
    ASSERT_EQ(lights.yCurve.Keys().size(), 17u);
    EXPECT_FLOAT_EQ(lights.xCurve.getGlobalFrame(0), 313.0f);
    EXPECT_FLOAT_EQ(lights.yCurve.getGlobalFrame(0), 53.0f);
    float turn = 0;
    float lastAngle = 0;
    for (int k = 1; k <= 16; ++k) {
        const float t = float(k) / 16.0f;
        const float dx = lights.xCurve.getGlobalFrame(t) - 313.0f, dy = lights.yCurve.getGlobalFrame(t) - 53.0f;
        // Radius 20 at the first key, one more at each further one.
        EXPECT_NEAR(std::hypot(dx, dy), 19.0f + float(k), 1e-3f) << k;
        const float angle = std::atan2(dy, dx);
        if (k > 1) {
            float step = angle - lastAngle;
            while (step > 3.1415927f)
                step -= 6.2831853f;
            while (step < -3.1415927f)
                step += 6.2831853f;
            EXPECT_NEAR(std::fabs(step), 3.1415927f / 4, 1e-3f) << k;
            if (k == 2)
                turn = step;
            EXPECT_EQ(step > 0, turn > 0) << "one direction throughout, key " << k;
        } else {
            // The start angle lies in 0..pi.
            EXPECT_GE(angle, -1e-3f);
        }
        lastAngle = angle;
    }
    // Two seconds at the rate 0.5.
    lights.Update(1.9f);
    EXPECT_FALSE(lights.IsFinished());
    lights.Update(0.1f);
    EXPECT_TRUE(lights.IsFinished());
}

}  // namespace
