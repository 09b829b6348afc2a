#!/usr/bin/env bash
# Measures how quickly the runner answers a reader: it plays a generated novel (the sample's pictures, a
# dialogue box, an actor, twelve lines, a caption line and a menu built from templates; no transitions, fades
# or typewriter) in its window on a virtual display, clicks through it with xdotool and reads the runner's
# frame trace (TESSIVO_FRAME_TRACE). Figures, medians over the rounds:
#   launch to first line   start of the process to the first drawn frame showing line 1
#   click to next line     the runner receiving a click to the drawn frame showing the next line (lines 2-10)
#   choices shown          the click on the caption line to the drawn frame showing the menu's choices
#   CPU over ten lines     CPU time of the process (all threads) from its start to line 10 shown
#   peak memory            peak resident memory at the end of the run
# Given a second runner (an older build), the rounds alternate between the two and the ratios compare them;
# the figures are also set against the target figures for the same steps.
# Usage: bench/runner_play.sh [BUILD_DIR] [BASELINE_RUNNER]   (ROUNDS=5, PAUSE=0.2 s between line and click,
#        LP_NUM_THREADS passes through to the drawing threads of Mesa's software renderer when set)
set -euo pipefail
build=${1:-build}
baseline=${2:-}
runner="$build/root/Runner"
assets="$build/root/Assets"
[[ -x $runner && -d $assets ]] || { echo "build the runner first ($runner)" >&2; exit 1; }
[[ -z $baseline || -x $baseline ]] || { echo "no runner at $baseline" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is needed (scripts/install-deps.sh)" >&2; exit 1; }
rounds=${ROUNDS:-5}
pause=${PAUSE:-0.2}

work=$(mktemp -d)
display=":$((RANDOM % 400 + 600))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
runner_pid=
cleanup() {
    [[ -n $runner_pid ]] && kill "$runner_pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display

# The novel: its folder links the build's asset library, so both runners read the same pictures.
novel="$work/novel"
mkdir -p "$novel"
ln -s "$(cd "$assets" && pwd)" "$novel/Assets"
{
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<Project type="Tessivo Visual Novel" version="1.5" name="Runner bench" uid="7001"><Settings canvas-size="800,600"/>'
    echo '<Story><Global><Layer name="Dialogue box" significant="true" uid="900">'
    echo '<Image name="Text box" texture="Sample text box" position="20,436" size="760,150" uid="901"/>'
    echo '<Image name="Name box" texture="Sample name box" position="40,408" size="220,44" uid="902"/>'
    echo '<Text name="Speaker" font="DejaVu Sans" font-size="22" position="40,408" size="220,44" align-x="center" align-y="center" color="#FFF3E0" text="" uid="903"><Traits><ShowName actor-color="true"/></Traits></Text>'
    echo '<Text name="Dialogue" font="DejaVu Sans" font-size="24" position="52,462" size="696,112" wrap="true" animation="0" color="#FFFFFF" text="" uid="904"><Traits><ShowDialogue actor-color="false"/></Traits></Text>'
    echo '</Layer></Global><Chapter name="One"><Page name="Pier" uid="1001" background="Pier at dusk">'
    echo '<Scene><Layer name="Stage" uid="101"/><Layer name="Dialogue box" import="true"/></Scene>'
    echo '<Action type="actor-enter" actor="mira" layer="Stage" top="true" location="2" wait="false" state="calm"/>'
    for i in $(seq 1 12); do
        echo "<Action type=\"say\" who=\"mira\" phrase=\"Line $i: the lamp is lit, the fog rolls in over the harbour and the mail boat is late again.\"/>"
    done
    echo '<Action type="say" who="mira" phrase="Which way now?"/>'
    echo '<Action type="menu" menu="Sample menu"><Option phrase="To the lighthouse" action="label" label="end"/><Option phrase="To the cottage" action="label" label="end"/></Action>'
    echo '<Action type="label" name="end"/><Action type="say" who="mira" phrase="So be it."/>'
    echo '</Page></Chapter><Cast><Member id="mira" name="Mira" color="#F2C46D" gender="1">'
    echo '<Set name="Mira" position="400,600" size="260,420" pivot="130,420" state="calm"><State name="calm"><Image texture="Mira calm" size="260,420"/></State></Set>'
    echo '</Member></Cast></Story></Project>'
} >"$novel/Bench.tes"
sleep 1

hz=$(getconf CLK_TCK)
now_ms() { date +%s%3N; }

# The time of the n-th trace event of a kind, waiting for it (up to 30 s).
event_time() {
    local kind=$1 n=$2 log=$3 i
    for ((i = 0; i < 6000; ++i)); do
        local t
        t=$(awk -v k="$kind" -v n="$n" '$1 == "frame-trace" && $3 == k && ++c == n { print $2; exit }' "$log")
        if [[ -n $t ]]; then echo "$t"; return 0; fi
        sleep 0.005
    done
    echo "no $kind event $n from the runner (log: $log)" >&2
    tail -5 "$log" >&2
    return 1
}

# Clicks at a point of the runner's window (canvas coordinates; the window shows the canvas 1:1).
click_at() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

# One play; prints: launch_ms step_ms(median of lines 2-10) choices_ms cpu_ms peak_mb
play_once() {
    local exe=$1 log="$work/log.$RANDOM"
    local start
    start=$(now_ms)
    TESSIVO_FRAME_TRACE=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$exe" "$novel/Bench.tes" 2>"$log" &
    runner_pid=$!
    local first
    first=$(event_time line 1 "$log")
    window=$(xdotool search --sync --onlyvisible --pid "$runner_pid" | head -1)
    local steps=() n
    for n in $(seq 2 10); do
        sleep "$pause"
        click_at 400 300
        local c l
        c=$(event_time click $((n - 1)) "$log")
        l=$(event_time line "$n" "$log")
        steps+=("$(awk -v a="$c" -v b="$l" 'BEGIN { print b - a }')")
    done
    local ticks
    ticks=$(awk '{ print $14 + $15 }' "/proc/$runner_pid/stat")
    for n in 11 12 13; do
        sleep "$pause"
        click_at 400 300
        event_time line "$n" "$log" >/dev/null
    done
    # Line 13 is the caption; a click on it shows the choices.
    sleep "$pause"
    click_at 400 300
    local c m
    c=$(event_time click 13 "$log")
    m=$(event_time menu 1 "$log")
    sleep "$pause"
    click_at 400 263
    event_time line 14 "$log" >/dev/null
    local peak
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$runner_pid/status")
    kill "$runner_pid" 2>/dev/null || true
    wait "$runner_pid" 2>/dev/null || true
    runner_pid=
    local step
    step=$(printf '%s\n' "${steps[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    awk -v s="$start" -v f="$first" -v st="$step" -v c="$c" -v m="$m" -v t="$ticks" -v hz="$hz" -v kb="$peak" \
        'BEGIN { printf "%.1f %.1f %.1f %.0f %.1f\n", f - s, st, m - c, 1000 * t / hz, kb / 1024 }'
}

median_col() { awk -v c="$1" '{ print $c }' "$2" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/new"
: >"$work/old"
for ((r = 1; r <= rounds; ++r)); do
    if [[ -n $baseline ]]; then play_once "$baseline" >>"$work/old"; fi
    play_once "$runner" >>"$work/new"
done

names=("launch to first line (ms)" "click to next line (ms)" "choices shown (ms)" "CPU over ten lines (ms)" "peak memory (MB)")
target=(348 16.7 37 1800 68)
if [[ -n $baseline ]]; then
    printf '%-28s %10s %10s %9s %10s %12s\n' "median of $rounds rounds" baseline this "this/base" target "this/target"
else
    printf '%-28s %10s %10s %12s\n' "median of $rounds rounds" this target "this/target"
fi
for i in 0 1 2 3 4; do
    new=$(median_col $((i + 1)) "$work/new")
    ref=${target[$i]}
    if [[ -n $baseline ]]; then
        old=$(median_col $((i + 1)) "$work/old")
        awk -v n="${names[$i]}" -v o="$old" -v x="$new" -v r="$ref" \
            'BEGIN { printf "%-28s %10.1f %10.1f %9.2f %10.1f %12.2f\n", n, o, x, x / o, r, x / r }'
    else
        awk -v n="${names[$i]}" -v x="$new" -v r="$ref" 'BEGIN { printf "%-28s %10.1f %10.1f %12.2f\n", n, x, r, x / r }'
    fi
done
