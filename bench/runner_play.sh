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
# A second novel changes page from its menu to a page with two entering actors, with music from its first
# action, at a fixed drawing-thread count (FIXED_THREADS, 2): its launch is set against the same novel without
# music, the click on a choice against the line drawn on the new page, and its peak memory against a bare
# SDL2 + GL window of the canvas size (bench/bare_gl_window.c, built here with the C compiler).
# Given a second runner (an older build), the rounds alternate between the two and the ratios compare them;
# the figures are also set against the target figures for the same steps.
# A play shows each menu once, so the menu figure has one sample per round where a click has nine. At 15 rounds
# its median moved by a tenth from run to run, at 40 by about half that: the rounds default to 40 (about 16
# minutes with a baseline, 8 without).
# Usage: bench/runner_play.sh [BUILD_DIR] [BASELINE_RUNNER]   (ROUNDS=40, PAUSE=0.2 s between line and click,
#        LP_NUM_THREADS passes through to the drawing threads of Mesa's software renderer when set)
set -euo pipefail
build=${1:-build}
baseline=${2:-}
runner="$build/root/Runner"
assets="$build/root/Assets"
[[ -x $runner && -d $assets ]] || { echo "build the runner first ($runner)" >&2; exit 1; }
[[ -z $baseline || -x $baseline ]] || { echo "no runner at $baseline" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is needed (scripts/install-deps.sh)" >&2; exit 1; }
rounds=${ROUNDS:-40}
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

# The novels: their folder links the build's asset library, so both runners read the same pictures.
novel="$work/novel"
mkdir -p "$novel"
ln -s "$(cd "$assets" && pwd)" "$novel/Assets"

# The shared start of a project: settings, the global dialogue box, the first page's scene and its actor.
project_head() {
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"$1\" uid=\"7001\"><Settings canvas-size=\"800,600\"/>"
    echo '<Story><Global><Layer name="Dialogue box" significant="true" uid="900">'
    echo '<Image name="Text box" texture="Sample text box" position="20,436" size="760,150" uid="901"/>'
    echo '<Image name="Name box" texture="Sample name box" position="40,408" size="220,44" uid="902"/>'
    echo '<Text name="Speaker" font="DejaVu Sans" font-size="22" position="40,408" size="220,44" align-x="center" align-y="center" color="#FFF3E0" text="" uid="903"><Traits><ShowName actor-color="true"/></Traits></Text>'
    echo '<Text name="Dialogue" font="DejaVu Sans" font-size="24" position="52,462" size="696,112" wrap="true" animation="0" color="#FFFFFF" text="" uid="904"><Traits><ShowDialogue actor-color="false"/></Traits></Text>'
    echo '</Layer></Global><Chapter name="One"><Page name="Pier" uid="1001" background="Pier at dusk">'
    echo '<Scene><Layer name="Stage" uid="101"/><Layer name="Dialogue box" import="true"/></Scene>'
}
twelve_lines() {
    echo '<Action type="actor-enter" actor="mira" layer="Stage" top="true" location="2" wait="false" state="calm"/>'
    for i in $(seq 1 12); do
        echo "<Action type=\"say\" who=\"mira\" phrase=\"Line $i: the lamp is lit, the fog rolls in over the harbour and the mail boat is late again.\"/>"
    done
    echo '<Action type="say" who="mira" phrase="Which way now?"/>'
}
mira='<Member id="mira" name="Mira" color="#F2C46D" gender="1"><Set name="Mira" position="400,600" size="260,420" pivot="130,420" state="calm"><State name="calm"><Image texture="Mira calm" size="260,420"/></State><State name="worried"><Image texture="Mira worried" size="260,420"/></State></Set></Member>'
tomas='<Member id="tomas" name="Tomas" color="#9CD3A8" gender="0"><Set name="Tomas" position="600,600" size="260,420" pivot="130,420" state="neutral"><State name="neutral"><Image texture="Tomas neutral" size="260,420"/></State><State name="grin"><Image texture="Tomas grin" size="260,420"/></State></Set></Member>'

# One page (no transitions, fades or typewriter): twelve lines, a caption line and a menu built from
# templates that stays on the page.
{
    project_head "Runner bench"
    twelve_lines
    echo '<Action type="menu" menu="Sample menu"><Option phrase="To the lighthouse" action="label" label="end"/><Option phrase="To the cottage" action="label" label="end"/></Action>'
    echo '<Action type="label" name="end"/><Action type="say" who="mira" phrase="So be it."/>'
    echo "</Page></Chapter><Cast>$mira</Cast></Story></Project>"
} >"$novel/Bench.tes"

# Two pages: music from the first action on, the same lines, and a menu whose choices change to a page with
# another background and two actors entering; its twin has no music.
page_change_novel() {
    project_head "Runner page bench"
    [[ $1 == music ]] && echo '<Action type="playbgm" name="Harbour theme" volume="0.8" loop="true" fade="false"/>'
    twelve_lines
    echo '<Action type="menu" menu="Sample menu"><Option phrase="To the lamp room" action="goto" page-uid="1002"/><Option phrase="Up the stairs" action="goto" page-uid="1002"/></Action>'
    echo '</Page><Page name="Lamp room" uid="1002" background="Lighthouse at night">'
    echo '<Scene><Layer name="Stage" uid="201"/><Layer name="Dialogue box" import="true"/></Scene>'
    echo '<Action type="actor-enter" actor="mira" layer="Stage" top="true" location="1" wait="false" state="worried"/>'
    echo '<Action type="actor-enter" actor="tomas" layer="Stage" top="true" location="3" wait="false" state="neutral"/>'
    echo '<Action type="say" who="tomas" phrase="The lamp room, at last."/><Action type="say" who="mira" phrase="So be it."/>'
    echo "</Page></Chapter><Cast>$mira$tomas</Cast></Story></Project>"
}
page_change_novel music >"$novel/Pages.tes"
page_change_novel quiet >"$novel/PagesQuiet.tes"

# The reference for memory: a bare SDL2 + OpenGL window of the canvas's size.
bare="$work/bare_gl_window"
cc -O2 -o "$bare" "$(dirname "$0")/bare_gl_window.c" $(sdl2-config --cflags --libs)
sleep 1

hz=$(getconf CLK_TCK)
now_ms() { date +%s%3N; }

# The median of the numbers on standard input, one per line; for an even count, the mean of the middle two.
median() { sort -g | awk '{ v[NR] = $1 } END { print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2 }'; }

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

# One play of a novel; prints: launch_ms step_ms(median of lines 2-10) choices_ms cpu_ms peak_mb
# chosen_ms(the click on a choice to the next line drawn). With "launch" as the third argument the play ends
# at the first line and prints its launch time only.
play_once() {
    local exe=$1 project=$2 mode=${3:-full} log="$work/log.$RANDOM"
    # Made here, so that the trace is not looked for before the runner's shell has opened it.
    : >"$log"
    local start
    start=$(now_ms)
    TESSIVO_FRAME_TRACE=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$exe" "$project" 2>"$log" &
    runner_pid=$!
    local first
    first=$(event_time line 1 "$log")
    if [[ $mode == launch ]]; then
        kill "$runner_pid" 2>/dev/null || true
        wait "$runner_pid" 2>/dev/null || true
        runner_pid=
        awk -v s="$start" -v f="$first" 'BEGIN { printf "%.1f\n", f - s }'
        return
    fi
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
    local cc l14
    cc=$(event_time click 14 "$log")
    l14=$(event_time line 14 "$log")
    local peak
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$runner_pid/status")
    kill "$runner_pid" 2>/dev/null || true
    wait "$runner_pid" 2>/dev/null || true
    runner_pid=
    local step
    step=$(printf '%s\n' "${steps[@]}" | median)
    awk -v s="$start" -v f="$first" -v st="$step" -v c="$c" -v m="$m" -v t="$ticks" -v hz="$hz" -v kb="$peak" \
        -v cc="$cc" -v l="$l14" 'BEGIN { printf "%.1f %.1f %.1f %.0f %.1f %.1f\n", f - s, st, m - c, 1000 * t / hz, kb / 1024, l - cc }'
}

median_col() { awk -v c="$1" '{ print $c }' "$2" | median; }

# The page-change novel plays at a fixed drawing-thread count, so that its CPU figure does not follow the
# machine's load.
fixed=${FIXED_THREADS:-2}
play_pages() { LP_NUM_THREADS=$fixed play_once "$@"; }

for f in new old pnew pold qnew qold bare; do : >"$work/$f"; done
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for ((r = 1; r <= rounds; ++r)); do
    if [[ -n $baseline ]]; then
        play_once "$baseline" "$novel/Bench.tes" >>"$work/old"
        play_pages "$baseline" "$novel/Pages.tes" >>"$work/pold"
        play_pages "$baseline" "$novel/PagesQuiet.tes" launch >>"$work/qold"
    fi
    play_once "$runner" "$novel/Bench.tes" >>"$work/new"
    play_pages "$runner" "$novel/Pages.tes" >>"$work/pnew"
    play_pages "$runner" "$novel/PagesQuiet.tes" launch >>"$work/qnew"
    LP_NUM_THREADS=$fixed "$bare" 800 600 | awk '{ printf "%.1f\n", $1 / 1024 }' >>"$work/bare"
done
echo "load average at the start: $load_start, at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# Prints a row: name, the file and column of this runner's figure, the baseline's, and the target figure.
row() {
    local name=$1 col=$2 newf=$3 oldf=$4 ref=$5 new old
    new=$(median_col "$col" "$work/$newf")
    if [[ -n $baseline ]]; then
        old=$(median_col "$col" "$work/$oldf")
        awk -v n="$name" -v o="$old" -v x="$new" -v r="$ref" \
            'BEGIN { printf "%-34s %10.1f %10.1f %9.2f", n, o, x, x / o; if (r != "") printf " %10.1f %12.2f", r, x / r; printf "\n" }'
    else
        awk -v n="$name" -v x="$new" -v r="$ref" \
            'BEGIN { printf "%-34s %10.1f", n, x; if (r != "") printf " %10.1f %12.2f", r, x / r; printf "\n" }'
    fi
}
if [[ -n $baseline ]]; then
    printf '%-34s %10s %10s %9s %10s %12s\n' "median of $rounds rounds" baseline this "this/base" target "this/target"
else
    printf '%-34s %10s %10s %12s\n' "median of $rounds rounds" this target "this/target"
fi
echo "one page, a menu that stays on it:"
row "launch to first line (ms)" 1 new old 348
row "click to next line (ms)" 2 new old 16.7
row "choices shown (ms)" 3 new old 37
row "CPU over ten lines (ms)" 4 new old 1800
row "peak memory (MB)" 5 new old 68
echo "a menu that changes page, music (LP_NUM_THREADS=$fixed):"
row "launch with music (ms)" 1 pnew pold ""
row "launch without music (ms)" 1 qnew qold ""
row "click to next line (ms)" 2 pnew pold ""
row "choices shown (ms)" 3 pnew pold ""
row "choice to line on new page (ms)" 6 pnew pold ""
row "CPU over ten lines (ms)" 4 pnew pold ""
row "peak memory (MB)" 5 pnew pold ""
echo "bare SDL2 + GL window 800x600: $(median_col 1 "$work/bare") MB peak"

# The targets, as ratios within this run.
ratios() {
    local p=$1 q=$2 label=$3
    local launch quiet step menu chosen peak bare
    launch=$(median_col 1 "$work/$p"); quiet=$(median_col 1 "$work/$q"); step=$(median_col 2 "$work/$p")
    menu=$(median_col 3 "$work/$p"); chosen=$(median_col 6 "$work/$p"); peak=$(median_col 5 "$work/$p")
    bare=$(median_col 1 "$work/bare")
    awk -v l="$label" -v a="$launch" -v q="$quiet" -v s="$step" -v m="$menu" -v c="$chosen" -v p="$peak" -v b="$bare" 'BEGIN {
        printf "%s: choice to new page / click to next line %.2f (target <= 2.5); menu shown / click %.2f (<= 1);", l, c / s, m / s
        printf " launch with / without music %.2f (<= 1.05); peak memory over the bare window %.1f MB (<= 35)\n", a / q, p - b }'
    # The menu against the click of the same play, round by round: the spread the median above comes from.
    awk '{ print $3 / $2 }' "$work/$p" | sort -g | awk -v l="$label" '{ v[NR] = $1 } END {
        printf "%s: menu shown / click per round: lowest %.2f, quartiles %.2f %.2f %.2f, highest %.2f\n", l, v[1],
            v[int((NR + 3) / 4)], (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2, v[int((3 * NR + 3) / 4)], v[NR] }'
}
[[ -n $baseline ]] && ratios pold qold baseline
ratios pnew qnew this
if [[ -n $baseline ]]; then
    awk -v o="$(median_col 4 "$work/pold")" -v x="$(median_col 4 "$work/pnew")" \
        'BEGIN { printf "CPU over ten lines at LP_NUM_THREADS='"$fixed"', this / baseline %.2f (target <= 0.8)\n", x / o }'
fi
