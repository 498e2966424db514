/*
 * Turns a display's invalidated areas into pixels and hands them to its flush callback.
 * display_refresh lays out the screens, takes the list of areas and renders them by render mode:
 * the whole screen, each area in place in a screen-sized buffer, or each area in strips that fit
 * the buffer. Rendering wraps the active buffer in a layer and walks the screens through
 * render_obj, which recurses into children under an ever tighter clip area. The flushing flag and
 * buf_act are shared by all these steps: a buffer must not be drawn into while its flush is still
 * running.
 */
#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "core/lv_global.h"
#include "core/lv_obj_draw.h"
#include "core/lv_obj_private.h"
#include "core/lv_refr_private.h"
#include "display/lv_display_private.h"
#include "draw/lv_draw_private.h"
#include "draw/sw/lv_draw_sw_blend.h"
#include "draw/sw/lv_draw_sw_mask.h"

namespace {

lv_area_t screen_area(const lv_display_t* disp) {
    return {0, 0, lv_display_get_horizontal_resolution(disp) - 1,
            lv_display_get_vertical_resolution(disp) - 1};
}

void send_draw(lv_obj_t* obj, lv_event_code_t code, lv_layer_t* layer) {
    lv_obj_send_event(obj, code, layer);
}

// Draws obj, its children and its post events on one layer. The layer's clip area is changed on
// the way and put back at the end, so a caller can go on with the next sibling.
void redraw(lv_layer_t* layer, lv_obj_t* obj, const lv_area_t& obj_clip) {
    const lv_area_t saved = layer->_clip_area;
    layer->_clip_area = obj_clip;
    send_draw(obj, LV_EVENT_DRAW_MAIN_BEGIN, layer);
    send_draw(obj, LV_EVENT_DRAW_MAIN, layer);
    send_draw(obj, LV_EVENT_DRAW_MAIN_END, layer);

    lv_area_t child_clip;
    // Without OVERFLOW_VISIBLE the children are cut to coords, which leaves out the extra draw
    // size the object itself may paint in; with it they share the object's wider clip.
    const bool visible = (obj->flags & LV_OBJ_FLAG_OVERFLOW_VISIBLE)
                             ? (child_clip = obj_clip, true)
                             : lv_area_intersect(&child_clip, &saved, &obj->coords);
    // The rounded clip lives only in this block, so it ends before the post events are sent.
    if (visible && !obj->children.empty()) {
        // Children of a clip_corner object are cut to its rounded box.
        std::optional<lv::draw_sw::ScopedRoundClip> corner;
        if (lv_obj_get_style_clip_corner(obj, LV_PART_MAIN)) {
            const int32_t radius = lv_obj_get_style_radius(obj, LV_PART_MAIN);
            if (radius > 0) corner.emplace(layer, obj->coords, radius);
        }
        // A child deleted by a draw callback ends the walk over a list that changed.
        const std::vector<lv_obj_t*> children = obj->children;
        for (lv_obj_t* child : children) {
            if (!lv_obj_is_valid(child)) continue;
            layer->_clip_area = child_clip;
            lv::render_obj(layer, child);
        }
    }

    // The children ran under child_clip; the post events get the object's own clip back.
    layer->_clip_area = obj_clip;
    send_draw(obj, LV_EVENT_DRAW_POST_BEGIN, layer);
    send_draw(obj, LV_EVENT_DRAW_POST, layer);
    send_draw(obj, LV_EVENT_DRAW_POST_END, layer);
    layer->_clip_area = saved;
}

// An object with opa_layered below cover is drawn into its own ARGB layer, then blended with that opacity.
void redraw_layered(lv_layer_t* layer, lv_obj_t* obj, const lv_area_t& obj_clip, lv_opa_t opa) {
    // The buffer covers only the visible part of the object, so its memory use follows obj_clip
    // and not the object's full size.
    lv_draw_buf_t* buf =
        lv_draw_buf_create(static_cast<uint32_t>(lv_area_get_width(&obj_clip)),
                           static_cast<uint32_t>(lv_area_get_height(&obj_clip)), LV_COLOR_FORMAT_ARGB8888, 0);
    if (!buf) {
        lv::warn("no memory for an object's layer; drawn without its opacity");
        redraw(layer, obj, obj_clip);
        return;
    }
    // The layer starts fully transparent, so pixels the object never paints leave the target as it
    // was when blended.
    lv_draw_buf_clear(buf, nullptr);
    lv_layer_t child;
    lv_layer_init(&child, buf, &obj_clip);
    child.parent = layer;
    redraw(&child, obj, obj_clip);
    lv::draw_sw::blend_pixels(layer, obj_clip, reinterpret_cast<const lv_color32_t*>(buf->data),
                              lv_area_get_width(&obj_clip), opa);
    lv_draw_buf_destroy(buf);
}

// The result starts as COVER and stays so unless a handler of the event changes it; a missing or
// hidden screen never covers.
bool screen_covers(lv_obj_t* screen, const lv_area_t& area) {
    if (!screen || (screen->flags & LV_OBJ_FLAG_HIDDEN)) return false;
    lv::CoverCheckInfo info{LV_COVER_RES_COVER, &area};
    lv_obj_send_event(screen, LV_EVENT_COVER_CHECK, &info);
    return info.res == LV_COVER_RES_COVER;
}

// Draws the display's screens into layer over its clip area.
void render_screens(lv_display_t* disp, lv_layer_t* layer) {
    if (lv_color_format_has_alpha(layer->color_format)) {
        lv_area_t in_buf = layer->_clip_area;
        // Clearing works in buffer coordinates: with a buffer that starts at screen row 40, a clip
        // of rows 40 to 59 becomes rows 0 to 19.
        lv_area_move(&in_buf, -layer->buf_area.x1, -layer->buf_area.y1);
        lv_draw_buf_clear(layer->draw_buf, &in_buf);
    }
    // The bottom layer is drawn only where the active screen leaves something of the area
    // uncovered.
    if (!screen_covers(disp->act_scr, layer->_clip_area) && disp->bottom_layer)
        lv::render_obj(layer, disp->bottom_layer);
    // The list copies the three pointers before the first screen is drawn, so a slot set to null
    // later does not show here; hence the validity test.
    for (lv_obj_t* screen : {disp->act_scr, disp->top_layer, disp->sys_layer}) {
        // A draw callback may delete a later layer.
        if (screen && lv_obj_is_valid(screen)) lv::render_obj(layer, screen);
    }
}

// Returns once the last flush is over. A wait callback is called once and its return counts as the
// end; without one, this spins until lv_display_flush_ready clears the flag.
void wait_for_flushing(lv_display_t* disp) {
    if (!disp->flushing) return;
    if (disp->flush_wait_cb) {
        disp->flush_wait_cb(disp);
    } else {
        while (disp->flushing.load()) std::this_thread::yield();
    }
    disp->flushing = 0;
}

void swap_buffers(lv_display_t* disp) {
    if (disp->double_buffered) disp->buf_act = disp->buf_act == disp->buf_1 ? disp->buf_2 : disp->buf_1;
}

void flush(lv_display_t* disp, const lv_area_t& area, bool last) {
    // One buffer waited before rendering; two wait here, the other buffer may still be on its way.
    if (disp->double_buffered) wait_for_flushing(disp);
    // The flag and the last mark are set before the callback, which may call
    // lv_display_flush_ready or lv_display_flush_is_last before it returns.
    disp->flushing = 1;
    disp->flushing_last = last;
    disp->flush_cb(disp, &area, disp->buf_act->data);
    // DIRECT mode keeps drawing all areas of one refresh into the same buffer, so it swaps only
    // after the last one.
    if (disp->render_mode != LV_DISPLAY_RENDER_MODE_DIRECT || last) swap_buffers(disp);
}

// Re-tags the active buffer as a w x h block (PARTIAL mode packs each chunk at its own width).
void shape_buffer(lv_display_t* disp, int32_t w, int32_t h) {
    lv_draw_buf_t* buf = disp->buf_act;
    buf->header.w = static_cast<uint32_t>(w);
    buf->header.h = static_cast<uint32_t>(h);
    buf->header.stride = lv_draw_buf_width_to_stride(static_cast<uint32_t>(w), disp->color_format);
}

// buf_area says which part of the screen the buffer stands for, and clip which part of that is
// drawn. PARTIAL passes the same chunk for both; DIRECT passes the whole screen and one area.
void render_into_active(lv_display_t* disp, const lv_area_t& buf_area, const lv_area_t& clip) {
    if (!disp->double_buffered) wait_for_flushing(disp);
    shape_buffer(disp, lv_area_get_width(&buf_area), lv_area_get_height(&buf_area));
    lv_layer_t layer;
    lv_layer_init(&layer, disp->buf_act, &buf_area);
    layer._clip_area = clip;
    render_screens(disp, &layer);
}

void refresh_partial(lv_display_t* disp, const lv_area_t& area, bool last_area) {
    const uint32_t stride =
        lv_draw_buf_width_to_stride(static_cast<uint32_t>(lv_area_get_width(&area)), disp->color_format);
    // The number of rows that fit at this area's width: 6400 bytes at a stride of 200 give 32
    // rows, so an area 70 rows high goes out as 32, 32 and 6. The minimum of 1 keeps the loop
    // moving.
    const int32_t rows = std::max<int32_t>(1, static_cast<int32_t>(disp->buf_size / stride));
    for (int32_t y = area.y1; y <= area.y2; y += rows) {
        const lv_area_t chunk = {area.x1, y, area.x2, std::min(area.y2, y + rows - 1)};
        render_into_active(disp, chunk, chunk);
        // Only the bottom chunk of the last area is marked as the end of the refresh.
        flush(disp, chunk, last_area && chunk.y2 == area.y2);
    }
}

// Two buffers in DIRECT mode: the buffer about to be drawn missed what the other one got last time.
void sync_direct_buffers(lv_display_t* disp) {
    if (disp->render_mode != LV_DISPLAY_RENDER_MODE_DIRECT || !disp->double_buffered) return;
    const lv_draw_buf_t* from = disp->buf_act == disp->buf_1 ? disp->buf_2 : disp->buf_1;
    const uint32_t px = lv_color_format_get_size(disp->color_format);
    const uint32_t stride = disp->buf_act->header.stride;
    for (const lv_area_t& a : disp->last_areas) {
        for (int32_t y = a.y1; y <= a.y2; ++y) {
            // Both buffers hold the whole screen with the same stride, so one offset serves both:
            // row 2, column 10 at stride 640 and 2 bytes per pixel is 1300.
            const size_t at =
                size_t{static_cast<uint32_t>(y)} * stride + size_t{static_cast<uint32_t>(a.x1)} * px;
            std::memcpy(disp->buf_act->data + at, from->data + at, size_t{px} * lv_area_get_width(&a));
        }
    }
}

}  // namespace

namespace lv {

void render_obj(lv_layer_t* layer, lv_obj_t* obj, bool check_hidden) {
    if (check_hidden && (obj->flags & LV_OBJ_FLAG_HIDDEN)) return;
    lv_area_t draw_area = obj->coords;
    lv_area_increase(&draw_area, obj->ext_draw_size, obj->ext_draw_size);
    lv_area_t obj_clip;
    // An object whose box, grown by its extra draw size, misses the clip area is skipped together
    // with its children.
    if (!lv_area_intersect(&obj_clip, &draw_area, &layer->_clip_area)) return;
    const lv_opa_t opa = lv_obj_get_style_opa_layered(obj, LV_PART_MAIN);
    if (opa <= LV_OPA_MIN) return;
    // Only opacities between the two limits pay for a separate layer; at LV_OPA_MAX or above the
    // object is drawn straight into the target.
    if (opa < LV_OPA_MAX) {
        redraw_layered(layer, obj, obj_clip, opa);
    } else {
        redraw(layer, obj, obj_clip);
    }
}

void display_refresh(lv_display_t* disp) {
    // Layout comes first, while invalidations are still accepted, so the areas it marks are part
    // of this refresh.
    for (lv_obj_t* screen : {disp->bottom_layer, disp->act_scr, disp->top_layer, disp->sys_layer}) {
        if (screen) lv_obj_update_layout(screen);
    }
    // Paused after layout, as an invalidation during layout resumes the timer; the next
    // display_invalidate wakes it again.
    lv_timer_pause(disp->refr_timer);
    if (disp->inv_areas.empty()) return;
    // With no buffer or flush callback the areas are dropped; lv_display_set_buffers marks the
    // whole screen again.
    if (!disp->buf_act || !disp->flush_cb) {
        disp->inv_areas.clear();
        return;
    }
    std::vector<lv_area_t> areas;
    // From here the refresh works on its own list, and with rendering set, display_invalidate
    // ignores what draw callbacks mark.
    areas.swap(disp->inv_areas);
    disp->rendering = true;
    const lv_area_t all = screen_area(disp);
    switch (disp->render_mode) {
        case LV_DISPLAY_RENDER_MODE_FULL:
            render_into_active(disp, all, all);
            flush(disp, all, true);
            break;
        case LV_DISPLAY_RENDER_MODE_DIRECT:
            if (!disp->double_buffered) wait_for_flushing(disp);
            // Must run before the first area is drawn, or the copy would overwrite new pixels with
            // those of the last refresh.
            sync_direct_buffers(disp);
            for (size_t i = 0; i < areas.size(); ++i) {
                render_into_active(disp, all, areas[i]);
                flush(disp, areas[i], i + 1 == areas.size());
            }
            break;
        case LV_DISPLAY_RENDER_MODE_PARTIAL:
            for (size_t i = 0; i < areas.size(); ++i) refresh_partial(disp, areas[i], i + 1 == areas.size());
            break;
    }
    // Kept for sync_direct_buffers, which copies these areas into the other buffer at the next
    // refresh.
    disp->last_areas = std::move(areas);
    disp->rendering = false;
}

}  // namespace lv
