#!/usr/bin/env bash
# Profiles larger than the monitor: on a 1920x1080 Xvfb screen the tall profile (2340x1080) opens a
# window shrunk to fit while the library keeps its 2340x1080 frame; F10 (status line) and F3
# (stats) go through scripted keys and the window's picture is written.
# Usage: window_zoom.sh GAMECLIENT RESOURCES
set -euo pipefail
host=$1 resources=$2
export SDL_VIDEODRIVER=x11
dir=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1920x1080
printf '2 key f10\n2 key f3\n' > "$dir/keys.txt"
"$host" --frames 20 --device tall --resources "$resources" --writable "$dir/writable" --input "$dir/keys.txt" \
    --screenshot "$dir/window.png" > "$dir/out.txt" 2>&1 || { cat "$dir/out.txt"; exit 1; }
grep -q "window 1920x886 shows the 2340x1080 frame at zoom 0.82" "$dir/out.txt" || { cat "$dir/out.txt"; exit 1; }
grep -q "window surface 2340x1080" "$dir/out.txt" || { cat "$dir/out.txt"; exit 1; }
if [ -n "${GAME_KEEP_PICTURE:-}" ]; then cp "$dir/window.png" "$GAME_KEEP_PICTURE"; fi
echo "window zoom: the tall profile fits a 1920x1080 monitor"
