#!/usr/bin/env bash
# Builds the program and starts it; without a display it runs under Xvfb.
# Usage: ./run.sh [SESSION-FILE]
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/deps.sh
bash scripts/npm-deps.sh
# shellcheck source=scripts/jobs.sh
source scripts/jobs.sh
cmake --preset default >/dev/null
cmake --build --preset default

program="$PWD/build/default/orlamo"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$@"
fi
exec "$program" "$@"
