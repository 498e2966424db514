#!/usr/bin/env bash
# Inside the sandbox: lays out a fresh simulated appliance in VORMAND_ROOT and runs it as the appliance
# does: the web service, vidaxo, then lumeno (with the device shims preloaded, debug logging on the
# console), the host PC's agent and its USB display's frames. It stops on Ctrl-C, SIGTERM, the key q or after VORMAND_SIM_SECONDS:
# lumeno first, then vidaxo (SIGTERM to each, its status reported), then the helpers.
#
#   run-appliance.sh BUILD_DIR [LUMENO_OPTION...]
#
# VORMAND_SIM_EDITION  lcd (default) or oled
# VORMAND_SIM_OUT      where pictures and logs go (default BUILD_DIR/sim): screen.png (the LCD panel),
#                      screen-N.png (on the key s), the UI's snapshots (BMP, on the key p), oled.png
#                      (the OLED), vidaxo.log, web-service.log
# VORMAND_SIM_SHOTS    seconds between screen.png updates (default 1; 0: only on the key s)
# VORMAND_SIM_SECONDS  stop after this many seconds (default: run until stopped)
#
# Keys (when the input is a terminal): s screenshot, [ and ] turn the rotary encoder, e presses its key,
# k short press of the hardware key, K long press (4 s),
# l LED strip on or off, p snapshot request to lumeno (SIGRTMIN+1), b the bridge's input to 1280x720@60
# and back, q stop.
set -euo pipefail

build=${1:?usage: run-appliance.sh BUILD_DIR [LUMENO_OPTION...]}
shift
: "${VORMAND_ROOT:?run it through the sandbox}"
here=$(cd "$(dirname "$0")" && pwd)
out=${VORMAND_SIM_OUT:-$build/sim}
edition=${VORMAND_SIM_EDITION:-lcd}
shots=${VORMAND_SIM_SHOTS:-1}
mkdir -p "$out"
rm -f "$out/screen.png" "$out"/screen-*.png "$out/oled.png"

export VORMAND_SIM_EDITION=$edition VORMAND_SIM_OLED_PNG=$out/oled.png
VORMAND_SIM_SENSOR=$build/platform/ax/libsns_dummy.so "$here/make-root.sh" "$VORMAND_ROOT"
leds=$VORMAND_ROOT/sim/leds
key=$VORMAND_ROOT/sim/gpio/gpiochip3/2

# Each program in its own process group, so a Ctrl-C reaches only this script, which stops them in order.
set -m
"$build/sim/vormand_sim_web_service" </dev/null >"$out/web-service.log" 2>&1 &
web=$!
# A sanitizer runtime need not come first: the shim stands before it on purpose.
shim=(env "LD_PRELOAD=$build/sim/libvormand_sim_shim.so"
    "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
"${shim[@]}" "$build/vidaxo/vidaxo" --debug </dev/null >"$out/vidaxo.log" 2>&1 &
vidaxo=$!
for _ in $(seq 100); do
    [[ -S $VORMAND_ROOT/run/kvm/vin_sock ]] && break
    sleep 0.1
done
"${shim[@]}" "$build/lumeno/lumeno" --debug "$@" </dev/null &
lumeno=$!
started=$SECONDS
"$build/sim/vormand_sim_host_agent" </dev/null &
agent=$!
"$build/sim/vormand_sim_usb_screen" </dev/null &
usb_screen=$!
set +m

echo "simulated $edition edition: vidaxo $vidaxo, lumeno $lumeno; pictures and logs in $out"

# Ends one program with SIGTERM and tells how it ended.
stop() {
    local name=$1 pid=$2 status=0
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || status=$?
    echo "$name ended with status $status"
}

# lumeno's CPU use since it started, in per cent of one core.
cpu_use() {
    local stat fields ticks elapsed
    stat=$(cat "/proc/$lumeno/stat" 2>/dev/null) || return 0
    read -r -a fields <<<"${stat##*) }"
    ticks=$((fields[11] + fields[12]))
    elapsed=$((SECONDS - started))
    ((elapsed > 0)) || return 0
    local hundredths=$((ticks * 100 * 100 / ($(getconf CLK_TCK) * elapsed)))
    printf "lumeno's CPU use: %d.%02d %% of one core over %d s\n" $((hundredths / 100)) $((hundredths % 100)) "$elapsed"
}

finish() {
    trap '' INT TERM
    cpu_use
    stop lumeno "$lumeno"
    stop vidaxo "$vidaxo"
    kill -TERM "$agent" "$usb_screen" "$web" 2>/dev/null || true
    wait "$agent" "$usb_screen" "$web" 2>/dev/null || true
    exit 0
}
trap finish INT TERM

shot=0
screenshot() {
    [[ $edition == lcd ]] || return 0
    "$build/sim/vormand_sim_screenshot" "$VORMAND_ROOT/dev/fb0" "$1" 2
}

# The local API, over bash's own TCP (no client program needed).
api() {
    local path=$1 body=$2
    exec 3<>/dev/tcp/127.0.0.1/65501 || return 0
    printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
        "$path" "${#body}" "$body" >&3
    sed -n '$p' <&3
    exec 3<&-
}

press() {
    echo 0 >"$key"
    sleep "$1"
    echo 1 >"$key"
}

# Input events (struct input_event: a zero time, type, code, value) to an event device's FIFO, each given
# as "type code value"; nothing is sent when no program reads the device.
send_events() {
    local fifo=$VORMAND_ROOT/dev/input/$1 bytes="" type code value
    shift
    for event in "$@"; do
        read -r type code value <<<"$event"
        value=$((value & 0xffffffff))
        bytes+=$(printf '\\x00%.0s' {1..16})
        bytes+=$(printf '\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x' \
            $((type & 255)) $((type >> 8)) $((code & 255)) $((code >> 8)) \
            $((value & 255)) $((value >> 8 & 255)) $((value >> 16 & 255)) $((value >> 24 & 255)))
    done
    timeout 1 bash -c 'printf "$1" >"$2"' _ "$bytes" "$fifo" 2>/dev/null || echo "no program reads $1"
}

# One detent of the rotary encoder: two half steps of the same sign.
rotate() { send_events event1 "2 0 $1" "0 0 0" "2 0 $1" "0 0 0"; }
encoder_key() { send_events event2 "1 28 1" "0 0 0" "1 28 0" "0 0 0"; }

# The strip's colours as a row of squares (on a terminal) or as hex words, whenever they change.
last_transfers=
print_leds() {
    [[ -f $leds ]] || return 0
    local transfers colours
    { read -r _ transfers && read -r colours; } <"$leds" || return 0
    [[ $transfers == "$last_transfers" ]] && return 0
    last_transfers=$transfers
    if [[ -t 1 ]]; then
        local line="" c
        for c in $colours; do
            line+=$(printf '\e[48;2;%d;%d;%dm  \e[0m' "0x${c:0:2}" "0x${c:2:2}" "0x${c:4:2}")
        done
        echo "leds: $line"
    else
        echo "leds: $colours"
    fi
}

strip_on=false
last_shot=$SECONDS
while kill -0 "$lumeno" 2>/dev/null; do
    input=
    if [[ -t 0 ]]; then
        read -rsn1 -t 1 input || true
    else
        sleep 1
    fi
    case $input in
    s)
        shot=$((shot + 1))
        screenshot "$out/screen-$shot.png" && echo "screenshot: $out/screen-$shot.png"
        ;;
    '[') rotate -1 ;;
    ']') rotate 1 ;;
    e) encoder_key ;;
    k) press 0.2 & ;;
    K) press 4 & ;;
    l)
        if $strip_on; then strip_on=false; else strip_on=true; fi
        echo "ledstrip: $(api /api/ledstrip/set "{\"on\":$strip_on,\"hor\":5,\"ver\":3,\"brightness\":92}")"
        ;;
    p)
        # The UI writes its snapshot as a BMP below the root's /dev/shm, private to this run: copied out.
        kill -s RTMIN+1 "$lumeno" 2>/dev/null || true
        sleep 0.5
        if compgen -G "$VORMAND_ROOT/dev/shm/corvane/ui/snapshots/*" >/dev/null; then
            cp "$VORMAND_ROOT"/dev/shm/corvane/ui/snapshots/* "$out/" && echo "snapshots copied to $out"
        fi
        ;;
    b)
        if [[ $(cat "$VORMAND_ROOT/proc/lt6911_info/width") == 1920 ]]; then
            "$here/bridge.sh" "$VORMAND_ROOT" input 1280x720@60 >/dev/null
        else
            "$here/bridge.sh" "$VORMAND_ROOT" input 1920x1080@60 >/dev/null
        fi
        echo "bridge input: $(cat "$VORMAND_ROOT/proc/lt6911_info/width")x$(cat "$VORMAND_ROOT/proc/lt6911_info/height")"
        ;;
    q) finish ;;
    esac
    if ((shots > 0 && SECONDS - last_shot >= shots)); then
        screenshot "$out/screen.png" || true
        last_shot=$SECONDS
    fi
    print_leds
    if [[ -n ${VORMAND_SIM_SECONDS:-} ]] && ((SECONDS - started >= VORMAND_SIM_SECONDS)); then finish; fi
done

# lumeno ended by itself.
status=0
wait "$lumeno" || status=$?
echo "lumeno ended with status $status"
stop vidaxo "$vidaxo"
kill -TERM "$agent" "$usb_screen" "$web" 2>/dev/null || true
wait "$agent" "$usb_screen" "$web" 2>/dev/null || true
