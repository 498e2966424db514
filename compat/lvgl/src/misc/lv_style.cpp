/*
 * Keeps a style's properties in a heap-allocated StyleData hung on values_and_props, created by
 * the first lv_style_set_prop. A style must go through lv_style_init before other use, and
 * lv_style_reset frees the storage. The property vector and the has bitmap must change together,
 * because lookups trust a clear bit and then never search the vector. The padding and size helpers
 * just fan out to the generated single-property setters.
 */
#include <algorithm>
#include <vector>

#include "misc/lv_style_private.h"
#include "misc/lv_style_props.h"

namespace {

using lv::StyleData;

StyleData* data_of(const lv_style_t* style) {
    return static_cast<StyleData*>(style->values_and_props);
}

}  // namespace

extern "C" {

// Overwrites the struct without freeing anything, so a style that already holds properties needs
// lv_style_reset instead.
void lv_style_init(lv_style_t* style) {
    *style = lv_style_t{};
}

void lv_style_reset(lv_style_t* style) {
    // Deleting null is harmless, so an initialised style with no properties can be reset too.
    delete data_of(style);
    lv_style_init(style);
}

void lv_style_set_prop(lv_style_t* style, lv_style_prop_t prop, lv_style_value_t value) {
    if (prop == LV_STYLE_PROP_INV) return;
    auto* data = data_of(style);
    if (!data) {
        data = new StyleData;
        style->values_and_props = data;
    }
    auto it =
        std::find_if(data->props.begin(), data->props.end(), [&](const auto& p) { return p.first == prop; });
    // Setting a property again replaces its value in place, so each id occurs once and the count
    // and bits stay as they are.
    if (it != data->props.end()) {
        it->second = value;
        return;
    }
    data->props.emplace_back(prop, value);
    // Property 70 lands in word 70 >> 6 = 1, bit 70 & 63 = 6.
    data->has[prop >> 6] |= uint64_t{1} << (prop & 63);
    // Capped so that the 8-bit counter cannot wrap to a small number.
    style->prop_cnt = static_cast<uint8_t>(std::min<std::size_t>(data->props.size(), 254));
    // Groups hold eight ids: property 70 sets bit 8. Removal leaves this bit alone, as other
    // properties of the group may still be set.
    style->has_group |= 1u << (prop / 8 % 32);
}

lv_style_res_t lv_style_get_prop(const lv_style_t* style, lv_style_prop_t prop, lv_style_value_t* value) {
    const auto* data = data_of(style);
    // The bitmap answers a miss without scanning; value is left unwritten in that case.
    if (!data || !data->sets(prop)) return LV_STYLE_RES_NOT_FOUND;
    for (const auto& [id, v] : data->props) {
        if (id == prop) {
            *value = v;
            return LV_STYLE_RES_FOUND;
        }
    }
    return LV_STYLE_RES_NOT_FOUND;
}

bool lv_style_remove_prop(lv_style_t* style, lv_style_prop_t prop) {
    auto* data = data_of(style);
    if (!data) return false;
    const auto removed = std::erase_if(data->props, [&](const auto& p) { return p.first == prop; });
    // Clearing the bit is harmless if the property was not set; the result tells whether an entry
    // was really removed.
    data->has[prop >> 6] &= ~(uint64_t{1} << (prop & 63));
    style->prop_cnt = static_cast<uint8_t>(data->props.size());
    return removed > 0;
}

bool lv_style_is_empty(const lv_style_t* style) {
    const auto* data = data_of(style);
    return !data || data->props.empty();
}

bool lv_style_prop_has_flag(lv_style_prop_t prop, uint8_t flag) {
    // Only the inheritable flag is looked at; a query for other flags alone gives false.
    return (flag & LV_STYLE_PROP_FLAG_INHERITABLE) && lv::prop_is_inherited(prop);
}

void lv_color_filter_dsc_init(lv_color_filter_dsc_t* dsc, lv_color_filter_cb_t cb) {
    *dsc = lv_color_filter_dsc_t{};
    dsc->filter_cb = cb;
}

void lv_style_transition_dsc_init(lv_style_transition_dsc_t* tr, const lv_style_prop_t props[],
                                  lv_anim_path_cb_t path_cb, uint32_t time, uint32_t delay, void* user_data) {
    *tr = lv_style_transition_dsc_t{};
    // Only the pointer is kept, so the property array must outlive the descriptor.
    tr->props = props;
    tr->path_xcb = path_cb ? path_cb : lv_anim_path_linear;
    tr->time = time;
    tr->delay = delay;
    tr->user_data = user_data;
}

void lv_style_set_size(lv_style_t* style, int32_t width, int32_t height) {
    lv_style_set_width(style, width);
    lv_style_set_height(style, height);
}

void lv_style_set_pad_all(lv_style_t* style, int32_t value) {
    lv_style_set_pad_top(style, value);
    lv_style_set_pad_bottom(style, value);
    lv_style_set_pad_left(style, value);
    lv_style_set_pad_right(style, value);
}

void lv_style_set_pad_hor(lv_style_t* style, int32_t value) {
    lv_style_set_pad_left(style, value);
    lv_style_set_pad_right(style, value);
}

void lv_style_set_pad_ver(lv_style_t* style, int32_t value) {
    lv_style_set_pad_top(style, value);
    lv_style_set_pad_bottom(style, value);
}

void lv_style_set_pad_gap(lv_style_t* style, int32_t value) {
    lv_style_set_pad_row(style, value);
    lv_style_set_pad_column(style, value);
}

}  // extern "C"
