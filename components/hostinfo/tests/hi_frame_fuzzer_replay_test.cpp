#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The fuzz target's seeds run here as a plain test, so the harness stays built and its invariants hold
// on every build; scripts/fuzz.sh runs the real fuzzer from the same seeds.
TEST(HIFrameFuzzer, SeedCorpusReplays) {
    const fs::path corpus = fs::path(VORMAND_SOURCE_DIR) / "components/hostinfo/fuzz/corpus";
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> seed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(LLVMFuzzerTestOneInput(seed.data(), seed.size()), 0) << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 10);
}

}  // namespace
