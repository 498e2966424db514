#include "axera_fixture.h"

#include <filesystem>
#include <stdexcept>

#include "ax_sim/control.h"
#include "test_support/sandbox.h"

AxeraFixture::AxeraFixture(int32_t width, int32_t height, int32_t fps) {
    // A module already in place may be loaded: it is not rewritten under the loader.
    if (!std::filesystem::exists(test_support::in_root(vidaxo::sensor_library_path)) &&
        !ax_sim::install_sensor_library())
        throw std::runtime_error("cannot install the sensor module");
    util_ = std::make_unique<vidaxo::AxeraUtil>(
        width, height, fps, [sleeps = sleeps_](std::chrono::milliseconds time) { sleeps->push_back(time); });
    util_->init("debug", "console", "");
    LineSink::attach(sink_, *util_->get_logger());
}

void AxeraFixture::destroy() {
    if (!util_) return;
    // Unlike the daemon's teardown, it goes on past failed calls: a sensor module left open stays loaded in
    // this process, and the next case's dlopen would answer it again, whatever then lies at its path.
    util_->unlink();
    while (!util_->ivps_deinit()) {
    }
    while (!util_->vin_deinit()) {
    }
    util_.reset();
}

bool AxeraFixture::bring_up() {
    return util_->sys_init() && util_->pool_init(vidaxo::pool_width, vidaxo::pool_height) &&
           util_->vin_init() && util_->ivps_init() && util_->link();
}

bool AxeraFixture::tear_down() {
    return util_->unlink() && util_->ivps_deinit() && util_->vin_deinit();
}
