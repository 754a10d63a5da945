#!/bin/sh
# check_package.sh PACKAGE.deb: lintian on the package, then desktop-file-validate and
# appstreamcli validate on the menu entry and the metainfo it installs. Exit status 1 when any
# of them finds an error.
set -u
deb=$1
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
status=0
echo "== lintian $deb"
lintian --fail-on error "$deb" || status=1
dpkg-deb -x "$deb" "$unpacked"
for entry in "$unpacked"/usr/share/applications/*.desktop; do
  echo "== desktop-file-validate ${entry#"$unpacked"}"
  desktop-file-validate "$entry" || status=1
done
for metainfo in "$unpacked"/usr/share/metainfo/*.xml; do
  echo "== appstreamcli validate ${metainfo#"$unpacked"}"
  appstreamcli validate --no-net "$metainfo" || status=1
done
exit $status
