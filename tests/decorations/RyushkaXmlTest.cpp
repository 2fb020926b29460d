// Decorations read from their XML and written back: every kind keeps its
// element, its place and its attributes; damaged elements make no
// decoration and say why, a missing picture leaves a decoration that draws
// nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "field/view/Peshera.h"
#include "field/view/StaticImages.h"
#include "field/view/Turtle.h"
#include "tests/decorations/DecorationFixture.h"

namespace {

using decoration_test::DecorationFixture;
using decoration_test::Print;

// Adds nothing to the fixture and gives the tests their suite name. Make(xml) returns a decoration
// through its common type, enough for name, zLevel or textures; Make<Kind>(xml) gives the kind
// itself, for fields such as uv or steps.
class RyushkaXml : public DecorationFixture {};

// Each element as the writer writes it: read, written and read again.
const char* const kWrittenForms[] = {
    R"(<StaticImage name="rock" zLevel="-2" angle="1.5" scale="2" xmirror="1"><Texture name="Stone" /><Position x="400" y="300" /></StaticImage>)",
    R"(<TestRyushka name="test" zLevel="1" angle="0" scale="1" xmirror="0"><Texture name="Stone" /><Position x="11" y="-20" /></TestRyushka>)",
    R"(<EffectsStaticImage name="torch" zLevel="3" angle="0" scale="0.5" xmirror="0"><Texture name="Stone" /><Position x="0" y="0" /><Effect name="Torch" x="0" y="25" zOrder="1" distance="100" /><Effect name="Torch" x="3" y="-4" zOrder="0" distance="0" /></EffectsStaticImage>)",
    R"(<TreeImage name="tree" zLevel="-1" angle="45" scale="1" xmirror="0"><Texture name="Stone" /><Position x="100" y="100" /><Leaf texture="Leaf" x="10" y="20" cx="0" cy="-5" angle="15" /><Leaf texture="Leaf" x="-10" y="22" cx="0" cy="-5" angle="-12" /></TreeImage>)",
    R"(<FlyImage name="leaf" zLevel="4" angle="0" scale="1" xmirror="0" speed="2.5" amplitude="8"><Texture name="Shell" /><Position x="50" y="60" /></FlyImage>)",
    R"(<FlagImage name="flag" zLevel="2" angle="0" scale="1" xmirror="0" steps="8" freq="3" ampl="12" period="40.25"><Texture name="Stone" /><Position x="70" y="80" /></FlagImage>)",
    R"(<LampImage name="lamp" zLevel="-3" angle="0" scale="1" xmirror="0"><Texture name="Stone" /><LightTexture name="Light" /><Position x="300" y="200" /></LampImage>)",
    R"(<LavaImage name="lava" zLevel="-4" angle="0" scale="1" xmirror="0"><Texture name="Stone" /><Position x="300" y="100" /><Lava speed="0.5" scale="3"><LavaTexture name="Lava" /><Path><Key x="0" y="0" h="5.5" /><Key x="40" y="10" h="6" /><Key x="80" y="-3.25" h="4" /></Path></Lava></LavaImage>)",
    R"(<Peshera name="cave" zLevel="-1" angle="0" scale="1" xmirror="1"><BGTexture name="Cave" /><EyesTexture name="Eyes" /><Position x="500" y="250" /></Peshera>)",
    R"(<AnimalEyes name="owl" zLevel="-2" angle="0" scale="1" xmirror="0"><BGTexture name="Cave" /><EyesTexture name="Eyes" /><FaceTexture name="Face" /><Position x="201" y="151" /><EyesOffset x="30" y="40" /></AnimalEyes>)",
    R"(<Turtle name="turtle" zLevel="-3" angle="0" scale="1" xmirror="0"><Texture name="Shell" /><Position x="333" y="222" /></Turtle>)",
};

// Holds for the forms above because each spells out every attribute in the writer's order, with
// numbers as the writer prints them. An element that left a default out would come back longer
// than it was read. A new kind, or a new attribute of an old one, needs its form there to be
// covered.
TEST_F(RyushkaXml, EveryKindIsWrittenAsItWasRead)
{
    for (const char* xml : kWrittenForms) {
        SCOPED_TRACE(xml);
        // The source text is parsed and printed by the same XML library as the saved element, so
        // the comparison is about elements, attributes and their order and not about spacing.
        TiXmlDocument doc;
        doc.Parse(xml);
        auto first = Make(xml);
        ASSERT_NE(first, nullptr);
        const std::string written = Saved(*first);
        EXPECT_EQ(written, Print(*doc.RootElement()));
        // The second pass reads the writer's own output, which shows that saving is stable: a
        // level file can be loaded and saved again without drifting.
        auto second = Make(written);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(Saved(*second), written);
    }
}

// The XML holds a centre while the object holds a corner, so reading takes half the size off and
// writing adds it back. Both must cut the half in the same way: for the height 51 it is 25, so 300
// becomes 275 and returns as 300. Rounding one of them differently would move a decoration by a
// pixel at each save.
TEST_F(RyushkaXml, PositionIsTheCentreOfThePictureAndGoesBackAsIt)
{
    auto r = Make<StaticImage>(R"(<StaticImage name="a"><Texture name="Stone"/><Position x="400" y="300"/></StaticImage>)");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetRect(), Rect(350, 275, 100, 51));
    // The picture fills only part of its padded 128 x 64 texture, so the right and bottom texture
    // coordinates stop at the picture's edge.
    EXPECT_FLOAT_EQ(r->uv[1], 100.0f / 128);
    EXPECT_FLOAT_EQ(r->uv[3], 51.0f / 64);
    EXPECT_EQ(Saved(*r), R"(<StaticImage name="a" zLevel="1" angle="0" scale="1" xmirror="0"><Texture name="Stone" /><Position x="400" y="300" /></StaticImage>)");
    // Moved by its corner, it is written at the new centre.
    r->SetPosition(Point(0, 0));
    // The corner (0, 0) plus the halves 50 and 25.
    EXPECT_NE(Saved(*r).find(R"(<Position x="50" y="25" />)"), std::string::npos);

    // The cave is placed by its padded size, the turtle by its 64 x 64 box.
    auto cave = Make<Peshera>(R"(<Peshera name="c"><BGTexture name="Cave"/><EyesTexture name="Eyes"/><Position x="500" y="250"/></Peshera>)");
    ASSERT_NE(cave, nullptr);
    // The padded cave texture is 256 x 256, so 128 is taken off both coordinates: 500 - 128 = 372
    // and 250 - 128 = 122. The rectangle's size is still the picture's own 200 x 150, so the
    // Position is not the centre of that rectangle.
    EXPECT_EQ(cave->GetRect(), Rect(372, 122, 200, 150));
    auto turtle = Make<Turtle>(R"(<Turtle name="t"><Texture name="Shell"/><Position x="100" y="90"/></Turtle>)");
    ASSERT_NE(turtle, nullptr);
    // Half of the 64-pixel box is 32: 100 - 32 = 68 and 90 - 32 = 58, whatever the size of the
    // texture.
    EXPECT_EQ(turtle->GetRect(), Rect(68, 58, 64, 64));
}

TEST_F(RyushkaXml, CommonAttributesReadAndWritten)
{
    // xmirror is a number in the file but a flag in the object: 2 reads as true and is written as
    // 1, so the original number is not kept.
    auto r = Make(R"(<StaticImage name="a" zLevel="-3" angle="22.25" scale="0.75" xmirror="2"><Texture name="#Stone"/><Position x="1" y="2"/></StaticImage>)");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "a");
    EXPECT_EQ(r->zLevel, -3);
    EXPECT_FLOAT_EQ(r->angle, 22.25f);
    EXPECT_FLOAT_EQ(r->scale, 0.75f);
    EXPECT_TRUE(r->xmirror);
    EXPECT_NE(Saved(*r).find(R"(zLevel="-3" angle="22.25" scale="0.75" xmirror="1")"), std::string::npos)
        << Saved(*r);
    // Defaults when absent.
    auto plain = Make(R"(<StaticImage name="b"><Texture name="Stone"/><Position x="1" y="2"/></StaticImage>)");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->zLevel, 1);
    EXPECT_FLOAT_EQ(plain->angle, 0);
    EXPECT_FLOAT_EQ(plain->scale, 1);
    EXPECT_FALSE(plain->xmirror);
    EXPECT_FLOAT_EQ(plain->timeScale, 1.0f);
}

TEST_F(RyushkaXml, TextureNamesWithAndWithoutHashLoadOneResource)
{
    // The leading # is dropped from the recorded name, and both spellings reach the same texture
    // object. Since the writer saves the name without it, a file written with # loses the mark on
    // its first save.
    auto hashed = Make<StaticImage>(R"(<StaticImage name="a"><Texture name="#Stone"/><Position x="1" y="2"/></StaticImage>)");
    auto plain = Make<StaticImage>(R"(<StaticImage name="b"><Texture name="Stone"/><Position x="1" y="2"/></StaticImage>)");
    ASSERT_TRUE(hashed && plain);
    EXPECT_EQ(hashed->textures, std::vector<std::string>{"Stone"});
    EXPECT_EQ(plain->textures, std::vector<std::string>{"Stone"});
    EXPECT_EQ(hashed->texture, resourceManager.GetTexture("#Stone"));
    EXPECT_EQ(plain->texture, hashed->texture);
    EXPECT_TRUE(plain->texture->linearFilter);
    // Every picture a kind uses is recorded, in the order it was loaded.
    auto owl = Make(R"(<AnimalEyes name="o"><BGTexture name="Cave"/><EyesTexture name="Eyes"/><FaceTexture name="#Face"/><Position x="1" y="2"/></AnimalEyes>)");
    ASSERT_NE(owl, nullptr);
    // The order here is background, eyes, face. The EyesOffset element is absent and the owl is
    // made all the same, so that element is optional.
    EXPECT_EQ(owl->textures, (std::vector<std::string>{"Cave", "Eyes", "Face"}));
}

// Without ampl and period the flag takes them from its picture of 100 x 51: 20.4 is 0.4 x 51 and
// 31.84713 is 100 / 3.14. Once saved they stand in the file as plain attributes, cut to six
// significant digits, and no longer follow the picture.
TEST_F(RyushkaXml, FlagDefaultsFollowThePicture)
{
    auto flag = Make<FlagImage>(R"(<FlagImage name="f" steps="4" freq="2"><Texture name="Stone"/><Position x="400" y="300"/></FlagImage>)");
    ASSERT_NE(flag, nullptr);
    EXPECT_FLOAT_EQ(flag->ampl, 20.4f);
    EXPECT_FLOAT_EQ(flag->period, 31.84713f);
    EXPECT_NE(Saved(*flag).find(R"(steps="4" freq="2" ampl="20.4" period="31.8471")"), std::string::npos)
        << Saved(*flag);
    // 2 x (steps + 1) vertices, 2 x steps triangles.
    EXPECT_EQ(flag->mesh.renderVertices.size(), 10u);
    EXPECT_EQ(flag->mesh.faceCount, 8);
}

// Below one segment the wave divides by zero: one is taken. Any count up
// to a segment per texel of the widest picture is played as written, past
// 1024 with a line; beyond that the flag is held there.
TEST_F(RyushkaXml, FlagStepsArePlayedAsWrittenUpToTheMeshBound)
{
    // The three outcomes are: silent up to 1024, kept with a line up to 65536, and replaced with a
    // line outside 1..65536. Text that is no number leaves the starting value of 1 and has its own
    // wording.
    const struct {
        const char* steps;
        int played;
        const char* logged;  // "" for no line
    } cases[] = {
        {"4", 4, ""},
        {"1024", 1024, ""},
        {"0", 1, "FlagImage steps=&quot;0&quot; вне 1..65536, взято 1"},
        {"-3", 1, "FlagImage steps=&quot;-3&quot; вне 1..65536, взято 1"},
        {"wide", 1, "FlagImage steps=&quot;wide&quot; не число, оставлено 1"},
        {"5000", 5000, "FlagImage steps=&quot;5000&quot; вне обычных 1..1024, взято как есть"},
        {"65536", 65536, "FlagImage steps=&quot;65536&quot; вне обычных 1..1024, взято как есть"},
        {"200000", 65536, "FlagImage steps=&quot;200000&quot; вне 1..65536, взято 65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        // The log grows through the whole loop, so each case looks only at what was added after
        // this point. Otherwise a line from an earlier case could satisfy this one, or spoil a
        // case that expects none.
        const size_t logBefore = LogText().size();
        auto flag = Make<FlagImage>(std::string(R"(<FlagImage name="f" freq="2" steps=")") + c.steps +
                                    R"("><Texture name="Stone"/><Position x="400" y="300"/></FlagImage>)");
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->steps, c.played);
        // Each step adds a pair of vertices and two triangles, with one more pair to close the far
        // edge: 5000 steps give 10002 vertices and 10000 triangles, and the bound of 65536 gives
        // 131074 vertices.
        EXPECT_EQ(flag->mesh.renderVertices.size(), size_t(2 * (c.played + 1)));
        EXPECT_EQ(flag->mesh.faceCount, 2 * c.played);
        // The wave is worked out again at a time other than zero, and each height must stay
        // finite, above all for the cases that asked for 0 or -3 steps.
        flag->Update(0.5f);
        for (const RenderVertex& v : flag->mesh.renderVertices)
            ASSERT_TRUE(std::isfinite(v.y));
        const std::string logged = LogText().substr(logBefore);
        // An empty expected text means that the word "steps" may not appear in the new part of the
        // log at all.
        if (*c.logged)
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        else
            EXPECT_EQ(logged.find("steps"), std::string::npos) << logged;
    }
}

TEST_F(RyushkaXml, EffectsAndLavaKeepTheirChildren)
{
    auto torch = Make<EffectsStaticImage>(R"(<EffectsStaticImage name="t"><Texture name="Stone"/><Position x="0" y="0"/><Effect name="Fire" x="1" y="2" zOrder="0"/><Effect name="Fire" x="3" y="4" zOrder="2" distance="50"/></EffectsStaticImage>)");
    ASSERT_NE(torch, nullptr);
    ASSERT_EQ(torch->effects.size(), 2u);
    // The first Effect has no distance attribute and gets 0; it is the one attribute of Effect
    // this element leaves out.
    EXPECT_EQ(torch->effects[0].distance, 0);
    EXPECT_EQ(torch->effects[1].distance, 50);
    // zOrder decides the group: 0 goes to the effects under the picture and 2 to those over it.
    // The record checked below is therefore the second Effect, with its x and y as written.
    EXPECT_EQ(torch->underEffects.Size(), 1u);
    EXPECT_EQ(torch->overEffects.Size(), 1u);
    EXPECT_FLOAT_EQ(torch->overEffects.Records()[0]->effect->x, 3);
    EXPECT_FLOAT_EQ(torch->overEffects.Records()[0]->effect->y, 4);

    auto lava = Make<LavaImage>(R"(<LavaImage name="l"><Texture name="Stone"/><Position x="0" y="0"/><Lava speed="0.5" scale="3"><LavaTexture name="#Lava"/><Path><Key x="0" y="0" h="5"/><Key x="40.5" y="10" h="6"/></Path></Lava></LavaImage>)");
    ASSERT_NE(lava, nullptr);
    ASSERT_EQ(lava->lavas.size(), 1u);
    const auto& stream = *lava->lavas[0];
    EXPECT_EQ(stream.keys.size(), 2u);
    // Built once on reading: 2 x keys segments, the ribbon's settings.
    EXPECT_EQ(stream.ribbon.segmentCount, 4);
    EXPECT_EQ(stream.ribbon.mesh.renderVertices.size(), 10u);
    EXPECT_FLOAT_EQ(stream.ribbon.scrollSpeed, 0.5f);
    EXPECT_FLOAT_EQ(stream.ribbon.textureRepeat, 3);
    EXPECT_FLOAT_EQ(stream.ribbon.alphaWidth, 100);
    // Key coordinates are floats, unlike a Position, so the half in 40.5 has to survive the
    // writing.
    EXPECT_NE(Saved(*lava).find(R"(<Key x="40.5" y="10" h="6" />)"), std::string::npos) << Saved(*lava);
    // The stream's texture is recorded after the decoration's own picture, again without the #.
    EXPECT_EQ(lava->textures, (std::vector<std::string>{"Stone", "Lava"}));
}

// Each element lacks one thing its kind requires.
struct Damaged {
    // Sound except for the one thing left out, so that nothing else can be the reason for refusing
    // it.
    const char* xml;
    // What the log names after the word "нет": an element alone, as in "Position", or an element
    // and its attribute, as in "Lava speed". A Texture without a name and no Texture at all are
    // reported alike.
    const char* missing;
};
const Damaged kDamaged[] = {
    {R"(<StaticImage><Texture name="Stone"/><Position x="1" y="2"/></StaticImage>)", "name"},
    {R"(<StaticImage name="a"><Position x="1" y="2"/></StaticImage>)", "Texture name"},
    {R"(<StaticImage name="a"><Texture/><Position x="1" y="2"/></StaticImage>)", "Texture name"},
    {R"(<StaticImage name="a"><Texture name="Stone"/></StaticImage>)", "Position"},
    {R"(<StaticImage name="a"><Texture name="Stone"/><Position x="1"/></StaticImage>)", "Position y"},
    {R"(<FlyImage name="a" amplitude="3"><Texture name="Stone"/><Position x="1" y="2"/></FlyImage>)", "FlyImage speed"},
    {R"(<FlagImage name="a" steps="3"><Texture name="Stone"/><Position x="1" y="2"/></FlagImage>)", "FlagImage freq"},
    {R"(<EffectsStaticImage name="a"><Texture name="Stone"/><Position x="1" y="2"/><Effect name="F" x="1" y="2"/></EffectsStaticImage>)", "Effect zOrder"},
    {R"(<TreeImage name="a"><Texture name="Stone"/><Position x="1" y="2"/><Leaf texture="Leaf" x="1" y="2" cx="0" cy="0"/></TreeImage>)", "Leaf angle"},
    {R"(<LavaImage name="a"><Texture name="Stone"/><Position x="1" y="2"/><Lava scale="1"><LavaTexture name="Lava"/></Lava></LavaImage>)", "Lava speed"},
    {R"(<LavaImage name="a"><Texture name="Stone"/><Position x="1" y="2"/><Lava speed="1" scale="1"/></LavaImage>)", "LavaTexture name"},
    {R"(<LavaImage name="a"><Texture name="Stone"/><Position x="1" y="2"/><Lava speed="1" scale="1"><LavaTexture name="Lava"/><Path><Key x="1" h="2"/></Path></Lava></LavaImage>)", "Key y"},
    {R"(<Peshera name="a"><BGTexture name="Cave"/><Position x="1" y="2"/></Peshera>)", "EyesTexture name"},
    {R"(<AnimalEyes name="a"><BGTexture name="Cave"/><EyesTexture name="Eyes"/><Position x="1" y="2"/></AnimalEyes>)", "FaceTexture name"},
};

// Nested elements count as much as the decoration's own: one Leaf without an angle or one Key
// without y refuses the whole decoration, and no object with the remaining children is made.
TEST_F(RyushkaXml, AnElementLackingWhatItsKindNeedsMakesNoneAndSaysWhat)
{
    for (const Damaged& d : kDamaged) {
        SCOPED_TRACE(d.xml);
        EXPECT_EQ(Make(d.xml), nullptr);
        EXPECT_NE(LogText().find(std::string("нет ") + d.missing), std::string::npos);
    }
    // An element of no kind is none either.
    EXPECT_EQ(Make(R"(<Statue name="a"><Texture name="Stone"/><Position x="1" y="2"/></Statue>)"), nullptr);
}

// Only a number that is not finite (or past the float range) makes no
// decoration, with a line naming it. Every finite number is kept: past
// ±100000 with a line, an int past the int range held at its end; a
// decoration so far away is updated, drawn and written without its sums
// leaving the int range.
TEST_F(RyushkaXml, FiniteNumbersAreKeptAndOnlyNonFiniteOnesMakeNone)
{
    // Ends of the int range do not always come back as written. For y = -2147483648 the corner
    // would be 25 lower; it is held at the end of the range, and adding 25 on saving gives
    // -2147483623. The turtle's half is 32, hence -2147483616. At the upper end nothing is lost:
    // 2147483647 - 50 fits, and adding 50 restores it. For floats, 1e39 is past the float range
    // and counts as not finite, while -1e30 and -1e20 are kept.
    const struct {
        const char* xml;
        const char* written;  // part of the written element; "" for none made
        const char* logged;   // "" for no line at all
    } cases[] = {
        {R"(<StaticImage name="a"><Texture name="Stone"/><Position x="100000" y="-100000"/></StaticImage>)",
         R"(<Position x="100000" y="-100000" />)", ""},
        {R"(<StaticImage name="a" angle="-100000" scale="100000" zLevel="100000"><Texture name="Stone"/><Position x="1" y="2"/></StaticImage>)",
         R"(zLevel="100000" angle="-100000" scale="100000")", ""},
        {R"(<StaticImage name="a"><Texture name="Stone"/><Position x="100001" y="2"/></StaticImage>)",
         R"(<Position x="100001" y="2" />)",
         "украшение a: Position x=&quot;100001&quot; вне обычных -100000..100000, взято как есть"},
        {R"(<StaticImage name="a"><Texture name="Stone"/><Position x="1" y="-2147483649"/></StaticImage>)",
         R"(<Position x="1" y="-2147483623" />)",
         "украшение a: Position y=&quot;-2147483649&quot; вне -2147483648..2147483647, взято -2147483648"},
        {R"(<StaticImage name="a"><Texture name="Stone"/><Position x="2147483647" y="-2147483648"/></StaticImage>)",
         R"(<Position x="2147483647" y="-2147483623" />)",
         "украшение a: Position x=&quot;2147483647&quot; вне обычных -100000..100000, взято как есть"},
        {R"(<Turtle name="a"><Texture name="Stone"/><Position x="-2147483648" y="2147483647"/></Turtle>)",
         R"(<Position x="-2147483616" y="2147483647" />)",
         "украшение a: Position x=&quot;-2147483648&quot; вне обычных -100000..100000, взято как есть"},
        {R"(<StaticImage name="a" angle="200000"><Texture name="Stone"/><Position x="1" y="2"/></StaticImage>)",
         R"(angle="200000")", "украшение a: StaticImage angle=&quot;200000&quot; вне обычных -100000..100000, взято как есть"},
        {R"(<StaticImage name="a" zLevel="100001"><Texture name="Stone"/><Position x="1" y="2"/></StaticImage>)",
         R"(zLevel="100001")", "украшение a: StaticImage zLevel=&quot;100001&quot; вне обычных -100000..100000, взято как есть"},
        {R"(<FlagImage name="a" steps="3" freq="1" ampl="-1e30"><Texture name="Stone"/><Position x="1" y="2"/></FlagImage>)",
         R"(ampl="-1e+30")", "украшение a: FlagImage ampl=&quot;-1e30&quot; вне обычных -100000..100000, взято как есть"},
        {R"(<EffectsStaticImage name="a"><Texture name="Stone"/><Position x="1" y="2"/><Effect name="F" x="1" y="2" zOrder="0" distance="999999"/></EffectsStaticImage>)",
         R"(distance="999999")", "украшение a: Effect distance=&quot;999999&quot; вне обычных -100000..100000, взято как есть"},
        {R"(<TreeImage name="a"><Texture name="Stone"/><Position x="1" y="2"/><Leaf texture="Leaf" x="1" y="2" cx="-2147483648" cy="0" angle="4000000000"/></TreeImage>)",
         R"(cx="-2147483648" cy="0" angle="2147483647")",
         "украшение a: Leaf angle=&quot;4000000000&quot; вне -2147483648..2147483647, взято 2147483647"},
        {R"(<LavaImage name="a"><Texture name="Stone"/><Position x="1" y="2"/><Lava speed="1" scale="1"><LavaTexture name="Lava"/><Path><Key x="-1e20" y="1" h="2"/></Path></Lava></LavaImage>)",
         R"(<Key x="-1e+20" y="1" h="2" />)", "украшение a: Key x=&quot;-1e20&quot; вне обычных -100000..100000, взято как есть"},
        {R"(<AnimalEyes name="a"><BGTexture name="Cave"/><EyesTexture name="Eyes"/><FaceTexture name="Face"/><Position x="2147483647" y="2"/><EyesOffset x="3000000000" y="0"/></AnimalEyes>)",
         R"(<EyesOffset x="2147483647" y="0" />)",
         "украшение a: EyesOffset x=&quot;3000000000&quot; вне -2147483648..2147483647, взято 2147483647"},
        {R"(<StaticImage name="a" angle="inf"><Texture name="Stone"/><Position x="1" y="2"/></StaticImage>)", "",
         "Украшение a (StaticImage) пропущено: число не конечно: StaticImage angle=&quot;inf&quot;"},
        {R"(<StaticImage name="a" scale="nan"><Texture name="Stone"/><Position x="1" y="2"/></StaticImage>)", "",
         "Украшение a (StaticImage) пропущено: число не конечно: StaticImage scale=&quot;nan&quot;"},
        {R"(<FlyImage name="a" speed="1e39" amplitude="3"><Texture name="Stone"/><Position x="1" y="2"/></FlyImage>)", "",
         "Украшение a (FlyImage) пропущено: число не конечно: FlyImage speed=&quot;1e39&quot;"},
        {R"(<LavaImage name="a"><Texture name="Stone"/><Position x="1" y="2"/><Lava speed="1" scale="1"><LavaTexture name="Lava"/><Path><Key x="1" y="-inf" h="2"/></Path></Lava></LavaImage>)", "",
         "Украшение a (LavaImage) пропущено: число не конечно: Key y=&quot;-inf&quot;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // Marks where this case's part of the log begins, as the cases share one log and all use
        // the name "a".
        const size_t logBefore = LogText().size();
        auto made = Make(c.xml);
        const std::string logged = LogText().substr(logBefore);
        // Ties the outcome to the table: an empty written text means no decoration, any other text
        // means one must exist. The check is fatal because the code below uses the object.
        ASSERT_EQ(made != nullptr, *c.written != 0) << logged;
        if (*c.logged)
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        else
            EXPECT_EQ(logged.find("вне"), std::string::npos) << logged;
        if (!made)
            continue;
        // A decoration that was made must not also be reported as skipped.
        EXPECT_EQ(logged.find("пропущено"), std::string::npos) << logged;
        EXPECT_NE(Saved(*made).find(c.written), std::string::npos) << Saved(*made);
        PointAt(400, 300);
        // Nothing is expected of the picture. The point is to run the sums of a frame with corners
        // at the very ends of the int range, after the saved form has already been compared.
        made->Update(0.5f);
        made->DrawTransformed();
    }
}

TEST_F(RyushkaXml, AMissingPictureLeavesADecorationThatDrawsNothing)
{
    // With no texture the size is 0 x 0, so there is no half to take off and the corner equals the
    // Position. That lets the decoration be saved back at 400, 300.
    auto r = Make<StaticImage>(R"(<StaticImage name="ghost"><Texture name="Nowhere"/><Position x="400" y="300"/></StaticImage>)");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetRect(), Rect(400, 300, 0, 0));
    // The log must give both names: the decoration's, to find the element, and the picture's, to
    // find the file.
    EXPECT_NE(LogText().find("ghost"), std::string::npos);
    EXPECT_NE(LogText().find("Nowhere"), std::string::npos);
    // The texture name is kept though nothing was loaded for it, so saving a level while a picture
    // is missing does not strip the reference.
    EXPECT_NE(Saved(*r).find(R"(<Texture name="Nowhere" /><Position x="400" y="300" />)"), std::string::npos);
    // Cleared so that the check below sees only what this decoration draws.
    rec->ClearLog();
    r->DrawTransformed();
    EXPECT_TRUE(rec->draws.empty());

    // Every kind lives on without its pictures.
    const char* const others[] = {
        R"(<Peshera name="p"><BGTexture name="No1"/><EyesTexture name="No2"/><Position x="5" y="6"/></Peshera>)",
        R"(<FlagImage name="f" steps="3" freq="1"><Texture name="No"/><Position x="5" y="6"/></FlagImage>)",
        R"(<LampImage name="l"><Texture name="No"/><LightTexture name="No"/><Position x="5" y="6"/></LampImage>)",
        R"(<Turtle name="t"><Texture name="No"/><Position x="5" y="6"/></Turtle>)",
        R"(<TreeImage name="t"><Texture name="Stone"/><Position x="5" y="6"/><Leaf texture="No" x="1" y="2" cx="0" cy="0" angle="5"/></TreeImage>)",
    };
    for (const char* xml : others) {
        SCOPED_TRACE(xml);
        auto k = Make(xml);
        ASSERT_NE(k, nullptr);
        // Update and draw are called for every one of them, as each kind has code of its own that
        // could rely on a loaded texture; getting through is the whole test.
        k->Update(0.5f);
        k->DrawTransformed();
    }
}

}  // namespace
