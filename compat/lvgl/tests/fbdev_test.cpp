// The framebuffer driver against a framebuffer served from memory through its device seam. Each test
// deletes its displays before its framebuffers go.
#include <gtest/gtest.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lvgl.h"
#include "lvgl_test_support.h"
#include "src/display/lv_display_private.h"
#include "src/drivers/display/fb/lv_linux_fbdev_device.h"

namespace {

class MemoryFramebuffer : public lv::IFramebufferDevice {
  public:
    MemoryFramebuffer(uint32_t xres, uint32_t yres, uint32_t bpp, uint32_t pad = 0) {
        vinfo.xres = xres;
        vinfo.yres = yres;
        vinfo.bits_per_pixel = bpp;
        vinfo.width = 50;  // mm
        // Bytes per row, with pad as unused bytes at the end. For 64 pixels at 24 bits and a pad
        // of 8 this is 64 * 24 / 8 + 8 = 200 bytes, so 100 rows take 20000.
        finfo.line_length = xres * bpp / 8 + pad;
        finfo.smem_len = finfo.line_length * yres;
        // 0xAA marks bytes nobody has written, which lets the tests tell padding and skipped
        // pixels from drawn ones.
        memory.assign(finfo.smem_len, 0xAA);
    }
    int open(const char* path, int) override {
        if (std::strcmp(path, "/dev/fb0") != 0) {
            errno = ENOENT;
            return -1;
        }
        // Counted after the path check, so a refused path leaves opened unchanged.
        ++opened;
        return 7;
    }
    int close(int) override {
        ++closed;
        return 0;
    }
    // The two get requests copy the whole structure out. The blank and put requests are counted
    // without looking at arg, so a put does not change vinfo.
    int ioctl(int, unsigned long request, void* arg) override {
        switch (request) {
            case FBIOGET_VSCREENINFO:
                std::memcpy(arg, &vinfo, sizeof vinfo);
                return 0;
            case FBIOGET_FSCREENINFO:
                std::memcpy(arg, &finfo, sizeof finfo);
                return 0;
            case FBIOBLANK:
                ++unblanks;
                return 0;
            case FBIOPUT_VSCREENINFO:
                ++activations;
                return 0;
            default:
                errno = EINVAL;
                return -1;
        }
    }
    void* mmap(size_t length, int) override {
        // A request longer than the vector is refused like a failed mapping, which keeps a wrong
        // length from handing out memory past the end.
        if (fail_mmap || length > memory.size()) {
            errno = ENOMEM;
            return MAP_FAILED;
        }
        return memory.data();
    }
    int munmap(void*, size_t) override {
        ++unmapped;
        return 0;
    }
    // Address of the first byte of a pixel, padding included. At 24 bits with 200-byte rows, (63,
    // 99) is 99 * 200 + 63 * 3 = 19989. The multiplication comes before the division by 8.
    const uint8_t* at(uint32_t x, uint32_t y) const {
        return memory.data() + y * finfo.line_length + x * vinfo.bits_per_pixel / 8;
    }

    fb_var_screeninfo vinfo{};
    fb_fix_screeninfo finfo{};
    std::vector<uint8_t> memory;
    bool fail_mmap = false;
    int opened = 0, closed = 0, unblanks = 0, activations = 0, unmapped = 0;
};

class FbdevTest : public ::testing::Test {
  protected:
    void SetUp() override { lv_init(); }
    void TearDown() override {
        // The library shuts down first, while the tick callback and the device are still in place;
        // both are then reset so that nothing carries over to the next test.
        lv_deinit();
        lv_tick_set_cb(nullptr);
        lv::set_framebuffer_device(nullptr);
    }
    // The driver's own draw buffer is the application's to free, as with the real driver.
    static void delete_display(lv_display_t* disp) {
        // The pointer is read before the display goes, since disp is invalid afterwards. free
        // needs the unaligned address the allocation returned, not the aligned start of the
        // pixels. The display must have a first buffer, so this does not suit one whose file
        // failed to open.
        void* driver_buf = disp->buf_1->unaligned_data;
        lv_display_delete(disp);
        std::free(driver_buf);
    }
    // An fbdev display on fb whose screen is one colour, with a marked pixel at logical (x, y).
    lv_display_t* show(MemoryFramebuffer& fb, lv_display_rotation_t rotation, int32_t x, int32_t y) {
        // The device goes in before lv_linux_fbdev_set_file, which opens the path through it.
        lv::set_framebuffer_device(&fb);
        lv_display_t* disp = lv_linux_fbdev_create();
        lv_display_set_rotation(disp, rotation);
        lv_linux_fbdev_set_file(disp, "/dev/fb0");
        lv_obj_t* screen = lv_display_get_screen_active(disp);
        // Without the theme's styles there is no border, padding or radius, so the screen is one
        // flat colour and the mark lands exactly at (x, y).
        lv_obj_remove_style_all(screen);
        lv_obj_set_style_bg_opa(screen, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(screen, lv_color_hex(0x102030), 0);
        lv_obj_t* mark = lv_obj_create(screen);
        lv_obj_remove_style_all(mark);
        lv_obj_set_style_bg_opa(mark, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(mark, lv_color_hex(0xFFFFFF), 0);
        lv_obj_set_pos(mark, x, y);
        lv_obj_set_size(mark, 1, 1);
        // Renders and flushes before returning, so callers can look at the framebuffer bytes at
        // once.
        lv_refr_now(disp);
        return disp;
    }
};

// What one bit depth should produce. The length of colour is also the number of bytes per pixel.
struct Depth {
    uint32_t bpp;
    lv_color_format_t cf;
    std::vector<uint8_t> colour;  // 0x102030 in the panel's bytes
};

TEST_F(FbdevTest, EachBitDepthGetsItsColourFormatAndBytes) {
    // In RGB565, 0x102030 becomes red 0x10 >> 3 = 2, green 0x20 >> 2 = 8 and blue 0x30 >> 3 = 6,
    // which packs to 0x1106 and is stored low byte first as 06 11. The wider formats store blue
    // first.
    const Depth depths[] = {{16, LV_COLOR_FORMAT_RGB565, {0x06, 0x11}},
                            {24, LV_COLOR_FORMAT_RGB888, {0x30, 0x20, 0x10}},
                            {32, LV_COLOR_FORMAT_XRGB8888, {0x30, 0x20, 0x10, 0xFF}}};
    for (const Depth& d : depths) {
        SCOPED_TRACE(d.bpp);
        MemoryFramebuffer fb(64, 100, d.bpp, 8);
        lv_display_t* disp = show(fb, LV_DISPLAY_ROTATION_0, 5, 90);
        EXPECT_EQ(lv_display_get_color_format(disp), d.cf);
        EXPECT_EQ(lv_display_get_horizontal_resolution(disp), 64);
        EXPECT_EQ(lv_display_get_vertical_resolution(disp), 100);
        // 64 * 25.4 / 50 is 32.5 before rounding.
        EXPECT_EQ(lv_display_get_dpi(disp), 33);  // 64 px over 50 mm, rounded up
        EXPECT_EQ(fb.unblanks, 1);
        const size_t px = d.colour.size();
        // The first and last rows with columns 0 and 63 cover the four corners; 59 and 60 are
        // neighbouring rows further down.
        for (uint32_t y : {0u, 59u, 60u, 99u}) {
            EXPECT_EQ(std::vector<uint8_t>(fb.at(0, y), fb.at(0, y) + px), d.colour) << y;
            EXPECT_EQ(std::vector<uint8_t>(fb.at(63, y), fb.at(63, y) + px), d.colour) << y;
        }
        // White has 0xFF as its first byte at all three depths, so one check serves them all.
        EXPECT_EQ(*fb.at(5, 90), 0xFF);
        // The padding at the end of each line is left alone.
        EXPECT_EQ(fb.memory[fb.finfo.line_length - 1], 0xAA);
        delete_display(disp);
        // Deleting the display must also unmap the memory and close the descriptor, once each.
        EXPECT_EQ(fb.closed, 1);
        EXPECT_EQ(fb.unmapped, 1);
    }
}

TEST_F(FbdevTest, ATurnedDisplayIsRotatedIntoThePanel) {
    // A 100x64 panel showing a 64x100 screen at 90 degrees: logical (x, y) is column y, row 63 - x.
    MemoryFramebuffer fb(100, 64, 32);
    lv_display_t* disp = show(fb, LV_DISPLAY_ROTATION_90, 10, 70);
    EXPECT_EQ(lv_display_get_horizontal_resolution(disp), 64);
    // The mark at logical (10, 70) goes to column 70, row 53. The first byte of a pixel is blue
    // here: 0xFF for the mark and 0x30 for the background. The next row up, 52, must be background
    // again.
    EXPECT_EQ(*fb.at(70, 63 - 10), 0xFF);
    EXPECT_EQ(*fb.at(70, 63 - 11), 0x30);
    // Column 10, row 7 is logical (56, 10), which is background too.
    EXPECT_EQ(*fb.at(10, 70 - 64 + 1), 0x30);
    delete_display(disp);
}

TEST_F(FbdevTest, ForceRefreshReactivatesTheScreenOnEachFlush) {
    MemoryFramebuffer fb(32, 32, 32);
    lv::set_framebuffer_device(&fb);
    lv_display_t* disp = lv_linux_fbdev_create();
    // Set before the file is opened; the count of 1 below therefore covers both opening and the
    // refresh.
    lv_linux_fbdev_set_force_refresh(disp, true);
    lv_linux_fbdev_set_file(disp, "/dev/fb0");
    lv_refr_now(disp);
    EXPECT_EQ(fb.activations, 1);
    delete_display(disp);
}

TEST_F(FbdevTest, FailuresLeaveADisplayThatFlushesNothing) {
    MemoryFramebuffer missing(32, 32, 32);
    lv::set_framebuffer_device(&missing);
    lv_display_t* disp = lv_linux_fbdev_create();
    lv_linux_fbdev_set_file(disp, "/dev/fb9");
    // A path that fails to open leaves the display at its 800 pixel width and without a draw
    // buffer.
    EXPECT_EQ(lv_display_get_horizontal_resolution(disp), 800);
    EXPECT_EQ(lv_display_get_buf_active(disp), nullptr);

    MemoryFramebuffer unmappable(32, 32, 32);
    // Here the open succeeds and the mapping fails, a later step than in the case above.
    unmappable.fail_mmap = true;
    lv::set_framebuffer_device(&unmappable);
    lv_linux_fbdev_set_file(disp, "/dev/fb0");
    // Buffers set by the application afterwards render, but nothing goes to the failed mapping.
    std::vector<uint8_t> buf(800 * 480 * 4);
    lv_display_set_buffers(disp, buf.data(), nullptr, static_cast<uint32_t>(buf.size()),
                           LV_DISPLAY_RENDER_MODE_FULL);
    // The second refresh shows that the first flush was reported as finished, since LVGL waits for
    // a pending flush before going on.
    lv_refr_now(disp);
    lv_refr_now(disp);
    EXPECT_EQ(unmappable.memory[0], 0xAA);

    // Eight bits per pixel is refused as well: the display gets no draw buffer.
    MemoryFramebuffer eight_bits(32, 32, 8);
    lv::set_framebuffer_device(&eight_bits);
    lv_display_t* other = lv_linux_fbdev_create();
    lv_linux_fbdev_set_file(other, "/dev/fb0");
    EXPECT_EQ(lv_display_get_buf_active(other), nullptr);
    lv_display_delete(other);
    // This display draws into buf, which the vector owns, and the other has no buffer, so both are
    // deleted directly instead of through delete_display, which would free or dereference the
    // wrong thing.
    lv_display_delete(disp);
}

}  // namespace
