#pragma once
// Keys that run a line of Lua: "KeyMap.xml" names a script line for each
// virtual-key code from 0 to 90 (letters and digits are their own codes).
#include <string>
#include <vector>

constexpr int kKeyMapSize = 91;

// Fills keyMap with kKeyMapSize lines (empty where no key is mapped). When
// the file does not load the map stays empty and the log says so.
void LoadKeyMap(std::vector<std::string>& keyMap, const std::string& fileName = "KeyMap.xml");
