#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs each for the given
# number of seconds on its seeds (fuzz/seeds.txt and tests/fixtures/fuzz/).
# Prints one line per target and fails when any target crashed.
#
#   scripts/fuzz.sh [seconds per target] [target...]
#
# QV_FUZZ_PARALLEL targets run at once (default 4, fewer on fewer cores); QV_FUZZ_JOBS compile
# jobs (default: all cores). What a run learns stays in build/fuzz/corpus;
# crashing inputs land in build/fuzz/crashes/<target>/: keep them in
# tests/fixtures/fuzz/<target>/ once the reader is fixed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="$root/build/fuzz"
cores=$(nproc)
parallel="${QV_FUZZ_PARALLEL:-$(( cores < 4 ? cores : 4 ))}"

"$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQV_FUZZ=ON -DQV_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "${QV_FUZZ_JOBS:-$(nproc)}"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(cd "$build/fuzz" && ls fuzz_* | grep -v '\.' | sed 's/^fuzz_//' | sort)
fi

# Seeds are links to the files themselves, gathered afresh every run.
rm -rf "$build/seeds"
while read -r target path; do
  case "$target" in ''|'#'*) continue ;; esac
  mkdir -p "$build/seeds/$target"
  ln -sf "$root/$path" "$build/seeds/$target/$(echo "$path" | tr / _)"
done < "$root/fuzz/seeds.txt"
# The readers of XML files take inputs up to 4 MB, and start also from a
# file nested 200,000 elements deep (1.4 MB, made here: nothing that size
# is kept in the repository).
xml_targets=" key_map xml layers texts resources gfx_info animation big_texture particles effects"
xml_targets+=" player_file level_map difficulty music_map hints skeleton fairy_animations "
xml_targets+="menu_animation more_games "
deep_seed="$build/deep.xml"
awk 'BEGIN { printf "<root version=\"Quarvel 30.09.2008\">"; for (i = 0; i < 200000; i++) printf "<a>";
             for (i = 0; i < 200000; i++) printf "</a>"; printf "</root>" }' > "$deep_seed"
for target in "${targets[@]}"; do
  mkdir -p "$build/seeds/$target" "$build/corpus/$target" "$build/crashes/$target" "$build/runs"
  case "$xml_targets" in *" $target "*) ln -sf "$deep_seed" "$build/seeds/$target/deep.xml" ;; esac
  if [ -d "$root/tests/fixtures/fuzz/$target" ]; then
    for f in "$root/tests/fixtures/fuzz/$target"/*; do
      [ -f "$f" ] && ln -sf "$f" "$build/seeds/$target/kept_$(basename "$f")"
    done
  fi
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
export QUARVEL_HEADLESS=1 SDL_AUDIODRIVER=dummy

run_one() {
  local target="$1" seconds="$2" build="$3"
  local marker="$build/runs/$target.start"
  local max_len=65536
  [ -e "$build/seeds/$target/deep.xml" ] && max_len=4194304
  # A saved level holds its 4000 energy cells (216 KB) before any controller.
  [ "$target" = field_state ] && max_len=1048576
  touch "$marker"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" \
    "$build/corpus/$target" "$build/seeds/$target" > "$build/runs/$target.log" 2>&1 || true
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build"

failed=0
printf '%-18s %12s %8s %8s %s\n' target executions seconds corpus "new crashes"
for target in "${targets[@]}"; do
  log="$build/runs/$target.log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  crashes=$(find "$build/crashes/$target" -type f -newer "$build/runs/$target.start" | wc -l)
  corpus=$(find "$build/corpus/$target" -type f | wc -l)
  [ -z "$execs" ] && crashes=$((crashes > 0 ? crashes : 1))  # it never got to its statistics
  printf '%-18s %12s %8s %8s %s\n' "$target" "${execs:-?}" "$seconds" "$corpus" "$crashes"
  # The saved-state readers name what their inputs restored.
  grep '^restored: ' "$log" | sed 's/^/    /' || true
  if [ "$crashes" -gt 0 ]; then
    failed=1
    find "$build/crashes/$target" -type f -newer "$build/runs/$target.start" | sed 's/^/    /'
    grep -m1 -A12 'ERROR:\|runtime error' "$log" | sed 's/^/    /' || tail -20 "$log" | sed 's/^/    /'
  fi
done
exit $failed
