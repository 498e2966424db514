/*
 * Turns an object's styles into draw descriptors and answers the base object's drawing events.
 * obj_draw_event is the entry: it fills a rectangle descriptor through lv_obj_init_draw_rect_dsc
 * and hands it to the event's layer, or writes a cover or size answer back through the event's
 * param. The lv_obj_init_draw_* functions fill only the fields that matter for what shows, so the
 * descriptor has to be initialised before the call. lv_obj_refresh_ext_draw_size starts the size
 * query, and its result is stored in the object for lv_obj_get_ext_draw_size.
 */
#include "core/lv_obj_draw.h"

#include <algorithm>
#include <cstdlib>

#include "core/lv_obj_private.h"

namespace {

// The style opacity of the part, its object and every ancestor fades what the part draws.
lv_opa_t part_opa(const lv_obj_t* obj, lv_part_t part) {
    return lv_obj_get_style_opa_recursive(obj, part);
}

// Product of two opacities on the 0 to 255 scale, with 127 added to round to nearest. 255 is
// neutral: scaled(255, b) gives b. For two halves, 128 * 128 + 127 = 16511, and 16511 / 255 gives
// 64.
lv_opa_t scaled(lv_opa_t a, lv_opa_t b) {
    return static_cast<lv_opa_t>((uint32_t{a} * b + 127) / 255);
}

// The part's colour filter (its own or inherited): it changes every colour the part draws. Looked up only
// when a colour is drawn: the lookup walks the ancestors.
class Filter {
  public:
    Filter(const lv_obj_t* obj, lv_part_t part) : obj_(obj), part_(part) {}
    lv_color_t operator()(lv_color_t c) const {
        // The flag is set even when no filter turns up, so one Filter walks the ancestors at most
        // once for its opacity, however many colours pass through it. A transparent filter opacity
        // leaves dsc_ null and the colour comes back unchanged.
        if (!looked_up_) {
            looked_up_ = true;
            opa_ = lv_obj_get_style_color_filter_opa(obj_, part_);
            if (opa_ > LV_OPA_TRANSP) dsc_ = lv_obj_get_style_color_filter_dsc(obj_, part_);
        }
        return dsc_ && dsc_->filter_cb ? dsc_->filter_cb(dsc_, c, opa_) : c;
    }

  private:
    const lv_obj_t* obj_;
    lv_part_t part_;
    // Mutable because the lookup happens inside a const call, and the descriptor code holds its
    // Filter as a const local.
    mutable bool looked_up_ = false;
    mutable lv_opa_t opa_ = LV_OPA_TRANSP;
    mutable const lv_color_filter_dsc_t* dsc_ = nullptr;
};

// Says whether obj hides everything under info->area. It only ever lowers the answer: when obj
// does cover the area, res keeps the value it arrived with.
void cover_check(lv_obj_t* obj, lv_event_t* e) {
    auto* info = static_cast<lv::CoverCheckInfo*>(lv_event_get_param(e));
    // MASKED is the strongest answer, so nothing found later may replace it.
    if (info->res == LV_COVER_RES_MASKED) return;
    if (lv_obj_get_style_clip_corner(obj, LV_PART_MAIN)) {
        info->res = LV_COVER_RES_MASKED;
        return;
    }
    const int32_t radius = lv_obj_get_style_radius(obj, LV_PART_MAIN);
    // The area has to lie inside the box with its rounded corners taken into account, because what
    // is below shows through at the corners. An opacity of LV_OPA_MAX or more counts as opaque.
    if (!lv_area_is_in(info->area, &obj->coords, radius) ||
        lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) < LV_OPA_MAX ||
        lv_obj_get_style_opa(obj, LV_PART_MAIN) < LV_OPA_MAX) {
        info->res = LV_COVER_RES_NOT_COVER;
    }
}

}  // namespace

namespace lv {

// area is taken by value, so obj->coords stays as layout left it and only the drawn shape grows.
// Each side moves outwards: a transform_width of 5 turns x 10..19 into 5..24.
lv_area_t transformed_area(const lv_obj_t* obj, lv_part_t part, lv_area_t area) {
    lv_area_increase(&area, lv_obj_get_style_transform_width(obj, part),
                     lv_obj_get_style_transform_height(obj, part));
    return area;
}

void obj_draw_event(lv_obj_t* obj, lv_event_t* e) {
    switch (lv_event_get_code(e)) {
        case LV_EVENT_DRAW_MAIN: {
            lv_draw_rect_dsc_t dsc;
            lv_draw_rect_dsc_init(&dsc);
            lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &dsc);
            // A border marked as post has to land on top of the children, so it is dropped here
            // and left to LV_EVENT_DRAW_POST.
            if (dsc.border_post) dsc.border_width = 0;
            const lv_area_t area = lv::transformed_area(obj, LV_PART_MAIN, obj->coords);
            lv_draw_rect(lv_event_get_layer(e), &dsc, &area);
            break;
        }
        case LV_EVENT_DRAW_POST: {
            // Most objects draw nothing after their children.
            if (!lv_obj_get_style_border_post(obj, LV_PART_MAIN) ||
                lv_obj_get_style_border_width(obj, LV_PART_MAIN) <= 0)
                break;
            lv_draw_rect_dsc_t dsc;
            lv_draw_rect_dsc_init(&dsc);
            lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &dsc);
            if (!dsc.border_post || dsc.border_width == 0) break;
            // Background, outline and shadow were drawn in DRAW_MAIN. Drawing them again now would
            // paint over the children, so only the border is left in the descriptor.
            dsc.bg_opa = LV_OPA_TRANSP;
            dsc.outline_width = 0;
            dsc.shadow_opa = LV_OPA_TRANSP;
            const lv_area_t area = lv::transformed_area(obj, LV_PART_MAIN, obj->coords);
            lv_draw_rect(lv_event_get_layer(e), &dsc, &area);
            break;
        }
        case LV_EVENT_COVER_CHECK:
            cover_check(obj, e);
            break;
        case LV_EVENT_REFR_EXT_DRAW_SIZE:
            lv_event_set_ext_draw_size(e, lv_obj_calculate_ext_draw_size(obj, LV_PART_MAIN));
            break;
        default:
            break;
    }
}

}  // namespace lv

extern "C" {

// Every opacity written here is multiplied by the recursive opacity of the part, which is looked
// up once. Border, outline and shadow details are read only when their size is above zero;
// otherwise those fields keep what the caller's initialisation gave them.
void lv_obj_init_draw_rect_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_rect_dsc_t* dsc) {
    const lv_opa_t opa = part_opa(obj, part);
    const Filter filter(obj, part);
    dsc->base.obj = obj;
    dsc->base.part = part;
    dsc->radius = lv_obj_get_style_radius(obj, part);
    dsc->bg_opa = scaled(lv_obj_get_style_bg_opa(obj, part), opa);
    // A nearly transparent background needs no colour, which also spares the filter's walk through
    // the ancestors.
    if (dsc->bg_opa > LV_OPA_MIN) dsc->bg_color = filter(lv_obj_get_style_bg_color(obj, part));
    dsc->border_width = lv_obj_get_style_border_width(obj, part);
    dsc->border_post = lv_obj_get_style_border_post(obj, part);
    if (dsc->border_width > 0) {
        dsc->border_opa = scaled(lv_obj_get_style_border_opa(obj, part), opa);
        dsc->border_color = filter(lv_obj_get_style_border_color(obj, part));
        dsc->border_side = lv_obj_get_style_border_side(obj, part);
    }
    dsc->outline_width = lv_obj_get_style_outline_width(obj, part);
    if (dsc->outline_width > 0) {
        dsc->outline_opa = scaled(lv_obj_get_style_outline_opa(obj, part), opa);
        dsc->outline_color = filter(lv_obj_get_style_outline_color(obj, part));
        dsc->outline_pad = lv_obj_get_style_outline_pad(obj, part);
    }
    dsc->shadow_width = lv_obj_get_style_shadow_width(obj, part);
    dsc->shadow_spread = lv_obj_get_style_shadow_spread(obj, part);
    if (dsc->shadow_width > 0 || dsc->shadow_spread > 0) {
        dsc->shadow_opa = scaled(lv_obj_get_style_shadow_opa(obj, part), opa);
        dsc->shadow_color = filter(lv_obj_get_style_shadow_color(obj, part));
        dsc->shadow_offset_x = lv_obj_get_style_shadow_offset_x(obj, part);
        dsc->shadow_offset_y = lv_obj_get_style_shadow_offset_y(obj, part);
    } else {
        // Blur and spread may each make a shadow alone, so neither size tells by itself that there
        // is none; the opacity does.
        dsc->shadow_opa = LV_OPA_TRANSP;
    }
}

void lv_obj_init_draw_label_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_label_dsc_t* dsc) {
    dsc->base.obj = obj;
    dsc->base.part = part;
    dsc->opa = scaled(lv_obj_get_style_text_opa(obj, part), part_opa(obj, part));
    // Text too faint to see ends here with color, font and spacing untouched, so look at opa
    // before relying on them.
    if (dsc->opa <= LV_OPA_MIN) return;
    dsc->color = Filter(obj, part)(lv_obj_get_style_text_color(obj, part));
    dsc->font = lv_obj_get_style_text_font(obj, part);
    dsc->letter_space = lv_obj_get_style_text_letter_space(obj, part);
    dsc->line_space = lv_obj_get_style_text_line_space(obj, part);
    dsc->decor = lv_obj_get_style_text_decor(obj, part);
    dsc->align = lv_obj_get_style_text_align(obj, part);
}

void lv_obj_init_draw_image_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_image_dsc_t* dsc) {
    dsc->base.obj = obj;
    dsc->base.part = part;
    dsc->opa = scaled(lv_obj_get_style_image_opa(obj, part), part_opa(obj, part));
    // Not scaled by the part's opacity: that fade is already in opa, while this value sets how
    // strongly the tint is mixed in.
    dsc->recolor_opa = lv_obj_get_style_image_recolor_opa(obj, part);
    if (dsc->recolor_opa > LV_OPA_MIN)
        dsc->recolor = Filter(obj, part)(lv_obj_get_style_image_recolor(obj, part));
}

void lv_obj_init_draw_line_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_line_dsc_t* dsc) {
    dsc->base.obj = obj;
    dsc->base.part = part;
    dsc->width = lv_obj_get_style_line_width(obj, part);
    // With no width, opa is not written either, so a zero width alone has to be read as nothing to
    // draw.
    if (dsc->width == 0) return;
    dsc->opa = scaled(lv_obj_get_style_line_opa(obj, part), part_opa(obj, part));
    if (dsc->opa <= LV_OPA_MIN) return;
    dsc->color = Filter(obj, part)(lv_obj_get_style_line_color(obj, part));
    dsc->round_start = lv_obj_get_style_line_rounded(obj, part);
    // One style property rounds both ends.
    dsc->round_end = dsc->round_start;
}

void lv_obj_init_draw_arc_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_arc_dsc_t* dsc) {
    dsc->base.obj = obj;
    dsc->base.part = part;
    dsc->width = lv_obj_get_style_arc_width(obj, part);
    // Same order as for lines: a zero width returns before opa is set, and a faint arc returns
    // before its colour and rounding are.
    if (dsc->width == 0) return;
    dsc->opa = scaled(lv_obj_get_style_arc_opa(obj, part), part_opa(obj, part));
    if (dsc->opa <= LV_OPA_MIN) return;
    dsc->color = Filter(obj, part)(lv_obj_get_style_arc_color(obj, part));
    dsc->rounded = lv_obj_get_style_arc_rounded(obj, part);
}

// Gives one distance that is used for all four sides, so each step takes the larger axis. Outline
// 2 with pad 3 reaches 5; shadow width 10, spread 2 and offsets 3 and -4 reach 10 / 2 + 1 + 2 + 4
// = 12. The larger, 12, wins, and a transform growth of 4 makes it 16.
int32_t lv_obj_calculate_ext_draw_size(lv_obj_t* obj, lv_part_t part) {
    int32_t size = 0;
    const int32_t outline = lv_obj_get_style_outline_width(obj, part);
    // A negative pad can pull the outline inside the box, hence the floor at zero.
    if (outline > 0 && lv_obj_get_style_outline_opa(obj, part) > LV_OPA_MIN)
        size = std::max(0, outline + lv_obj_get_style_outline_pad(obj, part));
    const int32_t shadow = lv_obj_get_style_shadow_width(obj, part);
    const int32_t spread = lv_obj_get_style_shadow_spread(obj, part);
    if ((shadow > 0 || spread > 0) && lv_obj_get_style_shadow_opa(obj, part) > LV_OPA_MIN) {
        // The blur reaches half its width past the shape, which the spread grows and the offset moves.
        const int32_t ofs = std::max(std::abs(lv_obj_get_style_shadow_offset_x(obj, part)),
                                     std::abs(lv_obj_get_style_shadow_offset_y(obj, part)));
        size = std::max(size, shadow / 2 + 1 + spread + ofs);
    }
    // Outline and shadow start from the grown shape, so the growth is added rather than compared.
    // A shrinking transform counts as zero.
    const int32_t grow =
        std::max(lv_obj_get_style_transform_width(obj, part), lv_obj_get_style_transform_height(obj, part));
    return size + std::max(grow, int32_t{0});
}

// size starts at zero and the handlers of the event raise it. An unchanged result returns early
// and causes no redraw.
void lv_obj_refresh_ext_draw_size(lv_obj_t* obj) {
    int32_t size = 0;
    lv_obj_send_event(obj, LV_EVENT_REFR_EXT_DRAW_SIZE, &size);
    if (size == obj->ext_draw_size) return;
    // Invalidated on both sides of the change: first with the old reach, so that drawing left
    // outside a smaller one is cleared, then with the new reach.
    lv_obj_invalidate(obj);
    obj->ext_draw_size = size;
    lv_obj_invalidate(obj);
}

int32_t lv_obj_get_ext_draw_size(const lv_obj_t* obj) {
    return obj ? obj->ext_draw_size : 0;
}

lv_layer_t* lv_event_get_layer(lv_event_t* e) {
    const lv_event_code_t code = lv_event_get_code(e);
    // Only the drawing events carry a layer as their param; for other codes the cast would misread
    // it, so they get null.
    if (code < LV_EVENT_DRAW_MAIN_BEGIN || code > LV_EVENT_DRAW_POST_END) return nullptr;
    return static_cast<lv_layer_t*>(lv_event_get_param(e));
}

// Keeps the largest request, so the order of handlers does not matter: after 12, a request for 5
// leaves 12. Other event codes are ignored because their param is not this integer.
void lv_event_set_ext_draw_size(lv_event_t* e, int32_t size) {
    if (lv_event_get_code(e) != LV_EVENT_REFR_EXT_DRAW_SIZE) return;
    auto* current = static_cast<int32_t*>(lv_event_get_param(e));
    *current = std::max(*current, size);
}

const lv_area_t* lv_event_get_cover_area(lv_event_t* e) {
    if (lv_event_get_code(e) != LV_EVENT_COVER_CHECK) return nullptr;
    return static_cast<lv::CoverCheckInfo*>(lv_event_get_param(e))->area;
}

// Answers move one way, from COVER to NOT_COVER to MASKED. A handler that reports COVER after
// another said NOT_COVER changes nothing.
void lv_event_set_cover_res(lv_event_t* e, lv_cover_res_t res) {
    if (lv_event_get_code(e) != LV_EVENT_COVER_CHECK) return;
    auto* info = static_cast<lv::CoverCheckInfo*>(lv_event_get_param(e));
    if (res == LV_COVER_RES_MASKED || (res == LV_COVER_RES_NOT_COVER && info->res == LV_COVER_RES_COVER))
        info->res = res;
}

}  // extern "C"
