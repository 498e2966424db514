#include <gtest/gtest.h>

#include "test_support/fuzz_corpus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// scripts/fuzz.sh runs the real fuzzer from the same seeds.
TEST(HIFrameFuzzer, SeedCorpusReplays) {
    EXPECT_GE(replay_fuzz_corpus("components/hostinfo/fuzz/corpus", LLVMFuzzerTestOneInput), 10);
}

}  // namespace
