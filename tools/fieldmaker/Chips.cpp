/*
 * Fixes the shape and colour of the twenty ordinary chip kinds in one table indexed by kind.
 * Shapes repeat every ten rows: kind 13 is a Diamond like kind 3, in another colour. Moving a row
 * changes the look of a kind.
 */
#include "tools/fieldmaker/Chips.h"

namespace fieldmaker {

// The shape is the kind's last digit. Books: 0 plays 4, 3, 2, 9; 1 plays
// 9, 8, 7, 6; 2 plays 19, 18, 17, 16; 3 plays 14, 13, 12, 11.
const ChipLook kChipLooks[kChipKinds] = {
    {ChipShape::Circle, {200, 200, 215}},   {ChipShape::Square, {125, 85, 205}},
    {ChipShape::Triangle, {250, 215, 40}},  {ChipShape::Diamond, {50, 110, 240}},
    {ChipShape::Star, {230, 50, 50}},       {ChipShape::Hexagon, {200, 130, 60}},
    {ChipShape::Heart, {240, 90, 190}},     {ChipShape::Drop, {40, 200, 230}},
    {ChipShape::Cross, {250, 140, 30}},     {ChipShape::Moon, {60, 190, 70}},
    {ChipShape::Circle, {230, 230, 230}},   {ChipShape::Square, {225, 125, 40}},
    {ChipShape::Triangle, {60, 200, 110}},  {ChipShape::Diamond, {170, 90, 235}},
    {ChipShape::Star, {250, 205, 40}},      {ChipShape::Hexagon, {100, 160, 200}},
    {ChipShape::Heart, {160, 80, 230}},     {ChipShape::Drop, {40, 140, 255}},
    {ChipShape::Cross, {170, 225, 40}},     {ChipShape::Moon, {255, 170, 60}},
};

// Kept apart because the debris is kind 32, beyond the table's last index of 19.
const Rgb kDebrisColour = {130, 115, 100};

}  // namespace fieldmaker
