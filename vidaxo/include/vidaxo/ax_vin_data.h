#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace vidaxo {

// What main, the capture thread and the bridge watcher share. The input format is the one found at
// start-up; the descriptors are -1 while there is no listening socket or no client.
struct _ax_vin_data_t {
    int32_t width = 0;
    int32_t height = 0;
    int32_t fps = 0;
    std::atomic<int32_t> listen_fd{0};
    std::atomic<int32_t> client_fd{0};
    // Held while client_fd is sent on or replaced and closed, so no notice goes to a reused descriptor.
    std::mutex client_lock;
    // Held by a rebuild and by the final teardown, which therefore never overlap.
    std::mutex pipeline_lock;
};

}  // namespace vidaxo
