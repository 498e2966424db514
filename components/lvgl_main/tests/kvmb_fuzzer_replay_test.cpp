#include <gtest/gtest.h>

#include "test_support/fuzz_corpus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// scripts/fuzz.sh kvmb runs the real fuzzer from the same seeds.
TEST(KvmbFuzzer, SeedCorpusReplays) {
    EXPECT_GE(replay_fuzz_corpus("components/lvgl_main/fuzz/corpus", LLVMFuzzerTestOneInput), 3);
}

}  // namespace
