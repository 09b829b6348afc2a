#!/usr/bin/env bash
# Builds everything (libraries, runner, tests, benchmarks) with clang instead of GCC, so that code only one
# compiler accepts is caught, then runs the test suite on that build.
# Usage: scripts/clang-build.sh [--no-tests] [extra ctest arguments]
#   TESSIVO_CLANG_BUILD  build folder (default: build-clang)
#   TESSIVO_JOBS         parallel jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=1
if [ "${1:-}" = --no-tests ]; then
  run_tests=0
  shift
fi
build=${TESSIVO_CLANG_BUILD:-build-clang}
jobs=${TESSIVO_JOBS:-$(nproc)}
scripts/install-deps.sh
command -v clang++ >/dev/null || { echo "clang-build.sh needs clang (scripts/install-deps.sh installs it)" >&2; exit 2; }
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j"$jobs"
[ "$run_tests" = 1 ] || exit 0
export LIBGL_ALWAYS_SOFTWARE=1
if command -v xvfb-run >/dev/null && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"
fi
exec ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"
