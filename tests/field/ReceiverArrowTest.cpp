// The arrow at the edge of the view that points along the energy's way to
// a receiver out of sight.
#include <cmath>

#include "BonusFixture.h"

namespace {

using namespace field_test;

class ReceiverArrow : public BonusFixture {
protected:
    void SetUp() override
    {
        BonusFixture::SetUp();
        // Thirty columns: the receiver in the top right corner lies far
        // beyond the view's right edge.
        std::vector<std::string> lines(5, std::string(30, '0'));
        lines[2][1] = 'e';
        StartRows(lines);
        field->cameraX = 0;
        field->cameraY = 0;
        field->arrowDirection = 1;
        field->moverRunning = true;
    }
};

TEST_F(ReceiverArrow, ItStandsAtTheViewsRightEdgePointingAlongTheWay)
{
    ASSERT_EQ(field->frontSquare, FieldCell(1, 2));
    ASSERT_GE(field->PathDistance(1, 2), 10.0f);
    field->UpdateReceiverArrow(0.25f);
    EXPECT_FLOAT_EQ(field->arrowAlpha, 0.5f);
    // The way leaves the arrow's rectangle (44 .. 734, 66 .. 510) on the right.
    EXPECT_NEAR(field->arrowX, 734.0f, 2.0f);
    EXPECT_GE(field->arrowY, 66.0f);
    EXPECT_LE(field->arrowY, 510.0f);
    EXPECT_LT(std::fabs(field->arrowAngle), 0.7854f) << "it points to the right";
    for (int i = 0; i < 200; ++i)
        field->UpdateReceiverArrow(0.02f);
    EXPECT_NEAR(field->arrowX, 734.0f, 2.0f) << "a still camera keeps it in place";
    EXPECT_FLOAT_EQ(field->arrowAlpha, 1.0f);
}

TEST_F(ReceiverArrow, ItFadesOnceTheLevelHasEnded)
{
    field->UpdateReceiverArrow(0.5f);
    ASSERT_FLOAT_EQ(field->arrowAlpha, 1.0f);
    field->levelComplete = true;
    field->UpdateReceiverArrow(0.25f);
    field->UpdateReceiverArrow(0.25f);
    EXPECT_EQ(field->arrowDirection, -1.0f);
    EXPECT_FLOAT_EQ(field->arrowAlpha, 0.5f);
}

}  // namespace
