#include "test_support/eventually.h"

#include <filesystem>
#include <iterator>
#include <thread>

namespace test_support {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::size_t thread_count() {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer starts a thread of its own along with the process's first: started before the first
    // count, it is in every count alike.
    [[maybe_unused]] static const bool sanitizer_thread_started = [] {
        std::thread([] {}).join();
        return true;
    }();
#endif
    namespace fs = std::filesystem;
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

}  // namespace test_support
