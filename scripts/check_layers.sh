#!/usr/bin/env bash
# Checks the include graph: every project include in the program's folders
# goes to its own folder or to a layer below it (each folder's README says
# which layer it is). Prints each include that goes up or sideways and exits
# 1 if there is any. The build refuses most of them too (each layer's
# library sees only the headers of the layers it links to); this check also
# covers headers no source of their layer includes.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder and the folders (or single headers) it may include, its own
# included. The raster engine sees, besides itself, only the two
# header-only facts it shares with the services: the screen's sizes and the
# program's rounding.
declare -A allowed=(
  [platform/raster]="platform/raster platform/screen_limits.h platform/rounding.h"
  [platform]="platform platform/raster"
  [host_support]="host_support platform"
  [platform/script]="platform/script host_support platform"
  [platform/sdl]="platform/sdl host_support platform"
  [platform/web]="platform/web platform"
  [design]="design platform"
  [shell]="shell design platform"
  [tools]="tools shell design platform"
  [blocks]="blocks shell design platform"
  [utilities]="utilities shell design platform"
  [history]="history shell design platform"
  [render]="render history shell design host_support platform"
  [app]="app render history tools blocks utilities shell design host_support platform
         platform/script platform/sdl platform/web"
)

bad=0
while IFS= read -r file; do
  folder=$(dirname "$file")
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "$file: folder $folder is in no layer (add it to scripts/check_layers.sh)"
    bad=1
    continue
  fi
  while IFS=: read -r line include; do
    target=$(dirname "$include")
    ok=0
    for a in ${allowed[$folder]}; do [ "$a" = "$target" ] || [ "$a" = "$include" ] && ok=1; done
    if [ $ok -eq 0 ]; then
      echo "$file:$line: includes \"$include\": $target is not below $folder"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(git ls-files '*.h' '*.cpp' | grep -v '^tests/\|^bench/')

if [ $bad -eq 0 ]; then echo "layers: every include points down"; fi
exit $bad
