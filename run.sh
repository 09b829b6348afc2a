#!/usr/bin/env bash
# Sets up a fresh machine, builds Tessivo and starts it.
# Until the editor exists this runs the engine's smoke program, which opens a window,
# draws a few frames and plays a short cross-faded tone.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
cd build/root
if [ -x ./tessivo ]; then exec ./tessivo "$@"; fi
echo "The editor is not built yet: starting the engine's smoke program instead."
exec ./tessivo_smoke "$@"
