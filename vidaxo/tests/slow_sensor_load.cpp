// Makes the sensor module it is linked into slow to load.

#include <chrono>
#include <thread>

namespace {

__attribute__((constructor)) void load_slowly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
}

}  // namespace
