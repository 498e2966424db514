#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vidaxo {

// What a bring-up has made, kept as the calls that take it down again, so that a teardown releases
// exactly what is up, wherever an earlier bring-up or teardown stopped.
class TeardownSteps {
  public:
    // Noted after each call of a bring-up that succeeded; text names the call's failure in the log.
    void push(std::string text, std::function<int32_t()> call) {
        steps_.push_back({std::move(text), std::move(call)});
    }
    bool empty() const { return steps_.empty(); }

    // Runs the calls, the last noted first, checking each result with succeeded(result, text). Each
    // call runs once, whether it succeeds or not: a failed one is not tried again by a later teardown.
    // Stops at the first failure and answers false; the calls not reached stay noted.
    template <class Check>
    bool run(Check&& succeeded) {
        while (!steps_.empty()) {
            const Step step = std::move(steps_.back());
            steps_.pop_back();
            if (!succeeded(step.call(), step.text)) return false;
        }
        return true;
    }
    // Forgets the calls not run: what they would take down counts as released.
    void clear() { steps_.clear(); }

  private:
    struct Step {
        std::string text;
        std::function<int32_t()> call;
    };
    std::vector<Step> steps_;
};

}  // namespace vidaxo
