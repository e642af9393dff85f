#!/usr/bin/env bash
# velmora-script as a tool: exit statuses and messages of the command line.
#
#   script_cli.sh BUILD_DIR
set -uo pipefail
SCRIPT=$(cd "$1" && pwd)/velmora-script
WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmora-cli.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
failures=0

# check NAME EXPECTED_STATUS EXPECTED_OUTPUT ARGS...: runs velmora-script,
# output and errors together, and compares both.
check() {
  local name=$1 status=$2 expected=$3
  shift 3
  local out got
  out=$("$SCRIPT" "$@" 2>&1); got=$?
  if [ "$got" != "$status" ] || [ "$out" != "$expected" ]; then
    echo "FAILED $name: status $got (expected $status), said:"
    printf '%s\n' "$out" | cat -v
    echo "expected:"
    printf '%s\n' "$expected"
    failures=$((failures + 1))
  fi
}

: > empty.vs
check "an empty script runs and ends" 0 "velmora-script: script ended at line 0" empty.vs

printf 'key 1\nwait 20\nshot missing/x.png\nkey 2\nwait 10\n' > badshot.vs
check "a shot that cannot be written stops the run" 2 "badshot.vs:3: cannot write missing/x.png" badshot.vs

printf 'key 1\nwait 20\nlog missing/x.ANH\nwait 10\n' > badlog.vs
check "a log that cannot be written stops the run" 2 "badlog.vs:3: cannot write missing/x.ANH" badlog.vs

printf 'key 1\nwait 10\n' > ./-x
check "a script named -x after --" 0 "velmora-script: script ended at line 2" -- -x
check "an option that is not one" 2 "velmora-script: unknown option '-x' (see velmora-script --help)" -x

printf 'wait 1\n\033]0;owned\007\n' > escape.vs
check "a script's bytes are shown safely" 2 'escape.vs:2: unknown command "\x1b]0;owned\x07"' escape.vs

check "a file that is not there" 2 "velmora-script: cannot read nothing.vs: No such file or directory" nothing.vs
check "an endless input is refused" 2 "velmora-script: cannot read /dev/zero: larger than 8 MB" /dev/zero
check "an endless session is refused" 2 "velmora-script: cannot read /dev/zero: larger than 8 MB" --replay /dev/zero
mkdir folder.vs
check "a directory" 2 "velmora-script: cannot read folder.vs: Is a directory" folder.vs

printf 'not a session\n' > bad.rec
check "a replay that is not a recording" 2 "bad.rec:1: not a recorded session" --replay bad.rec

printf 'velmora-session 1\nmouse-driver yes\n40 k 49\n' > short.rec
printf 'log after.ANH\n' > after.vs
check "a replay, then the script" 0 "velmora-script: script ended at line 1" --replay short.rec after.vs
[ -f after.ANH ] || { echo "FAILED: the script after the replay did not run"; failures=$((failures + 1)); }

[ "$failures" = 0 ] && echo "passed" || exit 1
