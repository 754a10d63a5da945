#!/bin/sh
# Measures the window program on a virtual X display (Xvfb): the CPU it uses while it waits
# for the player, and the time from a click to the picture that shows its effect.
#
#   tools/measure_window.sh [GAME_DIR] [SECONDS]
#
# GAME_DIR is the folder with quintrix and quintrix-window-probe (default build/game).
# Idle CPU: quintrix itself at its first wait (the boot screen's key prompt), from the
# scheduler's run time of all its threads (/proc/PID/task/*/schedstat) and from the kernel's
# tick accounting (utime + stime in /proc/PID/stat, what top shows).
# Latency: the probe program waits in WaitMouseEvent as the game does, clicks are pushed into
# the window's event queue from a second thread at random moments, and each is timed until
# the present that shows the box drawn in answer.
set -eu
GAME_DIR=${1:-build/game}
SECONDS_IDLE=${2:-10}
command -v Xvfb >/dev/null || { echo "Xvfb is missing (package xvfb)" >&2; exit 2; }

DISPLAY_NUMBER=$(( 90 + $$ % 100 ))
while [ -e /tmp/.X11-unix/X$DISPLAY_NUMBER ] || [ -e /tmp/.X$DISPLAY_NUMBER-lock ]; do
  DISPLAY_NUMBER=$(( DISPLAY_NUMBER + 1 ))
done
Xvfb :$DISPLAY_NUMBER -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
GAME=
cleanup() {
  [ -n "$GAME" ] && kill "$GAME" 2>/dev/null || true
  kill "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
export DISPLAY=:$DISPLAY_NUMBER
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$DISPLAY_NUMBER ] && break; sleep 0.1; done

run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }
ticks() { awk '{print $14 + $15}' /proc/"$1"/stat; }

WORK=$(mktemp -d)
cp -r "$GAME_DIR"/. "$WORK"/
( cd "$WORK" && exec ./quintrix >/dev/null 2>&1 ) &
GAME=$!
sleep 3  # start-up, then the boot screen waits for a key
ns0=$(run_ns $GAME); t0=$(ticks $GAME)
sleep "$SECONDS_IDLE"
ns1=$(run_ns $GAME); t1=$(ticks $GAME)
kill $GAME 2>/dev/null; wait $GAME 2>/dev/null || true
GAME=
rm -rf "$WORK"
hz=$(getconf CLK_TCK)
awk -v ns=$((ns1 - ns0)) -v t=$((t1 - t0)) -v hz="$hz" -v s="$SECONDS_IDLE" 'BEGIN {
  printf "quintrix idle CPU over %d s: %.2f%% of one core (run time), %.2f%% (ticks)\n",
         s, ns / 1e7 / s, t * 100 / hz / s }'

"$GAME_DIR"/quintrix-window-probe measure "$SECONDS_IDLE"
