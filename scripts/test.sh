#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test through CTest.
# Tests that open a window run under a virtual X server, one that never
# resets: Xvfb resets whenever its last client leaves, and refuses a
# connection that comes in the meantime (on a busy machine, often), so a test
# that starts a window just then would find no display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON >/dev/null
cmake --build "$build"
jobs=$(nproc)
export QUARVEL_HEADLESS=1 SDL_AUDIODRIVER=dummy GALLIUM_DRIVER=softpipe
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1"
# A window story (tests/e2e) keeps a sanitized game, its X server and the
# test's screenshots busy, a core's worth or more: only one per two cores runs
# at a time (the "window_stories" resource), so that a busy machine slows the
# stories instead of starving them; the other tests keep every job. Two at the
# least: the play-through alone takes over ten minutes, and the rest would
# wait for it.
stories=$(( jobs / 2 > 2 ? jobs / 2 : 2 ))
resources="$build/window-stories.json"
printf '{"version": {"major": 1, "minor": 0},\n "local": [{"window_stories": [{"id": "cores", "slots": %d}]}]}\n' \
  "$stories" >"$resources"
cd "$build"
set +e
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
  ctest --output-on-failure -j "$jobs" --timeout 600 --resource-spec-file "$resources"
rc=$?
ctest_rc=$rc
set -e
# Every file reader's seeds and kept inputs run in the suite above (the
# robustness tests); fuzzing itself takes a build of its own and is for
# people (scripts/fuzz.sh). The game gets a minute of random input
# (scripts/monkey.sh for longer runs).
"$root/scripts/monkey.sh" 1 || rc=1
# Last, so that the end of the output, often all that is kept of a run, says
# why a test failed.
[ "$ctest_rc" -eq 0 ] || "$root/scripts/failure-summary.sh" "$build"
exit $rc
