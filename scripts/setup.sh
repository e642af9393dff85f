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
#
# "setup.sh package" installs only what the package and the checks of the
# desktop files need (CPack's dpkg tools, the validators, lintian, the SVG
# readers), and builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config clang-format libsdl2-dev libpng-dev zlib1g-dev libgif-dev libdeflate-dev
  libgtest-dev libbenchmark-dev libgd-dev
  xvfb xdotool python3 python3-xlib)  # the last four for the window's end-to-end tests
fuzz_packages=(clang-14 libclang-rt-14-dev)
web_packages=(emscripten chromium python3 gzip)
package_packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev zlib1g-dev libdeflate-dev
  dpkg-dev file fakeroot lintian desktop-file-utils appstream mandoc shared-mime-info
  librsvg2-bin imagemagick)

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
  # A node of another origin (with its own npm) may be installed already;
  # Debian's npm would conflict with it.
  command -v node >/dev/null || install_missing nodejs
  command -v npm >/dev/null || install_missing npm
  exit 0
fi
if [ "${1:-}" = package ]; then
  install_missing "${package_packages[@]}"
  exit 0
fi

install_missing "${packages[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
