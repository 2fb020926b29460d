#!/usr/bin/env bash
# Makes the sample game's generated data again: the menus' pictures, the
# bitmap fonts and the sounds. The tools are built (Release) first; the
# results go into data/ and are committed with the tools.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/tools"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build "$build" --target picturemaker fontmaker soundmaker
data="$root/data"

"$build/tools/picturemaker/picturemaker" "$data"

faces=/usr/share/fonts/truetype/dejavu
mkdir -p "$data/font"
while read -r face size name; do
  "$build/tools/fontmaker/fontmaker" "$faces/$face" "$size" "$data/font" "$name"
done <<'FONTS'
DejaVuSans-Bold.ttf 22 ButtonNormal
DejaVuSans-Bold.ttf 22 ButtonActive
DejaVuSans.ttf 20 text
DejaVuSans.ttf 18 Interface18
DejaVuSerif-Bold.ttf 36 Windsor36
DejaVuSerif-Bold.ttf 40 Caption
FONTS

mkdir -p "$data/sound"
"$build/tools/soundmaker/soundmaker" "$data/sound"
