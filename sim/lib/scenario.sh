# Scenario mode, sourced by run-appliance.sh: runs a scenario file's steps, one per line,
#   NAME ACTION [ARGUMENT...]      ('#' starts a comment line)
# and writes a screenshot after each step as $out/scenario/NN-NAME.png. Actions:
#   wait SECONDS                 nothing but time
#   tap X Y | long-tap X Y       a touch at the UI's point (320 x 172, upright)
#   swipe X1 Y1 X2 Y2            a touch moved from one point to the other
#   turn DETENTS                 the rotary encoder (negative: back)
#   key | long-key               the encoder's key, pushed briefly or for 1.2 s
#   hw-key SECONDS               the hardware key held for that long
#   api PATH JSON                a POST to the local API (the answer is printed)
#   bridge ARGUMENT...           sim/bridge.sh on the simulated bridge (input 1280x720@60, signal off ...)
#   repository off|on            stops the App Hub's repository, or starts it again
#   wifi-client join|leave       a client joins the Wi-Fi set-up's access point once it is up, or leaves it
#   snapshot                     asks lumeno for its snapshot (SIGRTMIN+1): the BMP, named after the window
#                                shown, is copied into $out/scenario
# Each step is followed by VORMAND_SIM_SETTLE seconds (default 1) before its screenshot.

scenario_step() {
    local action=$1
    shift
    case $action in
    wait) sleep "$1" ;;
    tap) tap "$1" "$2" ;;
    long-tap) long_tap "$1" "$2" ;;
    swipe) swipe "$1" "$2" "$3" "$4" ;;
    turn)
        local i step=1
        (($1 < 0)) && step=-1
        # As a person turns it, detent by detent: the UI takes one detent per read of the encoder, and the
        # window list's scrolling to the focused preview takes its time.
        for ((i = 0; i < ${1#-}; ++i)); do
            rotate "$step"
            sleep 0.6
        done
        ;;
    key) encoder_key ;;
    long-key) encoder_key 1200 ;;
    hw-key) press "$1" ;;
    api)
        local path=$1
        shift
        echo "  $path: $(api "$path" "$*")"
        ;;
    bridge) "$here/bridge.sh" "$VORMAND_ROOT" "$@" >/dev/null ;;
    repository)
        case $1 in
        off) repository_stop ;;
        on) repository_start ;;
        *)
            echo "scenario: repository off|on" >&2
            return 1
            ;;
        esac
        ;;
    wifi-client) "$here/wifi-client.sh" "$VORMAND_ROOT" "$1" >/dev/null ;;
    snapshot) snapshot "$out/scenario" ;;
    *)
        echo "scenario: unknown action $action" >&2
        return 1
        ;;
    esac
}

run_scenario() {
    local file=$1 n=0 name action arguments shot_file
    if [[ ! -r $file ]]; then
        echo "scenario: cannot read $file" >&2
        return 1
    fi
    mkdir -p "$out/scenario"
    rm -f "$out/scenario"/*.png "$out/scenario"/*.bmp
    while read -r name action arguments; do
        [[ -z $name || $name == \#* ]] && continue
        n=$((n + 1))
        echo "step $n $name: $action $arguments"
        # shellcheck disable=SC2086 # the arguments are words
        # No step may read the scenario's lines.
        scenario_step "$action" $arguments </dev/null || return 1
        sleep "${VORMAND_SIM_SETTLE:-1}"
        shot_file=$out/scenario/$(printf %02d "$n")-$name.png
        screenshot "$shot_file" && echo "  screenshot: $shot_file"
    done <"$file"
}
