// The field's decorations: read with a level (what makes none is kept for
// the editor's save), updated every frame, drawn behind and in front of
// the squares by their depth, and released with the level.
#include <gtest/gtest.h>

#include "field/view/StaticImages.h"
#include "tests/decorations/DecorationFixture.h"

namespace {

using decoration_test::DecorationFixture;
using decoration_test::Print;

// Starts a field of three rows of three squares with the given Ryushki text, then checks the
// decorations list, the text saved from it and the draws recorded for a range of depths.
class FieldDecorations : public DecorationFixture {
protected:
    void StartWith(const std::string& ryushki)
    {
        field_test::LevelSpec plan;
        plan.lines = {"000", "000", "e00"};
        plan.extra = ryushki;
        Start(plan);
    }

    static std::string Image(const std::string& name, int z, int x = 100)
    {
        // Stone is 100 wide and centred on x, so the default x of 100 puts its left edge at 50.
        return "<StaticImage name=\"" + name + "\" zLevel=\"" + std::to_string(z) +
               "\"><Texture name=\"Stone\"/><Position x=\"" + std::to_string(x) + "\" y=\"300\"/></StaticImage>";
    }

    std::string Written() const
    {
        TiXmlElement ryushki("Ryushki");
        field->WriteDecorations(ryushki);
        return Print(ryushki);
    }

    // Draws of decorations in one pass (the quads of the 100 x 51 picture).
    size_t DrawnIn(int from, int to)
    {
        // The log is emptied first so that the count holds this pass alone. Both ends belong to
        // the range: from -4 to -1 takes in the images at -4 and at -1.
        rec->ClearLog();
        field->DrawDecorations(from, to);
        return rec->draws.size();
    }
};

TEST_F(FieldDecorations, AnElementOfNoKindIsSkippedAndWrittenBackAsItWas)
{
    // The Statue stands first in the level but last in the saved text: decorations that were made
    // are written before the elements kept as they were. The rock also gains angle, scale and
    // xmirror, which its own text left out.
    StartWith("<Ryushki><Statue name=\"x\" tall=\"3\"><Stone/></Statue>" + Image("rock", 1) + "</Ryushki>");
    ASSERT_EQ(field->decorations.size(), 1u);
    EXPECT_EQ(field->decorations[0]->name, "rock");
    EXPECT_EQ(Written(),
              "<Ryushki><StaticImage name=\"rock\" zLevel=\"1\" angle=\"0\" scale=\"1\" xmirror=\"0\"><Texture "
              "name=\"Stone\" /><Position x=\"100\" y=\"300\" /></StaticImage><Statue name=\"x\" tall=\"3\"><Stone "
              "/></Statue></Ryushki>");
}

TEST_F(FieldDecorations, ADamagedDecorationIsLoggedAndTheRestOfTheLevelLoads)
{
    // The FlyImage has no speed, so it makes no decoration. Its element must still reach the saved
    // text, or saving the level from the editor would lose it.
    StartWith("<Ryushki><FlyImage name=\"leaf\" amplitude=\"3\"><Texture name=\"Stone\"/><Position x=\"1\" "
              "y=\"2\"/></FlyImage>" +
              Image("rock", -1) + "</Ryushki>");
    ASSERT_EQ(field->decorations.size(), 1u);
    EXPECT_EQ(field->squares.size(), 9u);
    EXPECT_NE(LogText().find("level.xml, уровень Test: Украшение leaf (FlyImage) пропущено: нет FlyImage speed"),
              std::string::npos)
        << LogText();
    EXPECT_NE(Written().find("<FlyImage name=\"leaf\" amplitude=\"3\">"), std::string::npos) << Written();
    // A level without Ryushki has none.
    StartWith("");
    // The second start replaces the first level, so neither the rock nor the kept FlyImage element
    // carries over.
    EXPECT_TRUE(field->decorations.empty());
    EXPECT_EQ(Written(), "<Ryushki />");
}

TEST_F(FieldDecorations, DepthsDecideThePassAndOutsideOnesAreKeptButNotDrawn)
{
    // Depths 0 and 5 fall in neither pass drawn below, yet both images count among the five
    // decorations and are saved.
    StartWith("<Ryushki>" + Image("back", -4) + Image("front", 4) + Image("zero", 0) + Image("five", 5) +
              Image("near", -1) + "</Ryushki>");
    ASSERT_EQ(field->decorations.size(), 5u);
    EXPECT_EQ(DrawnIn(-4, -1), 2u);
    EXPECT_EQ(DrawnIn(1, 4), 1u);
    // Behind the field by depth, -4 before -1 whatever the list order.
    rec->ClearLog();
    // Entry 4 is "near", the last in the text. SetPosition places the lower-left corner, so it now
    // starts at x 0 while "back" starts at 100 - 50 = 50; the first vertex of a draw tells the two
    // apart.
    field->decorations[4]->SetPosition(Point(0, 0));
    field->DrawDecorations(-4, -1);
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_FLOAT_EQ(rec->draws[0].vertices[0].x, 50);
    EXPECT_FLOAT_EQ(rec->draws[1].vertices[0].x, 0);
    const std::string written = Written();
    EXPECT_NE(written.find("name=\"zero\" zLevel=\"0\""), std::string::npos);
    EXPECT_NE(written.find("name=\"five\" zLevel=\"5\""), std::string::npos);
}

TEST_F(FieldDecorations, DecorationsMoveEveryFrameAndGoWithTheLevelsResources)
{
    StartWith("<Ryushki><FlyImage name=\"leaf\" speed=\"1\" amplitude=\"4\" zLevel=\"7\"><Texture "
              "name=\"Leaf\"/><Position x=\"1\" y=\"2\"/></FlyImage></Ryushki>");
    ASSERT_EQ(field->decorations.size(), 1u);
    auto* leaf = dynamic_cast<FlyImage*>(field->decorations[0]);
    ASSERT_NE(leaf, nullptr);
    Texture* texture = resourceManager.GetTexture("#Leaf");
    EXPECT_TRUE(texture->IsUploaded());
    // The starting phase is read, not assumed, so the checks rest on its growth alone.
    const float before = leaf->phase;
    Frame(0.25f);
    EXPECT_FLOAT_EQ(leaf->phase, before + 0.25f);
    // Paused, decorations still move.
    field->paused = true;
    Frame(0.25f);
    EXPECT_FLOAT_EQ(leaf->phase, before + 0.5f);
    // The release empties the list, so leaf must not be used after it. The texture pointer came
    // from the resource manager and can still be asked about its upload.
    field->AcceptMessage(Message("ReleaseLevelResource"));
    EXPECT_TRUE(field->decorations.empty());
    EXPECT_FALSE(texture->IsUploaded());
}

}  // namespace
