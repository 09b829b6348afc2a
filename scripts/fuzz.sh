#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each
# for SECONDS seconds (default 60), seeded from the test fixtures and from small inputs made here (pictures,
# sounds, a video and GIF animations through the ffmpeg program, a small novel, a saved game, prefabs and a scene).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# An input that makes a target fail is kept as build-fuzz/findings/TARGET/crash-* (or leak-*, timeout-*, oom-*),
# with the target's output beside it; the script then exits with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${TESSIVO_FUZZ_BUILD:-build-fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(xml_cursor_fuzz asset_library_fuzz object_markup_fuzz bitmap_font_fuzz animation_shape_fuzz
           image_decode_fuzz value_text_fuzz stored_path_fuzz audio_memory_fuzz video_memory_fuzz archive_fuzz
           script_preprocess_fuzz project_file_fuzz saved_game_fuzz prefab_fuzz scene_fuzz gif_sheet_fuzz)
fi

command -v clang++ >/dev/null || { echo "fuzz.sh needs clang (apt-get install clang)" >&2; exit 2; }
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DTESSIVO_FUZZ=ON -DTESSIVO_TESTS=OFF -DTESSIVO_BENCH=OFF >/dev/null
cmake --build "$build" -j"${TESSIVO_JOBS:-$(nproc)}" --target "${targets[@]}"

# Everything the targets write (log, scratch files) goes to a folder removed at the end.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds="$work/seeds"
mkdir -p "$seeds/markup" "$seeds/font" "$seeds/animation" "$seeds/image" "$seeds/text" "$seeds/path" "$seeds/audio" \
         "$seeds/video" "$seeds/archive" "$seeds/script" "$seeds/project" "$seeds/savedgame" "$seeds/prefab" \
         "$seeds/scene" "$seeds/gif"

find tests/fixtures -type f \( -name '*.tml' -o -name '*.xml' -o -name '*.tes' \) -exec cp {} "$seeds/markup/" \;
cat >"$seeds/markup/scene.xml" <<'EOF'
<Group name="root" size="100,80" color="#80FF0000"><Image texture="null" position="10%,5" size="4,4" rect="0,0,2,2"/>
<Text text="Hello [#FF0000]red[/] [size=2]big" size="60,20" wrap="true" animation="2" speed="10" animating="true" counter="0.5"/>
<Set><CurrentState><Group name="a"/></CurrentState></Set><CanvasSet canvas-size="auto"><Image size="3,3"/></CanvasSet>
<Canvas canvas-size="8,8" mirror="true"><Mask texture="null" rect="0,0,4,4"/></Canvas><SystemText font="DejaVu Sans" text="x" scale="2"/>
<Behaviour type="alpha"/><Traits><Name/></Traits></Group>
EOF
cat >"$seeds/font/font.txt" <<'EOF'
AV [size=2]Wa[/] [#FF000080]x[color=00FF00]y[/][/] é
<Texture name="page" source="page.png"/><Font name="F" texture="page"><common lineHeight="16" base="12" scaleW="16" scaleH="16"/>
<pages><page id="0" texture="page"/></pages><chars><char id="65" x="0" y="0" width="8" height="12" xoffset="0" yoffset="2" xadvance="10" page="0"/>
<char id="86" x="8" y="0" width="8" height="12" xadvance="9"/><char id="32" xadvance="6"/></chars>
<kernings><kerning first="65" second="86" amount="-3"/></kernings></Font>
EOF
cat >"$seeds/animation/animation.xml" <<'EOF'
<Animation name="A" time="0.5" texture="null"><Sequence name="cycle" loop="true"><Frame rect="0,0,4,4" time="0.1"/>
<Frame rect="4,0,4,4"/></Sequence><Sequence name="bounce" loop="reverse" grid="2,2" area="0,0,8,8"/><Frame rect="0,0,1,1"/></Animation>
EOF
cat >"$seeds/animation/shape.xml" <<'EOF'
<Shape name="S" type="strip"><Point coord="0,0,0" uv="0,0" color="#FF0000"/><Point coord="10,0,0"/><Point coord="0,10,0"/>
<Point coord="10,10,0" uv="1,1"/></Shape>
EOF
# The story loaders: a small novel, a saved game of the saved-game target's novel, prefabs and a scene.
find tests/fixtures -type f -name '*.tes' -exec cp {} "$seeds/project/" \;
cat >"$seeds/project/novel.tes" <<'EOF'
<Project type="Tessivo Visual Novel" version="1.5" name="Seed" uid="9"><Settings canvas-size="64,48"/>
<Meta name="author"><![CDATA[Ann]]></Meta><Memory><Variable name="score"><![CDATA[1]]></Variable></Memory>
<Resources><Button name="Choice" size="40,10"><Default><Text text="x" size="40,10"/></Default></Button>
<Menu name="Choices"><Buttons size="40,10" button="Choice" spacing="2"/></Menu></Resources>
<Story><Global><Layer name="hud" uid="3"><Image name="frame" size="4,4"/></Layer></Global>
<Chapter name="C"><Page name="One" uid="10" background="null"><Scene><Layer name="hud" import="true"/>
<Layer name="Stage" uid="5"><SystemText name="Line" font="DejaVu Sans"><Traits><ShowDialogue/></Traits></SystemText></Layer></Scene>
<Thread name="T" uid="4"><Action type="wait" time="0.1"/></Thread>
<Action type="say" phrase="Hello [$score]"/><Action type="menu" menu="Choices"><Option phrase="A" action="nothing"/></Action>
<Action type="setvar" op="+" variable="score" value="1"/><Action type="goto-page" page-uid="11"/></Page>
<Page name="Two" uid="11"><Scene><Layer name="Stage" uid="6"/></Scene><Action type="say" phrase="Bye"/></Page></Chapter>
<Screens><Screen name="S" uid="12"><Scene><Layer name="hud" import="true"/></Scene></Screen></Screens>
<Cast><Member id="ann" name="Ann" color="#FF8000"/></Cast></Story></Project>
EOF
cat >"$seeds/savedgame/slot.xml" <<'EOF'
<TessivoState slot="1" uid="77" page-uid="10" timestamp="1/2/2026 10:00:00"><Title><![CDATA[Quick]]></Title>
<Scene><Layer name="Stage" uid="5"><SystemText name="Line" uid="6" font="DejaVu Sans" text="Hi"/><Image name="Ann" uid="7" size="8,8"/></Layer></Scene>
<BGM name="theme" volume="0.5" loop="true"/><ActorObjects><Actor name="ann" object-uid="7"/></ActorObjects>
<Actions><Context index="1"/></Actions><Camera pan="1,2" zoom="1.5" rotation="10"><point-point from="0,0" to="5,5" time="1" counter="0.5"/></Camera>
<Memory><Variable name="score"><![CDATA[3]]></Variable></Memory><Log><Page uid="10"><Paragraph name="Ann" phrase="Hello"/></Page></Log></TessivoState>
EOF
cat >"$seeds/prefab/prefab.tml" <<'EOF'
<Resources><Prefab name="P"><Image name="a" size="4,4"/><Layer name="L" bottom="true"><Image name="b"/></Layer>
<Layer name="hud" global="true"><Image name="c"/></Layer><Screen name="S"><Image name="d"/><Layer name="SL" global="true"/></Screen>
<Script name="Main"/><Prefab name="Q"/></Prefab><Prefab name="Q"><Layer name="Stage"><Text name="t" text="x"/></Layer><Prefab name="P"/></Prefab></Resources>
EOF
cat >"$seeds/scene/scene.xml" <<'EOF'
<Scene><Layer name="hud" import="true"/><Layer name="Back" uid="3" locked="true"><Image name="sky" uid="8" size="8,8" color="#80FF0000"/>
<Group name="g" uid="9"><Text name="t" uid="10" text="Hello" size="20,8"/></Group></Layer><Layer uid="4"><Set name="s" uid="11"><CurrentState><Group/></CurrentState></Set></Layer></Scene>
EOF
printf '%s' "1,0.5,0,1" >"$seeds/text/numbers"
printf '%s' "#80FF0000" >"$seeds/text/hex"
printf '%s' "cornflower blue" >"$seeds/text/name"
printf 'caf\xc3\xa9 \xf0\x9f\x98\x80 [x]' >"$seeds/text/utf8"
printf '%s' 'Assets\Textures\..\sky.png' >"$seeds/path/relative"
printf '%s' '..\..\outside' >"$seeds/path/escape"
printf '%s' 'C:\Windows' >"$seeds/path/drive"
printf 'event Hero.OnEnter\r\n{\r\n  $visits = self.$count + 1;\r\n  foreach (int x in a) s += x;\r\n  Image@ i = GetObject("a") as Image;\r\n}\r\n' \
  >"$seeds/script/dialect"
printf '#include "Library"\n  Scene@ s = Scene; Print("self \\"$x\\" ;"); foreach (Object@ o in list)\n{\n}\n$end' >"$seeds/script/edges"

if command -v ffmpeg >/dev/null; then
  generate() { ffmpeg -v error -y "$@" </dev/null || true; }
  for ext in png bmp tga gif jpg; do generate -f lavfi -i testsrc=size=12x10 -frames:v 1 "$seeds/image/picture.$ext"; done
  generate -f lavfi -i testsrc=size=8x8 -frames:v 1 -c:v rawvideo -pix_fmt bgra "$seeds/image/raw.tga"
  cp "$seeds/image/picture.gif" "$seeds/gif/still.gif" 2>/dev/null || true
  # Optimised animations: frames cut to their changed rectangles, unchanged pixels transparent.
  generate -f lavfi -i testsrc=size=24x16:rate=10 -frames:v 4 "$seeds/gif/delta.gif"
  generate -f lavfi -i "color=c=red:size=16x12:rate=5,format=rgba,geq=r='X*16':g='Y*20':b=0:a='if(lt(X,4),0,255)'" \
       -frames:v 3 -gifflags -transdiff "$seeds/gif/transparent.gif"
  generate -f lavfi -i "sine=frequency=440:duration=0.2" -ar 22050 "$seeds/audio/tone.wav"
  generate -f lavfi -i "sine=frequency=440:duration=0.2" -ac 2 -c:a libvorbis "$seeds/audio/tone.ogg"
  generate -f lavfi -i "sine=frequency=440:duration=0.2" -c:a mp2 "$seeds/audio/tone.mp2"
  generate -f lavfi -i testsrc=size=32x24:rate=25:duration=0.4 -f lavfi -i "sine=duration=0.5" -shortest \
       -c:v mpeg1video -c:a mp2 -f mpeg "$seeds/video/clip.mpg"
  generate -f lavfi -i testsrc=size=16x16:rate=5:duration=0.4 -c:v mjpeg -f avi "$seeds/video/clip.avi"
fi

# Packages: an index with a resource and its thumbnail, deflated and stored.
if command -v python3 >/dev/null; then
  python3 - "$seeds/archive" <<'PY'
import sys, zipfile
index = ('<Project><Resources><Texture name="Logo" source="Assets\\Img\\Logo.png">'
         '<Meta thumbnail="Thumbs/Logo.png"/></Texture><Audio name="Theme" src="Assets/Theme.ogg"/></Resources></Project>')
for name, method in (("deflated.tsz", zipfile.ZIP_DEFLATED), ("stored.tsz", zipfile.ZIP_STORED)):
    with zipfile.ZipFile(sys.argv[1] + "/" + name, "w", method) as z:
        z.writestr("index.xml", index)
        z.writestr("Assets/Img/Logo.png", b"\x89PNG\r\n\x1a\n" + bytes(range(64)))
        z.writestr("Thumbs/Logo.png", b"thumbnail")
        z.writestr("Assets/Theme.ogg", b"OggS" * 16)
PY
fi

seeds_for() {
  case "$1" in
    xml_cursor_fuzz|asset_library_fuzz|object_markup_fuzz) echo "$seeds/markup" ;;
    bitmap_font_fuzz) echo "$seeds/font" ;;
    animation_shape_fuzz) echo "$seeds/animation" ;;
    image_decode_fuzz) echo "$seeds/image" ;;
    value_text_fuzz) echo "$seeds/text" ;;
    stored_path_fuzz) echo "$seeds/path" ;;
    audio_memory_fuzz) echo "$seeds/audio" ;;
    video_memory_fuzz) echo "$seeds/video" ;;
    archive_fuzz) echo "$seeds/archive" ;;
    script_preprocess_fuzz) echo "$seeds/script" ;;
    project_file_fuzz) echo "$seeds/project" ;;
    saved_game_fuzz) echo "$seeds/savedgame" ;;
    prefab_fuzz) echo "$seeds/prefab" ;;
    scene_fuzz) echo "$seeds/scene" ;;
    gif_sheet_fuzz) echo "$seeds/gif" ;;
  esac
}

failed=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp "$(seeds_for "$target")"/* "$corpus/" 2>/dev/null || true
  echo "== $target: ${seconds}s"
  if TMPDIR="$work" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 \
     "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536 \
     -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$findings/output.txt" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$findings/output.txt" | tr '\n' ' '; echo
  else
    echo "   FINDING: see $findings/output.txt"
    grep -E 'ERROR|runtime error|SUMMARY' "$findings/output.txt" | head -5 || true
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}"
  exit 1
fi
echo "no findings"
