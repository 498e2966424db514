/*
 * Shows an image descriptor inside an object's content box, aligned, scaled and turned about a
 * pivot. The setters write to the ImageState and, where the geometry is affected, go through
 * changed, which recomputes how far the picture reaches out of the box. Layout asks for the
 * untransformed size by event, and the draw event hands the state to the draw code. The source is
 * kept as a pointer, so the descriptor must outlive its use here.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/lv_global.h"
#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "widgets/image/lv_image_private.h"

namespace {

using lv::ImageState;

ImageState& state(lv_obj_t* obj) {
    // Unchecked: the object must hold an ImageState or a state derived from it.
    return static_cast<ImageState&>(*obj->widget);
}

lv_point_t pivot_px(const ImageState& s) {
    // Percentages refer to the untransformed image: 50% of a width of 80 is 40, counted from the
    // image's left edge.
    return {lv_pct_to_px(s.pivot.x, s.w), lv_pct_to_px(s.pivot.y, s.h)};
}

// Where the untransformed image lies inside the content box.
lv_area_t image_area(lv_obj_t* obj, const ImageState& s) {
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    // Negative when the image is larger than the box: 140 in a content width of 100 leaves -40,
    // and CENTER then starts at -20, cutting both sides alike. Alignments without a case below
    // start at the top left.
    const int32_t free_x = lv_area_get_width(&content) - s.w;
    const int32_t free_y = lv_area_get_height(&content) - s.h;
    int32_t x = 0, y = 0;
    switch (s.align) {
        case LV_IMAGE_ALIGN_TOP_MID:
            x = free_x / 2;
            break;
        case LV_IMAGE_ALIGN_TOP_RIGHT:
            x = free_x;
            break;
        case LV_IMAGE_ALIGN_BOTTOM_LEFT:
            y = free_y;
            break;
        case LV_IMAGE_ALIGN_BOTTOM_MID:
            x = free_x / 2, y = free_y;
            break;
        case LV_IMAGE_ALIGN_BOTTOM_RIGHT:
            x = free_x, y = free_y;
            break;
        case LV_IMAGE_ALIGN_LEFT_MID:
            y = free_y / 2;
            break;
        case LV_IMAGE_ALIGN_RIGHT_MID:
            x = free_x, y = free_y / 2;
            break;
        case LV_IMAGE_ALIGN_CENTER:
            x = free_x / 2, y = free_y / 2;
            break;
        default:
            break;
    }
    return {content.x1 + x, content.y1 + y, content.x1 + x + s.w - 1, content.y1 + y + s.h - 1};
}

// How far rotation and scale carry the image out of the object's box.
int32_t transformed_overhang(lv_obj_t* obj, const ImageState& s) {
    // Measured by carrying the four corners through scale and rotation and taking the farthest one
    // outside the box. A 100 x 20 image filling its box and turned by 900 (90 degrees) about its
    // centre puts a corner at y = -40, so 40 is exceeded and 41 returned.
    if (s.rotation == 0 && s.scale_x == LV_SCALE_NONE && s.scale_y == LV_SCALE_NONE) return 0;
    const lv_area_t img = image_area(obj, s);
    const lv_point_t pivot = pivot_px(s);
    const float angle = static_cast<float>(s.rotation) * std::numbers::pi_v<float> / 1800.0f;
    const float px = static_cast<float>(img.x1 + pivot.x), py = static_cast<float>(img.y1 + pivot.y);
    float over = 0;
    for (int k = 0; k < 4; ++k) {
        // Areas include their last pixel, so the far edge lies at x2 + 1.
        const float cx = static_cast<float>((k & 1) ? img.x2 + 1 : img.x1) - px;
        const float cy = static_cast<float>((k >> 1) ? img.y2 + 1 : img.y1) - py;
        const float sx = cx * static_cast<float>(s.scale_x) / LV_SCALE_NONE;
        const float sy = cy * static_cast<float>(s.scale_y) / LV_SCALE_NONE;
        const float x = px + sx * std::cos(angle) - sy * std::sin(angle);
        const float y = py + sx * std::sin(angle) + sy * std::cos(angle);
        over = std::max({over, static_cast<float>(obj->coords.x1) - x,
                         x - static_cast<float>(obj->coords.x2 + 1), static_cast<float>(obj->coords.y1) - y,
                         y - static_cast<float>(obj->coords.y2 + 1)});
    }
    return static_cast<int32_t>(std::ceil(over)) + 1;
}

void draw(lv_obj_t* obj, lv_layer_t* layer) {
    ImageState& s = state(obj);
    if (!s.src) return;
    lv_draw_image_dsc_t dsc;
    lv_draw_image_dsc_init(&dsc);
    lv_obj_init_draw_image_dsc(obj, LV_PART_MAIN, &dsc);
    // The area passed on is the untransformed one; the draw code applies rotation and scale about
    // the pivot.
    dsc.src = s.src;
    dsc.rotation = s.rotation;
    dsc.scale_x = s.scale_x;
    dsc.scale_y = s.scale_y;
    dsc.pivot = pivot_px(s);
    dsc.antialias = s.antialias;
    const lv_area_t img = image_area(obj, s);
    lv_draw_image(layer, &dsc, &img);
}

void changed(lv_obj_t* obj) {
    // Invalidated twice: first with the old overhang, to wipe what was drawn there, then with the
    // new one, to draw the picture where it reaches now.
    lv_obj_invalidate(obj);
    lv_obj_refresh_ext_draw_size(obj);
    lv_obj_invalidate(obj);
}

void image_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    obj->widget = std::make_unique<ImageState>();
    obj->flags &= ~static_cast<uint32_t>(LV_OBJ_FLAG_CLICKABLE);
    // Without this flag the object is not sent LV_EVENT_HIT_TEST.
    obj->flags |= LV_OBJ_FLAG_ADV_HITTEST;
}

void image_event(const lv_obj_class_t*, lv_event_t* e) {
    if (lv_obj_event_base(&lv_image_class, e) != LV_RESULT_OK) return;
    lv_obj_t* obj = lv_event_get_current_target_obj(e);
    switch (lv_event_get_code(e)) {
        case LV_EVENT_GET_SELF_SIZE: {
            auto* size = static_cast<lv_point_t*>(lv_event_get_param(e));
            // Rotation and scale do not count here, so a turned image keeps its place in a layout
            // and reaches out as overhang instead.
            size->x = std::max(size->x, state(obj).w);
            size->y = std::max(size->y, state(obj).h);
            break;
        }
        case LV_EVENT_REFR_EXT_DRAW_SIZE:
            lv_event_set_ext_draw_size(e, transformed_overhang(obj, state(obj)));
            break;
        case LV_EVENT_HIT_TEST: {
            auto* info = static_cast<lv_hit_test_info_t*>(lv_event_get_param(e));
            info->res = lv_area_is_point_on(&obj->coords, info->point, 0);
            break;
        }
        case LV_EVENT_SIZE_CHANGED:
            // The overhang is measured against the box, so it changes with it even when the image
            // does not.
            lv_obj_refresh_ext_draw_size(obj);
            break;
        case LV_EVENT_DRAW_MAIN:
            draw(obj, lv_event_get_layer(e));
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" {

const lv_obj_class_t lv_image_class = {
    &lv_obj_class,
    image_constructor,
    nullptr,
    image_event,
    "lv_image",
    LV_SIZE_CONTENT,
    LV_SIZE_CONTENT,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    1,
};

lv_obj_t* lv_image_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_image_class, parent);
}

void lv_image_set_src(lv_obj_t* obj, const void* src) {
    ImageState& s = state(obj);
    // Text starts at 0x20 or above: a path such as "A:x.bin" begins with 'A' (0x41) and is
    // refused, leaving the former image. NULL passes and clears the image to size 0.
    if (src && *static_cast<const uint8_t*>(src) >= 0x20) {
        lv::warn("lv_image_set_src: only image descriptors are supported, not files or symbols");
        return;
    }
    const auto* dsc = static_cast<const lv_image_dsc_t*>(src);
    if (dsc && !dsc->data) {
        lv::warn("lv_image_set_src: the descriptor has no data; the image stays");
        return;
    }
    lv_obj_invalidate(obj);
    s.src = src;
    s.w = dsc ? static_cast<int32_t>(dsc->header.w) : 0;
    s.h = dsc ? static_cast<int32_t>(dsc->header.h) : 0;
    // Content-sized objects take their size from w and h, so a new source may move the layout.
    lv::mark_layout_dirty(obj);
    changed(obj);
}

const void* lv_image_get_src(lv_obj_t* obj) {
    return state(obj).src;
}

void lv_image_set_pivot(lv_obj_t* obj, int32_t x, int32_t y) {
    state(obj).pivot = {x, y};
    changed(obj);
}

// Gives pixels even when a percentage was set, so the result follows the current source's size.
void lv_image_get_pivot(lv_obj_t* obj, lv_point_t* pivot) {
    *pivot = pivot_px(state(obj));
}

void lv_image_set_rotation(lv_obj_t* obj, int32_t angle) {
    // Brings the angle, in tenths of a degree, into 0 to 3599: -900 becomes 2700 and 3700 becomes
    // 100.
    angle %= 3600;
    if (angle < 0) angle += 3600;
    state(obj).rotation = angle;
    changed(obj);
}

int32_t lv_image_get_rotation(lv_obj_t* obj) {
    return state(obj).rotation;
}

void lv_image_set_scale(lv_obj_t* obj, uint32_t zoom) {
    state(obj).scale_x = static_cast<int32_t>(zoom);
    state(obj).scale_y = static_cast<int32_t>(zoom);
    changed(obj);
}

void lv_image_set_scale_x(lv_obj_t* obj, uint32_t zoom) {
    state(obj).scale_x = static_cast<int32_t>(zoom);
    changed(obj);
}

void lv_image_set_scale_y(lv_obj_t* obj, uint32_t zoom) {
    state(obj).scale_y = static_cast<int32_t>(zoom);
    changed(obj);
}

int32_t lv_image_get_scale(lv_obj_t* obj) {
    // Speaks for the x axis alone; after separate calls the y scale may differ.
    return state(obj).scale_x;
}

void lv_image_set_antialias(lv_obj_t* obj, bool antialias) {
    state(obj).antialias = antialias;
    // No geometry changes, so the overhang need not be computed again.
    lv_obj_invalidate(obj);
}

void lv_image_set_inner_align(lv_obj_t* obj, lv_image_align_t align) {
    state(obj).align = align;
    changed(obj);
}

lv_image_align_t lv_image_get_inner_align(lv_obj_t* obj) {
    return state(obj).align;
}

}  // extern "C"
