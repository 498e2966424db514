#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in its own
# build directory (FUZZ_BUILD_DIR, default build-fuzz/) and runs it from the project's seed corpus for
# FUZZ_SECONDS (default 60). Targets: hostinfo (the host-info frame parsers, the default), jpeg (the
# USB-screen frame decoding) and kvmb (the picture files' check). A crashing input is left in <build>/<target>/findings/ and the script fails.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-hostinfo}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}/$target
seconds=${FUZZ_SECONDS:-60}
flags=(-std=c++2b -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer -Wall -Wextra -Werror)
libs=()

case $target in
hostinfo)
    component=$root/components/hostinfo
    sources=("$component/fuzz/hi_frame_fuzzer.cpp" "$component/src/crc32.cpp" "$component/src/kvm_frame.cpp"
             "$component/src/hi_udp_protocol_handler.cpp" "$component/src/hi_serial_protocol_handler.cpp")
    flags+=(-I"$component/include" -I"$component/src")
    max_len=1024
    ;;
jpeg)
    component=$root/components/usb_screen
    sources=("$component/fuzz/jpeg_frame_fuzzer.cpp" "$component/src/default_usb_screen/jpeg_decoder.cpp"
             "$component/src/default_usb_screen/usb_screen_frame.cpp")
    flags+=(-I"$component/include")
    libs=(-ljpeg)
    max_len=110080
    ;;
kvmb)
    component=$root/components/lvgl_main
    sources=("$component/fuzz/kvmb_fuzzer.cpp" "$component/src/picture_loader/kvmb_header.cpp")
    flags+=(-I"$component/include")
    libs=(-lz)
    max_len=4096
    ;;
*)
    echo "unknown fuzz target: $target (hostinfo, jpeg or kvmb)" >&2
    exit 1
    ;;
esac

"$root/scripts/install-deps.sh"
mkdir -p "$build/corpus" "$build/findings"
cp -n "$component/fuzz/corpus/"* "$build/corpus/"

clang++ "${flags[@]}" "${sources[@]}" "${libs[@]}" -o "$build/fuzzer"
"$build/fuzzer" -max_total_time="$seconds" -max_len="$max_len" -artifact_prefix="$build/findings/" "$build/corpus"
