#!/bin/sh
# Measures the window program on a virtual X display (Xvfb): the CPU it uses while it waits
# for the player, and the time from a click to the picture that shows its effect.
#
#   tools/measure_window.sh [GAME_DIR] [SECONDS]
#
# GAME_DIR is the folder with quintrix and quintrix-window-probe (default build/game); measure
# a Release build. Needs Xvfb (package xvfb); python3 with libXtst (package libxtst6) plays the
# player who gets the game to its main loop.
#
# Idle CPU: quintrix itself, first at the boot screen's key prompt, then (after "2" and a
# click through the title picture) in the main loop's WaitMouseEvent, and once more with music
# (after "1"), each over SECONDS, from the scheduler's run time of all its threads and of the
# main thread alone (/proc/PID/task/*/schedstat).
# Latency: the probe waits in WaitMouseEvent as the game does, clicks are pushed into the
# window's event queue from a second thread at random moments, and each is timed until the
# present that shows the box drawn in answer.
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
WORK=$(mktemp -d)
cleanup() {
  if [ -n "$GAME" ]; then kill "$GAME" 2>/dev/null || true; fi
  kill "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM
export DISPLAY=:$DISPLAY_NUMBER
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$DISPLAY_NUMBER ] && break; sleep 0.1; done

# A key press or a click as the X server's test extension makes them: real host input.
player() {
  python3 - "$@" <<'EOF'
import ctypes, sys, time
x11, xtst = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
d = x11.XOpenDisplay(None)
if sys.argv[1] == "key":
    code = x11.XKeysymToKeycode(d, x11.XStringToKeysym(sys.argv[2].encode()))
    xtst.XTestFakeKeyEvent(d, code, 1, 0)
    xtst.XTestFakeKeyEvent(d, code, 0, 50)
else:
    xtst.XTestFakeMotionEvent(d, -1, int(sys.argv[2]), int(sys.argv[3]), 0)
    xtst.XTestFakeButtonEvent(d, 1, 1, 50)
    xtst.XTestFakeButtonEvent(d, 1, 0, 100)
x11.XFlush(d)
time.sleep(0.3)
EOF
}

run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }
main_ns() { awk '{printf "%d", $1}' /proc/"$1"/task/"$1"/schedstat 2>/dev/null; }
idle() {  # idle WHAT: the game's CPU over SECONDS_IDLE, all threads and the main thread alone
  ns0=$(run_ns "$GAME") main0=$(main_ns "$GAME")
  sleep "$SECONDS_IDLE"
  ns1=$(run_ns "$GAME") main1=$(main_ns "$GAME")
  awk -v ns=$((ns1 - ns0)) -v main=$((main1 - main0)) -v s="$SECONDS_IDLE" -v what="$1" 'BEGIN {
    if (main > ns) main = ns  # the threads are read one after the other
    printf "quintrix idle CPU %s over %d s: %.2f%% of one core (main thread %.2f%%, others %.2f%%)\n",
      what, s, ns / 1e7 / s, main / 1e7 / s, (ns - main) / 1e7 / s }'
}

cp -r "$GAME_DIR"/. "$WORK"/
# Without music (key 2), then with it (key 1): with no sound card, SDL's disk driver takes the
# samples at the sound card's pace and writes them to /dev/null.
for answer in 2 1; do
  ( cd "$WORK" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null exec ./quintrix >/dev/null 2>&1 ) &
  GAME=$!
  sleep 3
  if [ "$answer" = 2 ]; then idle "at the boot screen's key prompt"; fi
  if command -v python3 >/dev/null && player key $answer 2>/dev/null; then
    sleep 3
    player click 640 600  # through the title picture
    sleep 3
    idle "in the main loop $([ "$answer" = 2 ] && echo without || echo with) music"
  else
    echo "(no python3 with libXtst: the main loop is not measured)"
  fi
  kill "$GAME" 2>/dev/null || true
  wait "$GAME" 2>/dev/null || true
  GAME=
done

"$GAME_DIR"/quintrix-window-probe measure "$SECONDS_IDLE"
