#!/usr/bin/env bash
# Builds the host-info frame parsers' fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in its own build directory (FUZZ_BUILD_DIR, default build-fuzz/) and runs it
# from the project's seed corpus for FUZZ_SECONDS (default 60). A crashing input is left in
# <build>/findings/ and the script fails.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
hostinfo=$root/components/hostinfo

"$root/scripts/install-deps.sh"
mkdir -p "$build/corpus" "$build/findings"
cp -n "$hostinfo/fuzz/corpus/"* "$build/corpus/"

clang++ -std=c++2b -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -fno-omit-frame-pointer -Wall -Wextra -Werror \
    -I"$hostinfo/include" -I"$hostinfo/src" \
    "$hostinfo/fuzz/hi_frame_fuzzer.cpp" \
    "$hostinfo/src/crc32.cpp" \
    "$hostinfo/src/kvm_frame.cpp" \
    "$hostinfo/src/hi_udp_protocol_handler.cpp" \
    "$hostinfo/src/hi_serial_protocol_handler.cpp" \
    -o "$build/hi_frame_fuzzer"

"$build/hi_frame_fuzzer" -max_total_time="$seconds" -max_len=1024 -artifact_prefix="$build/findings/" \
    "$build/corpus"
