#!/usr/bin/env bash
# Runs every example of the manual pages, as a user would type it, in a
# fresh directory holding the files the examples name.
#
#   man_examples.sh BUILD_DIR      (the manual pages are made there, in man/)
#
# An example block (.EX to .EE) runs as one bash script with the built
# programs first on PATH; it passes when every command succeeds. velmora
# opens a window: under Xvfb it is ended by SIGTERM a second after its
# window shows, and passes when it was still running then. Without Xvfb or
# velmora those examples are skipped.
set -uo pipefail
BUILD=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmora-man.XXXXXX")
XVFB_PID=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

window=0
if command -v Xvfb >/dev/null && [ -x "$BUILD/velmora" ]; then
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 10 number <&3 && export DISPLAY=":$number" && window=1
fi

failures=0 ran=0
for page in "$BUILD"/man/*.1; do
  name=$(basename "$page" .1)
  [ "$name" = velmora ] && [ $window = 0 ] && { echo "skipped: $name (no Xvfb)"; continue; }
  dir="$WORK/$name"
  mkdir -p "$dir/state" "$dir/config"
  # The files the examples name: a design, and a screenshot carrying it.
  printf '20,30,60,70,1,0,"",5\r\n100,30,140,70,2,0,"",5\r\n10,150,300,190,3,0,"",1\r\n' > "$dir/CASTLE.ANH"
  cp "$dir/CASTLE.ANH" "$dir/castle.ANH"
  "$BUILD/velmora-render" -o "$dir/velmora-20260101-120000.png" "$dir/CASTLE.ANH" >/dev/null
  # Each block of the page: roff's \- and \e back to - and \.
  awk -v out="$dir/example" '
    /^\.EX/ { n++; file = out n ".sh"; inside = 1; next }
    /^\.EE/ { inside = 0; close(file); next }
    inside { gsub(/\\-/, "-"); gsub(/\\e/, "\\"); print > file }
  ' "$page"
  for example in "$dir"/example*.sh; do
    [ -f "$example" ] || continue
    ran=$((ran + 1))
    out=$(cd "$dir" && XDG_STATE_HOME="$dir/state" XDG_CONFIG_HOME="$dir/config" \
          PATH="$BUILD:$PATH" LSAN_OPTIONS="suppressions=$HERE/lsan.supp:print_suppressions=0" \
          bash -c '
      set -e
      example=$1 window=$2 build=$3
      velmora() {
        [ "$window" = 1 ] || exit 77  # no window to be had: the example is skipped
        "$build/velmora" "$@" 2>/dev/null &
        local pid=$! status=0
        # Its window, then a moment in it (a loaded design is redrawn).
        if command -v xdotool >/dev/null; then
          timeout 10 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1 || true
        fi
        sleep 1
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" || status=$?
        # Ended by the signal (128 + 15) while its window was up.
        [ "$status" = 143 ] || { echo "velmora $* ended with status $status"; return 1; }
      }
      . "$example"' example "$example" "$window" "$BUILD" 2>&1)
    status=$?
    if [ $status = 77 ]; then
      echo "skipped: $name, example $(basename "$example" .sh) (no window)"
      ran=$((ran - 1))
    elif [ $status != 0 ]; then
      echo "FAILED: $name, example $(basename "$example" .sh):"
      cat "$example"
      echo "--- said:"
      echo "$out"
      failures=$((failures + 1))
    fi
  done
done
[ $ran -gt 0 ] || { echo "FAILED: no example found"; exit 1; }
[ $failures = 0 ] || exit 1
echo "passed: $ran examples"
