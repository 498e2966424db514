/*
 * Keeps one ambilight worker running while led_strip_on is set. step() is meant to be called
 * repeatedly: with no worker held it may start one on its own thread, otherwise it checks without
 * waiting whether the held one has ended. collect() then takes the result, and a new worker starts
 * at the following step at the earliest.
 */
#include "led_strip/led_strip_supervisor.h"

#include <chrono>
#include <exception>

#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/location_prefix.h"

LedStripSupervisor::LedStripSupervisor()
    : LedStripSupervisor(AmbilightWorkerReso{tools::fixed_path("/dev/spidev1.0"), system_spi_io()}) {}

LedStripSupervisor::LedStripSupervisor(AmbilightWorkerReso reso) : reso_(std::move(reso)) {}

void LedStripSupervisor::init(const std::string& level, const std::string& type, const std::string& file) {
    auto logger = std::make_shared<DefaultLogger2>("LedStripSupervisor");
    logger->init(level, type, file);
    logger_ = std::move(logger);
}

std::shared_ptr<spdlog::logger> LedStripSupervisor::get_logger() {
    return logger_ ? logger_->get_logger() : nullptr;
}

void LedStripSupervisor::step() {
    auto log = get_logger();
    try {
        if (worker_) {
            if (worker_->wait_for(std::chrono::seconds(0)) == std::future_status::ready) collect();
            return;
        }
        if (KVStore::instance().get_bool("led_strip_on").value_or(false)) {
            // The lambda holds its own copy of reso_, so the worker reads nothing from this
            // object.
            worker_ = std::async(std::launch::async, [reso = reso_] { return run_ambilight_worker(reso); });
        }
    } catch (const std::exception& error) {
        if (log) log->error("{} ambilight worker failed: {}", function_prefix(), error.what());
    } catch (...) {
        if (log) log->error("{} ambilight worker failed: unknown exception", function_prefix());
    }
}

void LedStripSupervisor::collect() {
    auto worker = std::move(*worker_);
    // Emptied before get(), which rethrows what the worker threw: step() logs that, and the next
    // step can start a new worker instead of finding a spent future.
    worker_.reset();
    AmbilightEnd end = worker.get();
    if (end != AmbilightEnd::counts_refused) {
        // After another end the same counts, refused later, are warned about again.
        refused_.reset();
        return;
    }
    // The worker is tried again every other round while the counts stay: say so once for them.
    auto& store = KVStore::instance();
    std::pair counts{store.get_int("led_strip_hor_num").value_or(0),
                     store.get_int("led_strip_ver_num").value_or(0)};
    if (refused_ == counts) return;
    refused_ = counts;
    if (auto log = get_logger())
        log->warn("{} LED counts above {} per run refused: hor {} ver {}", function_prefix(),
                  ambilight_max_run, counts.first, counts.second);
}
