#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// Runs a fuzz target's entry point on every seed of its corpus (a folder below the source tree), so the
// harness stays built and its invariants hold on every build; answers the number of seeds. Fails the test
// for a seed on which the entry point does not answer 0.
int replay_fuzz_corpus(const std::filesystem::path& corpus_below_source,
                       int (*entry)(const std::uint8_t* data, std::size_t size));
