#!/usr/bin/env bash
# Sets up, builds and starts Velmora in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec ./build/velmora
