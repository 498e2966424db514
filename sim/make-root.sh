#!/usr/bin/env bash
# Builds a simulated appliance root in the given directory:
# - the HDMI bridge's driver files (version naming the edition, the input's width, height and fps, status,
#   power switches, the receiver's state), changed later by sim/bridge.sh;
# - the input devices of the touch panel, the rotary encoder and its key as FIFOs, found by their names
#   under sysfs as on the appliance;
# - the backlight, the USB device controller's state, the SoC's audio module, /etc/kvm/server.txt naming
#   the web service, /proc/stat and /proc/net/dev for the status counters;
# - the device files the preloaded shims serve (framebuffer, SPI, GPIO chip and key value, I2C for the
#   OLED edition) and the sensor module vidaxo loads (VORMAND_SIM_SENSOR, when given);
# - the LVGL UI's picture sets (VORMAND_SIM_PICTURES, when given);
# - the Wi-Fi, USB and reset scripts as stand-ins that log their arguments to var/log/sim-scripts.log
#   (the Wi-Fi script names wlan0 as the Wi-Fi interface, tells whether it has an address, takes it away
#   and gives it back with the station, and answers for the set-up access point and its client);
# - the App Hub's settings naming the run's repository, and an installed app older than its catalogue's.
# VORMAND_SIM_EDITION=oled lays out the OLED edition (first hardware family) with its display's I2C bus
# device; the default is the LCD edition. VORMAND_SIM_INPUT ("1920x1080@60" by default) is the input.
set -euo pipefail

root=${1:?usage: make-root.sh ROOT}
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$root/etc/kvm" "$root/tmp" "$root/var/log/corvane" "$root/var/lib/kvm" "$root/dev/shm" \
    "$root/run/kvm" "$root/proc/lt6911_info" "$root/proc/udisp" "$root/boot" "$root/root"

bridge=$root/proc/lt6911_info
if [[ ${VORMAND_SIM_EDITION:-lcd} == oled ]]; then
    echo "Harl LT6911 simulated" >"$bridge/version"
    : >"$root/dev/i2c-${VORMAND_SIM_OLED_BUS:-7}"
else
    echo "Mesel LT6911 simulated" >"$bridge/version"
fi
# The power switches read as the driver answers them (a written 1 or 0 reads "on" or "off").
for switch in power hdmi_power loopout_power; do echo on >"$bridge/$switch"; done
"$here/bridge.sh" "$root" input "${VORMAND_SIM_INPUT:-1920x1080@60}" >/dev/null
"$here/bridge.sh" "$root" status stable >/dev/null
"$here/bridge.sh" "$root" signal on >/dev/null

event=0
for name in hyn_ts rotary@0 gpio_keys; do
    device=$root/sys/devices/platform/input$event/input/event$event
    mkdir -p "$device/device" "$root/sys/class/input" "$root/dev/input"
    echo "$name" >"$device/device/name"
    ln -sfn "../../devices/platform/input$event/input/event$event" "$root/sys/class/input/event$event"
    [[ -p $root/dev/input/event$event ]] || mkfifo "$root/dev/input/event$event"
    # The command FIFO of the device's writer in the run (sim/services/input_writer.cpp).
    mkdir -p "$root/sim/input"
    [[ -p $root/sim/input/event$event ]] || mkfifo "$root/sim/input/event$event"
    event=$((event + 1))
done

backlight=$root/sys/class/backlight/backlight
mkdir -p "$backlight" "$root/sys/class/udc/8000000.dwc3" "$root/sys/module/ax_audio"
echo 0 >"$backlight/bl_power"
echo 100 >"$backlight/brightness"
echo 100 >"$backlight/max_brightness"
echo configured >"$root/sys/class/udc/8000000.dwc3/state"

echo vormand >"$root/etc/kvm/server.txt"
cat >"$root/proc/stat" <<'EOF'
cpu  4705 356 584 3699 23 23 0 0 0 0
cpu0 1393 280 290 899 5 20 0 0 0 0
EOF
mkdir -p "$root/proc/net"
cat >"$root/proc/net/dev" <<'EOF'
Inter-|   Receive                                                |  Transmit
 face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier compressed
    lo:   12000     100    0    0    0     0          0         0    12000     100    0    0    0     0       0          0
  eth0: 1500000    1200    0    0    0     0          0         0   900000     800    0    0    0     0       0          0
EOF

# Regular files that the shims answer for: the panel's framebuffer, the LED strip's SPI bus and the key's
# GPIO chip, whose line levels are the files sim/gpio/gpiochip<n>/<line> (the key's, 1: released).
truncate -s 110080 "$root/dev/fb0"
: >"$root/dev/spidev1.0"
: >"$root/dev/gpiochip3"
mkdir -p "$root/sim/gpio/gpiochip3"
echo 1 >"$root/sim/gpio/gpiochip3/2"

# The windows' picture sets (VORMAND_SIM_PICTURES, the build's sim/pictures, when given) in the LVGL UI's
# picture root, one directory a set.
if [[ -d ${VORMAND_SIM_PICTURES:-} ]]; then
    mkdir -p "$root/corvane/ui/dst"
    cp -R "$VORMAND_SIM_PICTURES"/. "$root/corvane/ui/dst/"
elif [[ -n ${VORMAND_SIM_PICTURES:-} ]]; then
    echo "make-root.sh: no picture sets in $VORMAND_SIM_PICTURES; the windows show their built-in previews" >&2
fi

if [[ -n ${VORMAND_SIM_SENSOR:-} ]]; then
    mkdir -p "$root/opt/lib"
    cp "$VORMAND_SIM_SENSOR" "$root/opt/lib/libsns_dummy.so"
fi

for script in corvane/scripts/wifi.sh pelmora/scripts/usbdev.sh dev/shm/corvane/scripts/reset_to_default.sh; do
    mkdir -p "$root/${script%/*}"
    cat >"$root/$script" <<EOF
#!/bin/sh
echo "\$(date +%T) ${script##*/} \$*" >>"$root/var/log/sim-scripts.log"
EOF
    chmod 0755 "$root/$script"
done
# The Wi-Fi script names the appliance's Wi-Fi interface and tells whether it has an address; the
# station's stop takes the address away and its start gives the network's one. The set-up access point
# (the address the LCD's set-up page names as well) is up from its start to its stop, has a client only
# once sim/wifi-client.sh says one joined, and its stop lets the client go.
station=${VORMAND_SIM_WIFI_ADDRESS:-10.0.0.7/24}
cat >>"$root/corvane/scripts/wifi.sh" <<EOF
case \$1 in
interface) echo wlan0 ;;
ip_exists) if ip -4 -o addr show dev wlan0 2>/dev/null | grep -q inet; then echo true; else echo false; fi ;;
ap_has_device) if [ -e "$root/sim/wifi-client" ]; then echo true; else echo false; fi ;;
ap_ip) echo 192.168.12.1 ;;
ap_start) mkdir -p "$root/sim" && : >"$root/sim/wifi-ap" ;;
ap_stop)
    rm -f "$root/sim/wifi-ap" "$root/sim/wifi-client"
    echo stopped
    ;;
connect_stop) ip addr flush dev wlan0 2>/dev/null ;;
connect_start) ip addr replace $station dev wlan0 2>/dev/null ;;
esac
EOF

# The App Hub's repository (sim/services/repository.cpp, started by the run) with its own certificate as
# the only CA, and an installed copy of one of its apps that is older than the catalogue's.
mkdir -p "$root/etc/ssl" "$root/userapp"
cat >"$root/etc/kvm/userapp.toml" <<EOF2
[repository]
host = "127.0.0.1:${VORMAND_SIM_REPOSITORY_PORT:-8443}"
ca_file = "$root/etc/ssl/sim-repository.pem"
EOF2
rm -rf "$root/userapp/square"
cp -r "$here/repository/apps/square" "$root/userapp/square"
sed -i 's/^version = .*/version = "1.0"/' "$root/userapp/square/app.toml"
