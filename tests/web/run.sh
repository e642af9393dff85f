#!/usr/bin/env bash
# The browser tests: Velmora's page (build-web/site, from scripts/web.sh
# --build) in Debian's headless chromium, driven by playwright-core (pinned
# in package-lock.json, installed into build-web/web-tests/), compared with
# the native velmora-render of build/; before them the page's memchr
# (build-web/tests/memchr_test.js) under node. Pictures the tests take and
# the measures go to build-web/web-tests/out/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

site=$root/build-web/site
render=${VELMORA_RENDER:-$root/build/velmora-render}
[ -f "$site/velmora.wasm" ] || { echo "run.sh: no page in $site (bash scripts/web.sh --build)" >&2; exit 1; }
[ -x "$render" ] || { echo "run.sh: no $render (bash scripts/setup.sh builds it)" >&2; exit 1; }

work=$root/build-web/web-tests
mkdir -p "$work"
cp tests/web/package.json tests/web/package-lock.json "$work/"
if ! cmp -s tests/web/package-lock.json "$work/node_modules/.package-lock.json.installed" 2>/dev/null; then
  (cd "$work" && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$work/node_modules/.package-lock.json.installed"
fi

echo "== page sizes (raw, gzip -9)"
for f in velmora.wasm velmora.js velmora_page.js movie_files.js index.html style.css; do
  printf '%-16s %8d %8d\n' "$f" "$(stat -c %s "$site/$f")" "$(gzip -9c "$site/$f" | wc -c)"
done

echo "== the page's memchr"
node "$root/build-web/tests/memchr_test.js"

VELMORA_SITE=$site VELMORA_RENDER=$render VELMORA_OUT=$work/out NODE_PATH=$work/node_modules \
  node --test --test-concurrency=1 tests/web/web_test.js
