#!/usr/bin/env bash
# Checks the files the desktop reads, as its own tools read them:
# desktop-file-validate, appstreamcli validate --no-net, mandoc -T lint
# (nothing above style level), the movie type registered by
# update-mime-database, and the icon's SVG drawn alike by librsvg and by
# ImageMagick's own SVG reader.
#
#   check_desktop.sh BUILD_DIR     (the man pages and metainfo are made there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-desktop.XXXXXX")
trap 'rm -rf "$work"' EXIT

desktop-file-validate data/velmora.desktop
grep -qx 'Exec=velmora %f' data/velmora.desktop
grep -qx 'MimeType=application/x-velmora-movie;' data/velmora.desktop
echo "desktop entry: valid"

appstreamcli validate --no-net "$build/data/io.github.velmora.Velmora.metainfo.xml"

mandoc -T lint -W warning "$build"/man/*.1
echo "manual pages: no mandoc message above style level"

mkdir -p "$work/mime/packages"
cp data/velmora-mime.xml "$work/mime/packages/velmora.xml"
# (It notes that the folder is not one the desktop searches: that is meant.)
update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log"; exit 1; }
for glob in '*.ANH' '*.anh'; do
  grep -qxF "application/x-velmora-movie:$glob" "$work/mime/globs" ||
    { echo "the movie type has no glob $glob"; exit 1; }
done
echo "movie type: *.ANH and *.anh"

# Each of the icon's 16x16 cells, as both readers draw it, is the colour of
# the 16x16 PNG's pixel.
for reader in SVG MSVG; do
  convert "$reader:data/velmora.svg" -filter box -resize 16x16 -depth 8 "$work/$reader.png"
  differing=$(compare -metric AE -fuzz 20% "$work/$reader.png" data/icons/16x16/velmora.png null: 2>&1 || true)
  [ "$differing" = 0 ] || { echo "the SVG as $reader draws it differs in $differing cells"; exit 1; }
done
rsvg-convert -w 16 -h 16 data/velmora.svg -o "$work/rsvg.png"
differing=$(compare -metric AE "$work/rsvg.png" data/icons/16x16/velmora.png null: 2>&1 || true)
[ "$differing" = 0 ] || { echo "librsvg draws the SVG differently: $differing pixels"; exit 1; }
echo "icon: librsvg and ImageMagick draw the SVG alike"
