#!/bin/sh
# port_options_docs_test.sh TOOL README MANUAL: the docs tool finds a README or manual page whose
# port options say other than the game's table, writes them anew, and refuses a file without
# its markers instead of guessing where the part goes.
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/support/check.sh"
sed 's/^| `volume` | `100` |/| `volume` | `50` |/' "$2" >"$work/README.md"
sed '/^\.BR volume/d' "$3" >"$work/quintrix.6"
check "the changed README differs" sh -c '! cmp -s "$1" "$2"' - "$2" "$work/README.md"
check "check finds both" sh -c '"$1" check "$2" "$3"; [ $? = 1 ]' - "$tool" "$work/README.md" "$work/quintrix.6"
check "update writes them" "$tool" update "$work/README.md" "$work/quintrix.6"
check "the README as the table says" cmp -s "$2" "$work/README.md"
check "the manual as the table says" cmp -s "$3" "$work/quintrix.6"
grep -v "port options" "$2" >"$work/unmarked.md"
check "no markers: refused" sh -c '"$1" check "$2"; [ $? = 2 ]' - "$tool" "$work/unmarked.md"
check "no markers: left alone" sh -c 'grep -v "port options" "$1" | cmp -s - "$2"' - "$2" "$work/unmarked.md"
finish
