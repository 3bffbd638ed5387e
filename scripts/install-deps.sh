#!/usr/bin/env bash
# Installs what Quayholm needs on Debian 12. Safe to run again: apt-get skips
# what is already there. Pass --test to add what the test suite needs.
set -euo pipefail
want_test=0
[[ "${1:-}" == "--test" ]] && want_test=1

pkgs=(build-essential cmake ninja-build pkg-config
      libsdl2-dev libgles-dev libegl-dev libglm-dev libstb-dev libopenal-dev
      libtinygltf-dev nlohmann-json3-dev   # the town as a 3D model (.glb); tinygltf's header reads its JSON with nlohmann
      fonts-dejavu-core fonts-wqy-microhei
      systemd dbus-user-session   # systemd-run --user: the reminders' timers
      libnotify-bin   # notify-send: reminders shown by the user's service manager
      xdg-utils xdg-user-dirs)  # xdg-open for store pages, the pictures folder for photos
if (( want_test )); then
  pkgs+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang
         mono-devel emscripten python3 fonttools brotli chromium xvfb xauth
         util-linux mount   # unshare and mount: the reminder test's own user service manager
         python3-gi    # the reminder test's stand-in notification service
         dbus-daemon)  # and its desktop bus started as dbus-launch does
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node may come from elsewhere than Debian (with its own npm, which Debian's npm
# package conflicts with): only ask for Debian's when there is none.
if (( want_test )) && ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi
if (( ${#missing[@]} )); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
