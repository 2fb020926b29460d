// KeyMap.xml: a Lua line for each virtual-key code from 0 to 90.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/KeyMap.h"
#include "foundation/Log.h"

namespace {

TEST(LoadKeyMap, TakesTheFirstCharacterAsTheCodeAndKeepsTheLastLine)
{
    std::vector<std::string> keyMap;
    LoadKeyMap(keyMap, QV_TEST_DATA "/startup/KeyMap.xml");
    // 'Z' is code 90, so 91 slots are the fewest that hold it; '7' is 55 and 'A' is 65.
    ASSERT_EQ(keyMap.size(), 91u);
    std::vector<std::string> expected(91);
    expected['A'] = "second()";
    expected['7'] = "seven()";
    expected['Z'] = "zed()";
    // Comparing whole vectors also shows that a code without a line keeps an empty string.
    EXPECT_EQ(keyMap, expected);
}

TEST(LoadKeyMap, MissingFileLeavesTheMapEmptyAndIsLogged)
{
    const std::string log = testing::TempDir() + "keymap-log.htm";
    gameLog.WriteLogHeader(log, true);
    // Old text in all 91 slots makes the comparison below prove that a failed load clears earlier
    // lines and doesn't keep them.
    std::vector<std::string> keyMap(91, "old");
    LoadKeyMap(keyMap, QV_TEST_DATA "/startup/NoSuchKeyMap.xml");
    EXPECT_EQ(keyMap, std::vector<std::string>(91));
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Can't load KeyMap.xml!"), std::string::npos);
}

}  // namespace
