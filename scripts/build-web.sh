#!/usr/bin/env bash
# Builds the game for browsers with Debian's emscripten into out/web/dist/.
# Serve that folder over http with its precompressed files: scripts/serve-web.py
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
cmake --build "$build" --target quayholm -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

stage=out/web/stage
rm -rf "$stage"
mkdir -p "$stage"/fonts
cp "$build"/src/app/quayholm.js "$build"/src/app/quayholm.wasm "$build"/src/app/quayholm.data "$stage"/
# The CJK font, fetched by the page only for the languages written in it.
cp "$build"/src/platform/web/fonts/wqy-microhei.ttf "$stage"/fonts/
cp web/shell.html "$stage"/index.html
cp web/manifest.webmanifest web/icon.svg web/sw.js web/cover.png web/screenshot-*.jpg "$stage"/
python3 web/make_icon.py "$stage"
# The big files named by their content, the page and the service worker told
# their names and the build's version.
python3 web/stamp_build.py "$stage" "$dist" >/dev/null
# What the page downloads, also precompressed: scripts/serve-web.py sends these
# to browsers that accept them.
for f in "$dist"/*.js "$dist"/*.wasm "$dist"/*.data "$dist"/*.html "$dist"/*.svg "$dist"/*.webmanifest "$dist"/fonts/*.ttf; do
  [[ -f "$f" ]] || continue
  gzip -9 -n -k -f "$f"
  if command -v brotli >/dev/null; then brotli -q 11 -k -f "$f"; fi
done
echo "web build in $dist (serve it with scripts/serve-web.py)"
