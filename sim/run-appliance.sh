#!/usr/bin/env bash
# Inside the sandbox: lays out a fresh simulated appliance in VORMAND_ROOT and runs it as the appliance
# does: the web service, vidaxo, then lumeno (with the device shims preloaded, debug logging on the
# console), the host PC's agent and its USB display's frames. It stops on Ctrl-C, SIGTERM, the key q, after
# VORMAND_SIM_SECONDS or at the end of a scenario or a measurement: lumeno first, then vidaxo (SIGTERM to
# each, its status reported), then the helpers.
#
#   run-appliance.sh BUILD_DIR [LUMENO_OPTION...]
#
# VORMAND_SIM_EDITION   lcd (default) or oled
# VORMAND_SIM_OUT       where pictures and logs go (default BUILD_DIR/sim): screen.png (the LCD panel),
#                       screen-N.png (on the key s), the UI's snapshots (BMP, on the key p), oled.png
#                       (the OLED), scenario/NN-STEP.png, lumeno.log, vidaxo.log, web-service.log (with
#                       vidaxo's notices), repository.log, systemd.log (the manager's calls),
#                       signal-switch.log, sandbox-pid (while it runs: the sandbox's pid on this machine,
#                       which sim/exec.sh enters)
# VORMAND_SIM_SHOTS     seconds between screen.png updates (default 1; 0: only on the key s)
# VORMAND_SIM_SECONDS   stop after this many seconds (default: run until stopped)
# VORMAND_SIM_IDLE      seconds of lumeno's idle CPU use measured once its first frame is out (default 10;
#                       0: none); printed with the time to the first frame
# VORMAND_SIM_TOUCH     seconds of swipes on the window list after that, with the UI loop's step times
#                       (default 0: none)
# VORMAND_SIM_MEASURE   1: stop once the figures are printed
# VORMAND_SIM_SCENARIO  a scenario file (sim/lib/scenario.sh) run once the first frame is out; the run
#                       stops at its end
# VORMAND_SIM_RESTARTS  times lumeno is started again when it ends by itself, as the appliance's service
#                       manager does (default 0: the run stops with it); lumeno.log keeps every start
# VORMAND_SIM_WIFI_ADDRESS  wlan0's address (default 10.0.0.7/24; empty: none, as before the Wi-Fi set-up)
#
# Keys (when the input is a terminal): s screenshot, [ and ] turn the rotary encoder, e presses its key,
# k short press of the hardware key, K long press (4 s),
# (the viewer window's keys: sim/viewer/viewer.cpp; it asks for the stop with the file sim/stop)
# l LED strip off, or on with its stored counts, p snapshot request to lumeno (SIGRTMIN+1), b the bridge's
# input to 1280x720@60 and back, w a client joins the Wi-Fi set-up's access point or leaves it, q stop.
#
# The run lives in the sandbox's namespaces: it prints the sandbox's pid as this machine sees it, and
# sim/exec.sh COMMAND runs a command in there from another shell (pids there are the namespace's own).
set -euo pipefail

build=${1:?usage: run-appliance.sh BUILD_DIR [LUMENO_OPTION...]}
shift
: "${VORMAND_ROOT:?run it through the sandbox}"
here=$(cd "$(dirname "$0")" && pwd)
out=${VORMAND_SIM_OUT:-$build/sim}
edition=${VORMAND_SIM_EDITION:-lcd}
shots=${VORMAND_SIM_SHOTS:-1}
idle_seconds=${VORMAND_SIM_IDLE:-10}
touch_seconds=${VORMAND_SIM_TOUCH:-0}
scenario=${VORMAND_SIM_SCENARIO:-}
mkdir -p "$out"
rm -f "$out/screen.png" "$out"/screen-*.png "$out/oled.png"
source "$here/lib/input.sh"
source "$here/lib/figures.sh"
source "$here/lib/scenario.sh"

export VORMAND_SIM_EDITION=$edition VORMAND_SIM_OLED_PNG=$out/oled.png
VORMAND_SIM_SENSOR=$build/platform/ax/libsns_dummy.so VORMAND_SIM_PICTURES=$build/sim/pictures \
    "$here/make-root.sh" "$VORMAND_ROOT"
leds=$VORMAND_ROOT/sim/leds

# The sandbox's stand-ins come first on PATH: the set-up access point's daemon answers its client's ping,
# the package manager answers for the device software with the project's version, the scope runner runs
# its command (the factory reset's script) after recording the call, and user apps run on this machine's
# Python (Debian's, or else the first python3 on PATH that is not a stand-in).
if [[ -n ${VORMAND_FAKES:-} ]]; then
    printf '#!/bin/sh\n[ "$3" = ping ] && echo PONG\nexit 0\n' >"$VORMAND_FAKES/hostapd_cli"
    cat >"$VORMAND_FAKES/systemd-run" <<'EOF'
#!/bin/sh
echo "systemd-run $*" >>"$VORMAND_FAKES/calls.log"
[ "$1" = --scope ] && shift
exec "$@"
EOF
    version=$(cat "$build/sim/package-version" 2>/dev/null || true)
    cat >"$VORMAND_FAKES/dpkg" <<EOF
#!/bin/sh
if [ "\$1" = -s ] && [ "\$2" = corvane ]; then
    printf 'Package: corvane\\nStatus: install ok installed\\nArchitecture: arm64\\nVersion: %s\\n' '${version:-0}'
    exit 0
fi
echo "dpkg-query: package '\$2' is not installed" >&2
exit 1
EOF
    for python in /usr/bin/python3 $(type -ap python3); do
        [[ -x $python ]] || continue
        [[ $python == "$VORMAND_FAKES"/* || $python == */tests/sandbox/fakes/* ]] && continue
        printf '#!/bin/sh\nexec %q "$@"\n' "$python" >"$VORMAND_FAKES/python3"
        break
    done
    chmod 0755 "$VORMAND_FAKES"/*
fi

# The appliance's network in the run's own namespace: Ethernet and Wi-Fi with their addresses (a veth pair
# and a tunnel device stand in for the interfaces).
if ip link add eth0 type veth peer name eth0-peer 2>/dev/null; then
    ip addr add 192.168.8.20/24 dev eth0
    ip link set eth0-peer up
    ip link set eth0 up
fi
wifi_address=${VORMAND_SIM_WIFI_ADDRESS-10.0.0.7/24}
if ip tuntap add dev wlan0 mode tun 2>/dev/null; then
    [[ -z $wifi_address ]] || ip addr add "$wifi_address" dev wlan0
    ip link set wlan0 up
fi
key=$VORMAND_ROOT/sim/gpio/gpiochip3/2

# Waits up to 10 s for a file that a helper writes once it serves.
await_file() {
    for _ in $(seq 100); do
        [[ -s $1 ]] && return 0
        sleep 0.1
    done
    echo "$2 did not start"
    return 1
}

# The App Hub's repository (make-root.sh names it in etc/kvm/userapp.toml). A scenario, which runs in a
# subshell, may stop it and start it again: its process id is kept in a file.
# Each program in its own process group, so a Ctrl-C reaches only this script, which stops them in order.
# Not through the shell's job control (set -m): that hands the terminal to the group of each command it
# waits for, and the group left with it when that command ended kept this script from reading its keys.
own_group=$build/sim/vormand_sim_own_group
repository_ca=$VORMAND_ROOT/etc/ssl/sim-repository.pem
repository_pid=$VORMAND_ROOT/sim/repository.pid
repository_start() {
    [[ -s $repository_pid ]] && return 0
    local wait=${1:-wait}
    rm -f "$repository_ca"
    "$own_group" "$build/sim/vormand_sim_repository" "$here/repository" "$repository_ca" \
        "${VORMAND_SIM_REPOSITORY_PORT:-8443}" </dev/null >>"$out/repository.log" 2>&1 &
    echo $! >"$repository_pid"
    [[ $wait == wait ]] || return 0
    await_file "$repository_ca" "the repository" || true
}
repository_stop() {
    [[ -s $repository_pid ]] || return 0
    local pid
    pid=$(cat "$repository_pid")
    # Signalled before its pid file goes: a stop signal's finish that runs once the rm is done would find
    # no repository to stop and leave it running.
    kill -TERM "$pid" 2>/dev/null || pid=
    rm -f "$repository_pid"
    [[ -n $pid ]] || return 0
    wait "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
}

# The system bus with systemd's manager for the SSH and mDNS switches; its calls go to systemd.log.
rm -f "$out/system-bus" "$out/repository.log" "$repository_pid"
"$own_group" "$build/sim/vormand_sim_system_bus" "$out/system-bus" </dev/null >"$out/systemd.log" 2>&1 &
system_bus=$!
"$own_group" "$build/sim/vormand_sim_web_service" </dev/null >"$out/web-service.log" 2>&1 &
web=$!
# The bridge's receiver state (sim/bridge.sh ROOT signal on|off) cuts the SoC's input or gives it back.
"$own_group" "$build/sim/vormand_sim_signal_switch" </dev/null >"$out/signal-switch.log" 2>&1 &
signal_switch=$!
# The load counters that the status monitor reads, renewed every second.
"$own_group" "$build/sim/vormand_sim_counters" </dev/null &
counters=$!
# Each input device's writer, which times the gestures sent to it (lib/input.sh).
input_writers=()
for device in event0 event1 event2; do
    "$own_group" "$build/sim/vormand_sim_input_writer" "$VORMAND_ROOT/dev/input/$device" \
        "$VORMAND_ROOT/sim/input/$device" "$VORMAND_ROOT/sim/input/$device.done" </dev/null >/dev/null &
    input_writers+=($!)
done
# Only the App Hub asks for it, well after the start.
repository_start nowait
# A sanitizer runtime need not come first: the shim stands before it on purpose. Each starts in a group of
# its own.
shim=("$own_group" env "LD_PRELOAD=$build/sim/libvormand_sim_shim.so"
    "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
"${shim[@]}" "$build/vidaxo/vidaxo" --debug </dev/null >"$out/vidaxo.log" 2>&1 &
vidaxo=$!
for _ in $(seq 100); do
    [[ -S $VORMAND_ROOT/run/kvm/vin_sock ]] && break
    sleep 0.1
done
# Only lumeno talks to systemd; the bus started meanwhile.
if await_file "$out/system-bus" "the system bus"; then
    DBUS_SYSTEM_BUS_ADDRESS=$(cat "$out/system-bus")
    export DBUS_SYSTEM_BUS_ADDRESS
fi
lumeno_options=("$@")
# The tee stays in this script's group, which a Ctrl-C reaches: it ignores it and ends with lumeno's output.
start_lumeno() {
    "${shim[@]}" "$build/lumeno/lumeno" --debug "${lumeno_options[@]}" </dev/null > >(tee -i -a "$out/lumeno.log") 2>&1 &
    lumeno=$!
}
lumeno_started_ms=$(now_ms)
: >"$out/lumeno.log"
start_lumeno
started=$SECONDS
"$own_group" "$build/sim/vormand_sim_host_agent" </dev/null &
agent=$!
"$own_group" "$build/sim/vormand_sim_usb_screen" </dev/null &
usb_screen=$!
driver=

echo "simulated $edition edition: vidaxo $vidaxo, lumeno $lumeno; pictures and logs in $out"
# The pids above are the run's namespace's own; this machine sees the sandbox that holds the namespace.
if [[ -n ${VORMAND_SANDBOX_PID:-} ]]; then
    echo "$VORMAND_SANDBOX_PID" >"$out/sandbox-pid"
    echo "sandbox: pid $VORMAND_SANDBOX_PID on this machine, this run $$ in its namespace" \
        "(from another shell: sim/exec.sh COMMAND)"
fi

# Ends one program with SIGTERM and tells how it ended.
stop() {
    local name=$1 pid=$2 status=0
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || status=$?
    echo "$name ended with status $status"
}

# lumeno's CPU use since it started, in per cent of one core.
cpu_use() {
    local ticks
    ticks=$(cpu_ticks) || return 0
    local elapsed=$(($(now_ms) - lumeno_started_ms))
    ((elapsed > 0)) || return 0
    echo "lumeno's CPU use: $(per_cent "$ticks" "$elapsed") % of one core over $((elapsed / 1000)) s"
}

finish() {
    trap '' INT TERM
    cpu_use
    stop lumeno "$lumeno"
    stop vidaxo "$vidaxo"
    stop_helpers
    [[ ! -e $VORMAND_ROOT/sim/scenario-failed ]] || exit 1
    exit 0
}

stop_helpers() {
    repository_stop
    kill -TERM $driver "$agent" "$usb_screen" "$web" "$signal_switch" "$counters" "${input_writers[@]}" \
        "$system_bus" 2>/dev/null || true
    wait $driver "$agent" "$usb_screen" "$web" "$signal_switch" "$counters" "${input_writers[@]}" \
        "$system_bus" 2>/dev/null || true
    rm -f "$out/sandbox-pid"
}
# A stop signal while the loop's read waits for a key only marks the stop, which the loop then makes: run
# from inside that wait, the stop did not end the script, whose loop went on and told each program's end
# again.
reading_key=false
stop_asked=false
on_stop_signal() {
    stop_asked=true
    $reading_key || finish
}
trap on_stop_signal INT TERM

# The UI writes its snapshot as a BMP below the root's /dev/shm, private to this run: moved into the folder.
snapshot() {
    local snapshots=$VORMAND_ROOT/dev/shm/corvane/ui/snapshots
    kill -s RTMIN+1 "$lumeno" 2>/dev/null || true
    sleep 0.5
    if compgen -G "$snapshots/*" >/dev/null; then
        mv "$snapshots"/* "$1/" && echo "snapshot moved to $1"
    fi
}

shot=0
# The LCD panel (from its framebuffer) or the OLED (its last frame) as a PNG.
screenshot() {
    if [[ $edition == lcd ]]; then
        "$build/sim/vormand_sim_screenshot" "$VORMAND_ROOT/dev/fb0" "$1" 2
    else
        [[ -f $out/oled.png ]] && cp "$out/oled.png" "$1"
    fi
}

# The strip's colours as a row of squares (on a terminal) or as hex words, whenever they change.
last_colours=
print_leds() {
    [[ -f $leds ]] || return 0
    local colours
    { read -r _ && read -r colours; } <"$leds" || return 0
    [[ $colours == "$last_colours" ]] && return 0
    last_colours=$colours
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

# Once the first picture is out: the scenario, or the figures; either may end the run.
first_picture() {
    local i
    for ((i = 0; i < 200; ++i)); do
        if [[ $edition == lcd ]]; then first_frame_ms >/dev/null && return 0; else [[ -f $out/oled.png ]] && return 0; fi
        sleep 0.1
    done
    echo "no picture on the simulated display after 20 s"
    return 1
}
drive() {
    first_picture || return 0
    if [[ -n $scenario ]]; then
        if ! run_scenario "$scenario"; then
            echo "scenario failed"
            # The stop below runs in the script itself: it reads this to end with a failure.
            : >"$VORMAND_ROOT/sim/scenario-failed"
        fi
        kill -TERM $$
        return 0
    fi
    [[ $edition == lcd ]] || return 0
    first_frame_figure
    sleep 2
    ((idle_seconds > 0)) && idle_figure "$idle_seconds"
    ((touch_seconds > 0)) && touch_figure "$touch_seconds"
    [[ ${VORMAND_SIM_MEASURE:-0} == 1 ]] && kill -TERM $$
    return 0
}
drive &
driver=$!

# lumeno ended by itself: tells how, and starts it again while restarts are left.
restarts=${VORMAND_SIM_RESTARTS:-0}
lumeno_ended() {
    local status=0
    wait "$lumeno" || status=$?
    echo "lumeno ended with status $status"
    ((restarts > 0)) || return 1
    restarts=$((restarts - 1))
    start_lumeno
    echo "lumeno started again: $lumeno"
}

last_shot=$SECONDS
while kill -0 "$lumeno" 2>/dev/null || lumeno_ended; do
    input=
    if [[ -t 0 ]]; then
        reading_key=true
        read -rsn1 -t 1 input || true
        reading_key=false
        $stop_asked && finish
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
    l) strip_toggle ;;
    p) snapshot "$out" ;;
    b)
        if [[ $(cat "$VORMAND_ROOT/proc/lt6911_info/width") == 1920 ]]; then
            "$here/bridge.sh" "$VORMAND_ROOT" input 1280x720@60 >/dev/null
        else
            "$here/bridge.sh" "$VORMAND_ROOT" input 1920x1080@60 >/dev/null
        fi
        echo "bridge input: $(cat "$VORMAND_ROOT/proc/lt6911_info/width")x$(cat "$VORMAND_ROOT/proc/lt6911_info/height")"
        ;;
    w)
        if [[ -e $VORMAND_ROOT/sim/wifi-client ]]; then
            "$here/wifi-client.sh" "$VORMAND_ROOT" leave
        else
            # Waits for the access point to be up, as a phone does, without holding the keys.
            "$here/wifi-client.sh" "$VORMAND_ROOT" join &
        fi
        ;;
    q) finish ;;
    esac
    if ((shots > 0 && SECONDS - last_shot >= shots)); then
        screenshot "$out/screen.png" || true
        last_shot=$SECONDS
    fi
    print_leds
    [[ -e $VORMAND_ROOT/sim/stop ]] && finish
    if [[ -n ${VORMAND_SIM_SECONDS:-} ]] && ((SECONDS - started >= VORMAND_SIM_SECONDS)); then finish; fi
done
stop vidaxo "$vidaxo"
stop_helpers
