#include "progress/PlayerInfo.h"

bool IsValidPlayerName(const std::string& name)
{
    if (name.empty() || name.size() > 20)
        return false;
    for (unsigned char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit)
            return false;
    }
    return true;
}
