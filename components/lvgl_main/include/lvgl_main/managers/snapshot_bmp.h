#pragma once

#include <string>

#include "lvgl.h"

// Writes an ARGB8888 draw buffer as an uncompressed top-down 32-bit BMP (pixels as stored: blue, green, red,
// alpha), reading each row at the buffer's stride. False when the file cannot be written.
bool write_snapshot_bmp(const lv_draw_buf_t& buffer, const std::string& path);
