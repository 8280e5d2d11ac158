#!/usr/bin/env bash
# Builds and runs every test with CTest; --sanitize does the same in the ASan+UBSan build.
# Installs what is missing first, so it works on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")"

preset=default
case "${1:-}" in
  "") ;;
  --sanitize) preset=sanitize ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac

bash scripts/deps.sh
bash scripts/npm-deps.sh
# shellcheck source=scripts/jobs.sh
source scripts/jobs.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$CTEST_JOBS"

if [[ "$preset" == default ]]; then
  bash scripts/fuzz.sh
fi
