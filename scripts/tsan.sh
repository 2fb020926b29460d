#!/usr/bin/env bash
# Builds the foundation tests with ThreadSanitizer (gcc, in build/tsan) and
# runs those whose code more than one thread uses: pictures decoded ahead on
# worker threads, files the reader refuses among them, while the game's
# thread logs; and the log written from several threads at once. Fails on
# any report of the sanitizer or a failed test.
#
#   scripts/tsan.sh [gtest filter]    (default: ImagePrefetch.*:LogTest.*)
#
# QV_TSAN_JOBS compile jobs (default 4). Not part of scripts/test.sh: a build
# of its own takes longer than the suite may grow.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/tsan"
filter="${1:-ImagePrefetch.*:LogTest.*}"

"$root/scripts/setup.sh"
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" --target test_foundation -j "${QV_TSAN_JOBS:-4}"

export QUARVEL_HEADLESS=1 SDL_AUDIODRIVER=dummy
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
run=("$build/tests/test_foundation" --gtest_filter="$filter")
# The sanitizer's fixed memory layout clashes with the wider address-space
# randomisation of newer kernels: run without it where that can be asked.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  run=(setarch "$(uname -m)" -R "${run[@]}")
fi
cd "$build/tests"
"${run[@]}"
echo "tsan: clean ($filter)"
