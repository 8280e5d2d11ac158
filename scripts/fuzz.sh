#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short, bounded time.
# FUZZ_SECONDS sets the time per target (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, skipping"
  exit 0
fi
if [[ ! -f fuzz/CMakeLists.txt ]]; then
  exit 0
fi

seconds="${FUZZ_SECONDS:-30}"
# shellcheck source=scripts/jobs.sh
source scripts/jobs.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

shopt -s nullglob
for target in build/fuzz/fuzz/fuzz_*; do
  [[ -x "$target" && -f "$target" ]] || continue
  name="$(basename "$target")"
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/corpus/${name#fuzz_}"
  echo "fuzz: running $name for ${seconds}s"
  log="build/fuzz/$name.log"
  # The run's own chatter goes to a log; a failure prints all of it.
  if ! QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$corpus" $( [[ -d "$seeds" ]] && echo "$seeds" ) >"$log" 2>&1; then
    cat "$log"
    echo "fuzz: $name FAILED" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" | sed "s/^/fuzz: $name /"
done
