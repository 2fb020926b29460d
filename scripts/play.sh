#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it on data/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target quarvel
cd "$root/data"
exec "$root/build/release/quarvel" "$@"
