#!/usr/bin/env bash
# Idle CPU of the window under Xvfb: the share of one core velmora (and the
# X server) takes while the program waits for input on the title screen, in
# the line tool and in the open menu, each over SECONDS (default 10).
#
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS] [velmora options...]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
SECONDS_EACH=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }; done

WORK=$(mktemp -d)
XVFB_PID=""; VELMORA_PID=""
cleanup() {
  [ -n "$VELMORA_PID" ] && kill "$VELMORA_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK"

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 10 number <&3
export DISPLAY=":$number"

XDG_STATE_HOME=$WORK/state "$BUILD/velmora" "$@" 2>/dev/null &
VELMORA_PID=$!
WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --name '^Velmora' | head -1)
sleep 1

# CPU time of all of a process's threads so far, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
# Percent of one core each process took over the measure.
measure() {
  local a b xa xb
  a=$(cpu_ns "$VELMORA_PID"); xa=$(cpu_ns "$XVFB_PID")
  sleep "$SECONDS_EACH"
  b=$(cpu_ns "$VELMORA_PID"); xb=$(cpu_ns "$XVFB_PID")
  awk -v a="$a" -v b="$b" -v xa="$xa" -v xb="$xb" -v s="$SECONDS_EACH" -v what="$1" \
    'BEGIN { printf "%-14s velmora %5.2f %%   Xvfb %5.2f %%\n", what, (b - a) / 1e7 / s, (xb - xa) / 1e7 / s }'
}

measure "title screen"
xdotool key --window "$WINDOW" 1; sleep 1
measure "line tool"
if [[ " $* " == *" --seamless "* ]]; then
  xdotool mousemove --window "$WINDOW" 2 2
else
  xdotool mousemove --window "$WINDOW" 640 480 click 1; sleep 0.3
  xdotool mousemove_relative -- -3000 -3000  # into the corner: the menu opens
fi
sleep 1
measure "open menu"
