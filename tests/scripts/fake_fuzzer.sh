#!/usr/bin/env bash
# Stands in for a libFuzzer target in the test of scripts/fuzz.sh. FAKE_MODE chooses how the
# fuzzing run ends: pass, load (a timeout that does not come back when the input runs alone),
# slow (a timeout that does) or crash. Called with one existing file, it runs that input alone.
prefix=""
inputs=()
for argument in "$@"; do
  case "$argument" in
    -artifact_prefix=*) prefix="${argument#-artifact_prefix=}" ;;
    -*) ;;
    *) inputs+=("$argument") ;;
  esac
done
if [[ ${#inputs[@]} -eq 1 && -f "${inputs[0]}" ]]; then
  if [[ "$FAKE_MODE" == slow ]]; then
    echo "ERROR: libFuzzer: timeout after 10 seconds"
    exit 70
  fi
  echo "Executed ${inputs[0]}"
  exit 0
fi
case "$FAKE_MODE" in
  pass) echo "stat::number_of_executed_units: 5"; exit 0 ;;
  load | slow) echo slow >"${prefix}timeout-0123"; echo "ERROR: libFuzzer: timeout after 10 seconds"; exit 70 ;;
  crash) echo bad >"${prefix}crash-0123"; echo "ERROR: AddressSanitizer: heap-use-after-free"; exit 77 ;;
esac
exit 2
