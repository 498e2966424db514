#!/usr/bin/env bash
# Builds what the run needs (installing what is missing) and runs the simulated appliance
# (sim/run-appliance.sh): vidaxo and lumeno on a fresh appliance root with its web service and host agent,
# inside the same private namespaces as the tests, so this machine's devices, tools and ports are never
# touched.
#   scripts/run.sh [--sanitize] [--oled] [--guard-frames] [--scenario [FILE] | --measure] [LUMENO_OPTION...]
# The run is built in the plain Release configuration (build-release/, as the appliance is); --sanitize
# builds and runs it with the sanitizers as the tests do (build/). BUILD_DIR names another build directory.
# --oled runs the OLED edition; the LCD edition is the default. --guard-frames makes a frame that lumeno
# gave back fault when it is touched again (as the tests do; it costs time on every frame). --scenario runs a scenario (by default
# the edition's tour in sim/scenarios) and stops; --measure prints the figures (60 s idle, 10 s of touch
# input) and stops. With a display (DISPLAY or WAYLAND_DISPLAY; VORMAND_SIM_VIEWER=0 turns it off) the
# viewer window shows the simulated display and takes its input.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

export VORMAND_SIM_EDITION=lcd
build=${BUILD_DIR:-$root/build-release}
mode=(--release)
while (($#)); do
    case $1 in
    --sanitize)
        build=${BUILD_DIR:-$root/build}
        mode=()
        ;;
    --oled) export VORMAND_SIM_EDITION=oled ;;
    --guard-frames) export AX_SIM_GUARD_FRAMES=1 ;;
    --scenario)
        scenario=$root/sim/scenarios/tour-$VORMAND_SIM_EDITION.txt
        if [[ ${2:-} == *.txt ]]; then
            scenario=$(realpath "$2")
            shift
        fi
        export VORMAND_SIM_SCENARIO=$scenario
        ;;
    --measure) export VORMAND_SIM_IDLE=60 VORMAND_SIM_TOUCH=10 VORMAND_SIM_MEASURE=1 ;;
    *) break ;;
    esac
    shift
done
# The default scenario follows the edition, whichever option came first.
if [[ ${VORMAND_SIM_SCENARIO:-} == "$root"/sim/scenarios/tour-*.txt ]]; then
    export VORMAND_SIM_SCENARIO=$root/sim/scenarios/tour-$VORMAND_SIM_EDITION.txt
fi

BUILD_DIR=$build "$root/scripts/build.sh" "${mode[@]}" vormand_sim
viewer=$build/sim/vormand_sim_viewer
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && ${VORMAND_SIM_VIEWER:-1} != 0 && -x $viewer ]]; then
    # This process becomes the sandbox (exec keeps its pid): the viewer reaches the run's files through it.
    ASAN_OPTIONS=detect_leaks=0 "$viewer" $$ "$VORMAND_SIM_EDITION" </dev/null &
fi
# A Ctrl-C reaches the whole terminal group: the sandbox ignores it, for the run to stop the programs in order
# (the sandbox's end would kill them at once); the run takes it back.
trap '' INT
# The sandbox keeps its own source tree; the build tree may be elsewhere below /tmp.
export VORMAND_SANDBOX_KEEP=${VORMAND_SANDBOX_KEEP:-}:$build
exec "$root/tests/sandbox/vormand-sandbox" env --default-signal=INT "$root/sim/run-appliance.sh" "$build" "$@"
