/*
 * Draws rings of integers as line series over a grid of division lines. A ChartState in the object
 * owns the series, and a series' start_point marks the slot the next value goes to. The setters
 * store into that state and invalidate the object; the draw event later reads it back, division
 * lines first, then segments and marks placed by chart_point. chart_state casts without a check,
 * so these calls need an object whose widget state is a ChartState.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "widgets/chart/lv_chart_private.h"

namespace {

using lv::ChartState;

void chart_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    obj->widget = std::make_unique<ChartState>();
}

// Where count division lines lie over length from start, without the first or last.
std::vector<int32_t> div_positions(uint8_t count, bool skip_first, bool skip_last, int32_t start,
                                   int32_t length) {
    // With count 3, start 10 and length 100 the positions are 10, 60 and 110: the last is start +
    // length, one past the final pixel. A single line lies at start, since count - 1 would divide
    // by zero, and count 0 gives none.
    std::vector<int32_t> at;
    for (int32_t i = skip_first ? 1 : 0; i < count - (skip_last ? 1 : 0); ++i) {
        at.push_back(start + (count > 1 ? length * i / (count - 1) : 0));
    }
    return at;
}

// Division lines across the content, with the MAIN part's line style; a line on a bordered edge without
// padding is left to the border.
void draw_div_lines(lv_obj_t* obj, lv_layer_t* layer) {
    const ChartState& chart = lv::chart_state(obj);
    lv_draw_line_dsc_t dsc;
    lv_draw_line_dsc_init(&dsc);
    lv_obj_init_draw_line_dsc(obj, LV_PART_MAIN, &dsc);
    if (dsc.width == 0 || dsc.opa <= LV_OPA_MIN) return;
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    const bool border = lv_obj_get_style_border_width(obj, LV_PART_MAIN) > 0 &&
                        lv_obj_get_style_border_opa(obj, LV_PART_MAIN) > LV_OPA_MIN;
    const lv_border_side_t side = lv_obj_get_style_border_side(obj, LV_PART_MAIN);
    auto bordered = [&](lv_border_side_t s, int32_t pad) { return border && (side & s) && pad == 0; };
    const int32_t h = lv_area_get_height(&content);
    const int32_t w = lv_area_get_width(&content);
    for (int32_t y :
         div_positions(chart.hdiv_cnt, bordered(LV_BORDER_SIDE_TOP, lv_obj_get_style_pad_top(obj, 0)),
                       bordered(LV_BORDER_SIDE_BOTTOM, lv_obj_get_style_pad_bottom(obj, 0)), content.y1, h)) {
        dsc.p1 = {obj->coords.x1, y};
        dsc.p2 = {obj->coords.x2, y};
        lv_draw_line(layer, &dsc);
    }
    for (int32_t x :
         div_positions(chart.vdiv_cnt, bordered(LV_BORDER_SIDE_LEFT, lv_obj_get_style_pad_left(obj, 0)),
                       bordered(LV_BORDER_SIDE_RIGHT, lv_obj_get_style_pad_right(obj, 0)), content.x1, w)) {
        dsc.p1 = {x, obj->coords.y1};
        dsc.p2 = {x, obj->coords.y2};
        lv_draw_line(layer, &dsc);
    }
}

// Half the INDICATOR part's size: the point marks; 0 draws none.
int32_t point_half(lv_obj_t* obj, bool width) {
    const int32_t size = width ? lv_obj_get_style_width(obj, LV_PART_INDICATOR)
                               : lv_obj_get_style_height(obj, LV_PART_INDICATOR);
    // Percent and content sizes are encoded above LV_COORD_MAX and count as no size here. Size 8
    // gives 4, and the mark then covers 9 pixels, p - 4 to p + 4; size 1 halves to 0 and draws
    // nothing.
    return size > 0 && size <= LV_COORD_MAX ? size / 2 : 0;
}

// Each series as segments between neighbouring points that both have a value, with a mark on every point.
void draw_series(lv_obj_t* obj, lv_layer_t* layer) {
    const ChartState& chart = lv::chart_state(obj);
    if (chart.type != LV_CHART_TYPE_LINE) return;
    lv_draw_line_dsc_t line;
    lv_draw_line_dsc_init(&line);
    lv_obj_init_draw_line_dsc(obj, LV_PART_ITEMS, &line);
    lv_draw_rect_dsc_t mark;
    lv_draw_rect_dsc_init(&mark);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &mark);
    const int32_t half_w = point_half(obj, true);
    const int32_t half_h = point_half(obj, false);
    for (const auto& ser : chart.series) {
        if (ser->hidden) continue;
        line.color = ser->color;
        mark.bg_color = ser->color;
        // In SHIFT mode drawing begins at the oldest slot: with 10 points and start_point 3, i = 0
        // reads slot 3 and i = 9 wraps to slot 2. In CIRCULAR mode slot i is drawn at place i.
        const uint32_t first = chart.update_mode == LV_CHART_UPDATE_MODE_SHIFT ? ser->start_point : 0;
        lv_point_t prev{};
        int32_t prev_value = LV_CHART_POINT_NONE;
        for (uint32_t i = 0; i < chart.point_cnt; ++i) {
            const int32_t value = ser->y_points[(first + i) % chart.point_cnt];
            if (value == LV_CHART_POINT_NONE) {
                // Forgetting the previous value opens a gap: the next real point starts a new
                // segment instead of joining across the hole.
                prev_value = value;
                continue;
            }
            const lv_point_t p = lv::chart_point(obj, ser.get(), i, value);
            if (prev_value != LV_CHART_POINT_NONE && line.width > 0) {
                line.p1 = {prev.x, prev.y};
                line.p2 = {p.x, p.y};
                lv_draw_line(layer, &line);
            }
            if (half_w > 0 && half_h > 0) {
                const lv_area_t area{p.x - half_w, p.y - half_h, p.x + half_w, p.y + half_h};
                lv_draw_rect(layer, &mark, &area);
            }
            prev = p;
            prev_value = value;
        }
    }
}

void chart_event(const lv_obj_class_t*, lv_event_t* e) {
    // The base class goes first, so what it draws lies under the chart; after a result other than
    // OK the object may be gone and is left alone.
    if (lv_obj_event_base(&lv_chart_class, e) != LV_RESULT_OK) return;
    if (lv_event_get_code(e) != LV_EVENT_DRAW_MAIN) return;
    lv_obj_t* obj = lv_event_get_current_target_obj(e);
    draw_div_lines(obj, lv_event_get_layer(e));
    draw_series(obj, lv_event_get_layer(e));
}

// The series' points from its oldest (SHIFT mode) or from index 0 (CIRCULAR), in the new count.
std::vector<int32_t> resized(const lv_chart_series_t& ser, uint32_t old_cnt, uint32_t cnt) {
    // Slots beyond the old count stay without a value. Shrinking from 5 to 3 with start_point 2
    // copies slots 2, 3 and 4.
    std::vector<int32_t> points(cnt, LV_CHART_POINT_NONE);
    for (uint32_t i = 0; i < std::min(cnt, old_cnt); ++i)
        points[i] = ser.y_points[(i + ser.start_point) % old_cnt];
    return points;
}

}  // namespace

extern "C" const lv_obj_class_t lv_chart_class = {
    &lv_obj_class,
    chart_constructor,
    nullptr,
    chart_event,
    "lv_chart",
    LV_PCT(100),
    LV_DPI_DEF * 2,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    1,
};

namespace lv {

ChartState& chart_state(const lv_obj_t* obj) {
    return static_cast<ChartState&>(*obj->widget);
}

// For a content box 200 wide and 100 high, 5 points and the range 0 to 100, point 1 with value 25
// lies at x0 + 50, y0 + 75: display y grows downwards, so the scaled value is taken from the
// bottom. Values outside the range land outside the box.
lv_point_t chart_point(const lv_obj_t* obj, const lv_chart_series_t* ser, uint32_t i, int32_t v) {
    const ChartState& chart = chart_state(obj);
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    const int32_t w = lv_area_get_width(&content);
    const int32_t h = lv_area_get_height(&content);
    const int32_t x0 = content.x1 - lv_obj_get_scroll_x(obj);
    const int32_t y0 = content.y1 - lv_obj_get_scroll_y(obj);
    const int axis = ser->y_axis_sec ? 1 : 0;
    const int64_t range = chart.ymax[axis] - chart.ymin[axis];
    const int32_t x = chart.point_cnt > 1 ? static_cast<int32_t>(int64_t{w} * i / (chart.point_cnt - 1)) : 0;
    // Multiplied in 64 bits, as value times height can exceed 32. The division relies on
    // lv_chart_set_range widening an empty range.
    const auto y = static_cast<int32_t>(int64_t{v - chart.ymin[axis]} * h / range);
    return {x0 + x, y0 + h - y};
}

}  // namespace lv

extern "C" {

lv_obj_t* lv_chart_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_chart_class, parent);
}

void lv_chart_set_type(lv_obj_t* obj, lv_chart_type_t type) {
    lv::chart_state(obj).type = type;
    lv_chart_refresh(obj);
}

void lv_chart_set_point_count(lv_obj_t* obj, uint32_t cnt) {
    ChartState& chart = lv::chart_state(obj);
    // At least one point, because ring indexes are taken modulo point_cnt.
    cnt = std::max<uint32_t>(cnt, 1);
    if (chart.point_cnt == cnt) return;
    for (auto& ser : chart.series) {
        // resized needs the old count, so point_cnt changes after the loop. It has moved the slot
        // at start_point to index 0, hence the reset. The arrays are replaced: pointers from
        // lv_chart_get_y_array no longer hold.
        ser->y_points = resized(*ser, chart.point_cnt, cnt);
        ser->start_point = 0;
    }
    chart.point_cnt = cnt;
    lv_chart_refresh(obj);
}

void lv_chart_set_range(lv_obj_t* obj, lv_chart_axis_t axis, int32_t min, int32_t max) {
    ChartState& chart = lv::chart_state(obj);
    // Keeps chart_point from dividing by zero: 50 to 50 becomes 50 to 51.
    if (max == min) max = min + 1;
    switch (axis) {
        case LV_CHART_AXIS_PRIMARY_Y:
        case LV_CHART_AXIS_SECONDARY_Y:
            chart.ymin[axis] = min;
            chart.ymax[axis] = max;
            break;
        case LV_CHART_AXIS_PRIMARY_X:
            // The x ranges are stored, but chart_point spaces points evenly by index and does not
            // read them.
            chart.xmin[0] = min;
            chart.xmax[0] = max;
            break;
        case LV_CHART_AXIS_SECONDARY_X:
            chart.xmin[1] = min;
            chart.xmax[1] = max;
            break;
        default:
            return;
    }
    lv_chart_refresh(obj);
}

void lv_chart_set_update_mode(lv_obj_t* obj, lv_chart_update_mode_t update_mode) {
    ChartState& chart = lv::chart_state(obj);
    if (chart.update_mode == update_mode) return;
    chart.update_mode = update_mode;
    lv_chart_refresh(obj);
}

void lv_chart_set_div_line_count(lv_obj_t* obj, uint8_t hdiv, uint8_t vdiv) {
    ChartState& chart = lv::chart_state(obj);
    if (chart.hdiv_cnt == hdiv && chart.vdiv_cnt == vdiv) return;
    chart.hdiv_cnt = hdiv;
    chart.vdiv_cnt = vdiv;
    lv_chart_refresh(obj);
}

lv_chart_type_t lv_chart_get_type(const lv_obj_t* obj) {
    return lv::chart_state(obj).type;
}

uint32_t lv_chart_get_point_count(const lv_obj_t* obj) {
    return lv::chart_state(obj).point_cnt;
}

void lv_chart_refresh(lv_obj_t* obj) {
    lv_obj_invalidate(obj);
}

lv_chart_series_t* lv_chart_add_series(lv_obj_t* obj, lv_color_t color, lv_chart_axis_t axis) {
    ChartState& chart = lv::chart_state(obj);
    auto ser = std::make_unique<lv_chart_series_t>();
    // Slots without a value draw nothing, so a new series is invisible until values arrive.
    ser->y_points.assign(chart.point_cnt, LV_CHART_POINT_NONE);
    ser->color = color;
    ser->y_axis_sec = (axis & LV_CHART_AXIS_SECONDARY_Y) != 0;
    ser->x_axis_sec = (axis & LV_CHART_AXIS_SECONDARY_X) != 0;
    chart.series.push_back(std::move(ser));
    lv_chart_refresh(obj);
    // The chart keeps ownership. The pointer stays good while other series come and go, because
    // the vector moves its unique_ptrs, not the series.
    return chart.series.back().get();
}

void lv_chart_remove_series(lv_obj_t* obj, lv_chart_series_t* series) {
    // Frees the series, after which the caller's pointer must not be used; a pointer not in this
    // chart removes nothing.
    std::erase_if(lv::chart_state(obj).series, [&](const auto& s) { return s.get() == series; });
    lv_chart_refresh(obj);
}

void lv_chart_hide_series(lv_obj_t* chart, lv_chart_series_t* series, bool hide) {
    series->hidden = hide;
    lv_chart_refresh(chart);
}

void lv_chart_set_series_color(lv_obj_t* chart, lv_chart_series_t* series, lv_color_t color) {
    series->color = color;
    lv_chart_refresh(chart);
}

lv_chart_series_t* lv_chart_get_series_next(const lv_obj_t* chart, const lv_chart_series_t* ser) {
    const auto& all = lv::chart_state(chart).series;
    // Pass NULL for the first series, then the last result for the next; the end, or a series not
    // in this chart, gives NULL.
    if (!ser) return all.empty() ? nullptr : all.front().get();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.get() == ser; });
    if (it == all.end() || ++it == all.end()) return nullptr;
    return it->get();
}

void lv_chart_set_next_value(lv_obj_t* obj, lv_chart_series_t* ser, int32_t value) {
    const ChartState& chart = lv::chart_state(obj);
    // With 10 points and start_point 3 the value goes to slot 3 and start_point becomes 4, so
    // SHIFT mode draws it last, at the right edge, while CIRCULAR mode shows it in place as the
    // fourth point.
    ser->y_points[ser->start_point] = value;
    ser->start_point = (ser->start_point + 1) % chart.point_cnt;
    lv_chart_refresh(obj);
}

void lv_chart_set_all_value(lv_obj_t* obj, lv_chart_series_t* ser, int32_t value) {
    std::fill(ser->y_points.begin(), ser->y_points.end(), value);
    ser->start_point = 0;
    lv_chart_refresh(obj);
}

void lv_chart_set_value_by_id(lv_obj_t* obj, lv_chart_series_t* ser, uint32_t id, int32_t value) {
    // id is a slot, not a place on the display: in SHIFT mode the slot drawn leftmost is
    // start_point. Ids past the end are ignored.
    if (id >= lv::chart_state(obj).point_cnt) return;
    ser->y_points[id] = value;
    lv_chart_refresh(obj);
}

// Gives the live array of point_cnt values; after writing to it call lv_chart_refresh to have the
// change drawn.
int32_t* lv_chart_get_y_array(const lv_obj_t*, lv_chart_series_t* ser) {
    return ser->y_points.data();
}

uint32_t lv_chart_get_x_start_point(const lv_obj_t*, lv_chart_series_t* ser) {
    return ser->start_point;
}

}  // extern "C"
