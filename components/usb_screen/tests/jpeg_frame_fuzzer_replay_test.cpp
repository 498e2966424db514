#include <gtest/gtest.h>

#include "test_support/fuzz_corpus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// scripts/fuzz.sh jpeg runs the real fuzzer from the same seeds.
TEST(JpegFrameFuzzer, SeedCorpusReplays) {
    EXPECT_GE(replay_fuzz_corpus("components/usb_screen/fuzz/corpus", LLVMFuzzerTestOneInput), 5);
}

}  // namespace
