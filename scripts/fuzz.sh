#!/usr/bin/env bash
# Builds one fuzz target with clang 16's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in its
# own build directory (FUZZ_BUILD_DIR, default build-fuzz/) and runs it from the project's seed corpus for
# FUZZ_SECONDS (default 60). Targets: hostinfo (the host-info frame parsers, the default), jpeg (the
# USB-screen frame decoding), kvmb (the picture files' check), toml (the configuration loader) and api (a
# request body through the local API's routes to its handlers). A crashing input is left in
# <build>/<target>/findings/ and the script fails. clang 16 and its runtimes are installed when missing:
# older clangs cannot build code that uses std::expected.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-hostinfo}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}/$target
seconds=${FUZZ_SECONDS:-60}
flags=(-std=c++2b -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer -Wall -Wextra -Werror)
# libstdc++ 12 offers std::expected only to compilers that announce C++20 concepts in full; clang 16
# implements what it needs but announces the earlier value.
flags+=(-D__cpp_concepts=202002L -Wno-macro-redefined)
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
toml)
    component=$root/components/tools
    sources=("$component/fuzz/toml_loader_fuzzer.cpp" "$component/src/toml_loader.cpp")
    # The TOML library the programs link, not its header-only form.
    flags+=(-I"$component/include" -DTOML_HEADER_ONLY=0 -DTOML_SHARED_LIB=1)
    libs=(-ltomlplusplus -lfmt)
    max_len=4096
    ;;
api)
    component=$root/lumeno
    sources=("$component/fuzz/api_request_fuzzer.cpp" "$root/components/http_api/src/api_routes.cpp"
             "$root/components/http_api/src/http_handler_registry.cpp"
             "$root/components/usb_screen/src/usb_screen_handle.cpp"
             "$root/components/led_strip/src/led_strip_http_h.cpp"
             "$root/components/led_strip/src/brightness_level.cpp"
             "$root/components/lvgl_main/src/handlers/lvgl_time_format.cpp")
    for part in toml_file_parser toml_loader kv_store safe_write rollback_stack location_prefix fixed_path; do
        sources+=("$root/components/tools/src/$part.cpp")
    done
    for component_include in http_api usb_screen led_strip lvgl_main tools; do
        flags+=(-I"$root/components/$component_include/include")
    done
    flags+=(-DTOML_HEADER_ONLY=0 -DTOML_SHARED_LIB=1)
    libs=(-lcpp-httplib -ltomlplusplus -lspdlog -lfmt)
    max_len=16384
    ;;
*)
    echo "unknown fuzz target: $target (hostinfo, jpeg, kvmb, toml or api)" >&2
    exit 1
    ;;
esac

"$root/scripts/install-deps.sh"
# libFuzzer and the sanitizers' runtimes come in a package of their own, which clang only recommends.
missing=()
command -v clang++-16 >/dev/null || missing+=(clang-16)
dpkg-query -W -f='${Status}' libclang-rt-16-dev 2>/dev/null | grep -q "ok installed" ||
    missing+=(libclang-rt-16-dev)
if ((${#missing[@]})); then
    sudo=()
    [[ $EUID -eq 0 ]] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
mkdir -p "$build/corpus" "$build/findings"
cp -n "$component/fuzz/corpus/"* "$build/corpus/"

clang++-16 "${flags[@]}" "${sources[@]}" "${libs[@]}" -o "$build/fuzzer"
"$build/fuzzer" -max_total_time="$seconds" -max_len="$max_len" -artifact_prefix="$build/findings/" "$build/corpus"
