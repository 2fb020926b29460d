# Fails when a source file of the game includes from a floor above its own or
# from another mode. The floors, ground up (a file may include from its own
# floor and any floor below it):
#   0 platform/      the system: window, input, files, sound device
#   1 foundation/    values, logs, resources, pictures, texts
#   2 progress/      player data and the rules of progression
#   3 engine/        screens, layers, widgets' base, scripts, transitions
#   4 fairy/         the fairy guide
#   5 widgets/       buttons, lists, inputs, hints, dialogs
#   6 the modes, side by side, none including another:
#     field/ (rules and view), books/, hidden/, differences/, screens/
#   7 game/ and main.cpp: the top, which knows every floor
#
#   cmake -DROOT=<source tree> -P CheckFloors.cmake
# Includes (in quotes or brackets) whose first folder is a floor are checked;
# others (the libraries', a file's neighbours) are not. tests/, tools/,
# bench/ and fuzz/ are not floors of the game and are not looked at.
if(NOT ROOT)
  message(FATAL_ERROR "CheckFloors: ROOT (the source tree) is not set")
endif()

set(floor_platform 0)
set(floor_foundation 1)
set(floor_progress 2)
set(floor_engine 3)
set(floor_fairy 4)
set(floor_widgets 5)
set(floor_field 6)
set(floor_books 6)
set(floor_hidden 6)
set(floor_differences 6)
set(floor_screens 6)
set(floor_game 7)
set(mode_floor 6)
set(floors platform foundation progress engine fairy widgets field books hidden differences screens game)

set(sources)
foreach(floor ${floors})
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${floor}/*.h ${ROOT}/${floor}/*.cpp)
  list(APPEND sources ${found})
endforeach()
if(EXISTS ${ROOT}/main.cpp)
  list(APPEND sources main.cpp)
endif()
list(SORT sources)
if(NOT sources)
  message(FATAL_ERROR "CheckFloors: no source files under ${ROOT}")
endif()

message("Checking the floors of ${ROOT}")
set(offending)
foreach(source ${sources})
  if(source STREQUAL "main.cpp")
    set(own game)
  else()
    string(REGEX MATCH "^[^/]+" own "${source}")
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" target "${included}")
    if(NOT DEFINED floor_${target} OR target STREQUAL own)
      continue()
    endif()
    if(floor_${target} GREATER floor_${own}
       OR (floor_${target} EQUAL mode_floor AND floor_${own} EQUAL mode_floor))
      list(APPEND offending "${source}: ${included}")
    endif()
  endforeach()
endforeach()

foreach(item ${offending})
  message("${item}")
endforeach()
if(offending)
  message(FATAL_ERROR "Includes above climb a floor or cross between modes")
endif()
message("Every include stands on its own floor or one below")
