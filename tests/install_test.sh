#!/bin/sh
# install_test.sh BUILD_DIR: installs the build into a staging tree (DESTDIR and a prefix of
# its own), checks what lands where, asks the installed game's command line, then starts the
# installed game with HOME in a temporary folder: its files go to the user folder and nothing
# changes in the installed tree, although the test runs as whoever may write there.
set -u
build=$1
work=$(mktemp -d)
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/support/check.sh"

DESTDIR=$work/stage cmake --install "$build" --prefix /opt/quintrix >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
prefix=$work/stage/opt/quintrix

# What a player gets, and what stays in the build.
for f in bin/quintrix bin/pbrain-quintrix bin/pbrain-quintrix-master share/quintrix/QUINTRIX.FNT \
    share/quintrix/MENUBAR1.QDX \
    share/quintrix/MENUBAR2.QDX share/quintrix/LOGO.QDX share/quintrix/THANKS.QDX \
    share/quintrix/whatage.qdx share/quintrix/mmbimprs.qdx \
    share/applications/org.quintrix.Quintrix.desktop \
    share/metainfo/org.quintrix.Quintrix.metainfo.xml share/man/man6/quintrix.6.gz \
    share/man/man6/pbrain-quintrix-master.6.gz \
    share/doc/quintrix/copyright; do
  check "installed $f" test -s "$prefix/$f"
done
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/org.quintrix.Quintrix.png
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  check "icon $size x $size" test "$(od -An -tx1 -j16 -N8 "$icon" 2>/dev/null | tr -d ' \n')" = \
    "$(printf '%08x%08x' "$size" "$size")"
done
for tool in quintrix-headless quintrix-window-probe quintrix-analyse quintrix-selfplay \
    quintrix-brain-match; do
  check "no $tool installed" test ! -e "$prefix/bin/$tool"
done
check "no OPTIONS.QDX of the build installed" test ! -e "$prefix/share/quintrix/OPTIONS.QDX"
# The window's class (the probe checks it) is the desktop ID, so that docks link the two.
check "StartupWMClass is the desktop ID" grep -qx "StartupWMClass=org.quintrix.Quintrix" \
  "$prefix/share/applications/org.quintrix.Quintrix.desktop"
check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/org.quintrix.Quintrix.desktop"
check "appstreamcli validate" appstreamcli validate --no-net \
  "$prefix/share/metainfo/org.quintrix.Quintrix.metainfo.xml"

# The command line's answers.
export ASAN_OPTIONS=detect_leaks=0
game=$prefix/bin/quintrix
out=$("$game" --help 2>&1); status=$?
check "--help: status 0" test $status = 0
check "--help: usage" sh -c 'echo "$1" | grep -q "^Usage: quintrix" && echo "$1" | grep -q -- "--data DIR"' - "$out"
out=$("$game" --version 2>&1); status=$?
check "--version: status 0" test $status = 0
check "--version: the version" sh -c 'echo "$1" | grep -qx "quintrix [0-9][0-9.]*"' - "$out"
for args in "--bogus" "-x" "--data" "--windowed extra"; do
  out=$("$game" $args 2>&1); status=$?
  check "$args: status 2" test $status = 2
  check "$args: says what is wrong" sh -c 'echo "$1" | grep -q "^quintrix: .*" && echo "$1" | grep -q -- "--help"' - "$out"
done

# A data folder that is not there is said at once, naming it, before any window opens.
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 "$game" --data "$work/nowhere" 2>&1)
status=$?
check "--data of no folder: status 2" test $status = 2
check "--data of no folder: named" sh -c 'echo "$1" | grep -qF "quintrix: --data $2: there is no such folder"' - "$out" "$work/nowhere"

# Without a display (a text console, an SSH session) the game says so and ends, instead of
# waiting unseen for a key; nothing is written.
mkdir "$work/nodisplay"
out=$(cd "$work/nodisplay" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  HOME="$work/nodisplay" XDG_DATA_HOME="$work/nodisplay" SDL_AUDIODRIVER=dummy timeout 20 "$game" 2>&1)
status=$?
check "no display: status 1" test $status = 1
check "no display: said" sh -c 'echo "$1" | grep -qxF "quintrix: cannot open a display (is DISPLAY set?)"' - "$out"
check "no display: nothing written" test -z "$(ls -A "$work/nodisplay")"

# A fatal message waits for a key or the window's close, but never outlasts a terminating
# signal: here the data folder the player named holds no data.
mkdir "$work/empty"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --data "$work/empty" >"$work/fatal.log" 2>&1 &
game_pid=$!
for _ in $(seq 1 100); do grep -q "file missing" "$work/fatal.log" 2>/dev/null && break; sleep 0.1; done
kill -TERM "$game_pid" 2>/dev/null
for _ in $(seq 1 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
check "a fatal message ended on SIGTERM" sh -c '! kill -0 "$1" 2>/dev/null' - "$game_pid"
kill -KILL "$game_pid" 2>/dev/null
game_pid=

# The installed game started by a player: no window system needed, the SDL dummy display does.
find "$prefix" -printf '%p %s %m %T@\n' | sort >"$work/before"
mkdir "$work/home"
(
  cd "$work/home" || exit 1
  env -u XDG_DATA_HOME HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$game" >"$work/game.log" 2>&1
) &
game_pid=$!
user=$work/home/.local/share/quintrix
# The game waits at the music question once its options are loaded.
for _ in $(seq 1 200); do
  grep -q "Loading Game Options...\[OK\]" "$work/game.log" 2>/dev/null && break
  sleep 0.1
done
check "the game reached the music question" grep -q "Loading Game Options...\[OK\]" "$work/game.log"
kill -TERM "$game_pid" 2>/dev/null
# A terminating signal saves and ends the game at its next poll.
for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
check "the game ended on SIGTERM" sh -c '! kill -0 "$1" 2>/dev/null' - "$game_pid"
game_pid=
check "user folder made" test -d "$user"
check "user folder for the player alone" test "$(stat -c %a "$user" 2>/dev/null)" = 700
check "quintrix.cfg in the user folder" grep -q "^mark_last_move = off$" "$user/quintrix.cfg"
check "OPTIONS.QDX in the user folder" test "$(stat -c %s "$user/OPTIONS.QDX" 2>/dev/null)" = 34
check "STATS.QDX in the user folder" test "$(stat -c %s "$user/STATS.QDX" 2>/dev/null)" = 16
find "$prefix" -printf '%p %s %m %T@\n' | sort >"$work/after"
check "nothing changed in the installed tree" cmp -s "$work/before" "$work/after"
check "nothing left in the current folder" test -z "$(ls -A "$work/home" | grep -v '^\.local$')"
# make uninstall takes back what the install put in place and leaves the player's files.
printf 'stray file of the player\n' >"$prefix/share/applications/mine.desktop"
DESTDIR=$work/stage sh "$(dirname "$0")/../tools/uninstall.sh" "$build/install_manifest.txt" \
  >"$work/uninstall.log" 2>&1
status=$?
check "uninstall: status 0" test $status = 0
check "uninstall: no file of the install left" test -z "$(find "$work/stage" \( -type f -o -type l \) ! -name mine.desktop)"
check "uninstall: the data folder gone" test ! -e "$prefix/share/quintrix"
check "uninstall: another's file stays" test -f "$prefix/share/applications/mine.desktop"
check "uninstall: the user folder stays" test -f "$user/OPTIONS.QDX"
check "uninstall again: nothing to do, status 0" env DESTDIR="$work/stage" \
  sh "$(dirname "$0")/../tools/uninstall.sh" "$build/install_manifest.txt"
check "uninstall without a manifest: status 1" sh -c '! sh "$1" "$2"' - "$(dirname "$0")/../tools/uninstall.sh" "$work/none.txt"
if [ $failed -ne 0 ]; then
  cat "$work/uninstall.log"
  echo "--- the game said:"
  cat "$work/game.log"
  diff "$work/before" "$work/after"
fi
finish
