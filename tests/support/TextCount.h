#pragma once
// How often a piece of text occurs in a log or file read by a test,
// overlapping occurrences included.
#include <cstddef>
#include <string>

inline size_t Occurrences(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}
