#!/usr/bin/env bash
# scripts/fuzz.sh fails only for real faults: a timeout under load is run again alone and passes
# when the input is quick there; artifacts stay under the output folder, never in the work tree.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/fake_fuzzer.sh" "$work/fuzz_fake"
chmod +x "$work/fuzz_fake"

status=0
for row in "pass 0" "load 0" "slow 1" "crash 1"; do
  read -r mode expected <<<"$row"
  out="$work/out-$mode"
  FAKE_MODE="$mode" FUZZ_TARGETS="$work/fuzz_fake" FUZZ_OUT="$out" FUZZ_SECONDS=1 \
    bash "$root/scripts/fuzz.sh" >"$work/$mode.log" 2>&1
  actual=$?
  actual=$(( actual == 0 ? 0 : 1 ))
  if [[ $actual -ne $expected ]]; then
    echo "FAIL: $mode: fuzz.sh ended with $actual, expected $expected"
    cat "$work/$mode.log"
    status=1
  else
    echo "PASS: $mode"
  fi
done
if [[ ! -f "$work/out-crash/artifacts/fuzz_fake/crash-0123" ]]; then
  echo "FAIL: the crash input is not kept under the output folder"
  status=1
fi
if compgen -G "$root/timeout-*" >/dev/null || compgen -G "$root/crash-*" >/dev/null; then
  echo "FAIL: artifacts written into the work tree"
  status=1
fi
exit $status
