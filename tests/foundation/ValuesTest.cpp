/*
 * Exercises small value helpers: interpolation, easing, vector angles, random ranges, text
 * conversion and reading XML attributes. Most tests run a table of inputs and expected results
 * through one function, so a new edge case is usually one more row. The random test seeds the
 * generator before drawing. The XML tests share a fixture that owns the parsed document, and the
 * elements they read belong to it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include <tinyxml.h>

#include "foundation/Values.h"
#include "platform/Random.h"

namespace {

const float kPi = 3.14159265f;

TEST(Interpolation, ClampsAndTruncates)
{
    struct Case {
        float a, b, t, expected;
    };
    // The factor is held to 0..1 before blending, so -0.5 gives the first value and 1.5 the
    // second.
    const Case floats[] = {{2, 4, -0.5f, 2}, {2, 4, 1.5f, 4}, {2, 4, 0.25f, 2.5f},
                           {2, 4, 0, 2},     {2, 4, 1, 4},    {-1, 1, 0.5f, 0}};
    for (const Case& c : floats)
        EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;

    struct IntCase {
        int a, b;
        float t;
        int expected;
    };
    // The offset is truncated towards zero and then added to the start, which differs from
    // truncating the sum. From 10 to 0 at 0.25 the offset -2.5 becomes -2, giving 8, where
    // truncating 7.5 would give 7.
    const IntCase ints[] = {{0, 10, 0.99f, 9}, {10, 0, 0.25f, 8}, {0, 10, 2, 10},
                            {0, 10, -1, 0},    {-5, 5, 0.5f, 0},  {0, -10, 0.99f, -9}};
    for (const IntCase& c : ints)
        EXPECT_EQ(LerpInt(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;

    // The difference has to be signed even though the ends are bytes. From 255 to 0 at 0.5 the
    // offset is -127.5, cut to -127, which leaves 128; the opposite direction gives 127.
    const IntCase bytes[] = {{0, 255, 0.5f, 127}, {255, 0, 0.5f, 128}, {10, 20, 1.2f, 20},
                             {10, 20, -3, 10},    {200, 100, 0.995f, 101}};
    for (const IntCase& c : bytes)
        EXPECT_EQ(LerpByte(uint8_t(c.a), uint8_t(c.b), c.t), c.expected)
            << c.a << " " << c.b << " " << c.t;
}

TEST(Interpolation, ColorAndVectorAreClampedAsAWhole)
{
    const Color black(0, 0, 0, 0), white(255, 255, 255, 255);
    EXPECT_EQ(ColorLerp(black, white, 0.5f), Color(127, 127, 127, 127));
    EXPECT_EQ(ColorLerp(black, white, 7), white);
    // Channels follow the byte rule one by one: 10 + 5, 200 - 50, 30 unchanged, and alpha 255 -
    // 127 = 128.
    EXPECT_EQ(ColorLerp(Color(10, 200, 30, 255), Color(20, 100, 30, 0), 0.5f), Color(15, 150, 30, 128));

    const Vec3 v = Vec3Lerp(Vec3(0, 10, -4), Vec3(4, 0, 4), 0.25f);
    EXPECT_FLOAT_EQ(v.x, 1);
    EXPECT_FLOAT_EQ(v.y, 7.5f);
    EXPECT_FLOAT_EQ(v.z, -2);
    const Vec3 end = Vec3Lerp(Vec3(0, 10, -4), Vec3(4, 0, 4), 1.5f);
    EXPECT_FLOAT_EQ(end.x, 4);
    EXPECT_FLOAT_EQ(end.z, 4);

    // A default colour is opaque white, not transparent black.
    EXPECT_EQ(Color().ToARGB(), 0xFFFFFFFFu);
    // The constructor takes red, green, blue, alpha, while the packed form has alpha in the top
    // byte, followed by red, green and blue.
    EXPECT_EQ(Color(0x12, 0x34, 0x56, 0x78).ToARGB(), 0x78123456u);
}

TEST(Ease, PiecesMeetAndScale)
{
    // With no easing at either end the input comes back unchanged, including values outside 0..1.
    for (float t : {-0.5f, 0.0f, 0.3f, 1.0f, 1.7f})
        EXPECT_FLOAT_EQ(ease(t, 0, 0), t);
    EXPECT_FLOAT_EQ(ease(0.5f, 0.25f, 0.25f), 0.5f);
    // k = 1 / (2 - in - out): quadratic start, linear middle, quadratic end.
    EXPECT_FLOAT_EQ(ease(0.1f, 0.25f, 0.25f), (1 / 1.5f) * 0.01f / 0.25f);
    // The end piece mirrors the start: 1 - k * (1 - t)^2 / out, here about 0.973.
    EXPECT_FLOAT_EQ(ease(0.9f, 0.25f, 0.25f), 1 - (1 / 1.5f) * 0.01f / 0.25f);
    // Parts that add up to more than 1 are scaled down to a sum of 1, so 1 and 1 act like 0.5 and
    // 0.5. The limit slightly above 1 lets the accumulated steps reach the end despite rounding.
    for (float t = 0; t <= 1.0001f; t += 0.05f)
        EXPECT_FLOAT_EQ(ease(t, 1, 1), ease(t, 0.5f, 0.5f)) << t;

    const float in = 0.2f, out = 0.3f;
    // The pieces meet at 0.2 and 0.7. The middle has slope 2k, about 1.33, so points 2e-4 apart
    // differ by about 2.7e-4, well within the tolerance, while a jump would exceed it.
    for (float edge : {in, 1 - out}) {
        EXPECT_NEAR(ease(edge - 1e-4f, in, out), ease(edge + 1e-4f, in, out), 1e-3f) << edge;
    }
    EXPECT_FLOAT_EQ(ease(0, in, out), 0);
    EXPECT_FLOAT_EQ(ease(1, in, out), 1);
    // Outside 0..1 the outer parabolas go on.
    EXPECT_GT(ease(-0.1f, in, out), 0);

    // One part empty: the linear middle runs to that end.
    struct Case {
        float t, in, out, expected;
    };
    // The middle is k * (2t - in), so in = 0.5 at t = 1.2 gives 1.9 / 1.5, beyond 1. At t = 1 with
    // out = 0 the end parabola would be 0 / 0, so the line has to cover that point.
    const Case oneSided[] = {
        {1, 0.5f, 0, 1},           {0.9f, 0.5f, 0, (1.8f - 0.5f) / 1.5f}, {1.2f, 0.5f, 0, 1.9f / 1.5f},
        {0, 0, 0.5f, 0},           {-0.1f, 0, 0.5f, -0.2f / 1.5f},        {0.25f, 0.5f, 0, 0.0625f / 0.75f},
        {0.75f, 0, 0.5f, 1 - 0.0625f / 0.75f},
    };
    for (const Case& c : oneSided)
        EXPECT_FLOAT_EQ(ease(c.t, c.in, c.out), c.expected) << c.t << " " << c.in << " " << c.out;
}

TEST(VectorAngleTest, CounterClockwiseFullTurn)
{
    struct Case {
        Vec3 a, b;
        float expected;
    };
    // Angles run from a to b in the direction from +x to +y, without a sign: +x to -y is three
    // quarters of a turn, not minus a quarter. Lengths do not matter, as the 5 and -3 row shows.
    const Case cases[] = {
        {Vec3(1, 0, 0), Vec3(0, 1, 0), kPi / 2},
        {Vec3(1, 0, 0), Vec3(0, -1, 0), 3 * kPi / 2},
        {Vec3(1, 0, 0), Vec3(-1, 0, 0), kPi},
        {Vec3(0, 5, 0), Vec3(-3, 0, 0), kPi / 2},
        {Vec3(2, 2, 0), Vec3(5, 5, 0), 0},
        // Parallel vectors whose normalised dot product rounds past 1.
        {Vec3(0.1f, 0.7f, 0.3f), Vec3(0.3f, 2.1f, 0.9f), 0},
        {Vec3(0.1f, 0.7f, 0.3f), Vec3(-0.3f, -2.1f, -0.9f), kPi},
    };
    for (const Case& c : cases) {
        const float angle = VectorAngle(c.a, c.b);
        // The arc cosine of a value just past 1 is not a number, so the rounded dot product has to
        // be limited first.
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, 6.2831855f);
        // Parallel vectors may land on either end of the turn.
        const float off = std::fabs(angle - c.expected);
        // Measures the distance around the circle: for an expected 0, a result of 6.2831 is off by
        // almost a full turn one way but by nearly nothing the other way.
        EXPECT_LT(std::fmin(off, 2 * kPi - off), 1e-3f) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST(RandomHelpers, StayInsideTheirRanges)
{
    // A fixed seed makes the draws repeatable, so a failing run can be reproduced.
    platform::SeedRandom(12345);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        // The upper bound is excluded: 0 and 3 give 0, 1 or 2.
        const int value = RandomInt(0, 3);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 2);
        seen.insert(value);
        // An empty range returns its bound; taking a remainder by the width would divide by zero.
        ASSERT_EQ(RandomInt(5, 5), 5);
        const float f = RandomFloat(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        // The float range stops 0.001 short of its upper bound, here at 2.999, and 1e-6 allows for
        // rounding.
        ASSERT_LE(f, 3.0f - 0.001f + 1e-6f);
    }
    // Staying in range is not enough: all three values must have turned up, which a constant
    // result would fail.
    EXPECT_EQ(seen.size(), 3u);
}

TEST(TextConversions, ReadAndWriteValues)
{
    struct IntCase {
        const char* text;
        int expected;
    };
    // Leading blanks and a sign are accepted, and reading stops at the first character that does
    // not fit, so "12.9" gives 12. Text without digits gives 0, which callers cannot tell from a
    // real "0". Numbers too large for an int stop at its limits.
    const IntCase ints[] = {{"42", 42},    {"  -7x", -7},        {"+3", 3},
                            {"abc", 0},    {"", 0},              {"12.9", 12},
                            {"\t 8 9", 8}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const IntCase& c : ints)
        EXPECT_EQ(StringToInt(c.text), c.expected) << c.text;

    struct BoolCase {
        const char* text;
        bool expected;
    };
    // Only the exact texts "1" and "true" count: case matters and blanks are not trimmed.
    const BoolCase bools[] = {{"1", true},  {"true", true},  {"TRUE", false}, {"True", false},
                              {"0", false}, {"", false},     {"yes", false},  {" 1", false}};
    for (const BoolCase& c : bools)
        EXPECT_EQ(StringToBool(c.text), c.expected) << c.text;

    EXPECT_EQ(IntToString(-12), "-12");
    EXPECT_EQ(IntToString(0), "0");
    // INT_MIN has no positive counterpart in an int, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(BoolToString(true), "1");
    EXPECT_EQ(BoolToString(false), "0");
    EXPECT_EQ(StringToString("a b\xC0"), "a b\xC0");

    struct FloatCase {
        float value;
        const char* expected;
    };
    // Six significant digits are kept and trailing zeros dropped, so large values lose precision:
    // 1234567 becomes 1.23457e+06, while 123456 still fits in full.
    const FloatCase floats[] = {{0.5f, "0.5"},       {2.0f, "2"},   {-3.25f, "-3.25"},
                                {0.1f, "0.1"},       {0.0f, "0"},   {1234567.0f, "1.23457e+06"},
                                {123456.0f, "123456"}, {1e-5f, "1e-05"}};
    for (const FloatCase& c : floats)
        EXPECT_EQ(FloatToString(c.value), c.expected);
}

// Truncation towards zero, held at the ends of the int range; not a number
// gives 0.
TEST(TextConversions, SaturatingTruncStaysInsideTheInt)
{
    // Converting 3e9 straight to int is undefined, so the limits must be checked before the cast.
    // NAN compares false with both limits and needs its own case.
    const std::pair<double, int> cases[] = {
        {2.9, 2}, {-2.9, -2}, {2147483646.5, 2147483646}, {3e9, INT_MAX}, {-3e9, INT_MIN},
        {1e300, INT_MAX}, {-INFINITY, INT_MIN}, {NAN, 0},
    };
    for (const auto& [value, truncated] : cases)
        EXPECT_EQ(SaturatingTrunc(value), truncated) << value;
}

TEST(TextConversions, SplitSkipsEmptyPieces)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> expected;
    };
    // The delimiters are a set of single characters, not one separator string, so " ,;" cuts at
    // any of the three. With no delimiters the text stays whole.
    const Case cases[] = {
        {"a,b", ",", {"a", "b"}},
        {",,,", ",", {}},
        {"a,b,", ",", {"a", "b"}},
        {"ab", ",", {"ab"}},
        {"", ",", {}},
        {";a;;b;", ";", {"a", "b"}},
        {" x, y ;z", " ,;", {"x", "y", "z"}},
        {"a,b", "", {"a,b"}},
    };
    for (const Case& c : cases) {
        // Pieces are appended to the vector, so an entry already there must survive in front.
        std::vector<std::string> pieces{"kept"};
        SplitString(c.text, pieces, c.delimiters);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(pieces, expected) << "'" << c.text << "' at '" << c.delimiters << "'";
    }
}

// Owns the document whose nodes the tests read. An element returned by Parse is valid only until
// the next Parse or the end of the test.
class XmlReaders : public ::testing::Test {
protected:
    const TiXmlElement* Parse(const char* xml)
    {
        // Without clearing, the earlier root would remain the first element and be returned again.
        doc_.Clear();
        doc_.Parse(xml);
        return doc_.RootElement();
    }
    TiXmlDocument doc_;
};

TEST_F(XmlReaders, WriteOnlyWhatIsPresent)
{
    const TiXmlElement* e =
        Parse("<w text='hello' n='-12' junk='abc' half='0.5' flag='true' one='1' upper='TRUE' />");
    // Stops the test here if parsing gave no root, since the readers below would otherwise get a
    // null element.
    ASSERT_TRUE(e);

    std::string s = "old";
    EXPECT_TRUE(XmlReadString(e, "text", s));
    EXPECT_EQ(s, "hello");
    s = "old";
    // The result tells whether the attribute exists, and a missing one leaves the caller's value
    // alone, so defaults can be set beforehand.
    EXPECT_FALSE(XmlReadString(e, "missing", s));
    EXPECT_EQ(s, "old");

    int n = 99;
    EXPECT_TRUE(XmlReadInt(e, "n", n));
    EXPECT_EQ(n, -12);
    n = 99;
    EXPECT_FALSE(XmlReadInt(e, "missing", n));
    EXPECT_EQ(n, 99);
    // Present but not a number: still reported as present.
    EXPECT_TRUE(XmlReadInt(e, "junk", n));

    struct BoolCase {
        const char* name;
        bool found, value;
    };
    // Found and value are separate answers: "upper" exists but reads as false, overwriting the
    // initial true, while "missing" keeps it.
    const BoolCase bools[] = {{"flag", true, true}, {"one", true, true}, {"upper", true, false},
                              {"n", true, false},   {"missing", false, true}};
    for (const BoolCase& c : bools) {
        bool b = true;
        EXPECT_EQ(XmlReadBool(e, c.name, b), c.found) << c.name;
        EXPECT_EQ(b, c.value) << c.name;
    }

    float f = 7;
    EXPECT_TRUE(ReadFloatAttribute(e, "half", f));
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_TRUE(ReadFloatAttribute(e, "n", f));
    EXPECT_FLOAT_EQ(f, -12);
    f = 7;
    EXPECT_FALSE(ReadFloatAttribute(e, "missing", f));
    EXPECT_FLOAT_EQ(f, 7);
}

TEST_F(XmlReaders, RectAndColorDefaults)
{
    struct RectCase {
        const char* xml;
        Rect expected;
    };
    // Missing or unreadable parts become 0 independently of the others.
    const RectCase rects[] = {
        {"<r/>", Rect(0, 0, 0, 0)},
        {"<r x='10' y='-20' width='30' height='40'/>", Rect(10, -20, 30, 40)},
        {"<r x='5' height='x'/>", Rect(5, 0, 0, 0)},
    };
    for (const RectCase& c : rects)
        EXPECT_EQ(ReadRect(Parse(c.xml)), c.expected) << c.xml;

    struct ColorCase {
        const char* xml;
        Color expected;
    };
    // Channels default to 255, and unreadable text such as 'nope' keeps that default instead of
    // becoming 0. Numbers outside a byte wrap: 300 - 256 = 44, and -1 becomes 255.
    const ColorCase colors[] = {
        {"<c a='128'/>", Color(255, 255, 255, 128)},
        {"<c/>", Color(255, 255, 255, 255)},
        {"<c r='1' g='2' b='3' a='4'/>", Color(1, 2, 3, 4)},
        {"<c r='300' g='-1' b='nope'/>", Color(44, 255, 255, 255)},
    };
    // Each element is read before the next Parse discards its document.
    for (const ColorCase& c : colors)
        EXPECT_EQ(ReadColor(Parse(c.xml)), c.expected) << c.xml;
}

}  // namespace
