# The simulated appliance's input, sourced by run-appliance.sh: input events on the event devices' FIFOs,
# the hardware key's GPIO level and the local API. Needs VORMAND_ROOT.

# Input events go to an event device's FIFO through its writer (vormand_sim_input_writer, started by the
# run), which writes a whole gesture and times its holds itself. A gesture is a list of words: events
# "type:code:value", "/" ending a report, "+MS" holding MS milliseconds; it returns once the gesture is
# written. Nothing is sent when no program reads the device.
input_sequence=0
gesture() {
    local device=$1 commands=$VORMAND_ROOT/sim/input/$1 done=$VORMAND_ROOT/sim/input/$1.done id answer
    shift
    input_sequence=$((input_sequence + 1))
    id=$BASHPID-$input_sequence
    # Opened for reading and writing, the FIFO takes the line at once, even before its writer is there.
    printf '%s %s\n' "$id" "$*" 1<>"$commands"
    for _ in $(seq 300); do
        answer=
        read -r answer 2>/dev/null <"$done" || true
        if [[ $answer == "$id" || $answer == "$id "* ]]; then
            [[ $answer == "$id" ]] || echo "no program reads $device"
            return 0
        fi
        sleep 0.05
    done
    echo "the writer of $device did not answer"
}

# One detent of the rotary encoder (1 or -1): two half steps of the same sign.
rotate() { gesture event1 "2:0:$1" / "2:0:$1" /; }
encoder_key_down=(1:28:1 /)
encoder_key_up=(1:28:0 /)
# A push of the encoder's key held for the given milliseconds; a short push is held past one UI step, as
# a finger does (a press and release read together count as none).
encoder_key() { gesture event2 "${encoder_key_down[@]}" "+${1:-150}" "${encoder_key_up[@]}"; }

# The touch panel at the UI's point (x, y) of its 320 x 172 picture; the panel stands upright, so the
# point lies at the panel's (y, 319 - x).
touch_at() { echo "3:53:$2 3:54:$((319 - $1))"; }
# A touch at (x, y) held for the given milliseconds.
touch() {
    # shellcheck disable=SC2046 # the events are words
    gesture event0 $(touch_at "$1" "$2") 1:330:1 / "+$3" 1:330:0 /
}
tap() { touch "$1" "$2" 100; }
long_tap() { touch "$1" "$2" 1200; }
# A swipe from (x1, y1) to (x2, y2) in ten moves over about 0.4 s.
swipe() {
    local x1=$1 y1=$2 x2=$3 y2=$4 i words
    words="$(touch_at "$x1" "$y1") 1:330:1 /"
    for i in $(seq 1 10); do
        words+=" +40 $(touch_at $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10))) /"
    done
    # shellcheck disable=SC2086 # the events are words
    gesture event0 $words 1:330:0 /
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

# The LED strip switched off when it is on, and on with its stored counts and brightness when it is off.
strip_toggle() {
    local state on hor ver brightness
    state=$(api /api/ledstrip/get '{}')
    [[ $state =~ \"on\":(true|false) ]] && on=${BASH_REMATCH[1]}
    [[ $state =~ \"hor\":([0-9]+) ]] && hor=${BASH_REMATCH[1]}
    [[ $state =~ \"ver\":([0-9]+) ]] && ver=${BASH_REMATCH[1]}
    [[ $state =~ \"brightness\":([0-9]+) ]] && brightness=${BASH_REMATCH[1]}
    if [[ -z ${on:-} ]]; then
        echo "ledstrip: no answer from the local API: $state"
    elif [[ $on == true ]]; then
        echo "ledstrip off: $(api /api/ledstrip/set '{"on":false}')"
    else
        echo "ledstrip on, $hor x $ver LEDs: $(api /api/ledstrip/set \
            "{\"on\":true,\"hor\":$hor,\"ver\":$ver,\"brightness\":$brightness}")"
    fi
}
