#!/usr/bin/env bash
# Installs what is missing, then configures and builds in one build directory:
#   scripts/build.sh [--release] [TARGET...]
# By default with AddressSanitizer and UndefinedBehaviorSanitizer on (BUILD_DIR, default build/), as the tests
# run; with --release the plain Release configuration that the appliance, packagers and the benchmarks use
# (BUILD_DIR, default build-release/). With targets only those and what they need, else everything.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
configuration=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORMAND_SANITIZE=ON)
default_build=$root/build
if [[ ${1:-} == --release ]]; then
    configuration=(-DCMAKE_BUILD_TYPE=Release -DVORMAND_SANITIZE=OFF)
    default_build=$root/build-release
    shift
fi
build=${BUILD_DIR:-$default_build}
targets=()
(($#)) && targets=(--target "$@")

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja "${configuration[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
