#!/usr/bin/env bash
# Sourced by the build scripts: chooses how many jobs the build and the tests run at once when the
# caller has not said so. Compiling and linking this code base takes up to about 2 GiB a job, so on
# a machine with many cores and little memory per core the core count would run it out of memory;
# the count follows the memory available instead, and never exceeds the cores.
#   CMAKE_BUILD_PARALLEL_LEVEL  build jobs (read by `cmake --build`); set here when unset
#   CTEST_JOBS                  test jobs, for `ctest -j`; set here when unset

orlamo_jobs_for_memory() {
  local per_job_kib=$1 cap=$2
  local available_kib
  available_kib=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
  if [[ -z "$available_kib" ]]; then
    available_kib=$(awk '/^MemTotal:/ { print $2 }' /proc/meminfo 2>/dev/null || echo 0)
  fi
  local jobs=$(( available_kib / per_job_kib ))
  (( jobs > cap )) && jobs=$cap
  (( jobs < 1 )) && jobs=1
  echo "$jobs"
}

orlamo_cores=$(nproc 2>/dev/null || echo 1)
if [[ -z "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]]; then
  CMAKE_BUILD_PARALLEL_LEVEL=$(orlamo_jobs_for_memory $((2 * 1024 * 1024)) "$orlamo_cores")
  export CMAKE_BUILD_PARALLEL_LEVEL
fi
if [[ -z "${CTEST_JOBS:-}" ]]; then
  # A test program with its QML engine and media stays well below 1 GiB; 16 keeps the X11 tests
  # from crowding each other on big machines.
  orlamo_test_cap=$(( orlamo_cores < 16 ? orlamo_cores : 16 ))
  CTEST_JOBS=$(orlamo_jobs_for_memory $((1024 * 1024)) "$orlamo_test_cap")
  export CTEST_JOBS
fi
echo "jobs: ${CMAKE_BUILD_PARALLEL_LEVEL} build, ${CTEST_JOBS} test (${orlamo_cores} cores)" >&2
