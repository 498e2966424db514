#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Test code runs only inside the sandbox, where it cannot reach this machine's devices or services.
int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::string_view(argv[i]) == "--gtest_list_tests";
    const char* stage = std::getenv("VORMAND_SANDBOX_STAGE");
    if (!listing &&
        (stage == nullptr || std::strcmp(stage, "inner") != 0 || std::getenv("VORMAND_ROOT") == nullptr)) {
        std::fprintf(stderr, "SKIPPED: tests run only inside the sandbox; run them through ctest\n");
        return 77;
    }
    // The SoC simulator's checks cost time on the appliance's run but prove the tests' claims: a frame given
    // back faults when touched, and the calls are kept for the journal. Child processes inherit them.
    setenv("AX_SIM_GUARD_FRAMES", "1", 0);
    setenv("AX_SIM_KEEP_JOURNAL", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
