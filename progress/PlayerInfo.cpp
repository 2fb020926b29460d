/*
 * Decides which byte strings may serve as player names and when two of them count as the same
 * name. Names are taken as Windows-1251 text, one byte a letter, and compared through a small case
 * folding of their own that does not depend on the C locale.
 */
#include "progress/PlayerInfo.h"

namespace {

// Windows-1251: А-Я are 0xC0-0xDF, а-я 0xE0-0xFF, Ё 0xA8 and ё 0xB8.
constexpr unsigned char kCapitalYo = 0xA8, kSmallYo = 0xB8;

unsigned char FoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + ('a' - 'A'));
    // Capital and small letters lie 0x20 apart here, so 0xC0 becomes 0xE0.
    if (c >= 0xC0 && c <= 0xDF)
        return static_cast<unsigned char>(c + 0x20);
    // This pair stands outside the block above and differs by 0x10, hence its own case.
    if (c == kCapitalYo)
        return kSmallYo;
    return c;
}

}  // namespace

bool IsPlayerNameCharacter(unsigned char c)
{
    const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    const bool russian = c >= 0xC0 || c == kCapitalYo || c == kSmallYo;
    return latin || digit || russian;
}

bool IsValidPlayerName(const std::string& name)
{
    if (name.empty() || name.size() > 20)
        return false;
    for (unsigned char c : name)
        if (!IsPlayerNameCharacter(c))
            return false;
    return true;
}

bool SamePlayerName(const std::string& a, const std::string& b)
{
    // Folding never changes the length, and equal sizes keep b[i] in range below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
