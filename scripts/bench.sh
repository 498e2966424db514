#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in the plain Release configuration (build-release/, as CI
# configures it), runs each inside the test sandbox for a bounded time, after a warm-up, and prints, after
# their own reports, one table of the figures against their yardsticks and the project's goals. Where an
# LVGL 9.2 is installed (pkg-config lvgl), the render benchmark is built on it too (build-release-lvgl/), for
# the render's goal. The JSON reports stay in build-release/bench/.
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

BUILD_DIR=$build "$root/scripts/build.sh" --release "${benchmarks[@]##*/}"

# Runs one benchmark program into a JSON report. Benchmarks with a fixed count of rounds ignore the times.
run() {
    local program=$1 report=$2
    rm -f "$report"
    tests/sandbox/vormand-sandbox "$program" --benchmark_min_warmup_time=0.2 --benchmark_min_time=0.5 \
        --benchmark_out="$report" --benchmark_out_format=json
}

mkdir -p "$reports"
cd "$root"
for benchmark in "${benchmarks[@]}"; do
    run "$build/$benchmark" "$reports/${benchmark##*/}.json"
done
rm -f "$reports/lvgl_render_benchmark.lvgl-9.2.json"
if pkg-config --exists 'lvgl >= 9.2' 'lvgl < 9.3' 2>/dev/null; then
    lvgl_build=$root/build-release-lvgl
    cmake -S "$root" -B "$lvgl_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORMAND_REAL_LVGL=ON >/dev/null
    cmake --build "$lvgl_build" --parallel "$(nproc)" --target lvgl_render_benchmark
    run "$lvgl_build/compat/lvgl/bench/lvgl_render_benchmark" "$reports/lvgl_render_benchmark.lvgl-9.2.json"
fi
python3 "$root/scripts/bench_table.py" "$reports"
