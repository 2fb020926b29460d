#include "platform/Encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(Encoding, EveryMappedByteSurvivesTheRoundTrip)
{
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98)  // the one code the code page leaves empty
            continue;
        std::string one(1, static_cast<char>(b));
        std::string utf8 = platform::Cp1251ToUtf8(one);
        EXPECT_EQ(platform::Utf8ToCp1251(utf8), one) << "byte " << b;
        if (b >= 0x80) {
            EXPECT_GE(utf8.size(), 2u) << "byte " << b;
        }
    }
    EXPECT_EQ(platform::Cp1251ToUtf8("\x98"), "?");
}

TEST(Encoding, KnownCharacters)
{
    struct Case {
        const char* cp1251;
        const char* utf8;
    } cases[] = {
        {"\xCE\xF8\xE8\xE1\xEA\xE0!", u8"Ошибка!"},
        // Russian literals in the sources are compiled to the game's code page.
        {"Ошибка!", u8"Ошибка!"},
        {"\xC0\xDF\xE0\xFF", u8"АЯая"},
        {"\xA8\xB8", u8"Ёё"},
        {"\x88\x96\x97\xB9", u8"€–—№"},
        {"\xA5\xB4\xAA\xBA\xAF\xBF\xB2\xB3", u8"ҐґЄєЇїІі"},
        {"plain ASCII", u8"plain ASCII"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Cp1251ToUtf8(c.cp1251), c.utf8);
        EXPECT_EQ(platform::Utf8ToCp1251(c.utf8), c.cp1251);
    }
}

TEST(Encoding, CharactersOutsideTheCodePageAndBrokenUtf8BecomeQuestionMarks)
{
    struct Case {
        std::string utf8;
        std::string cp1251;
    } cases[] = {
        {"a\xE4\xB8\xAD" "b", "a?b"},          // a Chinese character
        {"\xF0\x9F\x98\x80", "?"},             // an emoji
        {"x\xC3", "x?"},                       // cut short at the end
        {"\xD0" "A", "?A"},                    // cut short by an ASCII letter
        {"\x80\xBF", "??"},                    // stray continuation bytes
        {"\xC0\xAF", "?"},                     // an overlong slash
        {"\xFF", "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Utf8ToCp1251(c.utf8), c.cp1251);
}

}  // namespace
