#include "vidaxo/lt6911_thread.h"

#include <chrono>

#include "vidaxo/process_objects.h"

namespace vidaxo {
namespace {

constexpr std::chrono::milliseconds watcher_step{500};

void watcher_body([[maybe_unused]] const std::shared_ptr<_ax_vin_data_t>& data) {
    while (running.load()) std::this_thread::sleep_for(watcher_step);
}

}  // namespace

std::thread _lt6911_thread(std::shared_ptr<_ax_vin_data_t> data) {
    return std::thread([data = std::move(data)] { watcher_body(data); });
}

}  // namespace vidaxo
