#!/usr/bin/env bash
# Builds (installing what is missing) and runs lumeno on a fresh simulated appliance, inside the same
# private namespaces as the tests, so this machine's devices, tools and ports are never touched.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/build.sh"
exec "$root/tests/sandbox/vormand-sandbox" "$root/sim/run-lumeno.sh" "$build/lumeno/lumeno" "$@"
