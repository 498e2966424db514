#pragma once

#include <string>

#include "lvgl.h"

// Writes an ARGB8888 draw buffer as an uncompressed top-down 32-bit BMP (pixels as stored: blue, green, red,
// alpha), reading each row at the buffer's stride, as a new file (it lies in a folder others may write).
// False when the file cannot be written or the name is taken.
bool write_snapshot_bmp(const lv_draw_buf_t& buffer, const std::string& path);
