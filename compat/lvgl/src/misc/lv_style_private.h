#pragma once

// What a style holds, for the cascade's lookups: most ask for a property the style does not set.
#include <cstdint>
#include <utility>
#include <vector>

#include "lvgl.h"

namespace lv {

struct StyleData {
    std::vector<std::pair<lv_style_prop_t, lv_style_value_t>> props;
    uint64_t has[4] = {};  // one bit per property the style sets
    bool sets(lv_style_prop_t prop) const { return (has[prop >> 6] >> (prop & 63)) & 1; }
};

// Whether style sets prop, without looking at its values.
inline bool style_sets(const lv_style_t* style, lv_style_prop_t prop) {
    const auto* data = static_cast<const StyleData*>(style->values_and_props);
    return data && data->sets(prop);
}

}  // namespace lv
