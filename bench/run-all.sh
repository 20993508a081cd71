#!/usr/bin/env bash
# Every benchmark of the release build, medians of 9 repetitions, then the start-up and memory
# figures; the numbers in bench/README.md come from one run of this script.
# Usage: bench/run-all.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
for program in render_bench ui_bench lua_binding_bench node_tree_bench net_bench; do
    echo "== $program"
    "$build/bench/$program" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true 2>/dev/null |
        grep -E '_median|^-|^Benchmark'
done
echo "== start-up and memory"
bench/startup/measure.sh "$build/bin/gameclient"
