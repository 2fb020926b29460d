#pragma once
// The field's five configuration files.
#include <string>

namespace fieldmaker {

// ChipColors.xml, FieldStyles.xml, FieldSettings.xml, scope.xml and
// GamePanel.xml into the game folder.
bool WriteConfigFiles(const std::string& root);

// The wall tiles that scope.xml places (cells of "#LevelScope" + N).
constexpr int kWallCorner = 0;               // a cap on the cell's lower-left corner
constexpr int kWallEdges[3] = {2, 7, 12};    // a wall along the cell's bottom, three ways

}  // namespace fieldmaker
