#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "call_journal.h"
#include "fault_table.h"
#include "frame_mappings.h"
#include "frame_producer.h"
#include "media_bus.h"
#include "pipeline_state.h"

namespace ax_sim {

// The media library of this process: its objects, the attachment to the media bus, the producer, the
// journal and the injected faults. Every call runs through call(), one at a time.
class Simulator {
  public:
    struct Core {
        explicit Core(bool guard_frames) : mappings(guard_frames) {}
        PipelineState state;
        std::shared_ptr<MediaBus> bus;  // set between AX_SYS_Init and AX_SYS_Deinit
        FrameMappings mappings;
        // Gives the block a frame record describes back to its pool; false for a record of no held block.
        bool release(const AX_VIDEO_FRAME_T& frame);
    };
    using Body = std::function<int32_t(Core&)>;

    static Simulator& instance();

    // Counts and journals the call; answers an injected fault's code, else runs the body. The producer
    // follows the pipeline's completeness afterwards.
    int32_t call(std::string_view name, std::span<const int64_t> args, std::span<const uint8_t> record,
                 const Body& body);
    int32_t call(std::string_view name, std::initializer_list<int64_t> args, std::span<const uint8_t> record,
                 const Body& body) {
        return call(name, std::span<const int64_t>(args.begin(), args.size()), record, body);
    }

    // The frame calls wait without blocking the other calls: the first step runs under the lock, the
    // wait does not.
    int32_t get_ivps_frame(int group, int channel, AX_VIDEO_FRAME_T* frame, int32_t timeout_ms);
    int32_t get_vin_frame(int pipe, int channel, AX_IMG_INFO_T* info, int32_t timeout_ms);

    void* map(uint64_t phys, uint32_t size);
    int32_t unmap(void* address, uint32_t size);

    // Test control.
    std::vector<Call> journal();
    void clear_journal();
    void inject_fault(std::string_view call, int32_t code, unsigned nth);
    void inject_fault_always(std::string_view call, int32_t code);
    void clear_faults();
    std::shared_ptr<MediaBus> bus();
    bool producer_running();
    void pause_producer(bool paused);
    bool produce_frame();
    const std::string& bus_name() const { return bus_name_; }
    bool no_signal_at_start() const { return no_signal_at_start_; }

  private:
    Simulator();
    void follow_pipeline();
    // One attempt at a VIN frame: its result, or nothing while no frame comes.
    std::optional<int32_t> take_vin_frame(int pipe, int channel, AX_IMG_INFO_T* info);
    void record(std::string_view name, std::span<const int64_t> args, std::span<const uint8_t> record,
                int32_t result);

    std::mutex lock_;
    Core core_;
    FaultTable faults_;
    CallJournal journal_;
    FrameProducer producer_;
    std::string bus_name_;
    bool no_signal_at_start_ = false;
};

// The bytes of a record for the journal; empty for a null pointer.
template <class T>
std::span<const uint8_t> bytes_of(const T* record) {
    if (record == nullptr) return {};
    return {reinterpret_cast<const uint8_t*>(record), sizeof(T)};
}

}  // namespace ax_sim
