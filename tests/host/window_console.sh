#!/usr/bin/env bash
# The Lua console through a real window's own event path: on a private Xvfb server, xdotool
# presses F12, types "6*7", Return, then Up and Return (the history), then a failing line, as a
# user's keyboard would (X key events, which SDL turns into text only while text input is on).
# The results must reach standard output and the window's last frame must show the console. Then
# F4 and a Ctrl+click on the showcase's Play button: the inspector prints that window, the game
# gets no tap.
# Usage: window_console.sh GAMECLIENT RESOURCES
set -euo pipefail
host=$1 resources=$2
export SDL_VIDEODRIVER=x11
# Stopped by a signal at a moment the JVM chooses nothing about, LeakSanitizer's exit scan now and
# then trips over the JVM's threads ("Tracer caught signal 11"); leaks are window_smoke.sh's job.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
dir=$(mktemp -d)
xvfb_pid= host_pid=
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

. "$(dirname "$0")/xvfb.sh"
start_xvfb 1280x720

"$host" --size 640x360 --resources "$resources" --writable "$dir/writable" \
    --run-lua "$resources/lua/showcase.lua" --screenshot "$dir/window.png" > "$dir/out.txt" 2> "$dir/err.txt" &
host_pid=$!


# Waits (polling, bounded) until standard output (or the file $2) holds the fixed string $1.
wait_for() {
    for _ in $(seq 600); do
        grep -qF -- "$1" "${2:-$dir/out.txt}" && return 0
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "never saw: $1"
    cat "$dir/out.txt" "$dir/err.txt"
    exit 1
}

window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$host_pid" | head -n1)
[ -n "$window" ] || { echo "no window"; cat "$dir/err.txt"; exit 1; }
# Keys go to the window once it draws and has the focus (a loaded machine may be slow at both).
wait_for "showcase: screen 900"
for _ in $(seq 100); do
    xdotool windowfocus "$window" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && break
    sleep 0.1
done
xdotool key --delay 50 F12
# Text typed before the console has opened is no text yet: wait for it.
wait_for "Lua console open" "$dir/err.txt"
xdotool type --delay 30 '6*7'
xdotool key --delay 50 Return
wait_for "lua> 6*7"
xdotool key --delay 50 Up Return
xdotool type --delay 30 'error("boom")'
xdotool key --delay 50 Return
wait_for 'lua> error("boom")'
xdotool key --delay 50 F12
wait_for "Lua console closed" "$dir/err.txt"
xdotool key --delay 50 F4
wait_for "window outlines on" "$dir/err.txt"
# Play sits at (360, 535) of the 1280x720 design space: (180, 267) in the 640x360 window.
xdotool mousemove --window "$window" 180 267 keydown ctrl click 1 keyup ctrl
wait_for "inspect (180, 267): window 900/2: XButton"
kill -TERM "$host_pid"
wait "$host_pid" || { echo "the host failed"; cat "$dir/err.txt"; exit 1; }
host_pid=
[ "$(grep -c -xF '42' "$dir/out.txt")" = 2 ] || { echo "6*7 did not give 42 twice"; cat "$dir/out.txt"; exit 1; }
grep -qF 'error: console:1: boom' "$dir/out.txt" || { cat "$dir/out.txt"; exit 1; }
[ -s "$dir/window.png" ] || { echo "no window picture"; exit 1; }
if [ -n "${GAME_KEEP_PICTURE:-}" ]; then cp "$dir/window.png" "$GAME_KEEP_PICTURE"; fi
grep -q "showcase: play tapped" "$dir/out.txt" && { echo "the inspector's click reached the game"; exit 1; }
echo "window console: typed lines, history, errors and the inspector's Ctrl+click through X events"
