#include <gtest/gtest.h>

#include "test_support/fuzz_corpus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// scripts/fuzz.sh api runs the real fuzzer from the same seeds.
TEST(ApiRequestFuzzer, SeedCorpusReplays) {
    EXPECT_GE(replay_fuzz_corpus("lumeno/fuzz/corpus", LLVMFuzzerTestOneInput), 18);
}

}  // namespace
