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
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
