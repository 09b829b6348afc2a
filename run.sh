#!/usr/bin/env bash
# Sets up a fresh machine, builds Tessivo and starts it.
# Until the editor exists this runs the engine's smoke program, which opens a window
# showing a small turning scene drawn by the engine (close the window to quit).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
cd build/root
if [ -x ./tessivo ]; then exec ./tessivo "$@"; fi
echo "The editor is not built yet: starting the engine's smoke program instead (--audio plays a cross-faded tone, --headless FILE.png draws one frame off-screen)."
exec ./tessivo_smoke "$@"
