#!/usr/bin/env bash
# Measures what a program resting on the sample novel costs on a virtual display: the editor showing the
# novel's first page, or the runner playing it and waiting on its first line (the music plays in both). After
# the start has settled, the script reports the CPU the process used in 10 s (percent of one core, all its
# threads) and its peak resident memory.
# Usage: bench/idle_cpu.sh editor|runner [BUILD_DIR]   (default build folder: build; SETTLE_SECONDS to wait
#        before measuring)
set -euo pipefail
program=${1:-}
build=${2:-build}
case $program in
editor) exe="$build/root/tessivo" settle=6 ;;
runner) exe="$build/root/Runner" settle=8 ;;
*) echo "usage: $0 editor|runner [BUILD_DIR]" >&2; exit 2 ;;
esac
sample="$build/root/Projects/Sample/Sample.tes"
[[ -x $exe && -f $sample ]] || { echo "build the $program first ($exe)" >&2; exit 1; }
exe=$(realpath "$exe")
sample=$(realpath "$sample")

display=":$((RANDOM % 400 + 600))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
cleanup() { kill "${pid:-}" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
sleep 1

(cd "$work" && DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    exec "$exe" "$sample") >"$work/log" 2>&1 &
pid=$!
# The first page's transition and the first line's reveal are over well within this.
sleep "${SETTLE_SECONDS:-$settle}"

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
awk -v t=$((after - before)) -v hz="$hz" -v kb="$peak" -v p="$program" \
    'BEGIN { printf "%s idle CPU over 10 s: %.1f%% of a core\npeak memory: %.1f MB\n", p, 100 * t / hz / 10, kb / 1024 }'
