#pragma once
// The game's strings are Windows-1251 bytes; the operating system speaks UTF-8.
#include <string>

namespace platform {

std::string Cp1251ToUtf8(const std::string& text);
// Characters that have no Windows-1251 code become '?'.
std::string Utf8ToCp1251(const std::string& text);

}  // namespace platform
