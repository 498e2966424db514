#include <gtest/gtest.h>

#include "test_support/fuzz_corpus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// scripts/fuzz.sh toml runs the real fuzzer from the same seeds.
TEST(TomlLoaderFuzzer, SeedCorpusReplays) {
    EXPECT_GE(replay_fuzz_corpus("components/tools/fuzz/corpus", LLVMFuzzerTestOneInput), 11);
}

}  // namespace
