#!/usr/bin/env bash
# Builds (installing what is missing) and runs the simulated appliance (sim/run-appliance.sh): vidaxo and
# lumeno on a fresh appliance root with its web service and host agent, inside the same private
# namespaces as the tests, so this machine's devices, tools and ports are never touched.
#   scripts/run.sh [--oled] [LUMENO_OPTION...]
# --oled runs the OLED edition; the LCD edition is the default.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [[ ${1:-} == --oled ]]; then
    shift
    export VORMAND_SIM_EDITION=oled
fi

"$root/scripts/build.sh"
# A Ctrl-C reaches the whole terminal group: the sandbox ignores it, for the run to stop the programs in order
# (the sandbox's end would kill them at once); the run takes it back.
trap '' INT
exec "$root/tests/sandbox/vormand-sandbox" env --default-signal=INT "$root/sim/run-appliance.sh" "$build" "$@"
