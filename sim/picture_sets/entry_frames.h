#pragma once

#include "kvmb_writer.h"

// The size of a thumbnail in the window list.
inline constexpr uint32_t thumbnail_width = 264;
inline constexpr uint32_t thumbnail_height = 147;

// A window's entry sequence: count frames (at least 2) of the whole window's size, the first showing it
// whole and each next one smaller, down to the thumbnail's size in the last, each centred on black.
std::vector<Rgb565Picture> entry_frames(const Rgb565Picture& window, int count);
