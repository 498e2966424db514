/*
 * Sets up a drawing test without a real screen: each test gets a freshly initialised library, a
 * 320x172 memory display and an opaque black screen. A test builds objects with plain(), calls
 * render() to have them drawn, then reads pixels back with px() and compares whole colours or
 * single channels.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "lvgl.h"
#include "lvgl_test_support.h"

// A fresh library with a memory display whose screen is plain black; objects made with plain() carry
// no theme styles.
class DrawFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        panel = std::make_unique<lvgl_test::MemoryDisplay>(320, 172, options());
        screen = lv_display_get_screen_active(panel->display());
        lv_obj_remove_style_all(screen);
        lv_obj_set_style_bg_color(screen, lv_color_hex(0x000000), 0);
        lv_obj_set_style_bg_opa(screen, LV_OPA_COVER, 0);
    }
    void TearDown() override {
        // The display belongs to the library, so it goes before lv_deinit() takes the library
        // down.
        panel.reset();
        lv_deinit();
    }
    // SetUp() calls this once the derived fixture is fully constructed, so an override there takes
    // effect.
    virtual lvgl_test::DisplayOptions options() const { return {}; }

    lv_obj_t* plain(lv_obj_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) const {
        lv_obj_t* obj = lv_obj_create(parent);
        lv_obj_remove_style_all(obj);
        lv_obj_set_pos(obj, x, y);
        lv_obj_set_size(obj, w, h);
        return obj;
    }
    void render() const { lvgl_test::step(41); }
    uint32_t px(int32_t x, int32_t y) const { return panel->pixel(x, y); }

    std::unique_ptr<lvgl_test::MemoryDisplay> panel;
    lv_obj_t* screen = nullptr;
};

inline uint8_t red_of(uint32_t c) {
    return static_cast<uint8_t>(c >> 16);
}
inline uint8_t green_of(uint32_t c) {
    return static_cast<uint8_t>(c >> 8);
}
inline uint8_t blue_of(uint32_t c) {
    return static_cast<uint8_t>(c);
}

// Each channel within tolerance of the expected colour.
inline ::testing::AssertionResult near_color(uint32_t actual, uint32_t expected, int tolerance = 1) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF),
                  e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}
