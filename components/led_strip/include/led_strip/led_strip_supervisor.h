#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "led_strip/ambilight_worker.h"
#include "tools/logger.h"

// The supervisor thread's LED-strip task, every 100 ms: starts the ambilight worker while led_strip_on
// reads "true" and collects it once it has ended; never two workers at once. Destroying it waits for a
// running worker, which ends on "need_exit".
class LedStripSupervisor : public ILogger {
  public:
    // The strip on /dev/spidev1.0.
    LedStripSupervisor();
    explicit LedStripSupervisor(AmbilightWorkerReso reso);

    // Never blocks and never throws: a worker that failed is logged and collected.
    void step();

    // Logs as "LedStripSupervisor"; before init nothing is logged.
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

  private:
    void collect();

    AmbilightWorkerReso reso_;
    std::shared_ptr<DefaultLogger2> logger_;
    std::optional<std::future<AmbilightEnd>> worker_;
    std::optional<std::pair<int, int>> refused_;  // the counts last said to be refused
};
