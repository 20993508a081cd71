#!/usr/bin/env bash
# Windowed smoke test: the host opens a real X window (on a private Xvfb server), runs the demo's
# showcase script for a few frames and writes the window's last frame as a PNG; then SIGTERM ends
# a run that waits on an engine message box (SDL shows it in a child process).
# Usage: window_smoke.sh GAMECLIENT RESOURCES [DATA]
set -euo pipefail
host=$1 resources=$2 data=${3:-}
export SDL_VIDEODRIVER=x11  # the test environment defaults to the offscreen driver
dir=$(mktemp -d)
xvfb_pid= host_pid=
cleanup() {
    [ -n "$host_pid" ] && kill -KILL "$host_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

. "$(dirname "$0")/xvfb.sh"
start_xvfb 1280x720

"$host" --frames 20 --size 640x360 --resources "$resources" --writable "$dir/writable" \
    --run-lua "$resources/lua/showcase.lua" --screenshot "$dir/window.png" > "$dir/out.txt" 2>&1 \
    || { cat "$dir/out.txt"; exit 1; }
grep -Eq "showcase: screen 900 with [0-9]+ windows" "$dir/out.txt" || { cat "$dir/out.txt"; exit 1; }
# A PNG of the window's size: signature, then IHDR width and height.
signature=$(head -c 8 "$dir/window.png" | od -An -tx1 | tr -d ' \n')
size=$(dd if="$dir/window.png" bs=1 skip=16 count=8 2>/dev/null | od -An -tx1 | tr -d ' \n')
[ "$signature" = "89504e470d0a1a0a" ] || { echo "not a PNG"; exit 1; }
[ "$size" = "0000028000000168" ] || { echo "PNG is not 640x360: $size"; exit 1; }
echo "window smoke: 640x360 frame written on display $DISPLAY"

[ -n "$data" ] || exit 0
# A message box is up (its dialog is a child process of the host) when SIGTERM arrives: the run ends.
"$host" --frames 100000 --size 640x360 --resources "$resources" --writable "$dir/writable" \
    --run-lua "$data/host/message_box.lua" > "$dir/box.txt" 2>&1 &
host_pid=$!
for _ in $(seq 600); do
    grep -q "E/msgbox" "$dir/box.txt" && pgrep -P "$host_pid" > /dev/null && break
    kill -0 "$host_pid" 2>/dev/null || { echo "the host ended before its message box"; cat "$dir/box.txt"; exit 1; }
    sleep 0.1
done
pgrep -P "$host_pid" > /dev/null || { echo "no message box came up"; cat "$dir/box.txt"; exit 1; }
kill -TERM "$host_pid"
for _ in $(seq 300); do
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$host_pid" 2>/dev/null; then
    echo "SIGTERM did not end a run waiting on a message box"
    cat "$dir/box.txt"
    exit 1
fi
status=0
wait "$host_pid" || status=$?
host_pid=
grep -q "stopped by a signal" "$dir/box.txt" || { echo "exit $status"; cat "$dir/box.txt"; exit 1; }
echo "window smoke: SIGTERM ended a run waiting on a message box"
