#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs each one; every benchmark prints
# one line "name: value unit".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build "$build"
shopt -s nullglob
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$b"
done
