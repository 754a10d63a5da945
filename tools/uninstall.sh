#!/bin/sh
# [DESTDIR=STAGE] uninstall.sh MANIFEST: removes what an install from this build put in place, as
# CMake listed it in its install manifest (one absolute path a line, without the DESTDIR of a
# staged install, which is given again), then the game's own folders that this leaves empty. A file already gone is passed over; a folder is
# never removed with anything in it, and a link is removed itself, never what it points to.
set -u
manifest=$1
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest is missing: nothing was installed from this build folder" >&2
  exit 1
fi
status=0
while IFS= read -r path || [ -n "$path" ]; do
  case $path in
    /*) ;;
    "") continue ;;
    *) echo "uninstall: $manifest names $path, which is not an absolute path; left alone" >&2
       status=1; continue ;;
  esac
  path=${DESTDIR:-}$path
  if [ -L "$path" ] || [ -f "$path" ]; then
    rm -f -- "$path" || status=1
  elif [ -e "$path" ]; then
    echo "uninstall: $path is no longer a file; left alone" >&2
    status=1
  fi
  dir=${path%/*}
  case $dir in
    */quintrix) [ -d "$dir" ] && rmdir -- "$dir" 2>/dev/null ;;
  esac
done <"$manifest"
[ $status -eq 0 ] && echo "uninstall: removed what $manifest lists"
exit $status
