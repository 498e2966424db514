#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything in one build directory
# (BUILD_DIR, default build/), with AddressSanitizer and UndefinedBehaviorSanitizer on.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORMAND_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
