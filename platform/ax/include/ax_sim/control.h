#pragma once

// Test control of the media library's simulator. Only tests, benchmarks and the appliance simulator
// include this; product code never does.
//
// Across processes the same controls come from the environment, read once per process:
//   AX_SIM_BUS        name of the shared-memory media bus (default "/ax_sim_bus")
//   AX_SIM_FAULTS     injected failures, "AX_POOL_Exit=0x80030007@1,AX_VIN_Init=0x80110005" (no "@n":
//                     every call; "@n": the nth call only)
//   AX_SIM_JOURNAL    file to which every call is appended as a line "name args [record hex] = 0xRESULT"
//   AX_SIM_KEEP_JOURNAL  "1": this process keeps its latest calls for journal() (otherwise it answers
//                     nothing, and a call costs no journal entry)
//   AX_SIM_GUARD_FRAMES  "1": a frame mapping given back, or one whose block was released, faults when
//                     touched (two mprotect calls a frame); the project's test main turns both on
//   AX_SIM_NO_SIGNAL  "1": this process cuts the input signal at its AX_SYS_Init; every process on the bus
//                     sees no signal until this one calls AX_SYS_Deinit or ends

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ax_sim {

// One call as the journal keeps it: the call's name, its integer arguments, the bytes of the record it
// was given (empty for none) and its result.
struct Call {
    std::string name;
    std::vector<int64_t> args;
    std::vector<uint8_t> record;
    int32_t result;
};

std::vector<Call> journal();
// Only the names, in call order.
std::vector<std::string> journal_names();
void clear_journal();

// The call answers code on its nth call from now on (once), or on every call.
void inject_fault(std::string_view call, int32_t code, unsigned nth = 1);
void inject_fault_always(std::string_view call, int32_t code);
void clear_faults();

// "No signal": no frame reaches IVPS or VIN, for every process on the bus, until a process gives the
// signal back or the process that cut it calls AX_SYS_Deinit or ends. Needs AX_SYS_Init.
void set_no_signal(bool on);

enum class BlockState { free, filling, ready, held };

struct BlockInfo {
    uint32_t pool;
    uint64_t phys;
    uint64_t size;
    BlockState state;
    pid_t holder;
};

// Every block of every pool on the bus. Needs AX_SYS_Init.
std::vector<BlockInfo> blocks();

struct ProducerStats {
    bool running;        // this process renders frames: the pipeline is complete
    uint64_t published;  // frames published on the bus, by any process
    uint64_t dropped;    // frames dropped for want of a free block
};
ProducerStats producer_stats();

// A paused producer renders frames only through produce_frame(), which renders and publishes one at
// once (false when the pipeline is not complete, there is no signal or no block is free).
void pause_producer(bool paused);
bool produce_frame();

// Takes the bus lock and never gives it back: stands in for a process that dies holding it.
void abandon_bus_lock();

// Where the build put the stub sensor module, and a copy of it at the appliance's fixed path
// (/opt/lib/libsns_dummy.so below VORMAND_ROOT); false when it could not be copied.
std::string sensor_library_build_path();
bool install_sensor_library();

// The capture pipeline as the video-input daemon builds it, from the system and pools to the VIN→IVPS
// link, with the built-in sensor object; and its teardown down to the system. Without pools only the
// part that a resolution change rebuilds: from the MIPI receiver to the link (the pools and the pool
// "ivps_pool" exist already), and back to the MIPI receiver. Answers the first failed call's result, or 0.
struct PipelineLayout {
    uint32_t width = 1920;
    uint32_t height = 1080;
    uint32_t fps = 60;
    bool pools = true;
};
int32_t bring_up_pipeline(const PipelineLayout& chain);
int32_t tear_down_pipeline(bool pools = true);

}  // namespace ax_sim
