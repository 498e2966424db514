#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "monitor/igpio_line.h"
#include "monitor/ikey_monitor.h"
#include "tools/clock.h"

// A scripted key line, a hand-driven monotonic clock and an observer that records what it is told.
namespace key_timeline {

enum class Line { up, down, error };

struct Step {
    int64_t t_ms;  // since the start of the timeline
    Line line;
    KeyState expected;
};

struct Rig {
    std::shared_ptr<std::optional<int>> level = std::make_shared<std::optional<int>>(0);
    std::chrono::steady_clock::time_point now{std::chrono::hours(100)};

    GpioLineResult line() {
        struct FakeLine : IGpioLine {
            std::shared_ptr<std::optional<int>> level;
            std::optional<int> read() override { return *level; }
        };
        auto fake = std::make_unique<FakeLine>();
        fake->level = level;
        return std::unique_ptr<IGpioLine>(std::move(fake));
    }
    tools::MonotonicClock clock() {
        return [this] { return now; };
    }
};

struct Recorder : IKeyStatusObs {
    std::vector<KeyState> seen;
    void on_key_status(KeyState state) override { seen.push_back(state); }
};

// Runs the steps, one update each, and answers the state each update reported.
inline std::vector<KeyState> run(Rig& rig, IKeyMonitor& monitor, int active, const std::vector<Step>& steps) {
    auto recorder = std::make_shared<Recorder>();
    monitor.add_observer("recorder", recorder);
    const auto start = rig.now;
    for (const auto& step : steps) {
        rig.now = start + std::chrono::milliseconds(step.t_ms);
        if (step.line == Line::error) {
            *rig.level = std::nullopt;
        } else {
            *rig.level = (step.line == Line::down) == (active != 0) ? 1 : 0;
        }
        monitor.update();
    }
    monitor.remove_observer("recorder");
    return recorder->seen;
}

inline std::vector<KeyState> expected_states(const std::vector<Step>& steps) {
    std::vector<KeyState> states;
    for (const auto& step : steps) states.push_back(step.expected);
    return states;
}

}  // namespace key_timeline
