#pragma once

#include <string>

#include "lvgl.h"

// Writes an ARGB8888 draw buffer as an uncompressed top-down 32-bit BMP (pixels as stored: blue, green, red,
// alpha), reading each row at the buffer's stride. It replaces what lies at path, through no link (the folder
// is one others may write): the old entry is removed and a new file created. False when it cannot be written.
bool write_snapshot_bmp(const lv_draw_buf_t& buffer, const std::string& path);
