# The simulated appliance's input, sourced by run-appliance.sh: input events on the event devices' FIFOs,
# the hardware key's GPIO level and the local API. Needs VORMAND_ROOT.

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

# One detent of the rotary encoder (1 or -1): two half steps of the same sign.
rotate() { send_events event1 "2 0 $1" "0 0 0" "2 0 $1" "0 0 0"; }
encoder_key_down() { send_events event2 "1 28 1" "0 0 0"; }
encoder_key_up() { send_events event2 "1 28 0" "0 0 0"; }
# A short push: held past one UI step, as a finger does (a press and release read together count as none).
encoder_key() {
    encoder_key_down
    sleep 0.15
    encoder_key_up
}

# The touch panel at the UI's point (x, y) of its 320 x 172 picture; the panel stands upright, so the
# point lies at the panel's (y, 319 - x).
touch_down() { send_events event0 "3 53 $2" "3 54 $((319 - $1))" "1 330 1" "0 0 0"; }
touch_move() { send_events event0 "3 53 $2" "3 54 $((319 - $1))" "0 0 0"; }
touch_up() { send_events event0 "1 330 0" "0 0 0"; }
tap() {
    touch_down "$1" "$2"
    sleep 0.1
    touch_up
}
long_tap() {
    touch_down "$1" "$2"
    sleep 1.2
    touch_up
}
# A swipe from (x1, y1) to (x2, y2) in ten moves over about 0.4 s.
swipe() {
    local x1=$1 y1=$2 x2=$3 y2=$4 i
    touch_down "$x1" "$y1"
    for i in $(seq 1 10); do
        sleep 0.04
        touch_move $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10))
    done
    touch_up
}

# The hardware key held for the given seconds (its GPIO level file: 1 released, 0 pressed).
press() {
    local key=$VORMAND_ROOT/sim/gpio/gpiochip3/2
    echo 0 >"$key"
    sleep "$1"
    echo 1 >"$key"
}

# The local API, over bash's own TCP (no client program needed): POST path body, prints the answer's body.
api() {
    local path=$1 body=$2
    exec 3<>/dev/tcp/127.0.0.1/65501 || return 0
    printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
        "$path" "${#body}" "$body" >&3
    sed -n '$p' <&3
    exec 3<&-
}
