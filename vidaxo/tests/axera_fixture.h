#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "line_sink.h"
#include "vidaxo/axera_util.h"

// An AxeraUtil on the simulated SoC with the stub sensor module installed, whose log lines and waits a
// test reads back.
class AxeraFixture {
  public:
    explicit AxeraFixture(int32_t width = 1920, int32_t height = 1080, int32_t fps = 60);
    ~AxeraFixture() { destroy(); }
    AxeraFixture(const AxeraFixture&) = delete;
    AxeraFixture& operator=(const AxeraFixture&) = delete;

    vidaxo::AxeraUtil& util() { return *util_; }
    // Takes down what is still up, then destroys the object, as at process exit.
    void destroy();
    const LineSink& log() const { return *sink_; }
    // The log, kept also after destroy().
    std::shared_ptr<LineSink> sink() const { return sink_; }
    const std::vector<std::chrono::milliseconds>& sleeps() const { return *sleeps_; }

    // The whole capture pipeline: system, pools (3840 x 2400), VIN, IVPS and the link.
    bool bring_up();
    // The link, IVPS and VIN, in that order, stopping at the first failure.
    bool tear_down();

  private:
    std::shared_ptr<LineSink> sink_ = std::make_shared<LineSink>();
    std::shared_ptr<std::vector<std::chrono::milliseconds>> sleeps_ =
        std::make_shared<std::vector<std::chrono::milliseconds>>();
    std::unique_ptr<vidaxo::AxeraUtil> util_;
};
