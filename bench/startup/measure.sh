#!/usr/bin/env bash
# Start-up and memory of the release host, headless: time from process start to the first frame
# (median of 9 runs), idle resident set size, RSS after building a screen of 1,000 windows, CPU
# time per frame of the demo's showcase paced at 60 fps, and a bare JVM's RSS beside them.
# Usage: bench/startup/measure.sh [GAMECLIENT]
set -euo pipefail
cd "$(dirname "$0")/../.."
host=${1:-build/release/bin/gameclient}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
common=(--headless --resources demo/resources --writable "$tmp/writable" --log-level warn
        --run-lua bench/startup/probe.lua)
probe() { sed -n "s/^probe $1 //p"; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

starts=() rss=()
for _ in $(seq 9); do
    begin=$(date +%s%N)
    out=$("$host" "${common[@]}" --fast --frames 3 2>/dev/null)
    first=$(probe first_frame_ns <<<"$out")
    starts+=($(( (first - begin) / 1000000 )))
    rss+=($(probe idle_rss_kb <<<"$out"))
done
echo "start to first frame: $(median "${starts[@]}") ms (runs: ${starts[*]})"
echo "idle RSS: $(( $(median "${rss[@]}") / 1024 )) MB"

out=$(PROBE_MODE=windows "$host" "${common[@]}" --fast --frames 3 2>/dev/null)
echo "RSS after a screen of $(probe windows <<<"$out" | cut -d' ' -f1) windows: $(( $(probe windows <<<"$out" | cut -d' ' -f3) / 1024 )) MB"

out=$(PROBE_MODE=cpu PROBE_SHOWCASE="$PWD/demo/resources/lua/showcase.lua" "$host" "${common[@]}" --frames 400 2>/dev/null)
echo "showcase at 60 fps: $(probe cpu_ms_per_frame <<<"$out") ms CPU per frame (frames 60-360, all threads)"

mkdir -p "$tmp/java"
javac -d "$tmp/java" bench/startup/BareJvm.java
echo "bare JVM RSS: $(( $(java -cp "$tmp/java" BareJvm | sed -n 's/^bare_jvm_rss_kb //p') / 1024 )) MB"
