#!/usr/bin/env bash
# Measures what a reader resting on a shown line costs: the runner plays the sample novel in its window on a
# virtual display with its music playing, waits on the first line, and the script reports the CPU it used in
# 10 s (percent of one core) and its peak resident memory.
# Usage: bench/runner_idle.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
runner="$build/root/Runner"
sample="$build/root/Projects/Sample/Sample.tes"
[[ -x $runner && -f $sample ]] || { echo "build the runner first ($runner)" >&2; exit 1; }

display=":$((RANDOM % 400 + 600))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
cleanup() { kill "${runner_pid:-}" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
sleep 1

(cd "$work" && DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    exec "$OLDPWD/$runner" "$OLDPWD/$sample") >"$work/log" 2>&1 &
runner_pid=$!
# The first page's transition and the first line's reveal are over well within this.
sleep "${SETTLE_SECONDS:-8}"

ticks() { awk '{print $14 + $15}' "/proc/$runner_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$runner_pid/status")
awk -v t=$((after - before)) -v hz="$hz" -v kb="$peak" \
    'BEGIN { printf "idle CPU over 10 s: %.1f%% of a core\npeak memory: %.1f MB\n", 100 * t / hz / 10, kb / 1024 }'
