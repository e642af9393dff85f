#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds into build/. Used by run.sh and test.sh.
#
# "setup.sh fuzz" instead installs only what the fuzz targets need (clang
# and its sanitizer and libFuzzer runtimes) and builds nothing; it fails
# when they cannot be installed (CI then skips the fuzzing).
#
# "setup.sh web" installs what the browser build and its tests need
# (emscripten, chromium, node and npm) and builds nothing: scripts/web.sh
# builds the page, tests/web/run.sh installs playwright-core from npm.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config clang-format libsdl2-dev libpng-dev zlib1g-dev libgif-dev libdeflate-dev libgtest-dev libbenchmark-dev libgd-dev
  xvfb xdotool python3)  # the last three for the window's end-to-end tests
fuzz_packages=(clang-14 libclang-rt-14-dev)
web_packages=(emscripten chromium nodejs npm python3 gzip)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

if [ "${1:-}" = fuzz ]; then
  install_missing "${fuzz_packages[@]}"
  exit 0
fi
if [ "${1:-}" = web ]; then
  install_missing "${web_packages[@]}"
  exit 0
fi

install_missing "${packages[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
