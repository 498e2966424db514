#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "media_bus.h"
#include "pipeline_state.h"

namespace ax_sim {

// The thread that stands in for the capture hardware while a chain is complete: at the chain's frame
// rate it renders the test picture into a free block of the output pool and publishes it as the
// channel's latest frame (an older unconsumed frame goes back to the pool).
class FrameProducer {
  public:
    FrameProducer() = default;
    FrameProducer(const FrameProducer&) = delete;
    FrameProducer& operator=(const FrameProducer&) = delete;
    ~FrameProducer();

    void start(std::shared_ptr<MediaBus> bus, const ChainLayout& chain);
    void stop();
    const std::optional<ChainLayout>& chain() const { return chain_; }

    void set_paused(bool paused);
    // Renders and publishes one frame now.
    bool produce_one();

  private:
    void run();
    uint8_t* block_memory(uint64_t phys, uint64_t size);

    std::shared_ptr<MediaBus> bus_;
    std::optional<ChainLayout> chain_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool paused_ = false;
    std::mutex render_lock_;
    std::map<uint64_t, std::pair<uint8_t*, uint64_t>> mappings_;
};

}  // namespace ax_sim
