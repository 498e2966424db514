# The simulator's figures, sourced by run-appliance.sh: the time to lumeno's first frame, its CPU use while
# idle and the UI loop's step times (from the shim's sim/ui-loop and sim/first-frame, see
# sim/shim/ui_loop_timing.cpp). Needs VORMAND_ROOT, $lumeno, $lumeno_started_ms and $out.

now_ms() { date +%s%3N; }

# lumeno's CPU time so far (user and system, every thread), in clock ticks.
cpu_ticks() {
    local stat fields
    stat=$(cat "/proc/$lumeno/stat" 2>/dev/null) || return 1
    read -r -a fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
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
            "($((shown - lumeno_started_ms)) ms after lumeno was started; goal: under 300 ms)"
    else
        echo "figure: first frame $((shown - lumeno_started_ms)) ms after lumeno was started"
    fi
}

ui_loop_steps() { wc -l <"$VORMAND_ROOT/sim/ui-loop" 2>/dev/null || echo 0; }

# The UI loop's steps after line $2 up to line $3 of sim/ui-loop: their number and busy times.
step_figure() {
    local what=$1 from=$2 to=$3
    sed -n "$((from + 1)),${to}p" "$VORMAND_ROOT/sim/ui-loop" 2>/dev/null | awk '{print $2}' | sort -n |
        awk -v what="$what" '{ v[NR] = $1; sum += $1 }
            END {
                if (NR == 0) { print "figure: no UI loop steps " what; exit }
                p95 = int(NR * 0.95 + 0.999); if (p95 > NR) p95 = NR
                printf "figure: UI loop %s: %d steps, busy per step: mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, longest %.2f ms\n",
                    what, NR, sum / NR / 1000, v[int((NR + 1) / 2)] / 1000, v[p95] / 1000, v[NR] / 1000
            }'
}

# Measures lumeno idle on the window it shows for the given seconds (no input sent meanwhile).
idle_figure() {
    local seconds=$1 ticks0 ticks1 t0 t1 steps0
    ticks0=$(cpu_ticks) || return 0
    t0=$(now_ms)
    steps0=$(ui_loop_steps)
    sleep "$seconds"
    ticks1=$(cpu_ticks) || return 0
    t1=$(now_ms)
    echo "figure: lumeno's CPU use idle: $(per_cent $((ticks1 - ticks0)) $((t1 - t0))) % of one core over" \
        "$(((t1 - t0) / 1000)) s (goal: under 1 %)"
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
    echo "figure: lumeno's CPU use under touch input: $(per_cent $((ticks1 - ticks0)) $((t1 - t0))) % of one core"
}
