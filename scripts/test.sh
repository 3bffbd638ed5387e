#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the unit and
# game tests under the sanitizers, the save interop with the reference
# serializer, the desktop screenshots and the web build in Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
jobs=$(nproc)
# The Khronos glTF validator, which the model export's test runs with node.
(cd tests/model && npm ci --no-audit --no-fund --loglevel=error)
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"
if [[ -x scripts/test-web.sh ]]; then
  bash scripts/test-web.sh
fi
