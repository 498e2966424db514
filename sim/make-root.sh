#!/usr/bin/env bash
# Builds a simulated appliance root in the given directory: the HDMI bridge's version file naming the
# edition and the input devices of the touch panel, the rotary encoder and its key, found by their names
# as on the appliance. VORMAND_SIM_EDITION=oled lays out the OLED edition (first hardware family) with
# its display's I2C bus device, which the OLED shim serves; the default is the LCD edition.
set -euo pipefail

root=${1:?usage: make-root.sh ROOT}

mkdir -p "$root/etc" "$root/tmp" "$root/var/log/corvane" "$root/dev/shm" "$root/proc/lt6911_info"
if [[ ${VORMAND_SIM_EDITION:-lcd} == oled ]]; then
    echo "Harl LT6911 simulated" >"$root/proc/lt6911_info/version"
    : >"$root/dev/i2c-${VORMAND_SIM_OLED_BUS:-7}"
else
    echo "Mesel LT6911 simulated" >"$root/proc/lt6911_info/version"
fi

event=0
for name in hyn_ts rotary@0 gpio_keys; do
    device=$root/sys/devices/platform/input$event/input/event$event
    mkdir -p "$device/device" "$root/sys/class/input" "$root/dev/input"
    echo "$name" >"$device/device/name"
    ln -sfn "../../devices/platform/input$event/input/event$event" "$root/sys/class/input/event$event"
    [[ -p $root/dev/input/event$event ]] || mkfifo "$root/dev/input/event$event"
    event=$((event + 1))
done
