/*
 * Interpolates small values, converts them to and from text and reads them out of XML attributes.
 * The attribute readers treat a null element as one without the attribute, so callers can pass a
 * failed lookup straight in. The two range-checked readers share ReadInRange, which parses into a
 * wider type, compares with the bounds and reports odd values through LogValueLine. No state is
 * kept here; the random helpers advance the platform generator.
 */
#include "foundation/Values.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

#include <tinyxml.h>

#include "foundation/Log.h"
#include "platform/Random.h"

float Lerp(const float& a, const float& b, float t)
{
    if (t <= 0.0f)
        return a;
    // Returned outright because a + (b - a) can round to something other than b.
    if (t >= 1.0f)
        return b;
    return a + t * (b - a);
}

int LerpInt(const int& a, const int& b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    // The cast drops the fraction of the offset, so the result leans towards a: from 0 to 10 at
    // 0.59 gives 5, from 10 to 0 gives 5 as well.
    return a + static_cast<int>(t * static_cast<float>(b - a));
}

uint8_t LerpByte(const uint8_t& a, const uint8_t& b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    // The difference is taken in int because it can be negative: from 200 to 100 at 0.5 is 200 -
    // 50 = 150.
    return static_cast<uint8_t>(a + static_cast<int>(t * static_cast<float>(int(b) - int(a))));
}

Color ColorLerp(const Color& a, const Color& b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    return Color(LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t),
                 LerpByte(a.a, b.a, t));
}

Vec3 Vec3Lerp(const Vec3& a, const Vec3& b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    return Vec3(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

float ease(float t, float in, float out)
{
    const float sum = in + out;
    if (sum == 0.0f)
        return t;
    // Ramps that overlap are shrunk in proportion until they just meet: in 1 and out 1 become 0.5
    // each, with no linear part between.
    if (sum > 1.0f) {
        const float scale = 1.0f / sum;
        in *= scale;
        out *= scale;
    }
    // k is half the slope of the linear part, chosen so that the three pieces join and end at 1.
    // With in and out 0.25, k is 2/3: both the parabola and the line give 1/6 at t = 0.25, and
    // both give 5/6 at t = 0.75.
    const float k = 1.0f / (2.0f - in - out);
    // A part of zero length has no parabola (k / 0): the linear middle
    // carries on in its place, so ease(1, in, 0) is 1 rather than NaN.
    if (t < in && in > 0.0f)
        return t * (t * (k / in));
    if (t < 1.0f - out || out <= 0.0f)
        return k * (2.0f * t - in);
    const float rest = 1.0f - t;
    return 1.0f - rest * (rest * (k / out));
}

float VectorAngle(Vec3 a, Vec3 b)
{
    const float twoPi = 6.2831855f;
    // Neither vector may have zero length, since its reciprocal length would be infinite and the
    // angle not a number.
    const float la = 1.0f / std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const float lb = 1.0f / std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    a = Vec3(a.x * la, a.y * la, a.z * la);
    b = Vec3(b.x * lb, b.y * lb, b.z * lb);
    // Rounding can push the dot product of (anti)parallel unit vectors just
    // past 1, where acos has no answer.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    if (dot > 1.0f)
        dot = 1.0f;
    else if (dot < -1.0f)
        dot = -1.0f;
    float angle = std::acos(dot);
    // acos answers only 0 to pi; a negative z of the cross product means b lies clockwise from a,
    // so the long way round is taken. From (1, 0, 0) to (0, -1, 0) the cross product is -1 and the
    // angle becomes 3/2 pi.
    if (a.x * b.y - a.y * b.x < 0.0f)
        angle = twoPi - angle;
    if (angle < 0.0f)
        return 0.0f;
    if (angle >= twoPi)
        return twoPi;
    return angle;
}

float RandomFloat(const float& lo, const float& hi)
{
    const int r = platform::Random15();
    // The 0.001 keeps the largest draw just under hi: from 0 to 1 the results run from 0 to about
    // 0.999.
    return static_cast<float>(lo + static_cast<float>(r) / 32767.0f * (hi - lo - 0.001));
}

int RandomInt(const int& lo, const int& hi)
{
    const int r = platform::Random15();
    // hi itself is not drawn: from 0 to 3 the largest draw is 2.999, cut to 2. Equal ends give lo,
    // because the tiny negative offset truncates to 0.
    return lo + static_cast<int>(static_cast<float>(r) / 32767.0f * (hi - lo - 0.001));
}

namespace {

// "%d": leading blanks, an optional sign, decimal digits. Out-of-range
// values are held at the ends of the int range instead of wrapping.
bool ScanInt(const char* text, int& out)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // No digits were found: out keeps the caller's value, which serves as the default.
    if (end == text)
        return false;
    // Where long is wider than int these tests do the holding; where it is the same size, strtol
    // has already stopped at the ends.
    if (value > INT_MAX)
        out = INT_MAX;
    else if (value < INT_MIN)
        out = INT_MIN;
    else
        out = static_cast<int>(value);
    return true;
}

// "%f": the numeric locale stays "C", so strtof reads a decimal point.
bool ScanFloat(const char* text, float& out)
{
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text)
        return false;
    out = value;
    return true;
}

}  // namespace

// Text after the number is ignored, so "12px" gives 12; text without a number gives 0.
int StringToInt(const std::string& text)
{
    int value = 0;
    ScanInt(text.c_str(), value);
    return value;
}

bool StringToBool(const std::string& text)
{
    // The match is exact and case-sensitive: "True" and "yes" are false.
    return text == "true" || text == "1";
}

std::string IntToString(const int& value)
{
    return std::to_string(value);
}

std::string FloatToString(const float& value)
{
    std::ostringstream stream;
    // The classic locale guarantees a decimal point and no digit grouping. The stream's default of
    // six significant digits shows 0.1f as 0.1 but shortens longer values.
    stream.imbue(std::locale::classic());
    stream << static_cast<double>(value);
    return stream.str();
}

std::string BoolToString(const bool& value)
{
    return value ? "1" : "0";
}

std::string StringToString(const std::string& text)
{
    return text;
}

// Pieces are appended and earlier contents stay. Splitting ",a,,b" at commas starts at index 1,
// takes "a" up to index 2, skips to index 4 and takes "b" as the rest.
void SplitString(const std::string& text, std::vector<std::string>& pieces, std::string delimiters)
{
    std::string::size_type start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const std::string::size_type stop = text.find_first_of(delimiters, start);
        if (stop == std::string::npos) {
            pieces.push_back(text.substr(start));
            return;
        }
        pieces.push_back(text.substr(start, stop - start));
        start = text.find_first_not_of(delimiters, stop);
    }
}

bool XmlReadString(const TiXmlElement* element, const std::string& name, std::string& out)
{
    const char* value = element ? element->Attribute(name.c_str()) : nullptr;
    if (!value)
        return false;
    out = value;
    return true;
}

// A present attribute that holds no number leaves `out` as it was, but the
// attribute still counts as present.
bool XmlReadInt(const TiXmlElement* element, const std::string& name, int& out)
{
    const char* value = element ? element->Attribute(name.c_str()) : nullptr;
    if (!value)
        return false;
    ScanInt(value, out);
    return true;
}

bool XmlReadBool(const TiXmlElement* element, const std::string& name, bool& out)
{
    const char* value = element ? element->Attribute(name.c_str()) : nullptr;
    if (!value)
        return false;
    // Unlike the number readers, this overwrites out for any present text: an unrecognised word
    // becomes false.
    out = StringToBool(value);
    return true;
}

bool ReadFloatAttribute(const TiXmlElement* element, const std::string& name, float& out)
{
    const char* value = element ? element->Attribute(name.c_str()) : nullptr;
    if (!value)
        return false;
    // As in XmlReadInt, text without a number keeps out and still answers true.
    ScanFloat(value, out);
    return true;
}

Rect ReadRect(const TiXmlElement* element)
{
    int v[4] = {0, 0, 0, 0};
    static const char* const names[4] = {"x", "y", "width", "height"};
    if (element) {
        for (int i = 0; i < 4; ++i) {
            // Read into a temporary so that a missing or malformed attribute leaves just its own
            // field at 0.
            int value = 0;
            if (element->QueryIntAttribute(names[i], &value) == TIXML_SUCCESS)
                v[i] = value;
        }
    }
    return Rect(v[0], v[1], v[2], v[3]);
}

Color ReadColor(const TiXmlElement* element)
{
    // Missing channels default to opaque white.
    int v[4] = {255, 255, 255, 255};
    static const char* const names[4] = {"r", "g", "b", "a"};
    if (element) {
        for (int i = 0; i < 4; ++i) {
            int value = 0;
            if (element->QueryIntAttribute(names[i], &value) == TIXML_SUCCESS)
                v[i] = value;
        }
    }
    // Only the low eight bits are kept, so values wrap rather than clamp: 300 becomes 44 and -1
    // becomes 255.
    return Color(static_cast<uint8_t>(v[0] & 0xFF), static_cast<uint8_t>(v[1] & 0xFF),
                 static_cast<uint8_t>(v[2] & 0xFF), static_cast<uint8_t>(v[3] & 0xFF));
}

int SaturatingAdd(int a, int b)
{
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both numbers have the same sign, so the sign of b tells which end
    // was passed.
    return b > 0 ? INT_MAX : INT_MIN;
}

int SaturatingTrunc(double value)
{
    // Tested first because not a number fails both comparisons below, and casting it to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

namespace {

// "<file>: <element> <attribute>="<text>" <verdict>", red.
void LogValueLine(const TiXmlElement* element, const std::string& name, const std::string& value,
                  const std::string& verdict, const std::string& where)
{
    // An explicit place wins; otherwise the document's value is used, which LoadXmlFile sets to
    // the file name.
    std::string file = where;
    if (file.empty() && element && element->GetDocument())
        file = element->GetDocument()->ValueStr();
    const std::string tag = element ? element->ValueStr() : std::string();
    gameLog.Write(file + ": " + tag + " " + name + "=\"" + value + "\" " + verdict, "Red");
}

}  // namespace

void LogValueOutOfRange(const TiXmlElement* element, const std::string& name, const std::string& value,
                        const std::string& range, const std::string& outcome, const std::string& where)
{
    LogValueLine(element, name, value, "вне " + range + ", " + outcome, where);
}

namespace {

// The attribute's text read wide (long long, double), so that a value past
// the type's range is seen as such; then taken, held or kept.
template <class T, class Wide>
bool ReadInRange(const TiXmlElement* element, const std::string& name, const NumberBounds<T>& bounds, T& out,
                 const std::string& where, Wide (*parse)(const char*, char**), std::string (*show)(const T&))
{
    const char* text = element ? element->Attribute(name.c_str()) : nullptr;
    if (!text)
        return false;
    char* end = nullptr;
    const Wide value = parse(text, &end);
    if (end == text) {
        LogValueLine(element, name, text, "не число, оставлено " + show(out), where);
        return true;
    }
    const auto range = [&show](T lo, T hi) { return show(lo) + ".." + show(hi); };
    // Not a number fails every comparison.
    if (!(value >= Wide(bounds.lo) && value <= Wide(bounds.hi))) {
        const std::string meaning = range(bounds.lo, bounds.hi);
        // The second test is true only for not a number, which has no nearer end and so keeps out
        // even under Clamp.
        if (bounds.policy == OutOfRange::Keep || !(value < Wide(bounds.lo) || value > Wide(bounds.hi))) {
            LogValueOutOfRange(element, name, text, meaning, "оставлено " + show(out), where);
            return true;
        }
        // With bounds 0..100 under Clamp, "150" is stored as 100 and "-5" as 0.
        out = value < Wide(bounds.lo) ? bounds.lo : bounds.hi;
        LogValueOutOfRange(element, name, text, meaning, "взято " + show(out), where);
        return true;
    }
    // The value lies within T's bounds by now, so the narrowing cast cannot overflow.
    out = static_cast<T>(value);
    // An unusual value is only reported; out already holds it.
    if (!(value >= Wide(bounds.usualLo) && value <= Wide(bounds.usualHi)))
        LogValueOutOfRange(element, name, text, "обычных " + range(bounds.usualLo, bounds.usualHi),
                           "взято как есть", where);
    return true;
}

// Fixes the base at 10 so that strtoll fits ReadInRange's two-argument parser.
long long ParseWholeNumber(const char* text, char** end) { return std::strtoll(text, end, 10); }

}  // namespace

bool XmlReadIntInRange(const TiXmlElement* element, const std::string& name, const NumberBounds<int>& bounds,
                       int& out, const std::string& where)
{
    return ReadInRange<int, long long>(element, name, bounds, out, where, ParseWholeNumber, IntToString);
}

bool ReadFloatInRange(const TiXmlElement* element, const std::string& name, const NumberBounds<float>& bounds,
                      float& out, const std::string& where)
{
    // Parsing as double lets text past the float range, such as 1e39, be compared and reported
    // instead of arriving as infinity.
    return ReadInRange<float, double>(element, name, bounds, out, where, std::strtod, FloatToString);
}
