#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium: the page loads and
# draws the sea, taps build, drags pan, pinches zoom, a reload keeps the town.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-web.sh

browser="${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}"
[[ -n "$browser" ]] || { echo "chromium not found: install the chromium package" >&2; exit 1; }
export CHROMIUM="$browser"

# playwright-core only: it never downloads a browser of its own.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
(cd web && npm ci --no-audit --no-fund --loglevel=error)

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 scripts/serve-web.py --port "$port" --bind 127.0.0.1 out/web/dist >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

# Wait until the server answers.
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html', timeout=1)" 2>/dev/null && break
  sleep 0.1
done

export QH_WEB_URL="http://127.0.0.1:$port/"
cd web
# One file, its tests one after another; Debian 12's own Node 18 runs it too.
node --test tests/*.test.mjs
