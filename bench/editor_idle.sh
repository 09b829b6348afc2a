#!/usr/bin/env bash
# Measures what an idle editor costs: `tessivo` opens the sample novel on a virtual display and rests on its
# first page; the script reports the CPU it used in 10 s (percent of one core) and its peak resident memory.
# Usage: bench/editor_idle.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
editor="$(realpath "$build/root/tessivo")"
sample="$(realpath "$build/root/Projects/Sample/Sample.tes")"
[[ -x $editor && -f $sample ]] || { echo "build the editor first ($editor)" >&2; exit 1; }

display=":$((RANDOM % 400 + 600))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
cleanup() { kill "${editor_pid:-}" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
sleep 1

(cd "$work" && DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    exec "$editor" "$sample") >"$work/log" 2>&1 &
editor_pid=$!
sleep "${SETTLE_SECONDS:-6}"

ticks() { awk '{print $14 + $15}' "/proc/$editor_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$editor_pid/status")
awk -v t=$((after - before)) -v hz="$hz" -v kb="$peak" \
    'BEGIN { printf "idle CPU over 10 s: %.1f%% of a core\npeak memory: %.1f MB\n", 100 * t / hz / 10, kb / 1024 }'
