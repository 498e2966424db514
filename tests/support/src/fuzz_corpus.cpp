/*
 * Feeds each file of a seed directory to a fuzz entry function inside a GoogleTest run and counts
 * the files.
 */
#include "test_support/fuzz_corpus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

int replay_fuzz_corpus(const std::filesystem::path& corpus_below_source,
                       int (*entry)(const std::uint8_t* data, std::size_t size)) {
    int seeds = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(VORMAND_SOURCE_DIR) /
                                                                corpus_below_source)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<std::uint8_t> seed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A nonzero result fails the test but the loop goes on, so one run names each such seed.
        EXPECT_EQ(entry(seed.data(), seed.size()), 0) << file.path();
        ++seeds;
    }
    return seeds;
}
