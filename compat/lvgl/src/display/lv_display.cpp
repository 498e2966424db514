/*
 * Keeps the displays: their creation and deletion, size and rotation, buffers, callbacks, and the
 * areas waiting to be redrawn. A change reaches display_invalidate, which clips it, merges it into
 * the pending list and resumes the refresh timer; the timer then calls lv_refr_now, which renders
 * the list. A display needs buffers and a flush callback before anything can be shown, and its
 * colour format should be set before its buffers, whose size is checked against it. Many calls
 * take a null display to mean the default one, which is the first created until it is changed or
 * deleted.
 */
#include <algorithm>

#include "core/lv_global.h"
#include "core/lv_obj_private.h"
#include "display/lv_display_private.h"
#include "indev/lv_indev_private.h"

namespace {

// Beyond this many separate areas the list collapses into one that covers the whole screen.
constexpr size_t kMaxInvAreas = 32;
// Set only while lv_display_create makes its screens, so that display_for_new_screen assigns them
// to the new display even when another one is the default.
lv_display_t* g_creating = nullptr;

void refr_timer_cb(lv_timer_t* timer) {
    lv_refr_now(static_cast<lv_display_t*>(lv_timer_get_user_data(timer)));
}

lv_area_t screen_area(const lv_display_t* disp) {
    return {0, 0, lv_display_get_horizontal_resolution(disp) - 1,
            lv_display_get_vertical_resolution(disp) - 1};
}

// Cuts area to bounds in place. Both corners are inclusive, so a single pixel has x1 == x2; false
// means nothing is left, and area then holds no usable box.
bool clip(lv_area_t& area, const lv_area_t& bounds) {
    area.x1 = std::max(area.x1, bounds.x1);
    area.y1 = std::max(area.y1, bounds.y1);
    area.x2 = std::min(area.x2, bounds.x2);
    area.y2 = std::min(area.y2, bounds.y2);
    return area.x1 <= area.x2 && area.y1 <= area.y2;
}

// Screens take the new logical size and hear of it; a SIZE_CHANGED callback may delete screens, so the
// walk goes over a copy and skips the deleted.
void screens_resized(lv_display_t* disp) {
    struct Resized {
        lv_obj_t* screen;
        lv_area_t old;
    };
    // All screens get their new size before the first event goes out, so a callback never meets a
    // screen that still has the old one.
    std::vector<Resized> resized;
    for (lv_obj_t* screen : disp->screens) {
        resized.push_back({screen, screen->coords});
        screen->coords = screen_area(disp);
        screen->layout_dirty = true;
    }
    // Areas of the old size may reach past the new one.
    disp->inv_areas.clear();
    lv::display_invalidate(disp, nullptr);
    for (Resized& r : resized) {
        if (!lv_obj_is_valid(r.screen)) continue;
        const lv_area_t& now = r.screen->coords;
        // Turning by 180 degrees, or turning a square display, keeps the logical size: the screens
        // are redrawn but no event is sent.
        if (lv_area_get_width(&r.old) != lv_area_get_width(&now) ||
            lv_area_get_height(&r.old) != lv_area_get_height(&now))
            lv_obj_send_event(r.screen, LV_EVENT_SIZE_CHANGED, &r.old);
    }
}

// Describes memory the caller provides; no pixels are copied or allocated, so that memory has to
// outlive its use by the display.
void init_buf(lv_draw_buf_t& buf, void* data, uint32_t size, int32_t w, int32_t h, lv_color_format_t cf) {
    buf = lv_draw_buf_t{};
    buf.header.magic = LV_IMAGE_HEADER_MAGIC;
    buf.header.cf = cf;
    buf.header.w = static_cast<uint32_t>(w);
    buf.header.h = static_cast<uint32_t>(h);
    buf.header.stride = lv_draw_buf_width_to_stride(static_cast<uint32_t>(w), cf);
    buf.data = static_cast<uint8_t*>(data);
    buf.unaligned_data = data;
    buf.data_size = size;
}

// Joins invalidated areas wherever one box is cheaper to redraw than the two.
void join_areas(std::vector<lv_area_t>& areas) {
    // Each merge starts the search again, since the grown box may now overlap an area already
    // passed over. Every merge removes one entry, so the loop ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < areas.size() && !joined; ++i) {
            for (size_t j = i + 1; j < areas.size() && !joined; ++j) {
                lv_area_t both;
                lv_area_join(&both, &areas[i], &areas[j]);
                // Only overlapping areas whose common box is smaller than their sum are joined.
                // Two 10x10 boxes shifted by 2 columns need 12x10 = 120 pixels against 200 and are
                // joined; shifted by 8 both ways they need 18x18 = 324 and stay apart.
                if (!lv_area_is_on(&areas[i], &areas[j]) ||
                    lv_area_get_size(&both) >= lv_area_get_size(&areas[i]) + lv_area_get_size(&areas[j]))
                    continue;
                areas[i] = both;
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }
}

}  // namespace

namespace lv {

void display_invalidate(lv_display_t* disp, const lv_area_t* area) {
    // Requests made while rendering or with invalidation switched off are dropped, not kept for
    // later.
    if (!disp || !disp->invalidation_enabled || disp->rendering) return;
    lv_area_t inv = screen_area(disp);
    // FULL mode redraws everything anyway, so any area, even one off the screen, counts as the
    // whole screen.
    if (area && disp->render_mode != LV_DISPLAY_RENDER_MODE_FULL) {
        lv_area_t part = *area;
        if (!clip(part, inv)) return;
        inv = part;
    }
    auto& areas = disp->inv_areas;
    // A pending area already covers this one; the timer was resumed when that area was added.
    if (std::any_of(areas.begin(), areas.end(),
                    [&](const lv_area_t& a) { return lv_area_is_in(&inv, &a, 0); }))
        return;
    // The reverse case: areas inside the new one are dropped first, so they do not count towards
    // the limit below.
    std::erase_if(areas, [&](const lv_area_t& a) { return lv_area_is_in(&a, &inv, 0); });
    if (areas.size() >= kMaxInvAreas) {
        areas.clear();
        inv = screen_area(disp);
    }
    areas.push_back(inv);
    join_areas(areas);
    lv_timer_resume(disp->refr_timer);
}

// Forgets a screen that is being deleted. Clearing the slots matters because the refresh and the
// getters read them and treat null as no screen.
void display_screen_deleted(lv_display_t* disp, const lv_obj_t* screen) {
    disp->screens.erase(std::remove(disp->screens.begin(), disp->screens.end(), screen), disp->screens.end());
    for (lv_obj_t** slot : {&disp->act_scr, &disp->bottom_layer, &disp->top_layer, &disp->sys_layer}) {
        if (*slot == screen) *slot = nullptr;
    }
}

lv_display_t* display_for_new_screen() {
    return g_creating ? g_creating : global().default_display;
}

}  // namespace lv

extern "C" {

// Creates a display with its timer, theme and four screens, but without buffers: until
// lv_display_set_buffers and a flush callback are set, a refresh only discards what is pending.
lv_display_t* lv_display_create(int32_t hor_res, int32_t ver_res) {
    auto& g = lv::global();
    auto* disp = new lv_display_t;
    disp->hor_res = hor_res;
    disp->ver_res = ver_res;
    disp->last_activity_time = lv_tick_get();
    g.displays.push_back(disp);
    if (!g.default_display) g.default_display = disp;
    disp->refr_timer = lv_timer_create(refr_timer_cb, LV_DEF_REFR_PERIOD, disp);
    lv_timer_ready(disp->refr_timer);
    // The default theme is set up once, with the first display that needs it; later displays share
    // it.
    disp->theme = lv_theme_default_is_inited()
                      ? lv_theme_default_get()
                      : lv_theme_default_init(disp, lv_color_hex(0x2196F3), lv_color_hex(0xF44336), false,
                                              LV_FONT_DEFAULT);
    g_creating = disp;
    disp->bottom_layer = lv_obj_create(nullptr);
    disp->act_scr = lv_obj_create(nullptr);
    disp->top_layer = lv_obj_create(nullptr);
    disp->sys_layer = lv_obj_create(nullptr);
    g_creating = nullptr;
    // The two layers above the active screen lose their styles and the clickable flag, so they
    // neither hide it nor catch its input while empty.
    for (lv_obj_t* layer : {disp->top_layer, disp->sys_layer}) {
        lv_obj_remove_style_all(layer);
        lv_obj_remove_flag(layer, LV_OBJ_FLAG_CLICKABLE);
    }
    return disp;
}

// Order matters here: the DELETE callbacks still see a complete display, then the screens go, then
// the driver's data, and the display itself last. The screen loop relies on each deletion removing
// the screen from the list through display_screen_deleted.
void lv_display_delete(lv_display_t* disp) {
    auto& g = lv::global();
    lv::send_to_callbacks(disp, disp->events, LV_EVENT_DELETE, nullptr);
    disp->events.clear();
    while (!disp->screens.empty()) lv_obj_delete(disp->screens.back());
    if (disp->driver_delete_cb) disp->driver_delete_cb(disp);
    lv_timer_delete(disp->refr_timer);
    g.displays.erase(std::remove(g.displays.begin(), g.displays.end(), disp), g.displays.end());
    // Input devices outlive the display and are only detached from it.
    for (lv_indev_t* indev : g.indevs) {
        if (indev->disp == disp) indev->disp = nullptr;
    }
    // The oldest remaining display takes over as default, or none if this was the last.
    if (g.default_display == disp) g.default_display = g.displays.empty() ? nullptr : g.displays.front();
    delete disp;
}

void lv_display_add_event_cb(lv_display_t* disp, lv_event_cb_t event_cb, lv_event_code_t filter,
                             void* user_data) {
    if (disp && event_cb) lv::add_event_dsc(disp->events, event_cb, filter, user_data);
}

void lv_display_set_default(lv_display_t* disp) {
    lv::global().default_display = disp;
}

lv_display_t* lv_display_get_default(void) {
    return lv::global().default_display;
}

// Walks the displays in creation order: null gives the first, and the last one, or a display not
// in the list, gives null. A loop can thus start with null and run until it gets null back.
lv_display_t* lv_display_get_next(lv_display_t* disp) {
    auto& displays = lv::global().displays;
    if (!disp) return displays.empty() ? nullptr : displays.front();
    auto it = std::find(displays.begin(), displays.end(), disp);
    if (it == displays.end() || ++it == displays.end()) return nullptr;
    return *it;
}

// Takes the unrotated size. An unchanged size returns early, which spares the screens a new layout
// and a full redraw.
void lv_display_set_resolution(lv_display_t* disp, int32_t hor_res, int32_t ver_res) {
    if (disp->hor_res == hor_res && disp->ver_res == ver_res) return;
    disp->hor_res = hor_res;
    disp->ver_res = ver_res;
    screens_resized(disp);
}

// Gives the width as the screens see it: a 320x240 display turned by 90 or 270 degrees is 240
// wide. Without any display the answer is 0.
int32_t lv_display_get_horizontal_resolution(const lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    if (!disp) return 0;
    const bool swapped =
        disp->rotation == LV_DISPLAY_ROTATION_90 || disp->rotation == LV_DISPLAY_ROTATION_270;
    return swapped ? disp->ver_res : disp->hor_res;
}

int32_t lv_display_get_vertical_resolution(const lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    if (!disp) return 0;
    const bool swapped =
        disp->rotation == LV_DISPLAY_ROTATION_90 || disp->rotation == LV_DISPLAY_ROTATION_270;
    return swapped ? disp->hor_res : disp->ver_res;
}

int32_t lv_display_get_physical_horizontal_resolution(const lv_display_t* disp) {
    return lv_display_get_horizontal_resolution(disp);
}

int32_t lv_display_get_physical_vertical_resolution(const lv_display_t* disp) {
    return lv_display_get_vertical_resolution(disp);
}

void lv_display_set_rotation(lv_display_t* disp, lv_display_rotation_t rotation) {
    if (disp->rotation == rotation) return;
    disp->rotation = rotation;
    screens_resized(disp);
}

lv_display_rotation_t lv_display_get_rotation(lv_display_t* disp) {
    return disp ? disp->rotation : LV_DISPLAY_ROTATION_0;
}

// Converts an area in place from the rotated coordinates screens use to the unrotated ones of the
// panel. The examples below take a 320x240 panel and the area (0,0) to (9,19).
void lv_display_rotate_area(lv_display_t* disp, lv_area_t* area) {
    const lv_area_t a = *area;
    switch (disp->rotation) {
        // The area becomes (0,230) to (19,239): rows turn into columns, and x counts back from the
        // bottom edge.
        case LV_DISPLAY_ROTATION_90:
            *area = {a.y1, disp->ver_res - 1 - a.x2, a.y2, disp->ver_res - 1 - a.x1};
            break;
        // Both axes are mirrored, and the corners swap roles so that x1 <= x2 still holds:
        // (310,220) to (319,239).
        case LV_DISPLAY_ROTATION_180:
            *area = {disp->hor_res - 1 - a.x2, disp->ver_res - 1 - a.y2, disp->hor_res - 1 - a.x1,
                     disp->ver_res - 1 - a.y1};
            break;
        // The area becomes (300,0) to (319,9): y counts back from the right edge, and x turns into
        // the row.
        case LV_DISPLAY_ROTATION_270:
            *area = {disp->hor_res - 1 - a.y2, a.x1, disp->hor_res - 1 - a.y1, a.x2};
            break;
        default:
            break;
    }
}

void lv_display_set_dpi(lv_display_t* disp, int32_t dpi) {
    disp->dpi = dpi;
}

int32_t lv_display_get_dpi(const lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    return disp ? disp->dpi : LV_DPI_DEF;
}

// The buffers set earlier only get the new format tag; their size is not checked again.
void lv_display_set_color_format(lv_display_t* disp, lv_color_format_t color_format) {
    disp->color_format = color_format;
    disp->_static_buf1.header.cf = color_format;
    disp->_static_buf2.header.cf = color_format;
}

lv_color_format_t lv_display_get_color_format(lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    return disp ? disp->color_format : LV_COLOR_FORMAT_UNKNOWN;
}

// Sets one or two buffers of buf_size bytes each; a null buf2 means single buffering. If the check
// fails, the earlier buffers and mode stay in force.
void lv_display_set_buffers(lv_display_t* disp, void* buf1, void* buf2, uint32_t buf_size,
                            lv_display_render_mode_t render_mode) {
    const int32_t w = lv_display_get_horizontal_resolution(disp);
    const int32_t h = lv_display_get_vertical_resolution(disp);
    // Worked out in 64 bits so that large sizes cannot wrap around and pass the check.
    const uint64_t stride = uint64_t{static_cast<uint32_t>(w)} * lv_color_format_get_size(disp->color_format);
    const bool whole = render_mode != LV_DISPLAY_RENDER_MODE_PARTIAL;
    // FULL and DIRECT need room for the whole screen, PARTIAL for at least one row. At 320x240
    // with 2 bytes per pixel that is 153600 bytes against 640.
    if (!buf1 || (whole && stride * static_cast<uint32_t>(h) > buf_size) || (!whole && buf_size < stride)) {
        lv::warn("display buffers too small for the display; not set");
        return;
    }
    init_buf(disp->_static_buf1, buf1, buf_size, w, h, disp->color_format);
    init_buf(disp->_static_buf2, buf2, buf2 ? buf_size : 0, w, h, disp->color_format);
    disp->buf_1 = &disp->_static_buf1;
    disp->buf_2 = buf2 ? &disp->_static_buf2 : nullptr;
    disp->buf_act = disp->buf_1;
    disp->double_buffered = buf2 != nullptr;
    disp->buf_size = buf_size;
    disp->render_mode = render_mode;
    // Comes last, as it reads the new render mode; new buffers hold nothing of the screen yet, so
    // all of it is redrawn.
    lv::display_invalidate(disp, nullptr);
}

void lv_display_set_render_mode(lv_display_t* disp, lv_display_render_mode_t render_mode) {
    disp->render_mode = render_mode;
}

bool lv_display_is_double_buffered(lv_display_t* disp) {
    return disp->double_buffered;
}

lv_draw_buf_t* lv_display_get_buf_active(lv_display_t* disp) {
    return disp->buf_act;
}

void lv_display_set_flush_cb(lv_display_t* disp, lv_display_flush_cb_t flush_cb) {
    disp->flush_cb = flush_cb;
}

void lv_display_set_flush_wait_cb(lv_display_t* disp, lv_display_flush_wait_cb_t wait_cb) {
    disp->flush_wait_cb = wait_cb;
}

// Tells the refresh that the flushed buffer is free again. The flag is atomic, so a flush that
// finishes on another thread can report from there.
void lv_display_flush_ready(lv_display_t* disp) {
    disp->flushing = 0;
}

// Meant for the flush callback: true when no further area of the same refresh follows, so a driver
// can put off showing the frame until then.
bool lv_display_flush_is_last(lv_display_t* disp) {
    return disp->flushing_last;
}

lv_timer_t* lv_display_get_refr_timer(lv_display_t* disp) {
    return disp->refr_timer;
}

// What is invalidated while this is off is lost; switching it on again does not mark anything by
// itself.
void lv_display_enable_invalidation(lv_display_t* disp, bool en) {
    disp->invalidation_enabled = en;
}

bool lv_display_is_invalidation_enabled(lv_display_t* disp) {
    return disp->invalidation_enabled;
}

// Refreshes at once instead of waiting for the timer; null refreshes every display in turn.
void lv_refr_now(lv_display_t* disp) {
    if (!disp) {
        for (lv_display_t* each : lv::global().displays) lv_refr_now(each);
        return;
    }
    lv::display_refresh(disp);
}

void lv_display_set_theme(lv_display_t* disp, lv_theme_t* th) {
    if (!disp) disp = lv_display_get_default();
    if (disp) disp->theme = th;
}

lv_theme_t* lv_display_get_theme(lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    return disp ? disp->theme : nullptr;
}

// Like the layer getters below, falls back to the default display and gives null when there is
// none.
lv_obj_t* lv_display_get_screen_active(lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    return disp ? disp->act_scr : nullptr;
}

lv_obj_t* lv_display_get_layer_top(lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    return disp ? disp->top_layer : nullptr;
}

lv_obj_t* lv_display_get_layer_sys(lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    return disp ? disp->sys_layer : nullptr;
}

lv_obj_t* lv_display_get_layer_bottom(lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    return disp ? disp->bottom_layer : nullptr;
}

lv_obj_t* lv_screen_active(void) {
    return lv_display_get_screen_active(nullptr);
}

lv_obj_t* lv_layer_top(void) {
    return lv_display_get_layer_top(nullptr);
}

lv_obj_t* lv_layer_sys(void) {
    return lv_display_get_layer_sys(nullptr);
}

lv_obj_t* lv_layer_bottom(void) {
    return lv_display_get_layer_bottom(nullptr);
}

// Only the pointer is stored; freeing the data is up to driver_delete_cb, which lv_display_delete
// calls if it is set.
void lv_display_set_driver_data(lv_display_t* disp, void* driver_data) {
    disp->driver_data = driver_data;
}

void* lv_display_get_driver_data(lv_display_t* disp) {
    return disp ? disp->driver_data : nullptr;
}

void lv_display_set_user_data(lv_display_t* disp, void* user_data) {
    disp->user_data = user_data;
}

void* lv_display_get_user_data(lv_display_t* disp) {
    return disp ? disp->user_data : nullptr;
}

// For null, the time since the latest activity on any display: 500 ms on one and 2000 ms on
// another give 500. With no displays the result is UINT32_MAX.
uint32_t lv_display_get_inactive_time(const lv_display_t* disp) {
    if (disp) return lv_tick_elaps(disp->last_activity_time);
    uint32_t least = UINT32_MAX;
    for (const lv_display_t* each : lv::global().displays) {
        least = std::min(least, lv_tick_elaps(each->last_activity_time));
    }
    return least;
}

// Restarts the inactivity time of one display; null means the default display here, not all of
// them.
void lv_display_trigger_activity(lv_display_t* disp) {
    if (!disp) disp = lv_display_get_default();
    if (disp) disp->last_activity_time = lv_tick_get();
}

}  // extern "C"
