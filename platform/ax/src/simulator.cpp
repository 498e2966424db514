/*
 * Runs the simulated media library of one process. API entry points pass a body to call(), which
 * under lock_ applies an injected fault or runs the body, journals the result and then starts or
 * stops the producer to match the pipeline. The two frame getters may wait, so they bypass call(),
 * do their own fault check and journalling, and give lock_ up while they sleep. Where both locks
 * are needed, lock_ is taken before the bus lock.
 */
#include "simulator.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "ax_errors.h"
#include "ax_sim/test_pattern.h"

namespace ax_sim {
namespace {

// A variable set to nothing counts as unset.
std::string env_text(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Caps one wait, so changes that raise no frame event, such as a signal given back through
// cut_signal(), are noticed within about this time.
constexpr int kWaitStepMs = 100;

}  // namespace

Simulator& Simulator::instance() {
    // Never destroyed: process-wide objects release the library from their exit-time destructors, which
    // may run after this one's would have.
    static Simulator* simulator = new Simulator;
    return *simulator;
}

// The environment is read once, on the first instance() call; later changes have no effect.
// Switches are on only for the exact text 1.
Simulator::Simulator()
    : core_(env_text("AX_SIM_GUARD_FRAMES", "0") == "1"),
      faults_(FaultTable::from_text(env_text("AX_SIM_FAULTS", ""))),
      journal_(env_text("AX_SIM_JOURNAL", ""), env_text("AX_SIM_KEEP_JOURNAL", "0") == "1"),
      bus_name_(env_text("AX_SIM_BUS", "/ax_sim_bus")),
      no_signal_at_start_(env_text("AX_SIM_NO_SIGNAL", "0") == "1") {}

void Simulator::record(std::string_view name, std::span<const int64_t> args, std::span<const uint8_t> bytes,
                       int32_t result) {
    if (journal_.on()) journal_.add(name, args, bytes, result);
}

int32_t Simulator::call(std::string_view name, std::span<const int64_t> args, std::span<const uint8_t> bytes,
                        const Body& body) {
    std::lock_guard guard(lock_);
    auto fault = faults_.hit(name);
    // A fault replaces the body, so the state stays untouched, yet the call is journalled like any
    // other.
    int32_t result = fault ? *fault : body(core_);
    record(name, args, bytes, result);
    follow_pipeline();
    return result;
}

void Simulator::follow_pipeline() {
    std::optional<ChainLayout> wanted;
    if (core_.bus) wanted = complete_chain(core_.state);
    // An unchanged chain leaves the producer as it is, so calls that do not affect the chain cause
    // no restart.
    if (wanted == producer_.chain()) return;
    producer_.stop();
    if (wanted) producer_.start(core_.bus, *wanted);
}

int32_t Simulator::get_ivps_frame(int group, int channel, AX_VIDEO_FRAME_T* frame, int32_t timeout_ms) {
    const std::array<int64_t, 3> args{group, channel, timeout_ms};
    std::shared_ptr<MediaBus> bus;
    auto finish = [&](int32_t result) {
        std::lock_guard guard(lock_);
        record("AX_IVPS_GetChnFrame", args, {}, result);
        return result;
    };
    {
        std::lock_guard guard(lock_);
        // Asked once per call, not once per wait. finish() would take lock_ again, so this branch
        // records directly.
        if (auto fault = faults_.hit("AX_IVPS_GetChnFrame")) {
            record("AX_IVPS_GetChnFrame", args, {}, *fault);
            return *fault;
        }
        // The copy keeps the attachment alive while this thread waits without lock_.
        bus = core_.bus;
    }
    if (!bus) return finish(AX_DEF_ERR(AX_ID_IVPS, AX_ERR_NOT_INIT));
    if (frame == nullptr) return finish(AX_DEF_ERR(AX_ID_IVPS, AX_ERR_NULL_PTR));
    if (group < 0 || group >= static_cast<int>(bus::kMaxGroups) || channel < 0 ||
        channel >= static_cast<int>(bus::kMaxChannels)) {
        return finish(AX_DEF_ERR(AX_ID_IVPS, AX_ERR_INVALID_ID));
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    bus::Header& header = bus->header();
    for (;;) {
        uint32_t seen = 0;
        // The journal takes this process's lock, which is taken before the bus lock elsewhere: answer
        // only after giving the bus lock back.
        std::optional<int32_t> answer;
        {
            auto guard = bus->lock();
            bus::Channel& slot = header.channels[group][channel];
            if (slot.enabled == 0) {
                answer = AX_DEF_ERR(AX_ID_IVPS, AX_ERR_UNEXIST);
            } else if (slot.ready_block >= 0 && !bus->signal_cut()) {
                bus::Block& block = header.blocks[slot.ready_block];
                block.state = bus::BlockState::held;
                // Lets blocks_in_use() free the block should this process end before releasing it.
                block.holder = getpid();
                std::memset(frame, 0, sizeof(*frame));
                frame->u32Width = slot.width;
                frame->u32Height = slot.height;
                frame->enImgFormat = slot.format;
                frame->u32PicStride[0] = slot.stride;
                // Two bytes for each stride unit: stride 1920 and height 1080 give 4147200.
                frame->u32FrameSize = slot.stride * slot.height * 2;
                bus->describe_held(slot.ready_block, *frame);
                slot.ready_block = -1;
                answer = AX_SUCCESS;
            }
            // Read under the bus lock after looking for a frame: a signal sent from then on
            // changes the counter, and wait_frame() returns at once.
            seen = header.frame_event.load(std::memory_order_acquire);
        }
        if (answer) return finish(*answer);
        int wait_ms = kWaitStepMs;
        if (timeout_ms >= 0) {
            // Rounded up, so 0.4 ms left still waits 1 ms instead of timing out early. With no
            // wake-up, a time-out of 250 ms waits about 100, 100 and 50 ms; 0 tries once.
            auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return finish(AX_DEF_ERR(AX_ID_IVPS, AX_ERR_TIMEOUT));
            wait_ms = std::min<int>(wait_ms, static_cast<int>(left.count()));
        }
        bus->wait_frame(seen, wait_ms);
    }
}

int32_t Simulator::get_vin_frame(int pipe, int channel, AX_IMG_INFO_T* info, int32_t timeout_ms) {
    constexpr auto kStep = std::chrono::milliseconds(5);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::unique_lock guard(lock_);
    auto finish = [&](int32_t result) {
        const std::array<int64_t, 3> args{pipe, channel, timeout_ms};
        record("AX_VIN_GetYuvFrame", args, {}, result);
        return result;
    };
    if (auto fault = faults_.hit("AX_VIN_GetYuvFrame")) return finish(*fault);
    for (;;) {
        if (auto result = take_vin_frame(pipe, channel, info)) return finish(*result);
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (timeout_ms >= 0 && left.count() <= 0) return finish(AX_DEF_ERR(AX_ID_VIN, AX_ERR_TIMEOUT));
        // Other calls need lock_ to start the pipeline, so it is free during the sleep; the next
        // pass looks everything up again. A time-out of 12 ms sleeps about 5, 5 and 2 ms.
        guard.unlock();
        std::this_thread::sleep_for(timeout_ms >= 0 ? std::min<std::chrono::milliseconds>(kStep, left)
                                                    : kStep);
        guard.lock();
    }
}

// Called with lock_ held. An empty result means no frame yet, and get_vin_frame() tries again; an
// error or success ends the call.
std::optional<int32_t> Simulator::take_vin_frame(int pipe, int channel, AX_IMG_INFO_T* info) {
    Core& core = core_;
    if (!core.bus || !core.state.vin_init) return AX_DEF_ERR(AX_ID_VIN, AX_ERR_NOT_INIT);
    if (info == nullptr) return AX_DEF_ERR(AX_ID_VIN, AX_ERR_NULL_PTR);
    auto p = core.state.vin_pipes.find(pipe);
    if (p == core.state.vin_pipes.end() || channel < 0 || channel >= AX_VIN_MAX_CHN ||
        !p->second.chns[static_cast<size_t>(channel)].attr) {
        return AX_DEF_ERR(AX_ID_VIN, AX_ERR_UNEXIST);
    }
    {
        auto bus_guard = core.bus->lock();
        if (core.bus->signal_cut()) return std::nullopt;
    }
    if (!core.state.vin_streaming(pipe, channel)) return std::nullopt;

    const AX_VIN_CHN_ATTR_T& attr = *p->second.chns[static_cast<size_t>(channel)].attr;
    // Widened before multiplying, so large sizes do not wrap at 32 bits. Stride 640 and height 480
    // give 614400.
    uint64_t bytes = static_cast<uint64_t>(attr.nWidthStride) * attr.nHeight * 2;
    // Advances even if no block is found or mapping fails, which leaves a gap in the sequence.
    uint64_t seq = core.state.vin_seq++;
    int index = -1;
    uint64_t phys = 0;
    {
        auto bus_guard = core.bus->lock();
        index = core.bus->find_free_block(AX_INVALID_POOLID, bytes);
        if (index < 0) return AX_DEF_ERR(AX_ID_VIN, AX_ERR_NOBUF);
        bus::Block& block = core.bus->header().blocks[index];
        // Marked held before the bus lock is given back, since map() takes that lock itself;
        // meanwhile find_free_block() passes the block over and AX_POOL_Exit answers busy.
        block.state = bus::BlockState::held;
        block.holder = getpid();
        block.seq = seq;
        phys = bus::kPhysBase + block.offset;
    }
    auto* memory = static_cast<uint8_t*>(core.bus->map(phys, bytes));
    auto bus_guard = core.bus->lock();
    bus::Block& block = core.bus->header().blocks[index];
    if (memory == nullptr) {
        // The block was claimed above and must go back, or it would stay held with no record to
        // release it by.
        block.state = bus::BlockState::free;
        block.holder = 0;
        return AX_DEF_ERR(AX_ID_VIN, AX_ERR_NOMEM);
    }
    render_yuyv(memory, attr.nWidth, attr.nHeight, attr.nWidthStride, seq);
    MediaBus::unmap(memory, bytes);
    std::memset(info, 0, sizeof(*info));
    AX_VIDEO_FRAME_T& frame = info->tFrameInfo;
    frame.u32Width = attr.nWidth;
    frame.u32Height = attr.nHeight;
    frame.enImgFormat = attr.eImgFormat;
    frame.u32PicStride[0] = attr.nWidthStride;
    frame.u32FrameSize = static_cast<uint32_t>(bytes);
    core.bus->describe_held(index, frame);
    return AX_SUCCESS;
}

void* Simulator::map(uint64_t phys, uint32_t size) {
    void* address = nullptr;
    // An injected fault skips the body, so address stays null then too.
    call("AX_SYS_Mmap", {static_cast<int64_t>(phys), size}, {}, [&](Core& core) {
        if (!core.bus) return AX_DEF_ERR(AX_ID_SYS, AX_ERR_NOT_INIT);
        if (!core.bus->covers(phys, size)) return AX_DEF_ERR(AX_ID_SYS, AX_ERR_ILLEGAL_PARAM);
        address = core.mappings.lend(*core.bus, phys, size);
        return address != nullptr ? AX_SUCCESS : AX_DEF_ERR(AX_ID_SYS, AX_ERR_ILLEGAL_PARAM);
    });
    return address;
}

int32_t Simulator::unmap(void* address, uint32_t size) {
    // The size goes to the journal only; give_back() is handed just the address.
    return call("AX_SYS_Munmap", {static_cast<int64_t>(reinterpret_cast<uintptr_t>(address)), size}, {},
                [&](Core& core) {
                    // Only what AX_SYS_Mmap lent is taken back: nothing else of the process.
                    return core.mappings.give_back(address) ? AX_SUCCESS
                                                            : AX_DEF_ERR(AX_ID_SYS, AX_ERR_ILLEGAL_PARAM);
                });
}

// The bus must be attached. Mappings are revoked only if a block was freed, so a stale or foreign
// record leaves them alone, and only after the bus lock is given back.
bool Simulator::Core::release(const AX_VIDEO_FRAME_T& frame) {
    std::optional<MediaBus::Extent> block;
    {
        auto guard = bus->lock();
        block = bus->release(frame);
    }
    if (block) mappings.revoke(*block);
    return block.has_value();
}

std::vector<Call> Simulator::journal() {
    std::lock_guard guard(lock_);
    // Returned by value, so the caller can read it while further calls are journalled.
    return journal_.entries();
}

void Simulator::clear_journal() {
    std::lock_guard guard(lock_);
    journal_.clear();
}

void Simulator::inject_fault(std::string_view name, int32_t code, unsigned nth) {
    std::lock_guard guard(lock_);
    faults_.add(name, code, nth);
}

void Simulator::inject_fault_always(std::string_view name, int32_t code) {
    std::lock_guard guard(lock_);
    faults_.add_always(name, code);
}

void Simulator::clear_faults() {
    std::lock_guard guard(lock_);
    faults_.clear();
}

std::shared_ptr<MediaBus> Simulator::bus() {
    std::lock_guard guard(lock_);
    return core_.bus;
}

bool Simulator::producer_running() {
    std::lock_guard guard(lock_);
    return producer_.chain().has_value();
}

void Simulator::pause_producer(bool paused) {
    std::lock_guard guard(lock_);
    producer_.set_paused(paused);
}

bool Simulator::produce_frame() {
    std::lock_guard guard(lock_);
    // Holding lock_ keeps follow_pipeline() from stopping or restarting the producer during the
    // frame.
    return producer_.produce_one();
}

}  // namespace ax_sim
