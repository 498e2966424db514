/*
 * Draws small sketches of the windows with LVGL widgets and serves them as RGB565 pictures by set
 * name. builtin_preview looks in its cache first; on a miss it finds the row of looks with that
 * name and has draw build the widgets under a hidden root, render them to a buffer, copy the
 * pixels and delete the widgets. The sketch functions only fill the area below the icon and title
 * that draw places on the card. LVGL must be running with an active screen, and calls must come
 * from the thread that uses LVGL.
 */
#include "lvgl_main/pictures/builtin_previews.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lvgl_main/pictures/builtin_pictures.h"
#include "lvgl_main/windows/common/builtin_icons.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/userapp/user_app_icons.h"
#include "vormand_lvgl_fonts.h"

namespace {

constexpr int32_t picture_width = 320;
constexpr int32_t picture_height = 172;
// The part of the picture a thumbnail of the window list shows.
constexpr int32_t card_width = 264;
// draw centres the card, which leaves 28 pixels at its left and right and about 12 above and
// below.
constexpr int32_t card_height = 147;

lv_color_t grey() {
    return lv_color_make(54, 54, 54);
}

lv_color_t light_grey() {
    return lv_color_make(146, 146, 146);
}

// The window icons of the sketches, 20 x 20 and white.
const lv_image_dsc_t* monitor_icon() {
    static const DrawnIcon icon(20, 20, [](int32_t x, int32_t y) {
        // The screen is an outline two pixels thick over rows 0 to 13; a stem in rows 14 to 16 and
        // a foot in rows 17 and 18 stand below it.
        const bool frame = y <= 13 && (x <= 1 || x >= 18 || y <= 1 || y >= 12);
        return frame || (y >= 14 && y <= 16 && x >= 8 && x <= 11) ||
               (y >= 17 && y <= 18 && x >= 4 && x <= 15);
    });
    return icon.dsc();
}

const lv_image_dsc_t* bars_icon() {
    static const DrawnIcon icon(20, 20, [](int32_t x, int32_t y) {
        // Three bars five pixels wide that rise to the right: their tops lie at y 10, 4 and 0.
        return (x >= 1 && x <= 5 && y >= 10) || (x >= 8 && x <= 12 && y >= 4) || (x >= 15 && x <= 19);
    });
    return icon.dsc();
}

const lv_image_dsc_t* tiles_icon() {
    // The remainder is below 8 for 0 to 7 and for 12 to 19, which gives two tiles each way with a
    // gap of four pixels.
    static const DrawnIcon icon(20, 20, [](int32_t x, int32_t y) { return x % 12 < 8 && y % 12 < 8; });
    return icon.dsc();
}

// A ring with eight teeth.
const lv_image_dsc_t* gear_icon() {
    static const DrawnIcon icon(20, 20, [](int32_t x, int32_t y) {
        // 9.5 is the middle of the pixel indices 0 to 19, so the gear is symmetrical.
        const double dx = x - 9.5, dy = y - 9.5;
        const double r = std::hypot(dx, dy);
        if (r < 3 || r > 9.8) return false;
        if (r <= 6.8) return true;
        // Adding a full turn makes the angle positive, and the remainder folds it into one of
        // eight sectors of 45 degrees. A tooth covers 15 degrees on both sides of a sector's edge:
        // -10 degrees becomes 350, then 35, which is above 30 and so inside a tooth.
        const double sector = std::fmod(std::atan2(dy, dx) + 2 * M_PI, M_PI / 4);
        return sector < M_PI / 12 || sector > M_PI / 4 - M_PI / 12;
    });
    return icon.dsc();
}

// Makes a filled rectangle out of a black panel, with x and y relative to the parent. A radius of
// half the height gives round ends, as with the 54 high buttons of radius 27.
lv_obj_t* box(lv_obj_t* parent, int32_t x, int32_t y, int32_t w, int32_t h, lv_color_t colour,
              int32_t radius) {
    lv_obj_t* obj = create_black_panel(parent, w, h);
    lv_obj_set_style_bg_color(obj, colour, 0);
    lv_obj_set_style_radius(obj, radius, 0);
    lv_obj_set_pos(obj, x, y);
    return obj;
}

lv_obj_t* text(lv_obj_t* parent, const char* words, const lv_font_t* font, lv_color_t colour) {
    lv_obj_t* label = lv_label_create(parent);
    lv_obj_set_style_text_font(label, font, 0);
    lv_obj_set_style_text_color(label, colour, 0);
    lv_label_set_text(label, words);
    return label;
}

lv_obj_t* text_at(lv_obj_t* parent, const char* words, const lv_font_t* font, int32_t x, int32_t y) {
    lv_obj_t* label = text(parent, words, font, lv_color_white());
    lv_obj_set_pos(label, x, y);
    return label;
}

lv_obj_t* image(lv_obj_t* parent, const lv_image_dsc_t* picture) {
    lv_obj_t* obj = lv_image_create(parent);
    lv_image_set_src(obj, picture);
    return obj;
}

// A gauge ring of size filled clockwise from the top by degrees, its base in light grey.
void ring(lv_obj_t* parent, int32_t size, int32_t width, int32_t degrees, lv_color_t colour, int32_t dy) {
    lv_obj_t* arc = lv_arc_create(parent);
    lv_obj_set_size(arc, size, size);
    lv_arc_set_bg_angles(arc, 0, 360);
    // LVGL counts arc angles clockwise from the right, so 270 is the top. An end beyond 360 is
    // meant to wrap: 150 degrees of fill end at 420, the same direction as 60.
    lv_arc_set_angles(arc, 270, 270 + degrees);
    lv_obj_set_style_arc_width(arc, width, LV_PART_MAIN);
    lv_obj_set_style_arc_width(arc, width, LV_PART_INDICATOR);
    lv_obj_set_style_arc_color(arc, light_grey(), LV_PART_MAIN);
    lv_obj_set_style_arc_color(arc, colour, LV_PART_INDICATOR);
    lv_obj_set_style_arc_rounded(arc, false, LV_PART_INDICATOR);
    // Without its knob style the arc shows no handle and reads as a plain gauge.
    lv_obj_remove_style(arc, nullptr, LV_PART_KNOB);
    lv_obj_align(arc, LV_ALIGN_CENTER, 0, dy);
}

// A grey tile of the gauge kind: a title over a ring.
void gauge_tile(lv_obj_t* card, int32_t x, const char* title, int32_t degrees, lv_color_t colour) {
    lv_obj_t* tile = box(card, x, 40, 76, 98, grey(), 22);
    lv_obj_align(text(tile, title, &vormand_font_18, lv_color_white()), LV_ALIGN_TOP_MID, 0, 8);
    // Moved down by 14 to clear the title: in a tile 98 high the ring of 48 covers y 39 to 87.
    ring(tile, 48, 6, degrees, colour, 14);
}

struct LoadColour {
    const char* name;
    lv_color_t colour;
};

// The order matters: the gauges and the chart pick their angles and points by the same index.
const LoadColour loads[] = {
    {"CPU", lv_color_make(239, 189, 65)},
    {"Freq", lv_color_make(128, 213, 83)},
    {"MEM", lv_color_make(114, 190, 250)},
};

void sketch_overview(lv_obj_t* card) {
    lv_obj_t* panel = box(card, 10, 40, 154, 98, grey(), 22);
    const char* lines[] = {"IP: --", "mDNS: --", "RES: --", "FPS: --"};
    // The four lines start at y 7, 28, 49 and 70 of the panel.
    for (int i = 0; i < 4; ++i) text_at(panel, lines[i], &vormand_font_18, 16, 7 + 21 * i);
    lv_obj_t* tile = box(card, 174, 40, 80, 98, grey(), 22);
    lv_obj_align(text(tile, "CPU %", &vormand_font_18, lv_color_white()), LV_ALIGN_TOP_MID, 0, 8);
    ring(tile, 50, 6, 110, lv_color_white(), 14);
}

void sketch_live_preview(lv_obj_t* card) {
    lv_obj_align(text(card, "Select a video source", &vormand_font_18, light_grey()), LV_ALIGN_TOP_MID, 0,
                 44);
    const char* sources[] = {"HDMI", "USB"};
    for (int i = 0; i < 2; ++i) {
        // The buttons cover x 14 to 122 and 142 to 250, so both margins of the 264 wide card are
        // 14.
        lv_obj_t* button = box(card, 14 + 128 * i, 78, 108, 54, grey(), 27);
        lv_obj_center(text(button, sources[i], &vormand_font_22, lv_color_white()));
    }
}

void sketch_host_gauges(lv_obj_t* card) {
    const int32_t degrees[] = {150, 250, 200};
    // Tiles of 76 with gaps of 8 start at x 10, 94 and 178; the last ends at 254, which leaves 10
    // on the right as on the left.
    for (int i = 0; i < 3; ++i) gauge_tile(card, 10 + 84 * i, loads[i].name, degrees[i], loads[i].colour);
}

void sketch_host_chart(lv_obj_t* card) {
    lv_obj_t* panel = box(card, 10, 40, 244, 98, grey(), 22);
    lv_obj_t* chart = lv_chart_create(panel);
    lv_obj_set_size(chart, 172, 78);
    lv_obj_set_pos(chart, 10, 10);
    lv_obj_set_style_bg_color(chart, grey(), 0);
    lv_obj_set_style_border_width(chart, 0, 0);
    lv_chart_set_type(chart, LV_CHART_TYPE_LINE);
    lv_chart_set_div_line_count(chart, 0, 0);
    // Must equal the number of values in each row of points: with fewer slots,
    // lv_chart_set_next_value would push the first values out again.
    lv_chart_set_point_count(chart, 8);
    // The values lie within 0 to 100, the chart's default range, so no range is set.
    const int32_t points[3][8] = {
        {30, 42, 38, 55, 48, 62, 58, 50}, {70, 66, 74, 70, 78, 72, 76, 80}, {20, 22, 25, 24, 28, 30, 29, 33}};
    for (int i = 0; i < 3; ++i) {
        lv_chart_series_t* series = lv_chart_add_series(chart, loads[i].colour, LV_CHART_AXIS_PRIMARY_Y);
        for (int32_t point : points[i]) lv_chart_set_next_value(chart, series, point);
    }
    for (int i = 0; i < 3; ++i) {
        // The names double as the legend, each in its line's colour, right of the chart, which
        // ends at x 182.
        lv_obj_set_pos(text(panel, loads[i].name, &vormand_font_18, loads[i].colour), 192, 14 + 24 * i);
    }
}

// A row of three grey tiles, each an icon over a name.
void icon_tiles(lv_obj_t* card, const lv_image_dsc_t* const icons[3], const char* const names[3]) {
    for (int i = 0; i < 3; ++i) {
        lv_obj_t* tile = box(card, 10 + 84 * i, 40, 76, 98, grey(), 22);
        lv_obj_align(image(tile, icons[i]), LV_ALIGN_CENTER, 0, -12);
        lv_obj_align(text(tile, names[i], &vormand_font_18, lv_color_white()), LV_ALIGN_BOTTOM_MID, 0, -12);
    }
}

void sketch_user_apps(lv_obj_t* card) {
    const lv_image_dsc_t* const icons[] = {user_app_icons::hub(), user_app_icons::app(),
                                           user_app_icons::app()};
    const char* const names[] = {"App Hub", "App", "App"};
    icon_tiles(card, icons, names);
}

void sketch_settings(lv_obj_t* card) {
    const lv_image_dsc_t* const icons[] = {wifi_icon(), eth_icon(), usb_icon()};
    const char* const names[] = {"Wi-Fi", "ETH", "USB"};
    icon_tiles(card, icons, names);
}

// Describes one picture. The icon is a function, not a pointer to a picture, so it is drawn when
// first needed and not while the program's static objects are set up.
struct PreviewLook {
    const char* set;
    const char* title;
    const lv_image_dsc_t* (*icon)();
    void (*content)(lv_obj_t* card);
};

// builtin_preview compares the set names exactly, so a changed name here must change at its
// callers too.
const PreviewLook looks[] = {
    {"kvminfo_p0_c0", "KVM Overview", monitor_icon, sketch_overview},
    {"livepreview_p1_c0", "Live Preview", play_icon, sketch_live_preview},
    {"hostinfo_p2_c0", "Host Info", bars_icon, sketch_host_gauges},
    {"hostinfo_p2_c1", "Host Info", bars_icon, sketch_host_chart},
    {"userapp_p3_c0", "User APP", tiles_icon, sketch_user_apps},
    {"settings_p4_c0", "Settings", gear_icon, sketch_settings},
};

// The picture's pixels and the descriptor LVGL draws it from.
struct Preview {
    // dsc.data points into this vector, so it must not be resized once the descriptor is filled. A
    // copied Preview would still point at the pixels of the first.
    std::vector<uint8_t> pixels;
    lv_image_dsc_t dsc{};
};

// Builds the sketch on a hidden root of the active screen, renders it and keeps its pixels.
std::unique_ptr<Preview> draw(const PreviewLook& look) {
    // Without an active screen there is no parent for the widgets, and nothing has been created
    // yet that would need deleting.
    lv_obj_t* screen = lv_screen_active();
    if (!screen) return nullptr;
    lv_obj_t* root = create_black_panel(screen, picture_width, picture_height);
    // Hidden, the sketch stays out of the normal refresh of the screen it is built on.
    lv_obj_add_flag(root, LV_OBJ_FLAG_HIDDEN);
    lv_obj_t* card = create_black_panel(root, card_width, card_height);
    lv_obj_center(card);
    lv_obj_set_pos(image(card, look.icon()), 14, 12);
    text_at(card, look.title, &vormand_font_18, 44, 11);
    look.content(card);
    // LVGL works out positions and sizes lazily; this settles them before the snapshot.
    lv_obj_update_layout(root);

    std::unique_ptr<Preview> preview;
    if (lv_draw_buf_t* shot = lv_snapshot_take(root, LV_COLOR_FORMAT_RGB565)) {
        // A snapshot may be larger than the object when something is drawn beyond its edges; the
        // copy below relies on the exact size, so another size gives no preview.
        if (shot->header.w == picture_width && shot->header.h == picture_height) {
            preview = std::make_unique<Preview>();
            constexpr std::size_t row = picture_width * 2;
            preview->pixels.resize(row * picture_height);
            for (int32_t y = 0; y < picture_height; ++y) {
                // The snapshot's stride may exceed the 640 bytes of a row, so rows are copied one
                // by one into a packed block of 640 x 172 = 110080 bytes.
                std::memcpy(&preview->pixels[row * y], shot->data + std::size_t{shot->header.stride} * y,
                            row);
            }
            lv_image_dsc_t& dsc = preview->dsc;
            dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
            dsc.header.cf = LV_COLOR_FORMAT_RGB565;
            dsc.header.w = picture_width;
            dsc.header.h = picture_height;
            dsc.header.stride = row;
            dsc.data_size = static_cast<uint32_t>(preview->pixels.size());
            dsc.data = preview->pixels.data();
        }
        lv_draw_buf_destroy(shot);
    }
    // Deletes the card and all it holds as well, and is reached whether or not the snapshot
    // succeeded.
    lv_obj_delete(root);
    return preview;
}

}  // namespace

const lv_image_dsc_t* builtin_preview(std::string_view set) {
    // Each preview sits behind its own pointer and is never removed, so the descriptors handed out
    // stay valid while the cache grows. std::less<> lets find take the string_view without
    // building a string. There is no lock.
    static std::map<std::string, std::unique_ptr<Preview>, std::less<>> drawn;
    if (auto found = drawn.find(set); found != drawn.end()) return &found->second->dsc;
    for (const PreviewLook& look : looks) {
        if (set != look.set) continue;
        auto preview = draw(look);
        // A failure is not remembered, so the next call for the same set tries again.
        if (!preview) return nullptr;
        return &drawn.emplace(std::string(set), std::move(preview)).first->second->dsc;
    }
    return nullptr;
}
