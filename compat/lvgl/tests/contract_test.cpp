/*
 * Pins down the binary and source interface of lvgl.h that other code is compiled against. Record
 * sizes, field offsets and kinds of types are checked by static_assert, so a mismatch stops the
 * build before any test runs. The values of enumerators and macros are compared at run time from
 * one table, so a single run reports every wrong number. No library call is made, and so lv_init
 * and the shared fixture are not needed.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "lvgl.h"

namespace {

// Record layouts the UI code relies on (LP64).
static_assert(sizeof(lv_point_t) == 8);
static_assert(sizeof(lv_area_t) == 16);
// Blue comes first in memory and red last, which matters to code that reads or writes pixels as
// raw bytes.
static_assert(sizeof(lv_color_t) == 3 && offsetof(lv_color_t, blue) == 0 && offsetof(lv_color_t, red) == 2);
static_assert(sizeof(lv_color32_t) == 4);
static_assert(sizeof(lv_image_header_t) == 12);
// The 12-byte header is followed directly by data_size, and the data pointer lands on its 8-byte
// boundary at 16. A changed header size would move both.
static_assert(sizeof(lv_image_dsc_t) == 32 && offsetof(lv_image_dsc_t, data_size) == 12 &&
              offsetof(lv_image_dsc_t, data) == 16);
static_assert(sizeof(lv_draw_buf_t) == 40 && offsetof(lv_draw_buf_t, data) == 16 &&
              offsetof(lv_draw_buf_t, handlers) == 32);
// Read callbacks fill in this record, so a moved field would make a device report the wrong key or
// state.
static_assert(sizeof(lv_indev_data_t) == 28 && offsetof(lv_indev_data_t, key) == 8 &&
              offsetof(lv_indev_data_t, enc_diff) == 16 && offsetof(lv_indev_data_t, state) == 20 &&
              offsetof(lv_indev_data_t, continue_reading) == 24);
static_assert(sizeof(lv_font_t) == 64 && offsetof(lv_font_t, line_height) == 24 &&
              offsetof(lv_font_t, dsc) == 40);
static_assert(sizeof(lv_anim_t) == 128 && offsetof(lv_anim_t, start_value) == 72);
static_assert(sizeof(lv_style_t) == 16);
static_assert(sizeof(lv_style_value_t) == 8);

// Code that only forward-declares the library's records builds against it.
struct lv_obj_t;
struct lv_group_t;
struct lv_indev_t;
struct lv_display_t;
static_assert(std::is_same_v<struct lv_obj_t, lv_obj_t> && std::is_same_v<struct lv_group_t, lv_group_t> &&
              std::is_same_v<struct lv_indev_t, lv_indev_t> &&
              std::is_same_v<struct lv_display_t, lv_display_t> &&
              std::is_same_v<struct lv_timer_t, lv_timer_t> &&
              std::is_same_v<struct lv_event_t, lv_event_t> && std::is_same_v<struct lv_anim_t, lv_anim_t> &&
              std::is_same_v<struct lv_font_t, lv_font_t> && std::is_same_v<struct lv_theme_t, lv_theme_t>);
// An integer typedef would fail here even if its values were the same.
static_assert(std::is_enum_v<lv_layout_t> && std::is_enum_v<lv_style_res_t>);

TEST(LvglContract, NumbersOfTheInterface) {
    const struct {
        // Both columns are long so that constants from different enums and macros fit in one
        // table.
        long actual;
        long expected;
    } numbers[] = {
        {LV_EVENT_ALL, 0},
        {LV_EVENT_PRESSED, 1},
        {LV_EVENT_PRESSING, 2},
        {LV_EVENT_PRESS_LOST, 3},
        {LV_EVENT_SHORT_CLICKED, 4},
        {LV_EVENT_LONG_PRESSED, 5},
        {LV_EVENT_LONG_PRESSED_REPEAT, 6},
        {LV_EVENT_CLICKED, 7},
        {LV_EVENT_RELEASED, 8},
        {LV_EVENT_SCROLL_BEGIN, 9},
        {LV_EVENT_SCROLL_END, 11},
        {LV_EVENT_KEY, 14},
        {LV_EVENT_FOCUSED, 16},
        {LV_EVENT_DEFOCUSED, 17},
        {LV_EVENT_HOVER_OVER, 21},
        {LV_EVENT_VALUE_CHANGED, 32},
        {LV_EVENT_DELETE, 38},
        {LV_EVENT_SIZE_CHANGED, 46},
        {LV_EVENT_LAST, 63},
        {LV_EVENT_PREPROCESS, 0x8000},
        {LV_STATE_CHECKED, 0x1},
        {LV_STATE_FOCUS_KEY, 0x4},
        {LV_STATE_PRESSED, 0x20},
        {LV_STATE_DISABLED, 0x80},
        {LV_STATE_USER_1, 0x1000},
        {LV_PART_INDICATOR, 0x20000},
        {LV_PART_KNOB, 0x30000},
        {LV_PART_ANY, 0xF0000},
        {LV_OBJ_FLAG_CHECKABLE, 0x8},
        {LV_OBJ_FLAG_PRESS_LOCK, 0x2000},
        {LV_OBJ_FLAG_EVENT_BUBBLE, 0x4000},
        {LV_OBJ_FLAG_FLEX_IN_NEW_TRACK, 0x200000},
        {LV_OBJ_FLAG_USER_1, 0x8000000},
        {LV_ALIGN_CENTER, 9},
        {LV_ALIGN_OUT_RIGHT_MID, 20},
        {LV_FLEX_FLOW_ROW_REVERSE, 8},
        {LV_FLEX_FLOW_COLUMN_WRAP_REVERSE, 13},
        {LV_FLEX_ALIGN_SPACE_BETWEEN, 5},
        {LV_KEY_ENTER, 10},
        {LV_KEY_NEXT, 9},
        {LV_INDEV_TYPE_ENCODER, 4},
        {LV_DISPLAY_RENDER_MODE_FULL, 2},
        {LV_DISPLAY_ROTATION_90, 1},
        {LV_COLOR_FORMAT_RGB888, 0x0F},
        {LV_COLOR_FORMAT_RGB565, 0x12},
        {LV_IMAGE_HEADER_MAGIC, 0x19},
        {LV_SIZE_CONTENT, 0x3FFFFFFF},
        {LV_COORD_MAX, 0x1FFFFFFF},
        {LV_OPA_50, 127},
        {LV_RADIUS_CIRCLE, 0x7FFF},
        {LV_LAYOUT_NONE, 0},
        {LV_LAYOUT_FLEX, 1},
        {LV_LAYOUT_GRID, 2},
        {LV_STYLE_RES_NOT_FOUND, 0},
        {LV_STYLE_RES_FOUND, 1},
    };
    // EXPECT_EQ goes on after a mismatch. Its message shows the two numbers but not the constant's
    // name, so look up the row by its expected value.
    for (const auto& n : numbers) EXPECT_EQ(n.actual, n.expected);
}

}  // namespace
