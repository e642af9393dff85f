#!/usr/bin/env bash
# End-to-end tests of the real window under Xvfb, driven by xdotool.
#
#   window_e2e.sh CASE BUILD_DIR
#
# Each case starts its own Xvfb (1280x1024, no window manager) and a
# velmora that records its session, acts as a user would, and checks what
# the program was given (the recording), what it kept and what it wrote.
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or python3).
set -uo pipefail

CASE=$1
BUILD=$(cd "$2" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
VELMORA=$BUILD/velmora
SCRIPT=$BUILD/velmora-script

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x "$VELMORA" ] || { echo "skipped: $VELMORA was not built"; exit 77; }

# Under the sanitizers, leaks in the desktop libraries are theirs.
export LSAN_OPTIONS="suppressions=$HERE/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmora-e2e-$CASE.XXXXXX")
XVFB_PID=""
VELMORA_PID=""
cleanup() {
  [ -n "$VELMORA_PID" ] && kill "$VELMORA_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK" || exit 1

fail() {
  echo "FAILED: $*"
  [ -f s.rec ] && { echo "--- recording (events):"; grep -v idle s.rec | head -60; }
  [ -f err.txt ] && { echo "--- velmora said:"; cat err.txt; }
  exit 1
}

start_xvfb() {
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  local number=""
  read -r -t 10 number <&3 || { echo "skipped: Xvfb did not start"; exit 77; }
  export DISPLAY=":$number"
}

# Starts velmora (recording into s.rec, keeping its design under state/)
# and waits for its window.
start_velmora() {
  XDG_STATE_HOME=$WORK/state XDG_CONFIG_HOME=$WORK/config "$VELMORA" --record s.rec "$@" 2>err.txt &
  VELMORA_PID=$!
  WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --name '^Velmora' | head -1)
  [ -n "$WINDOW" ] || fail "no window"
  sleep 0.3
}

# Asks the window to close, as a window manager does, and waits for the end.
close_velmora() {
  python3 "$HERE/close_window.py" "$WINDOW"
  for _ in $(seq 50); do kill -0 "$VELMORA_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$VELMORA_PID" 2>/dev/null && fail "velmora did not end when its window was closed"
  wait "$VELMORA_PID"
  VELMORA_STATUS=$?
  VELMORA_PID=""
}

key() { xdotool key --window "$WINDOW" "$@"; sleep 0.15; }
# Chooses the four-colour display: the program stands in the line tool.
choose_display() { key 1; sleep 0.3; }
# A click at window point (x, y).
click_at() { xdotool mousemove --window "$WINDOW" "$1" "$2"; sleep 0.1; xdotool click "${3:-1}"; sleep 0.2; }
# The positions the program read with the left button down, one "x y" a line:
# the left button down then, or a left click the driver latched since the read
# before (a sixth field, the buttons pressed since, that are not down now).
pressed_positions() {
  awk '$2 == "m" {
    down = $5 + 0; since = $6 + 0
    missed = (since % 2 == 1 && down % 2 == 0 ? 1 : 0) + (since >= 2 && down < 2 ? 2 : 0)
    if ((missed ? missed : down) == 1) print $3, $4
  }' s.rec
}
window_size() { xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ { print $2 }'; }
# Waits up to two seconds for the window to take a size.
expect_size() {
  for _ in $(seq 20); do [ "$(window_size)" = "$1" ] && return; sleep 0.1; done
  fail "${2:-window size}: $(window_size), expected $1"
}
records() { [ -f state/velmora/last.ANH ] && grep -c . state/velmora/last.ANH || echo 0; }

expect_positions() {
  local got
  got=$(pressed_positions | tr '\n' ' ')
  [ "$got" = "$1" ] || fail "pressed at: got '$got', expected '$1'"
}

case $CASE in
  seamless_clicks)
    start_xvfb
    start_velmora --seamless
    choose_display
    expect_size 1280x960 "first size"
    click_at 100 300    # 640/1280 and 200/960 a point
    click_at 1279 959
    xdotool windowsize "$WINDOW" 800 450  # a 600x450 picture, bars left and right
    expect_size 800x450 "resized"; sleep 0.2
    click_at 400 225
    click_at 50 100     # the left bar: clamped to the picture's left edge
    key F11             # full screen 1280x1024: a 1280x960 picture, bars above and below
    expect_size 1280x1024 "full screen"; sleep 0.2
    click_at 640 16     # the top bar
    click_at 320 512
    close_velmora
    expect_positions "50 62 639 199 320 100 0 44 320 0 160 100 "
    ;;

  captured_ratio)
    start_xvfb
    start_velmora
    choose_display
    xdotool getwindowname "$WINDOW" | grep -q "click to capture the mouse" || fail "title before capture"
    click_at 600 500    # captures; the program does not see this click
    xdotool getwindowname "$WINDOW" | grep -q "Ctrl+Alt releases the mouse" || fail "title when captured"
    xdotool mousemove_relative 100 100; sleep 0.3
    xdotool click 1; sleep 0.2
    xdotool mousemove_relative -- -100 0; sleep 0.3
    xdotool click 1; sleep 0.2
    key ctrl+alt
    xdotool getwindowname "$WINDOW" | grep -q "click to capture" || fail "title after release"
    close_velmora
    # From the middle (320, 100) at 20 and 32 mickeys per 8 positions: 100
    # pixels of motion are 40 positions across and 25 down.
    expect_positions "360 125 320 125 "
    ;;

  keys_f10_f11)
    start_xvfb
    start_velmora --seamless
    choose_display
    click_at 300 300 1
    click_at 700 500 3  # a line from the anchor
    click_at 900 300 3  # and another
    key F11
    expect_size 1280x1024 "F11 to full screen"
    key F11
    expect_size 1280x960 "F11 back"
    key alt+Return
    expect_size 1280x1024 "Alt+Enter to full screen"
    key alt+Return
    expect_size 1280x960 "Alt+Enter back"
    key F10             # undo the last line
    sleep 0.5
    close_velmora
    grep -q " k f10$" s.rec || fail "F10 did not reach the program"
    grep -q " k enter$" s.rec && fail "Alt+Enter reached the program as Enter"
    # The anchor press and the first line are left.
    [ "$(records)" = 2 ] || fail "after F10 the design has $(records) records, expected 2"
    ;;

  print_screen)
    start_xvfb
    start_velmora --seamless
    choose_display
    click_at 300 300 1
    click_at 700 500 3
    key Print
    sleep 0.3
    close_velmora
    native=$(ls velmora-????????-??????.png 2>/dev/null | head -1)
    aspect=$(ls velmora-????????-??????-4x3.png 2>/dev/null | head -1)
    [ -n "$native" ] && [ -n "$aspect" ] || fail "no screenshots: $(ls)"
    grep -q "velmora: screenshot ./$native and ./$aspect" err.txt || fail "no line about the screenshots"
    python3 "$HERE/png_facts.py" "$native" --movie native.ANH > native.txt
    python3 "$HERE/png_facts.py" "$aspect" --movie aspect.ANH > aspect.txt
    grep -q "size 320x200" native.txt && grep -q "colour indexed" native.txt || fail "native: $(cat native.txt)"
    grep -q "size 1280x960" aspect.txt && grep -q "colour rgb" aspect.txt || fail "4:3: $(cat aspect.txt)"
    cmp -s native.ANH state/velmora/last.ANH || fail "the native shot's movie is not the design"
    cmp -s aspect.ANH state/velmora/last.ANH || fail "the 4:3 shot's movie is not the design"
    ;;

  replay)
    start_xvfb
    start_velmora
    choose_display
    click_at 600 500    # capture
    xdotool mousemove_relative -- -200 -100; sleep 0.2; xdotool click 1; sleep 0.2
    xdotool mousemove_relative 300 150; sleep 0.2; xdotool click 3; sleep 0.2
    xdotool mousemove_relative 200 -200; sleep 0.2; xdotool click 3; sleep 0.2
    key F2              # the circle tool
    xdotool mousemove_relative -- -100 100; sleep 0.2; xdotool click 1; sleep 0.2
    xdotool mousemove_relative 60 0; sleep 0.2; xdotool click 3; sleep 0.3
    xdotool mousemove_relative 0 -3000; sleep 0.3  # the top row: no cross on the picture
    key Print
    sleep 0.3
    close_velmora
    [ "$(records)" -ge 4 ] || fail "only $(records) records were drawn"
    printf 'log replay.ANH\nshot replay.png\n' > after.vs
    "$SCRIPT" --replay s.rec after.vs > replay.out 2>&1 || fail "replay: $(cat replay.out)"
    cmp -s replay.ANH state/velmora/last.ANH || fail "the replay's log differs from the session's"
    native=$(ls velmora-????????-??????.png | head -1)
    a=$(python3 "$HERE/png_facts.py" "$native" | grep pixels)
    b=$(python3 "$HERE/png_facts.py" replay.png | grep pixels)
    [ "$a" = "$b" ] || fail "the replay's screen differs from the session's"
    ;;

  close_keeps_design)
    start_xvfb
    start_velmora --seamless
    choose_display
    click_at 300 300 1
    click_at 700 500 3
    close_velmora
    [ "$VELMORA_STATUS" = 0 ] || fail "exit status $VELMORA_STATUS"
    [ "$(records)" = 2 ] || fail "kept $(records) records"
    grep -q "velmora: the design is kept in $WORK/state/velmora/last.ANH" err.txt || fail "no line about it"
    # SIGTERM keeps it too.
    rm -rf state
    start_velmora --seamless
    choose_display
    click_at 300 300 1
    kill -TERM "$VELMORA_PID"; wait "$VELMORA_PID"; VELMORA_PID=""
    [ "$(records)" = 1 ] || fail "SIGTERM kept $(records) records"
    # SIGHUP (the terminal closed) keeps it too, in a file of its own: the
    # design before it stays.
    start_velmora --seamless
    choose_display
    click_at 300 300 1
    click_at 700 500 3
    kill -HUP "$VELMORA_PID"; wait "$VELMORA_PID" || VELMORA_STATUS=$?; VELMORA_PID=""
    [ "$(records)" = 2 ] || fail "SIGHUP kept $(records) records"
    [ "$(ls state/velmora/design-*.ANH | wc -l)" = 2 ] || fail "the SIGTERM design was not kept"
    ;;

  window_destroyed)
    # The window destroyed from outside (as a window manager kills it):
    # the design is kept, the status is 0 and no X error is printed. The
    # host then leaves its teardown to the process's end (its window is
    # gone), so a leak checker would report what the exit frees.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    start_xvfb
    start_velmora --seamless
    choose_display
    click_at 300 300 1
    click_at 700 500 3
    xdotool windowclose "$WINDOW"
    for _ in $(seq 50); do kill -0 "$VELMORA_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$VELMORA_PID" 2>/dev/null && fail "velmora did not end when its window was destroyed"
    wait "$VELMORA_PID"; VELMORA_STATUS=$?; VELMORA_PID=""
    [ "$VELMORA_STATUS" = 0 ] || fail "exit status $VELMORA_STATUS"
    [ "$(records)" = 2 ] || fail "kept $(records) records"
    grep -q "X Error" err.txt && fail "an X error was printed"
    ;;

  quit_keeps_design)
    start_xvfb
    start_velmora --seamless
    choose_display
    click_at 300 300 1
    click_at 700 500 3
    # The first menu in the corner, down to NEXT MENU, then down the second
    # menu to QUIT: one item a step, as a hand moves (driver y to window y
    # at 960/200 a position).
    to_driver() { xdotool mousemove --window "$WINDOW" $(( $1 * 2 )) $(( ($2 * 24 + 4) / 5 )); sleep 0.15; }
    to_driver 4 2; sleep 0.2
    for i in $(seq 12); do to_driver 4 $(( 2 + 10 * i )); done
    xdotool click 1; sleep 0.8
    for i in $(seq 12); do to_driver 4 $(( 122 + 5 * i )); done
    xdotool click 1
    # The window stays a moment to say where the design is kept.
    sleep 0.5
    xdotool getwindowname "$WINDOW" | grep -q "The design is kept in $WORK/state/velmora/last.ANH" ||
      fail "no word of the kept design in the title: $(xdotool getwindowname "$WINDOW" 2>&1)"
    for _ in $(seq 50); do kill -0 "$VELMORA_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$VELMORA_PID" 2>/dev/null && fail "QUIT did not end the program"
    wait "$VELMORA_PID"; status=$?; VELMORA_PID=""
    [ "$status" = 0 ] || fail "exit status $status after QUIT"
    [ "$(records)" = 2 ] || fail "QUIT kept $(records) records"
    "$SCRIPT" --replay s.rec > replay.out 2>&1 || fail "replay: $(cat replay.out)"
    grep -q "program ended in the replay" replay.out || fail "the replay did not end in QUIT: $(cat replay.out)"
    ;;

  no_display)
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$VELMORA" 2>&1); status=$?
    [ "$status" = 1 ] || fail "exit status $status without a display"
    [ "$out" = "velmora: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" ] ||
      fail "said: $out"
    # A display no server is on (one that has gone). Not one a server of
    # this test had: with the tests run side by side another may take it.
    export DISPLAY=":$((60000 + $$ % 1000))"
    out=$(timeout 10 "$VELMORA" 2>&1); status=$?
    [ "$status" = 1 ] || fail "exit status $status with a display that has gone"
    [[ "$out" == "velmora: cannot open a window: no X display at $DISPLAY"* ]] || fail "said: $out"
    [ "$(echo "$out" | wc -l)" = 1 ] || fail "more than one line: $out"
    timeout 10 "$VELMORA" --help | grep -q "^Usage: velmora" || fail "--help"
    # A start that fails leaves an earlier recording as it was, through a
    # link too, and makes no new file.
    echo "an earlier session" >old.rec
    ln -s old.rec link.rec
    for target in old.rec link.rec; do
      env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$VELMORA" --record "$target" 2>/dev/null
      [ "$(cat old.rec)" = "an earlier session" ] || fail "--record $target emptied the old recording"
    done
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$VELMORA" --record new.rec 2>/dev/null
    [ -e new.rec ] && fail "a failed start made new.rec"
    ;;

  open_file)
    # velmora -d 3 FILE shows what velmora-render -d 3 FILE renders, and
    # works in FILE's directory (Print Screen writes there).
    mkdir designs
    printf '%s\r\n' '20,30,60,70,9,0,"",5' '100,30,140,70,12,0,"",5' '160,100,40,14,5,6,"",2' \
      '10,150,300,190,15,0,"",1' '200,120,260,180,11,0,"",4' > designs/castle.ANH
    "$BUILD/velmora-render" -d 3 -o rendered.png designs/castle.ANH || fail "velmora-render"
    start_xvfb
    start_velmora --seamless -d 3 designs/castle.ANH
    # The load and the redraw at speed 1: the title names the display once
    # the program stands in the line tool (longer on a loaded machine).
    for _ in $(seq 100); do
      xdotool getwindowname "$WINDOW" | grep -q "EGA sixteen colours" && break
      sleep 0.1
    done
    sleep 0.5
    xdotool mousemove --window "$WINDOW" 640 0; sleep 0.3  # the top row: no cross
    xdotool getwindowname "$WINDOW" | grep -q "EGA sixteen colours" || fail "title: $(xdotool getwindowname "$WINDOW")"
    key Print
    sleep 0.3
    xdotool getwindowname "$WINDOW" | grep -q "Screenshot written to" ||
      fail "no screenshot in the title: $(xdotool getwindowname "$WINDOW")"
    [ -n "${VELMORA_E2E_SHOTS:-}" ] && import -window root "$VELMORA_E2E_SHOTS/open_file.png"
    close_velmora
    native=$(cd designs && ls velmora-????????-??????.png 2>/dev/null | head -1)
    [ -n "$native" ] || fail "no screenshot in the file's directory: $(ls designs)"
    a=$(python3 "$HERE/png_facts.py" "designs/$native" --below 8 | grep below)
    b=$(python3 "$HERE/png_facts.py" rendered.png --below 8 | grep below)
    [ "$a" = "$b" ] || fail "the window shows other pixels than velmora-render -d 3"
    cmp -s designs/castle.ANH state/velmora/last.ANH || fail "the design kept is not the file's"
    # A file that cannot be opened: one line and status 2, before any window.
    out=$("$VELMORA" missing.ANH 2>&1); status=$?
    [ "$status" = 2 ] && [ "$out" = "velmora: cannot read missing.ANH: No such file or directory" ] ||
      fail "missing file: status $status, said: $out"
    ;;

  drop_file)
    # A movie file dropped on the window is loaded at the next step; other
    # files are refused with a line and a message in the title.
    printf '%s\r\n' '20,30,60,70,1,0,"",5' '100,30,140,70,2,0,"",5' > "two boxes.ANH"
    echo "not a design" > notes.txt
    # The Python that has Debian's python3-xlib (another may come first on PATH).
    XPY=""
    for py in python3 /usr/bin/python3; do "$py" -c "import Xlib" 2>/dev/null && { XPY=$py; break; }; done
    [ -n "$XPY" ] || { echo "skipped: python3-xlib is not installed"; exit 77; }
    start_xvfb
    start_velmora --seamless
    choose_display
    "$XPY" "$HERE/xdnd_drop.py" "$WINDOW" 400 300 notes.txt || fail "the drop of notes.txt"
    sleep 0.3
    grep -q "^velmora: $WORK/notes.txt: not a movie file" err.txt || fail "no line about notes.txt"
    xdotool getwindowname "$WINDOW" | grep -q "Not opened" || fail "title: $(xdotool getwindowname "$WINDOW")"
    "$XPY" "$HERE/xdnd_drop.py" "$WINDOW" 400 300 "two boxes.ANH" || fail "the drop of the movie"
    sleep 1
    [ -n "${VELMORA_E2E_SHOTS:-}" ] && import -window root "$VELMORA_E2E_SHOTS/drop_file.png"
    close_velmora
    cmp -s "two boxes.ANH" state/velmora/last.ANH || fail "the dropped design was not loaded"
    grep -q " k open $WORK/two%20boxes.ANH$" s.rec || fail "the recording has no drop"
    printf 'log replay.ANH\n' > after.vs
    "$SCRIPT" --replay s.rec after.vs > replay.out 2>&1 || fail "replay: $(cat replay.out)"
    cmp -s replay.ANH "two boxes.ANH" || fail "the replay did not open the dropped file"
    ;;

  size_remembered)
    start_xvfb
    start_velmora --seamless
    xdotool windowsize "$WINDOW" 800 600
    expect_size 800x600 "resized"
    close_velmora
    grep -qx "width=800" config/velmora/window.conf && grep -qx "height=600" config/velmora/window.conf &&
      grep -qx "fullscreen=0" config/velmora/window.conf || fail "window.conf: $(cat config/velmora/window.conf)"
    start_velmora --seamless
    expect_size 800x600 "the size of the last run"
    key F11
    expect_size 1280x1024 "full screen"
    close_velmora
    grep -qx "fullscreen=1" config/velmora/window.conf && grep -qx "width=800" config/velmora/window.conf ||
      fail "window.conf after full screen: $(cat config/velmora/window.conf)"
    start_velmora --seamless
    expect_size 1280x1024 "full screen again"
    key F11
    expect_size 800x600 "out of full screen, the size before it"
    close_velmora
    # A file that is not one is ignored, with one line.
    printf 'width=lots\n' > config/velmora/window.conf
    start_velmora --seamless
    expect_size 1280x960 "the first size, the bad file ignored"
    close_velmora
    grep -q "^velmora: $WORK/config/velmora/window.conf: line 1: width is not a number" err.txt ||
      fail "no line about the bad file"
    ;;

  *)
    echo "unknown case $CASE"
    exit 2
    ;;
esac
echo "passed: $CASE"
