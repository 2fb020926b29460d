/*
 * Converts text between single-byte Windows-1251 and UTF-8 through one table of code points, read
 * by index in one direction and searched in the other. Neither direction reports failure: whatever
 * cannot be converted becomes a question mark, so a round trip can lose characters. ASCII bytes
 * pass through unchanged both ways.
 */
#include "platform/Encoding.h"

#include <cstdint>

namespace platform {

namespace {

// Unicode code points of bytes 0x80..0xFF; 0 where the code page has no character.
const uint16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Three bytes are the longest form needed, as the table holds 16-bit values: 0x0410 becomes D0 90
// and 0x2116 becomes E2 84 96.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char Cp1251Of(uint32_t cp)
{
    if (cp < 0x80)
        return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)  // the whole Cyrillic alphabet in one run
        return static_cast<char>(0xC0 + (cp - 0x0410));
    // Bytes 0xC0 and up were answered by the run above, so half the table is enough: 0x0451 sits
    // at index 56 and gives 0xB8. The table's 0 cannot match, because values below 0x80 have
    // already returned.
    for (int i = 0; i < 64; ++i)
        if (kUpperHalf[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string Cp1251ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            uint16_t cp = kUpperHalf[c - 0x80];
            if (cp == 0)
                out += '?';
            else
                AppendUtf8(out, cp);
        }
    }
    return out;
}

std::string Utf8ToCp1251(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        // The smallest value that needs this many bytes; anything less is an overlong form, such
        // as C1 81 for 0x41, and becomes a question mark below.
        uint32_t minimum;
        if ((c & 0xE0) == 0xC0) {
            extra = 1; cp = c & 0x1F; minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2; cp = c & 0x0F; minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3; cp = c & 0x07; minimum = 0x10000;
        } else {
            out += '?';  // a stray continuation byte or an invalid lead byte
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool valid = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // The end of the text breaks a sequence just as a wrong byte does, so a cut-off last
            // character gives one question mark.
            if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        if (!valid) {
            // A broken sequence stands for one unknown character; resume at
            // the byte that broke it.
            out += '?';
            // j is at least i + 1 here, so the loop moves on even when the very next byte is
            // wrong.
            i = j;
            continue;
        }
        // A well-formed character outside the code page also costs a single question mark, however
        // many bytes it took.
        out += (cp < minimum || cp > 0x10FFFF) ? '?' : Cp1251Of(cp);
        i = j;
    }
    return out;
}

}  // namespace platform
