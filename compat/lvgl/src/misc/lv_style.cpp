#include <algorithm>
#include <vector>

#include "misc/lv_style_props.h"

namespace {

struct StyleData {
    std::vector<std::pair<lv_style_prop_t, lv_style_value_t>> props;
};

StyleData* data_of(const lv_style_t* style) {
    return static_cast<StyleData*>(style->values_and_props);
}

}  // namespace

extern "C" {

void lv_style_init(lv_style_t* style) {
    *style = lv_style_t{};
}

void lv_style_reset(lv_style_t* style) {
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
    if (it != data->props.end()) {
        it->second = value;
        return;
    }
    data->props.emplace_back(prop, value);
    style->prop_cnt = static_cast<uint8_t>(std::min<std::size_t>(data->props.size(), 254));
    style->has_group |= 1u << (prop / 8 % 32);
}

lv_style_res_t lv_style_get_prop(const lv_style_t* style, lv_style_prop_t prop, lv_style_value_t* value) {
    const auto* data = data_of(style);
    if (!data) return LV_STYLE_RES_NOT_FOUND;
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
    style->prop_cnt = static_cast<uint8_t>(data->props.size());
    return removed > 0;
}

bool lv_style_is_empty(const lv_style_t* style) {
    const auto* data = data_of(style);
    return !data || data->props.empty();
}

bool lv_style_prop_has_flag(lv_style_prop_t prop, uint8_t flag) {
    return (flag & LV_STYLE_PROP_FLAG_INHERITABLE) && lv::prop_is_inherited(prop);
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
