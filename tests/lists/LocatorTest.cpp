/*
 * Drives Locator widgets with messages and checks what they hold, draw and log. The first test
 * sends moves and scale changes to a single widget and compares its step and printed position
 * after each group. The second reads the recorded draws for order, place and texture coordinates,
 * then the log for widgets left without a sprite.
 */
#include "ListTestSupport.h"

#include <algorithm>

#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "widgets/Locator.h"

TEST_F(ListTest, LocatorMovesByItsStepAndPrintsWholePixels)
{
    auto locator = Make<Locator>("<Locator name='loc' spriteTex='textures\\knob.tga'/>");
    ASSERT_NE(locator->sprite, nullptr);
    EXPECT_TRUE(locator->sprite->linearFilter);
    struct Step {
        const char* message;
        int times;
        float step;
        const char* printed;
    };
    // The rows share one locator, so each starts from the position and step the last one left.
    // Three DecScale halve 1 down to 0.125; two IncScale raise it by half each time, to 0.1875 and
    // 0.28125. Seven moves of 0.125 reach 0.875, which still prints as 0; the eighth makes 1.
    const Step steps[] = {
        {"MoveLeft", 1, 1.0f, "-1 0"},
        {"MoveRight", 1, 1.0f, "0 0"},
        {"MoveUp", 2, 1.0f, "0 2"},
        {"MoveDown", 3, 1.0f, "0 -1"},
        {"DecScale", 3, 0.125f, "0 -1"},
        {"MoveRight", 7, 0.125f, "0 -1"},
        {"MoveRight", 1, 0.125f, "1 -1"},
        {"IncScale", 2, 0.28125f, "1 -1"},
        {"Unknown", 1, 0.28125f, "1 -1"},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.times; ++i)
            locator->AcceptMessage(Message(s.message));
        EXPECT_FLOAT_EQ(locator->step, s.step) << s.message;
        EXPECT_EQ(locator->PositionText(), s.printed) << s.message;
    }
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ListTest, LocatorDrawsTheSpriteUnderTheBackgroundAndGoesOnWithoutIt)
{
    resourceManager.LoadResourceFile(QV_TEST_DATA "/lists/resources.xml");
    auto locator = Make<Locator>("<Locator name='loc' spriteTex='textures\\knob.tga'/>");
    locator->AcceptMessage(Message("MoveRight"));
    locator->AcceptMessage(Message("MoveUp"));
    locator->Draw();
    ASSERT_EQ(rec->draws.size(), 2u);
    const auto& sprite = rec->draws[0].vertices;
    EXPECT_FLOAT_EQ(sprite[0].x, 1.0f);
    EXPECT_FLOAT_EQ(sprite[0].y, 1.0f);
    const auto& background = rec->draws[1].vertices;
    float maxX = 0, maxY = 0, maxU = 0, maxV = 0;
    for (const auto& v : background) {
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
        maxU = std::max(maxU, v.u);
        maxV = std::max(maxV, v.v);
    }
    EXPECT_FLOAT_EQ(maxX, 800.0f);
    EXPECT_FLOAT_EQ(maxY, 600.0f);
    // 800 / 1024 and 600 / 1024: the picture covers only part of a 1024 x 1024 texture.
    EXPECT_FLOAT_EQ(maxU, 0.78125f);
    EXPECT_FLOAT_EQ(maxV, 0.5859375f);

    // Without a sprite the background is still drawn; the element is reported.
    auto bare = Make<Locator>("<Locator name='bare'/>");
    auto lost = Make<Locator>("<Locator name='lost' spriteTex='textures\\none.tga'/>");
    // Emptied here so that the count below is one background for each of the two widgets.
    rec->ClearLog();
    bare->Draw();
    lost->Draw();
    EXPECT_EQ(rec->draws.size(), 2u);
    const std::string log = LogText();
    EXPECT_NE(log.find("bare"), std::string::npos);
    EXPECT_NE(log.find("spriteTex"), std::string::npos);
    EXPECT_NE(log.find("none.tga"), std::string::npos);
    resourceManager.Clear();
}
