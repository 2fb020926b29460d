#!/usr/bin/env bash
# Random but valid input for the real game: mouse moves, clicks, double
# clicks, right clicks, drags, key presses and typed text, sent with xdotool
# to the sanitizer build (build/test/quarvel) under a virtual X server, in a
# throw-away home and data folder.
#
#   scripts/monkey.sh [minutes]        (default 1; MONKEY_SEED=<n> repeats a run)
#
# The run starts at a point of the progression drawn from the seed, or the
# one MONKEY_START names: "new" (no player yet) or a level number, for a
# player there with the books before it opened, the fairy's shelf stories
# told and, on every second point, CheatMode on.
#
# Fails on a crash, a sanitizer report, a hang (no frame presented for
# MONKEY_HANG_SECONDS, default 5, while the window has the focus, and in that
# time the game either did no work at all or spent as much processor time
# without a frame, or 120 s went by) or a player file that no longer loads
# afterwards. A game that a busy machine starves keeps working a little at a
# time: it is not hung. A game that ends by itself (its own
# exit button) is checked the same way and started again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/test"

if [ -z "${QV_MONKEY_INNER:-}" ]; then
  "$root/scripts/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON >/dev/null
  fi
  cmake --build "$build" --target quarvel test_robustness
  exec env QV_MONKEY_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

minutes="${1:-1}"
seed="${MONKEY_SEED:-$(( $(date +%s) % 100000 ))}"
hang="${MONKEY_HANG_SECONDS:-5}"
echo "monkey: seed $seed, $minutes minute(s) (MONKEY_SEED=$seed repeats it)"
RANDOM=$seed

work="$(mktemp -d /tmp/quarvel-monkey-XXXXXX)"
keep_work=0
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  if [ "$keep_work" = 0 ]; then rm -rf "$work"; else echo "monkey: the run is kept in $work"; fi
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/data" "$work/config"
cp -r "$root/data" "$work/game"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export QUARVEL_HEADLESS=1 SDL_AUDIODRIVER=dummy GALLIUM_DRIVER=softpipe
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
# Without a session bus named, the sanitized game can hang at its window's
# start in libdbus's fork of a bus launcher (see tests/support/TestMain.cpp).
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"
heartbeat="$work/heartbeat"
player_file="$XDG_DATA_HOME/Ostrane Entertainment/Quarvel/GameInfo.xml"

fail() {
  echo "monkey: FAILED (seed $seed): $*"
  keep_work=1
  [ -f "$work/game.out" ] && tail -40 "$work/game.out" | sed 's/^/    /'
  exit 1
}

sanitizer_report() {
  grep -m1 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|AddressSanitizer:DEADLYSIGNAL' "$work/game.out" 2>/dev/null
}

# The player file of the chosen point; none for a new game.
points=(new 0 2 5 19 20 39 41 59 79)
start_point="${MONKEY_START:-${points[RANDOM % ${#points[@]}]}}"
seed_player() {
  [ "$start_point" = new ] && return 0
  [[ "$start_point" =~ ^[0-9]+$ ]] || fail "MONKEY_START is \"new\" or a level number"
  local level=$start_point books=$((start_point / 20)) cheat=$((start_point % 2)) hints=""
  for n in $(seq 0 14); do hints+="<Hint name=\"BooksFaerieSit$n\" />"; done
  for n in $(seq 1 "$books"); do hints+="<Hint name=\"BooksISpyHint$n\" />"; done
  local player="<Players>
<Player name=\"Monkey\" ignoreShowedHints=\"false\" highScoresId=\"1\">
<DataElem name=\"Level\" type=\"int\" value=\"$level\" />
<DataElem name=\"CompleteISpyLevels\" type=\"int\" value=\"$books\" />
<ShowedHints>$hints</ShowedHints>
</Player>
</Players>
<ActivePlayer name=\"Monkey\" />"
  mkdir -p "$(dirname "$player_file")"
  PLAYER="$player" CHEAT="$cheat" perl -0pe \
    's/<Players \/>\s*<ActivePlayer name="" \/>/$ENV{PLAYER}/; s/(name="CheatMode" type="bool" value=")0"/$1$ENV{CHEAT}"/' \
    "$root/data/GameInfo.xml" > "$player_file"
  grep -q 'name="Monkey"' "$player_file" || fail "the sample player file has no empty player list to fill"
}
echo "monkey: starting at point $start_point (MONKEY_START=$start_point repeats it)"

# The processor time the game has spent, in clock ticks (utime + stime of
# all its threads); -1 once it is gone.
hz=$(getconf CLK_TCK)
game_ticks() {
  local stat fields
  stat=$(cat "/proc/$game_pid/stat" 2>/dev/null) || { echo -1; return; }
  # The command name, in parentheses, may hold spaces: count fields after it.
  read -r -a fields <<< "${stat##*) }"
  echo $((fields[11] + fields[12]))
}

runs=0
start_game() {
  runs=$((runs + 1))
  rm -f "$heartbeat"
  (cd "$work/game" && QUARVEL_HEARTBEAT="$heartbeat" exec "$build/quarvel" >> "$work/game.out" 2>&1) &
  game_pid=$!
  window=""
  for _ in $(seq 1 240); do
    window=$(xdotool search --pid "$game_pid" --onlyvisible 2>/dev/null | head -1 || true)
    [ -n "$window" ] && [ -f "$heartbeat" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$window" ] && [ -f "$heartbeat" ] || { game_ended; fail "the game showed no window and no frame"; }
  xdotool windowfocus "$window" 2>/dev/null || true
  focused_since=$(date +%s)
  seen_last=0
}

# Checks the player file the way the game reads it at start.
check_player_file() {
  [ -f "$player_file" ] || return 0
  QV_PLAYER_FILE="$player_file" "$build/tests/test_robustness" \
    --gtest_filter='PlayerFileOfARun.*' > "$work/check.out" 2>&1 ||
    { cat "$work/check.out"; fail "the player file no longer loads"; }
}

# Reaps the game after it ended; fails on a crash or a sanitizer report.
game_ended() {
  local rc=0
  wait "$game_pid" || rc=$?
  game_pid=""
  report=$(sanitizer_report || true)
  [ -z "$report" ] || fail "sanitizer report: $report"
  [ "$rc" = 0 ] || fail "the game ended with exit code $rc"
  check_player_file
}

keys=(Escape Return space Tab BackSpace Delete Left Right Up Down Home End Prior Next F1 F2 F5 a b q x 1 2 0)
words=(Alice bob 42 "hello world" Zz9 "" "a_b" "x y z" "__" "0000000000000000000000000")

act() {
  local x=$((RANDOM % 800)) y=$((RANDOM % 600)) pick=$((RANDOM % 100))
  if [ $pick -lt 35 ]; then
    xdotool mousemove --window "$window" $x $y
  elif [ $pick -lt 65 ]; then
    xdotool mousemove --window "$window" $x $y click 1
  elif [ $pick -lt 72 ]; then
    xdotool mousemove --window "$window" $x $y click --repeat 2 --delay 60 1
  elif [ $pick -lt 75 ]; then
    xdotool mousemove --window "$window" $x $y click 3
  elif [ $pick -lt 80 ]; then
    xdotool mousemove --window "$window" $x $y mousedown 1 \
      mousemove --window "$window" $((RANDOM % 800)) $((RANDOM % 600)) mouseup 1
  elif [ $pick -lt 93 ]; then
    xdotool key --window "$window" "${keys[RANDOM % ${#keys[@]}]}"
  else
    xdotool type --window "$window" --delay 20 "${words[RANDOM % ${#words[@]}]}"
  fi
}

: > "$work/game.out"
seed_player
start_game
end=$(( $(date +%s) + minutes * 60 ))
actions=0
while [ "$(date +%s)" -lt "$end" ]; do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    game_ended
    echo "monkey: the game ended by itself after $actions actions; starting it again"
    start_game
    continue
  fi
  report=$(sanitizer_report || true)
  [ -z "$report" ] || fail "sanitizer report: $report"

  now=$(date +%s)
  if [ "$(xdotool getwindowfocus 2>/dev/null || true)" != "$window" ]; then
    # Without the focus the game rightly stops drawing: give it back.
    xdotool windowfocus "$window" 2>/dev/null || true
    focused_since=$now
  fi
  beat=$(stat -c %Y "$heartbeat" 2>/dev/null || echo 0)
  last=$(( beat > focused_since ? beat : focused_since ))
  ticks=$(game_ticks)
  if [ "$last" != "$seen_last" ]; then
    # A frame (or the focus given back): the game's work is counted anew.
    seen_last=$last
    frame_ticks=$ticks worked_ticks=$ticks worked_at=$now
  elif [ "$ticks" -gt "$worked_ticks" ]; then
    worked_ticks=$ticks worked_at=$now
  fi
  if [ $((now - last)) -gt "$hang" ] && [ "$ticks" -ge 0 ]; then
    spent=$(( (ticks - frame_ticks) / hz ))
    [ "$spent" -lt "$hang" ] || fail "no frame presented for $((now - last)) s, with $spent s of processor time spent"
    [ $((now - worked_at)) -le "$hang" ] || fail "no frame presented for $((now - last)) s, and no work done for $((now - worked_at)) s"
    [ $((now - last)) -le 120 ] || fail "no frame presented for $((now - last)) s"
  fi

  # A few actions between two looks at the game.
  for _ in 1 2 3 4 5; do
    act 2>/dev/null || true
    actions=$((actions + 1))
  done
  sleep 0.0$((RANDOM % 10))
done

# A normal end: the game takes SIGTERM as its window's close.
kill -TERM "$game_pid" 2>/dev/null || true
for _ in $(seq 1 120); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.5
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after the quit request"
game_ended
echo "monkey: clean: $actions actions in $minutes minute(s), $runs game start(s), seed $seed"
