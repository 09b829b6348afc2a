#!/usr/bin/env bash
# Sets up a fresh machine, builds Tessivo and opens the sample novel in the editor (`./run.sh PROJECT.tes` opens
# another project). `./run.sh --runner [ARGS]` plays the sample in the runner's window instead (ARGS, such as
# -debug, go to the runner); `./run.sh --headless [--choices LIST] [--transcript FILE] [--shots DIR]
# [--max-seconds N] PATH` runs the runner's headless test driver.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
cd "$OLDPWD"
root="$here/build/root"
sample="$root/Projects/Sample/Sample.tes"
if [ "${1:-}" = "--headless" ]; then exec "$root/Runner" "$@"; fi
if [ "${1:-}" = "--runner" ]; then shift; exec "$root/Runner" "$sample" "$@"; fi
exec "$root/tessivo" "${1:-$sample}"
