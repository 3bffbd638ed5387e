#!/usr/bin/env bash
# Builds the game for browsers with Debian's emscripten into out/web/dist/.
# Serve that folder over http, e.g.:  python3 -m http.server -d out/web/dist 8000
set -euo pipefail
cd "$(dirname "$0")/.."

command -v emcc >/dev/null || { echo "emcc not found: install the emscripten package (scripts/install-deps.sh --test)" >&2; exit 1; }

# emscripten's JS optimizer needs acorn, which Debian keeps in its own node folder.
if [[ -z "${NODE_PATH:-}" ]]; then
  for d in /usr/share/nodejs /usr/lib/nodejs; do
    if [[ -d "$d/acorn" ]]; then export NODE_PATH="$d"; break; fi
  done
fi

build=out/web/build
dist=out/web/dist
cmake --preset web >/dev/null
cmake --build "$build" --target quayholm -j "$(nproc)"

rm -rf "$dist"
mkdir -p "$dist"
cp "$build"/src/app/quayholm.js "$build"/src/app/quayholm.wasm "$build"/src/app/quayholm.data "$dist"/
cp web/shell.html "$dist"/index.html
cp web/manifest.webmanifest web/icon.svg web/sw.js "$dist"/
python3 web/make_icon.py "$dist"
echo "web build in $dist"
