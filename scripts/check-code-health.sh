#!/usr/bin/env bash
# Fails on habits the code base has left behind, so they cannot creep back in:
# string-based connections, and test helpers copied into test files instead of tests/support.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
fail() {
  echo "code health: $1" >&2
  status=1
}

# Pointer-to-member connections are checked by the compiler; SIGNAL()/SLOT() strings only at run time.
if hits=$(grep -rnE '\b(SIGNAL|SLOT)\(' src); then
  fail "string-based connections (use pointer-to-member connect):"
  echo "$hits" >&2
fi

# One definition of each shared test helper, in tests/support.
for helper in failureOf; do
  if hits=$(grep -rnE "^[A-Za-z:<> ]+\b${helper}\(" tests --include='*.cpp' --include='*.h' | grep -v '^tests/support/'); then
    fail "${helper}() defined outside tests/support:"
    echo "$hits" >&2
  fi
done

[[ $status -eq 0 ]] && echo "code health: ok"
exit $status
