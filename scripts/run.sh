#!/usr/bin/env bash
# Builds (installing what is missing) and runs the appliance's programs on a simulated appliance.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/build.sh"
if [[ ! -x $build/lumeno/lumeno ]]; then
    echo "lumeno's start-up is not built yet: only the shared tools and their tests exist so far."
    exit 0
fi
