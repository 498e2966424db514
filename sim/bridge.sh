#!/usr/bin/env bash
# Changes the simulated HDMI bridge's driver files below an appliance root, as the bridge's driver would:
#   bridge.sh ROOT input WIDTHxHEIGHT@FPS   a new input format, announced with the status "new res"
#   bridge.sh ROOT status TEXT              the status line ("stable", "new res", "error res", ...)
#   bridge.sh ROOT signal on|off            the receiver's state as the status monitor reads it
#   bridge.sh ROOT show                     prints the files
set -euo pipefail

root=${1:?usage: bridge.sh ROOT input|status|signal|show [VALUE]}
command=${2:?usage: bridge.sh ROOT input|status|signal|show [VALUE]}
bridge=$root/proc/lt6911_info
mkdir -p "$bridge"

# Each file is replaced whole, so a reader never sees half a value.
put() {
    printf '%s\n' "$2" >"$bridge/.$1.part"
    mv "$bridge/.$1.part" "$bridge/$1"
}

case $command in
input)
    format=${3:?input WIDTHxHEIGHT@FPS}
    if [[ ! $format =~ ^([0-9]+)x([0-9]+)@([0-9]+)$ ]]; then
        echo "bridge.sh: '$format' is not WIDTHxHEIGHT@FPS" >&2
        exit 2
    fi
    put width "${BASH_REMATCH[1]}"
    put height "${BASH_REMATCH[2]}"
    put fps "${BASH_REMATCH[3]}"
    put status "new res"
    ;;
status) put status "${3:?status TEXT}" ;;
signal)
    case ${3:-} in
    on) put hdmi_rx_status "PLUGIN" ;;
    off) put hdmi_rx_status "EXTRACT" ;;
    *)
        echo "bridge.sh: signal on|off" >&2
        exit 2
        ;;
    esac
    ;;
show) ;;
*)
    echo "bridge.sh: unknown command '$command'" >&2
    exit 2
    ;;
esac
for file in version width height fps status power hdmi_rx_status; do
    if [[ -f $bridge/$file ]]; then printf '%s: %s\n' "$file" "$(cat "$bridge/$file")"; fi
done
