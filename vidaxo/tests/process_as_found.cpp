// Every case of this program leaves the process as a new one of the program would be, so the cases
// after it in the same process start from there too, in any order: vidaxo's process-wide objects
// destroyed as at exit and the run flag set again, the handlers of the signals vidaxo installs and the
// logging library's level as they were, the SoC simulator without injected faults or journal, and the
// tool fakes and the appliance root as the sandbox made them.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <array>
#include <csignal>
#include <exception>

#include "ax_sim/control.h"
#include "test_support/sandbox.h"
#include "vidaxo/process_objects.h"

namespace {

class ProcessAsFound : public testing::EmptyTestEventListener {
  public:
    void OnTestStart(const testing::TestInfo&) override {
        for (size_t i = 0; i < signals.size(); ++i) sigaction(signals[i], nullptr, &handlers[i]);
        log_level = spdlog::get_level();
    }

    // After the case's fixture is gone, so nothing of the case runs any more.
    void OnTestEnd(const testing::TestInfo&) override {
        // A fault the case left must not fail the release at exit.
        ax_sim::clear_faults();
        vidaxo::lt6911_util.reset();
        vidaxo::axera_util.reset();
        vidaxo::main_logger.reset();
        vidaxo::running.store(true);
        for (size_t i = 0; i < signals.size(); ++i) sigaction(signals[i], &handlers[i], nullptr);
        spdlog::set_level(log_level);
        ax_sim::clear_journal();
        try {
            test_support::reset_fakes();
            test_support::reset_root();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the sandbox is not as it was: " << error.what();
        }
    }

  private:
    static constexpr std::array<int, 4> signals{SIGINT, SIGTERM, SIGSEGV, SIGPIPE};
    std::array<struct sigaction, signals.size()> handlers{};
    spdlog::level::level_enum log_level = spdlog::level::info;
};

const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessAsFound);
    return true;
}();

}  // namespace
