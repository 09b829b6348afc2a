#!/usr/bin/env bash
# Sets up a fresh machine, builds Tessivo and plays the sample novel in the runner's window.
# `./run.sh --headless [--choices LIST] [--transcript FILE] [--shots DIR] [--max-seconds N] PATH` runs the
# headless test driver instead; any other arguments (such as -debug) go to the runner.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
cd "$OLDPWD"
root="$here/build/root"
if [ -x "$root/tessivo" ]; then exec "$root/tessivo" "$@"; fi
if [ "${1:-}" = "--headless" ]; then exec "$root/Runner" "$@"; fi
exec "$root/Runner" "$root/Projects/Sample/Sample.tes" "$@"
