#!/usr/bin/env bash
# Builds the program for the browser into build-web/ (Debian's emscripten)
# and serves the page at http://127.0.0.1:8642/. "web.sh --build" only
# builds. The page is build-web/site/, a folder of static files that any
# web server can serve; it needs no network at run time.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v emcmake >/dev/null; then
  echo "web.sh: emscripten is not installed (bash scripts/setup.sh web installs it)" >&2
  exit 1
fi
# Debian's emscripten runs its JavaScript optimiser on the first node on
# the path; the parser it needs is Debian's.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$(nproc)"
echo "web.sh: the page is in build-web/site/"

if [ "${1:-}" = --build ]; then exit 0; fi
echo "web.sh: serving http://127.0.0.1:8642/ (Ctrl+C ends)"
exec python3 -m http.server 8642 --bind 127.0.0.1 --directory build-web/site
