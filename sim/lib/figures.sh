# The simulator's figures, sourced by run-appliance.sh: the time to lumeno's first frame, its CPU use while
# idle and the UI loop's step times (from the shim's sim/ui-loop and sim/first-frame, see
# sim/shim/ui_loop_timing.cpp). Needs VORMAND_ROOT, $build, $lumeno, $lumeno_started_ms and $out.
# Every figure names the build it was measured on; the goals are the Release build's, so only its figures
# show them.

now_ms() { date +%s%3N; }

# The build the programs come from: "Release build", or the sanitizers' instrumented one.
build_kind() {
    if grep -q '^VORMAND_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
        echo "sanitizer build"
    else
        echo "$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null) build"
    fi
}

# The figure's build, with the goal when the build is the one the goals are for.
measured_on() {
    local kind
    kind=$(build_kind)
    case $kind in
    "Release build") echo "$kind; goal: $1" ;;
    "sanitizer build") echo "$kind, several times slower than the Release build, whose goal is $1" ;;
    *) echo "$kind; the goal of $1 is the Release build's" ;;
    esac
}

# CPU time (user and system) so far of one /proc stat file, in clock ticks.
stat_ticks() {
    local stat fields
    stat=$(cat "$1" 2>/dev/null) || return 1
    read -r -a fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
}

# lumeno's CPU time so far (every thread).
cpu_ticks() { stat_ticks "/proc/$lumeno/stat"; }

# The CPU time so far of lumeno's LVGL tick thread: its only thread at real-time priority 99.
tick_thread_ticks() {
    local task stat fields
    for task in /proc/"$lumeno"/task/*; do
        stat=$(cat "$task/stat" 2>/dev/null) || continue
        read -r -a fields <<<"${stat##*) }"
        ((fields[37] == 99)) && stat_ticks "$task/stat" && return 0
    done
    return 1
}

# Ticks over milliseconds as per cent of one core, two decimals.
per_cent() {
    local hundredths=$(($1 * 100 * 100 * 1000 / ($(getconf CLK_TCK) * $2)))
    printf "%d.%02d" $((hundredths / 100)) $((hundredths % 100))
}

first_frame_ms() { cat "$VORMAND_ROOT/sim/first-frame" 2>/dev/null; }

# From lumeno's log: when it had read its configuration (the line's wall-clock time), in ms since the epoch.
configuration_read_ms() {
    local line
    line=$(grep -m1 -e 'lumeno.toml finish' -e 'main function start' "$out/lumeno.log" 2>/dev/null) || return 1
    date -d "${line:1:23}" +%s%3N
}

first_frame_figure() {
    local shown read_at
    shown=$(first_frame_ms) || return 0
    if read_at=$(configuration_read_ms); then
        echo "figure: first frame $((shown - read_at)) ms after the configuration was read" \
            "($((shown - lumeno_started_ms)) ms after lumeno was started; $(measured_on "under 300 ms"))"
    else
        echo "figure: first frame $((shown - lumeno_started_ms)) ms after lumeno was started ($(build_kind))"
    fi
}

ui_loop_steps() { wc -l <"$VORMAND_ROOT/sim/ui-loop" 2>/dev/null || echo 0; }

# The UI loop's steps after line $2 up to line $3 of sim/ui-loop: their number and busy times.
step_figure() {
    local what=$1 from=$2 to=$3
    sed -n "$((from + 1)),${to}p" "$VORMAND_ROOT/sim/ui-loop" 2>/dev/null | awk '{print $2}' | sort -n |
        awk -v what="$what" -v kind="$(build_kind)" '{ v[NR] = $1; sum += $1 }
            END {
                if (NR == 0) { print "figure: no UI loop steps " what; exit }
                p95 = int(NR * 0.95 + 0.999); if (p95 > NR) p95 = NR
                printf "figure: UI loop %s: %d steps, busy per step: mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, longest %.2f ms (%s)\n",
                    what, NR, sum / NR / 1000, v[int((NR + 1) / 2)] / 1000, v[p95] / 1000, v[NR] / 1000, kind
            }'
}

# Measures lumeno idle on the window it shows for the given seconds (no input sent meanwhile).
idle_figure() {
    local seconds=$1 ticks0 ticks1 tick0 tick1 t0 t1 steps0 tick_share=""
    ticks0=$(cpu_ticks) || return 0
    tick0=$(tick_thread_ticks) || tick0=
    t0=$(now_ms)
    steps0=$(ui_loop_steps)
    sleep "$seconds"
    ticks1=$(cpu_ticks) || return 0
    tick1=$(tick_thread_ticks) || tick1=
    t1=$(now_ms)
    [[ -n $tick0 && -n $tick1 ]] &&
        tick_share=", of which the 1 ms LVGL tick thread $(per_cent $((tick1 - tick0)) $((t1 - t0))) %"
    echo "figure: lumeno's CPU use idle: $(per_cent $((ticks1 - ticks0)) $((t1 - t0))) % of one core over" \
        "$(((t1 - t0) / 1000)) s$tick_share ($(measured_on "under 1 %"))"
    step_figure "idle" "$steps0" "$(ui_loop_steps)"
}

# Drags on the window list (opened by a long touch) for the given seconds, then tells the UI loop's step
# times meanwhile.
touch_figure() {
    local seconds=$1 until steps0 ticks0 t0 ticks1 t1 left=true
    long_tap 160 86 >/dev/null
    sleep 1
    steps0=$(ui_loop_steps)
    ticks0=$(cpu_ticks) || return 0
    t0=$(now_ms)
    until=$((t0 + seconds * 1000))
    while (($(now_ms) < until)); do
        if $left; then swipe 250 86 70 86; else swipe 70 86 250 86; fi >/dev/null
        if $left; then left=false; else left=true; fi
        sleep 0.2
    done
    ticks1=$(cpu_ticks) || return 0
    t1=$(now_ms)
    step_figure "under touch input (swipes on the window list)" "$steps0" "$(ui_loop_steps)"
    echo "figure: lumeno's CPU use under touch input: $(per_cent $((ticks1 - ticks0)) $((t1 - t0))) % of one core" \
        "($(build_kind))"
}
