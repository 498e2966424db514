/*
 * Runs a paced thread that calls produce_one() once per period. Each frame reserves a block under
 * the bus lock, is rendered with that lock released, and is published under the lock again after a
 * recheck. lock_ covers the stop and pause flags, while render_lock_ covers the cached mappings
 * and keeps the thread and direct callers of produce_one() from rendering at once.
 */
#include "frame_producer.h"

#include <unistd.h>

#include <chrono>
#include <cmath>

#include "ax_sim/test_pattern.h"

namespace ax_sim {
namespace {

constexpr float kMaxFps = 240.0F;

// A rate that is not finite or is below 1 becomes 1 frame a second, and higher rates are capped at
// kMaxFps. 60 gives 16666666 ns.
std::chrono::nanoseconds period_of(float fps) {
    float rate = std::isfinite(fps) && fps >= 1.0F ? std::min(fps, kMaxFps) : 1.0F;
    return std::chrono::nanoseconds(static_cast<int64_t>(1e9 / static_cast<double>(rate)));
}

}  // namespace

FrameProducer::~FrameProducer() {
    stop();
}

void FrameProducer::start(std::shared_ptr<MediaBus> bus, const ChainLayout& chain) {
    // Assigning to a std::thread that is still joinable would terminate the process; this also
    // drops the mappings of the former bus.
    stop();
    bus_ = std::move(bus);
    chain_ = chain;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void FrameProducer::stop() {
    if (thread_.joinable()) {
        {
            // Setting the flag under lock_ keeps the wake-up from falling between the thread's
            // test of stopping_ and its wait. The guard must end before join(), because run()
            // needs lock_ to leave.
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // A direct call of produce_one() may still be rendering into these mappings, so wait for it
    // before unmapping.
    std::lock_guard guard(render_lock_);
    for (auto& [phys, mapping] : mappings_) MediaBus::unmap(mapping.first, mapping.second);
    mappings_.clear();
    chain_.reset();
    bus_.reset();
}

// Nothing is woken: the thread keeps ticking while paused and sees the change at its next period.
// Direct calls of produce_one() ignore the flag.
void FrameProducer::set_paused(bool paused) {
    std::lock_guard guard(lock_);
    paused_ = paused;
}

void FrameProducer::run() {
    auto period = period_of(chain_->fps);
    auto next = std::chrono::steady_clock::now();
    std::unique_lock guard(lock_);
    while (!stopping_) {
        if (!paused_) {
            guard.unlock();
            produce_one();
            guard.lock();
        }
        next += period;
        auto now = std::chrono::steady_clock::now();
        // With a 16 ms period, a schedule 10 ms behind is caught up by an immediate frame, while
        // one 20 ms behind restarts from now.
        if (next < now - period) next = now;  // fell behind: no burst of frames
        wake_.wait_until(guard, next, [this] { return stopping_; });
    }
}

uint8_t* FrameProducer::block_memory(uint64_t phys, uint64_t size) {
    auto found = mappings_.find(phys);
    if (found != mappings_.end() && found->second.second >= size) return found->second.first;
    auto* address = static_cast<uint8_t*>(bus_->map(phys, size));
    if (address == nullptr) return nullptr;
    // The smaller mapping goes only once the larger one exists, so a failed map leaves the old
    // entry usable.
    if (found != mappings_.end()) MediaBus::unmap(found->second.first, found->second.second);
    mappings_[phys] = {address, size};
    return address;
}

// True only when a frame was published. A disabled channel or a cut signal is not counted as a
// drop.
bool FrameProducer::produce_one() {
    std::lock_guard render_guard(render_lock_);
    if (!chain_ || !bus_) return false;
    const ChainLayout& chain = *chain_;
    bus::Header& header = bus_->header();
    bus::Channel& channel = header.channels[chain.group][0];
    // The stride is in pixels of 2 bytes; the cast makes the product 64 bits wide.
    uint64_t bytes = static_cast<uint64_t>(chain.out_stride) * chain.out_height * 2;
    int index = -1;
    uint32_t generation = 0;
    uint64_t seq = 0;
    uint64_t phys = 0;
    {
        auto guard = bus_->lock();
        if (channel.enabled == 0 || bus_->signal_cut()) return false;
        index = bus_->find_free_block(chain.pool, 0);
        if (index < 0 || header.blocks[index].size < bytes) {
            header.frames_dropped += 1;
            return false;
        }
        bus::Block& block = header.blocks[index];
        // This state reserves the block, which is what allows rendering without the bus lock.
        block.state = bus::BlockState::filling;
        block.holder = getpid();
        generation = block.generation;
        // The number is used up here, so a frame abandoned later leaves a gap in the sequence.
        seq = channel.next_seq++;
        phys = bus::kPhysBase + block.offset;
    }
    uint8_t* memory = block_memory(phys, bytes);
    if (memory != nullptr) {
        render_rgb565(memory, chain.out_width, chain.out_height, chain.out_stride,
                      {seq, chain.in_width, chain.in_height, static_cast<uint32_t>(std::lround(chain.fps))});
    }
    {
        // The bus was unlocked during rendering, so the block and the channel are checked again. A
        // block with another generation or state is left untouched, as the reservation no longer
        // holds.
        auto guard = bus_->lock();
        bus::Block& block = header.blocks[index];
        // The pool manager may have been reset meanwhile.
        if (block.generation != generation || block.state != bus::BlockState::filling) return false;
        if (memory == nullptr || channel.enabled == 0) {
            block.state = bus::BlockState::free;
            block.holder = 0;
            return false;
        }
        // A channel has at most one ready block; without this the replaced one would never return
        // to the pool.
        if (channel.ready_block >= 0) header.blocks[channel.ready_block].state = bus::BlockState::free;
        block.state = bus::BlockState::ready;
        block.holder = 0;
        block.seq = seq;
        channel.ready_block = index;
        channel.width = chain.out_width;
        channel.height = chain.out_height;
        channel.stride = chain.out_stride;
        channel.format = chain.out_format;
        header.frames_published += 1;
    }
    bus_->signal_frame();
    return true;
}

}  // namespace ax_sim
