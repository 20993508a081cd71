#!/usr/bin/env bash
# One command for every figure of bench/README.md: builds the release tree, runs every benchmark
# program (medians of 5 repetitions), the start-up and memory figures, and the soak programs'
# long modes when asked. Usage:
#   bench/run-all.sh [BUILD_DIR]          (default build/release; configured and built first)
#   GAME_BENCH_SOAK=1 bench/run-all.sh    also the soaks' long modes (about 10 minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ "$build" = build/release ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j 6 >/dev/null
fi
for src in bench/*_bench.cpp; do
    program=$(basename "$src" .cpp)
    echo "== $program"
    "$build/bench/$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
        grep -E '_median|^-|^Benchmark'
done
echo "== start-up and memory"
bench/startup/measure.sh "$build/bin/gameclient"
if [ "${GAME_BENCH_SOAK:-0}" = 1 ]; then
    # The soaks need the tests' fixtures: a release tree with the tests.
    soak=build/release-soak
    cmake --preset release -B "$soak" -DGAME_TESTS=ON -DGAME_BENCH=OFF >/dev/null
    cmake --build "$soak" -j "$(nproc)" --target screen_soak packet_soak http_soak update_soak >/dev/null
    for program in screen_soak packet_soak http_soak update_soak; do
        echo "== $program --long"
        "$soak/soak/$program" --long 2>/dev/null | grep '^soak' || true
    done
fi
