#!/usr/bin/env bash
# Builds (installing what is missing) and runs every test in the test sandbox; ends with CTest's summary.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/build.sh"
cd "$build"
ctest --parallel "$(nproc)" --output-on-failure --timeout 300
