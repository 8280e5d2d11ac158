#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short, bounded time.
# FUZZ_SECONDS sets the time per target (default 30). FUZZ_TARGETS (paths of built targets) and
# FUZZ_OUT (where logs, corpora and artifacts go, default build/fuzz) let a test drive the runs
# without the fuzz build.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-30}"
out="${FUZZ_OUT:-build/fuzz}"
shopt -s nullglob

if [[ -n "${FUZZ_TARGETS:-}" ]]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ not found, skipping"
    exit 0
  fi
  if [[ ! -f fuzz/CMakeLists.txt ]]; then
    exit 0
  fi
  # shellcheck source=scripts/jobs.sh
  source scripts/jobs.sh
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  targets=(build/fuzz/fuzz/fuzz_*)
fi

for target in "${targets[@]}"; do
  [[ -x "$target" && -f "$target" ]] || continue
  name="$(basename "$target")"
  corpus="$out/corpus/$name"
  # Crash and timeout inputs go here, never into the work tree.
  artifacts="$out/artifacts/$name"
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  seeds="fuzz/corpus/${name#fuzz_}"
  echo "fuzz: running $name for ${seconds}s"
  log="$out/$name.log"
  # The run's own chatter goes to a log; a failure prints all of it.
  if QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "$corpus" $( [[ -d "$seeds" ]] && echo "$seeds" ) >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" | sed "s/^/fuzz: $name /"
    continue
  fi
  # A loaded machine can stretch one input past the per-input timeout. Such an input is run again
  # on its own; only when it is slow there too is it a fault.
  timeouts=("$artifacts"/timeout-*)
  others=("$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/oom-* "$artifacts"/slow-unit-*)
  if grep -q 'ERROR: libFuzzer: timeout' "$log" && [[ ${#timeouts[@]} -gt 0 && ${#others[@]} -eq 0 ]]; then
    slow=0
    for input in "${timeouts[@]}"; do
      echo "fuzz: $name timed out on $input under load; running it again alone"
      if ! QT_QPA_PLATFORM=offscreen "$target" -timeout=10 -rss_limit_mb=2048 "$input" >"$log.rerun" 2>&1; then
        cat "$log.rerun"
        slow=1
      fi
    done
    if [[ $slow -eq 0 ]]; then
      echo "fuzz: $name: the timed-out input runs in time alone; not a fault"
      continue
    fi
  fi
  cat "$log"
  echo "fuzz: $name FAILED (inputs kept in $artifacts)" >&2
  exit 1
done
