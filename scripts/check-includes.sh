#!/usr/bin/env bash
# Keeps the engine's floors apart: the core folder is the foundation and includes nothing above it, the video
# folder knows no scene object, and the engine and platform layers never include the story layer or anything
# built on it. The window toolkit stays in the editor: nothing below src/editor includes a wx header, and the
# runner links neither wx nor the editor. Inside the story layer the model is the bottom: it reaches the player
# only through the interface it declares (story/model/tesStoryPlayback.h). Prints every offending line and fails
# when there is one.
# Usage: scripts/check-includes.sh [SOURCE_ROOT]   (default: the repository this script lives in)
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
src="$root/src"
status=0

# check FOLDER PATTERN REASON: fails on every include line under FOLDER whose path matches PATTERN.
check() {
    local folder="$1" pattern="$2" reason="$3"
    [ -d "$src/$folder" ] || return 0
    local hits
    hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$pattern" "$src/$folder" || true)
    if [ -n "$hits" ]; then
        echo "$reason:"
        echo "$hits" | sed "s#^$src/#  src/#"
        status=1
    fi
}

above_core='(engine/|\.\./)(graphics|audio|video|input|assets|scene|text|dynamic|script|app)/'
story_side='(\.\./)*(story|packaging|runner|editor)/'

check engine/core "$above_core" "engine/core includes a folder above it"
check engine/video '(engine/|\.\./)(scene|text)/' "engine/video includes a scene object"
check engine "$story_side" "the engine includes the story side"
check platform "$story_side" "the platform layer includes the story side"
check story/model '(story/|\.\./)player/' "the story model includes the player"
for folder in platform engine story script packaging runner; do
    check "$folder" 'wx/' "src/$folder includes a wx header"
done

# The runner's build names no wx target and no editor library. The picture generator (tessivo_editor_pictures)
# links only the platform layer; the runner's build runs it to give the program its icon.
if [ -f "$src/runner/CMakeLists.txt" ]; then
    hits=$(grep -nE 'tessivo_wx|tessivo_editor([^_]|$)|wxWidgets' "$src/runner/CMakeLists.txt" || true)
    if [ -n "$hits" ]; then
        echo "the runner links wx or the editor:"
        echo "$hits" | sed "s#^#  src/runner/CMakeLists.txt:#"
        status=1
    fi
fi

[ "$status" -eq 0 ] && echo "include layering holds"
exit "$status"
