#!/bin/sh
# display_lost_test.sh GAME: the game in a window on a virtual X display that is killed in the
# middle of a game (as a crashed X server): the game keeps what a close keeps, and ends.
set -u
game=$1
data=$(dirname "$game")
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/support/check.sh"

# A display of its own, on the first free number.
display=
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  sleep 1
  if kill -0 "$xvfb_pid" 2>/dev/null; then display=:$n; break; fi
  xvfb_pid=
done
check "a virtual display" test -n "$display"
export DISPLAY=$display ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy

# The data, and a game in progress whose options hold a grid style of 9: the start puts it
# right, and only what a close writes brings the right one to the file.
mkdir "$work/game"
for f in QUINTRIX.FNT MENUBAR1.QDX MENUBAR2.QDX LOGO.QDX THANKS.QDX; do cp "$data/$f" "$work/game/"; done
printf '\014\000X\011\000O\001\000\001\000\001\000\001\000\001\000\001\000\001\000\000\000\002\000d\000\001\000\011\000\001\000\002\000' \
  >"$work/game/OPTIONS.QDX"
{ printf '\005\000\005\000\006\000\005\000'; head -c 2152 /dev/zero; } >"$work/game/MOVELIST.QDX"
(cd "$work/game" && exec env HOME="$work" XDG_DATA_HOME="$work" "$game" --windowed >"$work/game.log" 2>&1) &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --class org.quintrix.Quintrix 2>/dev/null | head -n 1)
check "the window shows" test -n "$window"
sleep 1
xdotool key --window "$window" 2
sleep 4
# The title picture waits for a button; then the saved game is back on the board.
xdotool mousemove --window "$window" 100 100 click 1
sleep 2
kill "$xvfb_pid"
xvfb_pid=
for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
check "the game ended with the display" sh -c '! kill -0 "$1" 2>/dev/null' - "$game_pid"
wait "$game_pid"
status=$?
game_pid=
check "status 1" test $status = 1
check "said why" grep -q "the display is lost" "$work/game.log"
check "the options as a close writes them" test "$(od -An -tu1 -j28 -N1 "$work/game/OPTIONS.QDX" | tr -d ' ')" = 1
check "the game kept" test "$(od -An -tu1 -j4 -N1 "$work/game/MOVELIST.QDX" | tr -d ' ')" = 6
finish
