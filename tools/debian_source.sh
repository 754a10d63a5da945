#!/bin/sh
# tools/debian_source.sh PACKAGE FOLDER: unpacks Debian's source of PACKAGE (the release this
# machine runs, its patches applied) into FOLDER/PACKAGE, once, and prints that folder. The
# source list and apt's state are private to FOLDER, so nothing of the system's apt changes and
# no root is needed. The web page builds the parts of Debian's libraries it needs from these.
set -eu
package=$1
folder=$(mkdir -p "$2" && cd "$2" && pwd)
target=$folder/$package
if [ -f "$target/.unpacked" ]; then
  echo "$target"
  exit 0
fi
apt=$folder/apt
mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial"
. /etc/os-release
cat > "$apt/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
options="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$apt/sources
  -o Dir::State::Lists=$apt/lists -o Dir::Cache=$apt/cache -o APT::Sandbox::User=root -qq"
apt-get $options update >&2
rm -rf "$target" "$folder/download"
mkdir -p "$folder/download"
(cd "$folder/download" && apt-get $options source --download-only "$package" >&2)
# apt has checked the files against the signed archive's hashes already.
dpkg-source --no-check -x "$folder/download/"*.dsc "$target" >&2
touch "$target/.unpacked"
echo "$target"
