#!/usr/bin/env bash
# Makes the sample game's generated data again: the menus' pictures, the
# bitmap fonts, the sounds, the fairy's files, the editor's buttons, the
# splash, load-screen and cut-scene pictures, the cursors, the book shelf and
# the differences levels. The tools are built (Release) first; the results
# go into data/ (the splashes into fsdata/) and are committed with the
# tools. The pictures come out byte for byte the same; the Ogg music streams
# differ from run to run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/tools"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build "$build" --target picturemaker fontmaker soundmaker fairymaker editorbuttons splashmaker cursormaker \
  fieldmaker bookmaker cardmaker scenemaker endscenemaker
data="$root/data"

"$build/tools/picturemaker/picturemaker" "$data"

faces=/usr/share/fonts/truetype/dejavu
mkdir -p "$data/font"
# The active font is golden: the selected player stands out from the white
# names around it. Windsor36 is drawn smaller than its name says: the
# title's prompt is centred 26 pixels above the bottom edge, and at 36 its
# descenders fell off the screen.
while read -r face size name ink; do
  "$build/tools/fontmaker/fontmaker" "$faces/$face" "$size" "$data/font" "$name" $ink
done <<'FONTS'
DejaVuSans-Bold.ttf 22 ButtonNormal
DejaVuSans-Bold.ttf 22 ButtonActive FFC93C
DejaVuSans.ttf 20 text
DejaVuSans.ttf 18 Interface18
DejaVuSerif-Bold.ttf 30 Windsor36
DejaVuSerif-Bold.ttf 40 Caption
DejaVuSerif-Bold.ttf 22 Windsor_22
DejaVuSerif-Bold.ttf 14 AntiquaBold14Books 4A2E18
DejaVuSerif-Bold.ttf 20 AntiquaBold20Books 4A2E18
DejaVuSerif-Bold.ttf 64 Windsor72
FONTS

mkdir -p "$data/sound"
"$build/tools/soundmaker/soundmaker" "$data/sound"

# The fairy's pictures, sounds and files, and the animation editor's buttons.
"$build/tools/fairymaker/fairymaker" "$data"
"$build/tools/editorbuttons/editorbuttons" "$data"

# Splash, load-screen, title and cut-scene pictures (the splashes go beside
# data/, where the game reads them), lettered in DejaVu Sans Bold.
mkdir -p "$data/textures/Local/LoadScreen" "$data/textures/Mult" "$root/fsdata"
"$build/tools/splashmaker/splashmaker" "$data" "$root/fsdata" "$faces/DejaVuSans-Bold.ttf"

"$build/tools/cursormaker/cursormaker" "$data/textures"

# The match-3 field's fonts (its big one, Windsor72, is the differences
# title's, above); then its levels (each checked to be winnable), configuration,
# pictures, sounds, effects and texts, and the field test's two levels.
fonts="$build/tools/fontmaker/fontmaker"
"$fonts" "$faces/DejaVuSerif-Bold.ttf" 14 "$data/font" Windsor14 >/dev/null
"$fonts" "$faces/DejaVuSerif-Bold.ttf" 18 "$data/font" Windsor18 >/dev/null
"$fonts" "$faces/DejaVuSerifCondensed-Bold.ttf" 14 "$data/font" AntiquaBold14 >/dev/null
# The level editor's two fonts.
"$fonts" "$faces/DejaVuSans.ttf" 14 "$data/font" arial >/dev/null
"$fonts" "$faces/DejaVuSans.ttf" 10 "$data/font" arialSmall >/dev/null
"$build/tools/fieldmaker/fieldmaker" "$data" "$root/tests/fixtures/field" "$faces/DejaVuSans-Bold.ttf"

# The hidden-object levels: pictures, sounds, level and action files, and
# their resource, text and hint files.
"$build/tools/scenemaker/scenemaker" "$data"
# The level title and end scene: the title's and the tally's fonts, then its
# picture, resources, texts, effects and hints (its sounds come from soundmaker).
"$fonts" "$faces/DejaVuSerif-Bold.ttf" 30 "$data/font" Windsor30 >/dev/null
"$fonts" "$faces/DejaVuSerif-Bold.ttf" 30 "$data/font" Windsor30Scores FFD24A >/dev/null
"$build/tools/endscenemaker/endscenemaker" "$data"
# The decorations: their pictures and files, the editor's templates and
# font, and every level's decorations (into the level file made above).
cmake --build "$build" --target decorationmaker
"$build/tools/decorationmaker/decorationmaker" "$data"

# The book shelf: its pictures, meshes, sounds and data files.
"$build/tools/bookmaker/bookmaker" "$data"

# The differences levels: cards, differences, flights, the screen's
# pictures, samples, texts, hints and effects.
"$build/tools/cardmaker/cardmaker" "$data"

# The main menu: its pictures, data files, sound and fonts, and the
# more-games settings in the distribution's folder beside data/.
cmake --build "$build" --target menumaker
"$build/tools/menumaker/menumaker" "$data" "$root/screenbranding" "$faces"
"$build/tools/fontmaker/fontmaker" "$faces/DejaVuSerif-Bold.ttf" 14 "$data/font" AntiquaBold14
"$build/tools/fontmaker/fontmaker" "$faces/DejaVuSerif-Bold.ttf" 20 "$data/font" Windsor_20
# The more-games tooltips stand on the light frame: dark ink.
"$build/tools/fontmaker/fontmaker" "$faces/DejaVuSerif-Bold.ttf" 14 "$data/font" MoreGames14 3A2410

# The information screens: pictures, data files, the script and their fonts.
cmake --build "$build" --target infomaker
"$build/tools/infomaker/infomaker" "$data"
while read -r face size name; do
  "$build/tools/fontmaker/fontmaker" "$faces/$face" "$size" "$data/font" "$name"
done <<'FONTS'
DejaVuSerifCondensed-Bold.ttf 25 Windsor_Elongated_25_1
DejaVuSerifCondensed.ttf 25 Windsor_Elongated_25_2
DejaVuSerif-Bold.ttf 22 Windsor_22
FONTS

# The continue-game question: its pictures, resources and texts, and the
# font of its glowing lines (small enough for their 22-pixel spacing).
cmake --build "$build" --target savedgamemaker
"$build/tools/savedgamemaker/savedgamemaker" "$data" "$faces/DejaVuSans-Bold.ttf"
"$build/tools/fontmaker/fontmaker" "$faces/DejaVuSerifCondensed-Bold.ttf" 19 "$data/font" Windsor_Elongated_25_0
