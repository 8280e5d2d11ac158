#!/usr/bin/env bash
# Builds the benchmark programs and runs every benchmark next to its anchor, printing one table
# of figure, ours, anchor and ratio. The anchors (mpv, jq, Info-ZIP, Python, ffmpeg) are
# installed here from Debian's packages when they are missing.
#
# Usage: bench/run.sh [intake|playlist|session|bundle|scanner ...]
# BENCH_DIR names the scratch folder (default build/bench-data; about 2.5 GiB), BENCH_RUNS and
# BENCH_HEAVY_RUNS the number of runs whose median is shown.
set -euo pipefail
cd "$(dirname "$0")/.."

# GNU time measures the peak memory of each run.
anchors=(mpv jq zip unzip python3 ffmpeg time)
missing=()
for package in "${anchors[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  echo "Installing the anchors: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${BENCH_JOBS:-4}" --target bench_intake bench_playlist bench_session_state bench_bundle bench_scanner
exec python3 bench/run.py build/default/bench "${BENCH_DIR:-build/bench-data}" "$@"
