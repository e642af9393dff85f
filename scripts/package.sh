#!/usr/bin/env bash
# Builds the Debian package velmora_VERSION_amd64.deb with CPack, into
# build-package/ (a Release build without the tests, installed under
# /usr), and checks it with lintian when lintian is there.
#
#   bash scripts/package.sh          the package; prints its path last
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
out=build-package
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVELMORA_STATIC=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$out" -j"$(nproc)"
rm -f "$out"/velmora_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(ls "$out"/velmora_*_*.deb)
if command -v lintian >/dev/null; then
  # Errors fail the build; warnings are shown.
  lintian --fail-on error "$deb"
fi
echo "$deb"
