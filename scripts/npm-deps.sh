#!/usr/bin/env bash
# Installs the npm packages that the build takes assets from (package-lock.json, exact versions).
# Idempotent: runs `npm ci` only when node_modules is missing or was installed from another lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v npm >/dev/null; then
  bash scripts/deps.sh
fi

stamp=node_modules/.orlamo-package-lock.sha256
wanted=$(sha256sum package-lock.json | cut -d' ' -f1)
if [[ -f "$stamp" && "$(cat "$stamp")" == "$wanted" ]]; then
  exit 0
fi

# The packages only supply files; none of their install scripts needs to run.
npm ci --ignore-scripts --no-audit --no-fund
echo "$wanted" >"$stamp"
