#!/usr/bin/env bash
# Sets up a fresh machine, builds Tessivo and runs every test through CTest.
# Usage: ./test.sh [extra ctest arguments]   (TESSIVO_SANITIZE=1 for the ASan+UBSan build)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
build_dir=build
extra=()
if [ "${TESSIVO_SANITIZE:-0}" = 1 ]; then
  build_dir=build-sanitize
  extra+=(-DTESSIVO_SANITIZE=ON)
  # Leaks that third-party libraries keep for the whole process are not ours; our own stay reported.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
cmake -S . -B "$build_dir" -G Ninja "${extra[@]}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
export LIBGL_ALWAYS_SOFTWARE=1
# Editor tests need a display; everything else runs headless. xvfb-run gives one display to the whole run.
run_tests() {
  if command -v xvfb-run >/dev/null && [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build_dir" --output-on-failure "$@"
  else
    ctest --test-dir "$build_dir" --output-on-failure "$@"
  fi
}
if [ "${TESSIVO_SANITIZE:-0}" = 1 ]; then
  # LeakSanitizer's own tracer now and then crashes at the exit of a program with many threads (the sanitizer's
  # fault, not a leak, and it prints no report). Tests that failed while that happened run once more, alone; a
  # real leak or failure fails again.
  # On a loaded machine the same test can meet the crash twice in a row, so up to three reruns are made, each
  # of the tests still failing and only while the last round's log shows the crash.
  log="$build_dir/ctest-output.log"
  if run_tests -j"$(nproc)" --output-log "$log" "$@"; then exit 0; fi
  for round in 1 2 3; do
    grep -q "LeakSanitizer has encountered a fatal error" "$log" || exit 1
    echo "LeakSanitizer's tracer crashed in a test: running the failed tests again (round $round of 3)"
    if run_tests --rerun-failed --output-log "$log" "$@"; then exit 0; fi
  done
  exit 1
fi
run_tests -j"$(nproc)" "$@"
