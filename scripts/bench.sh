#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in the plain Release configuration (build-release/, as CI
# configures it), runs each inside the test sandbox for a bounded time and prints, after their own reports,
# one table of the figures against their baselines. The JSON reports stay in build-release/bench/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
reports=$build/bench
benchmarks=(
    components/http_api/http_api_benchmark
    platform/ax/ax_frame_copy_benchmark
    components/led_strip/ambilight_round_benchmark
    components/usb_screen/usb_screen_decode_benchmark
    compat/lvgl/bench/lvgl_render_benchmark
)

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${benchmarks[@]##*/}"

mkdir -p "$reports"
cd "$root"
for benchmark in "${benchmarks[@]}"; do
    report=$reports/${benchmark##*/}.json
    rm -f "$report"
    # Benchmarks with a fixed count of rounds ignore the minimum time.
    tests/sandbox/vormand-sandbox "$build/$benchmark" --benchmark_min_time=0.5 \
        --benchmark_out="$report" --benchmark_out_format=json
done
python3 "$root/scripts/bench_table.py" "$reports"
