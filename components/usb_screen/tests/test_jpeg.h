#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A JPEG made in memory for a test: width x height, 3 components (RGB) or 1 (greyscale), each pixel's
// components from colour(x, y), quality 95 without chroma subsampling so colours survive.
std::vector<std::uint8_t> make_jpeg(
    unsigned width, unsigned height, int components,
    const std::function<std::vector<std::uint8_t>(unsigned, unsigned)>& colour, bool progressive = false);

// A picture of one colour.
std::vector<std::uint8_t> make_flat_jpeg(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g,
                                         std::uint8_t b);

// A greyscale progressive JPEG of `scans` scans (at least 3), whose last one, an empty AC refinement, is
// repeated to make up the count: each repetition only makes libjpeg pass over the coefficients again.
std::vector<std::uint8_t> make_scan_bomb(unsigned width, unsigned height, unsigned scans);

// Frames libjpeg warns about but decodes whole: a JFIF 2.01 header, and stray bytes before the marker that
// follows the JFIF header.
std::vector<std::uint8_t> with_jfif_revision_2(std::vector<std::uint8_t> jpeg);
std::vector<std::uint8_t> with_stray_bytes(std::vector<std::uint8_t> jpeg);
