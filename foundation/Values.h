#pragma once
// Small value types and helpers used everywhere: colours, points, rectangles,
// vectors, interpolation, the random helpers, text conversions and the
// readers that take attributes out of an XML element.
#include <cfloat>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Log.h"

class TiXmlElement;

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Color() = default;
    Color(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Packed as the render device's vertex colour: (a << 24) | (r << 16) | (g << 8) | b.
    uint32_t ToARGB() const { return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

struct Point {
    int32_t x = 0, y = 0;
    Point() = default;
    Point(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// (x, y) is the lower-left corner in the y-up screen space.
struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    Rect() = default;
    Rect(int32_t x_, int32_t y_, int32_t w, int32_t h) : x(x_), y(y_), width(w), height(h) {}
    bool operator==(const Rect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

// Interpolation: t <= 0 gives a exactly, t >= 1 gives b exactly.
float Lerp(const float& a, const float& b, float t);
int LerpInt(const int& a, const int& b, float t);
uint8_t LerpByte(const uint8_t& a, const uint8_t& b, float t);
Color ColorLerp(const Color& a, const Color& b, float t);
Vec3 Vec3Lerp(const Vec3& a, const Vec3& b, float t);

// Quadratic ease-in over `in`, linear middle, quadratic ease-out over `out`.
float ease(float t, float in, float out);
// Counter-clockwise angle about z from a to b, in [0, 2 pi].
float VectorAngle(Vec3 a, Vec3 b);

// Random helpers over the game's 15-bit generator; 32767 is the divisor.
float RandomFloat(const float& lo, const float& hi);
int RandomInt(const int& lo, const int& hi);

int StringToInt(const std::string& text);
bool StringToBool(const std::string& text);
std::string IntToString(const int& value);
std::string FloatToString(const float& value);
std::string BoolToString(const bool& value);
std::string StringToString(const std::string& text);
// Every character of `delimiters` separates; runs count as one, no empty pieces.
void SplitString(const std::string& text, std::vector<std::string>& pieces, std::string delimiters);

// XML attribute readers: each writes `out` only when the attribute is present.
bool XmlReadString(const TiXmlElement* element, const std::string& name, std::string& out);
bool XmlReadInt(const TiXmlElement* element, const std::string& name, int& out);
bool XmlReadBool(const TiXmlElement* element, const std::string& name, bool& out);
bool ReadFloatAttribute(const TiXmlElement* element, const std::string& name, float& out);
Rect ReadRect(const TiXmlElement* element);

// Numbers read from files. [lo, hi] is where a number has a meaning:
// outside it, or when the attribute holds no number at all, a red log line
// names the file, the element, the attribute and its text; Clamp then holds
// the value at the nearer end (text that is no number, or not a number,
// keeps `out`), Keep leaves `out` as it was. [usualLo, usualHi] is where it
// is usual: a value with a meaning outside it is taken as it stands, with a
// line. The file is the element's document (LoadXmlFile names it) unless
// `where` says otherwise. Each answers whether the attribute was present.
enum class OutOfRange { Clamp, Keep };
template <class T>
struct NumberBounds {
    T lo, hi;
    OutOfRange policy;
    T usualLo, usualHi;
};
// Any int has a meaning (text past the int range is held at its end).
constexpr NumberBounds<int> AnyInt(int usualLo, int usualHi)
{
    return {INT_MIN, INT_MAX, OutOfRange::Clamp, usualLo, usualHi};
}
// Any finite float has a meaning; one past the float range, infinite or not
// a number is not taken.
constexpr NumberBounds<float> AnyFiniteFloat(float usualLo, float usualHi)
{
    return {-FLT_MAX, FLT_MAX, OutOfRange::Keep, usualLo, usualHi};
}
bool XmlReadIntInRange(const TiXmlElement* element, const std::string& name, const NumberBounds<int>& bounds,
                       int& out, const std::string& where = std::string());
bool ReadFloatInRange(const TiXmlElement* element, const std::string& name, const NumberBounds<float>& bounds,
                      float& out, const std::string& where = std::string());
// The red line those readers write, for a value checked after it was read.
void LogValueOutOfRange(const TiXmlElement* element, const std::string& name, const std::string& value,
                        const std::string& range, const std::string& outcome, const std::string& where = std::string());

// Sums that stay at the ends of the int range instead of wrapping.
int SaturatingAdd(int a, int b);
// Truncation towards zero held at the ends of the int range (not a number: 0).
int SaturatingTrunc(double value);
Color ReadColor(const TiXmlElement* element);
