#!/usr/bin/env bash
# Inside the sandbox: lays out a fresh simulated appliance in VORMAND_ROOT and runs lumeno on it with
# debug logging on the console, then tells how it ended. For the OLED edition (VORMAND_SIM_EDITION=oled)
# lumeno runs with the OLED shim (VORMAND_SIM_OLED_SHIM), which writes the display to VORMAND_SIM_OLED_PNG.
set -euo pipefail

lumeno=${1:?usage: run-lumeno.sh LUMENO [OPTION...]}
shift
: "${VORMAND_ROOT:?run it through the sandbox}"

"$(dirname "$0")/make-root.sh" "$VORMAND_ROOT"
status=0
if [[ ${VORMAND_SIM_EDITION:-lcd} == oled ]]; then
    : "${VORMAND_SIM_OLED_SHIM:?the OLED shim library}"
    echo "the OLED's picture: ${VORMAND_SIM_OLED_PNG:-(not written)}"
    # A sanitizer runtime need not come first: the shim stands before it on purpose.
    LD_PRELOAD=$VORMAND_SIM_OLED_SHIM ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
        "$lumeno" --debug "$@" || status=$?
else
    "$lumeno" --debug "$@" || status=$?
fi
echo "lumeno ended with status $status"
