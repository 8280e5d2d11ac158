#!/usr/bin/env bash
# Installs what bench/player_windows_vs_mpv.py needs beyond the build's own packages: mpv as the
# baseline player, and the X server the comparison runs on. Idempotent.
set -euo pipefail

PACKAGES=(mpv xvfb)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
