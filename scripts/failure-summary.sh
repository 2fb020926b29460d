#!/usr/bin/env bash
# Prints, for each test the last CTest run failed, where it failed and the
# first lines of why: the end of a long run's output is often all that is
# kept of it, and CTest's own output puts the reasons far above.
# usage: failure-summary.sh BUILD_DIR
set -uo pipefail
tmp="$1/Testing/Temporary"
[ -s "$tmp/LastTestsFailed.log" ] || exit 0
echo "=== why the failed tests failed ==="
cut -d: -f2- "$tmp/LastTestsFailed.log" | while IFS= read -r name; do
  echo "--- $name"
  awk -v name="$name" '
    $0 ~ "^[0-9]+/[0-9]+ Testing: " && $3 == name { inside = 1; shown = 0; after = 0; next }
    inside && /^Test (Passed|Failed)|^<end of output>/ { if (shown == 0) print "  (no failure message; the test ended or timed out)"; inside = 0 }
    !inside { next }
    /: Failure$|^[^ ].*Sanitizer|^[^ ].*runtime error|Test timeout|Killed/ { after = 8 }
    after > 0 && shown < 40 { print "  " substr($0, 1, 300); --after; ++shown }
  ' "$tmp/LastTest.log"
done
