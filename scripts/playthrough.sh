#!/usr/bin/env bash
# Plays the whole game through, from the title to the credits, with every
# level played by hand where the test can (QUARVEL_PLAYTHROUGH=all): the
# play-through test of the suite, in its long form. The game runs under a
# virtual X server of its own; a screenshot of every screen reached stays in
# build/test/tests/e2e-screens/ANewPlayerFromTheTitleToTheCredits/ (watch it
# fill, or set QUARVEL_PLAYTHROUGH=ci for the suite's short form).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON >/dev/null
cmake --build "$build" --target quarvel test_e2e
export QUARVEL_PLAYTHROUGH="${QUARVEL_PLAYTHROUGH:-all}"
export QUARVEL_HEADLESS=1 SDL_AUDIODRIVER=dummy GALLIUM_DRIVER=softpipe
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
cd "$build/tests"
echo "screenshots: $build/tests/e2e-screens/ANewPlayerFromTheTitleToTheCredits/"
exec "$build/tests/test_e2e" --gtest_filter='PlayThrough.*'
