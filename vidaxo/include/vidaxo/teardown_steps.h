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

    // Runs the calls, the last noted first, checking each result with succeeded(result, text). Stops
    // at the first failure and answers false; that call and the ones before it stay noted.
    template <class Check>
    bool run(Check&& succeeded) {
        while (!steps_.empty()) {
            const Step& step = steps_.back();
            if (!succeeded(step.call(), step.text)) return false;
            steps_.pop_back();
        }
        return true;
    }

  private:
    struct Step {
        std::string text;
        std::function<int32_t()> call;
    };
    std::vector<Step> steps_;
};

}  // namespace vidaxo
