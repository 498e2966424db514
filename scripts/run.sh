#!/usr/bin/env bash
# Builds (installing what is missing) and runs lumeno on a fresh simulated appliance, inside the same
# private namespaces as the tests, so this machine's devices, tools and ports are never touched.
# --oled runs the OLED edition, whose display is written to <build>/sim/oled.png as it changes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [[ ${1:-} == --oled ]]; then
    shift
    export VORMAND_SIM_EDITION=oled
    export VORMAND_SIM_OLED_SHIM=$build/sim/libvormand_sim_shim.so
    export VORMAND_SIM_OLED_PNG=$build/sim/oled.png
fi

"$root/scripts/build.sh"
exec "$root/tests/sandbox/vormand-sandbox" "$root/sim/run-lumeno.sh" "$build/lumeno/lumeno" "$@"
