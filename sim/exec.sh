#!/usr/bin/env bash
# Runs a command inside a running simulated appliance's namespaces, from another shell of this machine:
# its network (the local API on 127.0.0.1:65501, the host-info port), its files (the appliance root
# /tmp/vormand-root) and its processes (the pids the run prints; LUMENO below is the lumeno pid of its
# start line, "simulated lcd edition: vidaxo N, lumeno LUMENO; ..."), e.g.
#   sim/exec.sh curl -s http://127.0.0.1:65501/api/ui/get
#   sim/exec.sh sim/bridge.sh /tmp/vormand-root signal off
#   sim/exec.sh kill -TERM LUMENO
# The run is found by the sandbox's pid that it wrote into its output folder (VORMAND_SIM_OUT, by default
# BUILD_DIR/sim; without BUILD_DIR the Release run's build-release/, else the sanitizer run's build/). Needs
# root, or the user who started the run.
set -euo pipefail

[[ $# -gt 0 ]] || {
    echo "usage: sim/exec.sh COMMAND [ARGUMENT...]" >&2
    exit 2
}
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -n ${VORMAND_SIM_OUT:-} ]]; then
    out=$VORMAND_SIM_OUT
elif [[ -n ${BUILD_DIR:-} ]]; then
    out=$BUILD_DIR/sim
else
    out=$root/build-release/sim
    [[ -f $out/sandbox-pid || ! -f $root/build/sim/sandbox-pid ]] || out=$root/build/sim
fi
sandbox=$(cat "$out/sandbox-pid" 2>/dev/null) || true
if [[ ! $sandbox =~ ^[0-9]+$ ]] || [[ ! -e /proc/$sandbox/ns/pid_for_children ]] ||
    [[ $(readlink "/proc/$sandbox/ns/net") == "$(readlink /proc/self/ns/net)" ]]; then
    echo "sim/exec.sh: no simulated appliance runs (no sandbox pid in $out/sandbox-pid)" >&2
    exit 1
fi
namespaces=(--mount --net "--pid=/proc/$sandbox/ns/pid_for_children")
# A run started without root has a user namespace of its own.
if [[ $(readlink "/proc/$sandbox/ns/user") != "$(readlink /proc/self/ns/user)" ]]; then
    namespaces+=(--user --preserve-credentials)
fi
# The folder the command starts in, when the sandbox sees it (the source and build trees).
exec nsenter --target "$sandbox" "${namespaces[@]}" --wd="$PWD" \
    env VORMAND_ROOT=/tmp/vormand-root "$@"
