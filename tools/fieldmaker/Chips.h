#pragma once
// How each chip kind looks: a shape and a colour, so that the four kinds of
// every book differ in both (players who cannot tell the colours apart go
// by the shapes).
#include "tools/fieldmaker/Styles.h"

namespace fieldmaker {

enum class ChipShape { Circle, Square, Triangle, Diamond, Star, Hexagon, Heart, Drop, Cross, Moon };

struct ChipLook {
    ChipShape shape;
    Rgb colour;
};

constexpr int kChipKinds = 20;
constexpr int kDebrisKind = 32;
extern const ChipLook kChipLooks[kChipKinds];
extern const Rgb kDebrisColour;

}  // namespace fieldmaker
