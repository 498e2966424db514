#!/usr/bin/env bash
# The long runs, by hand (not in CI): builds (installing what is missing), runs the load and fault runs of
# the simulated appliance in their long form (VORMAND_LONG_RUNS=1: minutes of load, 100 kills during
# settings writes), the load run once more in the plain Release build (RELEASE_BUILD_DIR, default
# build-release/: the appliance's build, whose memory figures are lumeno's own, not the sanitizers'),
# then fuzzes each of scripts/fuzz.sh's targets for FUZZ_SECONDS (default 600).
# FUZZ_TARGETS (blank-separated) picks the targets; by default every one fuzz.sh knows. Ends with a line
# per part and fails when any part did.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
release=${RELEASE_BUILD_DIR:-$root/build-release}
export FUZZ_SECONDS=${FUZZ_SECONDS:-600}
# fuzz.sh's targets are the labels of its case statement.
targets=${FUZZ_TARGETS:-$(sed -n 's/^\([a-z0-9_-]*\))$/\1/p' "$root/scripts/fuzz.sh")}

"$root/scripts/build.sh" || exit 1
BUILD_DIR=$release "$root/scripts/build.sh" --release || exit 1
results=()
failed=0
part() {
    local name=$1 started=$SECONDS status=0
    shift
    "$@" || status=$?
    ((status == 0)) || failed=1
    results+=("$name: $([[ $status == 0 ]] && echo passed || echo "failed ($status)") in $((SECONDS - started)) s")
}

part "load and fault runs" env VORMAND_LONG_RUNS=1 ctest --test-dir "$build" -R '^sim_fault_tests\.' \
    --output-on-failure --verbose
part "load run in the Release build" env VORMAND_LONG_RUNS=1 ctest --test-dir "$release" \
    -R '^sim_fault_tests\.LoadRunTest\.' --output-on-failure --verbose
for target in $targets; do
    part "fuzzing $target for $FUZZ_SECONDS s" "$root/scripts/fuzz.sh" "$target"
done

printf '%s\n' "${results[@]}"
exit "$failed"
