#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace vidaxo {

// How start-up's waits pass time; tests pass one that only records.
using Sleeper = std::function<void(std::chrono::milliseconds)>;

inline void real_sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace vidaxo
