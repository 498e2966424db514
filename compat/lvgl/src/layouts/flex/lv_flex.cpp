/*
 * Places the children of a flex container by writing their coordinates. flex_apply reads the
 * styles and copies the children into items, build_tracks groups these into tracks, grow_items
 * settles the main sizes, and place_item resizes and moves the objects. The arithmetic runs in
 * main and cross terms, and a row flag maps these to x and y. The C functions at the end only
 * store styles, which flex_apply reads when it runs.
 */
#include <algorithm>
#include <vector>

#include "core/lv_obj_private.h"
#include "layouts/lv_layout.h"

namespace {

// Working copy of one child's measures in main/cross terms. Nothing reaches the object until
// place_item, so sizes can still change while the free space is shared out.
struct Item {
    lv_obj_t* obj;
    int32_t main_size;  // without margins
    int32_t lead;       // margins before and after on each axis
    int32_t trail;
    int32_t cross_lead;
    int32_t cross_trail;
    int32_t cross_size;
    // Weight of the share of free main space; 0 keeps the measured size.
    uint8_t grow;
};

struct Track {
    std::vector<Item> items;
    // Largest cross_span among the items, margins included.
    int32_t cross = 0;
};

int32_t main_span(const Item& item) {
    return item.lead + item.main_size + item.trail;
}

int32_t cross_span(const Item& item) {
    return item.cross_lead + item.cross_size + item.cross_trail;
}

// Start offset and extra gap that distribute free space by place over n elements.
std::pair<int32_t, int32_t> distribute(lv_flex_align_t place, int32_t free, int32_t n) {
    if (n <= 0) return {0, 0};
    // Overflowing items stay packed from the start, except SPACE_BETWEEN, which overlaps them evenly.
    const bool spread = place == LV_FLEX_ALIGN_SPACE_EVENLY || place == LV_FLEX_ALIGN_SPACE_AROUND;
    // The other places still accept a negative free: END and CENTER then return a negative start,
    // so the run begins before the origin.
    if (spread && free < 0) return {0, 0};
    // A lone element has no neighbour to be spaced from, so both spread modes reduce to centring.
    if (n == 1 && (place == LV_FLEX_ALIGN_SPACE_EVENLY || place == LV_FLEX_ALIGN_SPACE_AROUND)) {
        place = LV_FLEX_ALIGN_CENTER;
    }
    switch (place) {
        case LV_FLEX_ALIGN_END:
            return {free, 0};
        case LV_FLEX_ALIGN_CENTER:
            return {free / 2, 0};
        case LV_FLEX_ALIGN_SPACE_EVENLY:
            // n elements have n + 1 equal spaces around them: free 100 with 4 elements gives a
            // start of 20 and an extra gap of 20. The division remainder stays unused at the end.
            return {free / (n + 1), free / (n + 1)};
        case LV_FLEX_ALIGN_SPACE_AROUND:
            // Each element gets half a space on either side: free 100 with 4 elements gives a
            // start of 12 and an extra gap of 25.
            return {free / n / 2, free / n};
        case LV_FLEX_ALIGN_SPACE_BETWEEN:
            return {0, n > 1 ? free / (n - 1) : 0};
        default:
            return {0, 0};
    }
}

Item make_item(lv_obj_t* obj, bool row) {
    Item item{};
    item.obj = obj;
    const int32_t w = lv_obj_get_width(obj);
    const int32_t h = lv_obj_get_height(obj);
    const int32_t ml = lv_obj_get_style_margin_left(obj, LV_PART_MAIN);
    const int32_t mr = lv_obj_get_style_margin_right(obj, LV_PART_MAIN);
    const int32_t mt = lv_obj_get_style_margin_top(obj, LV_PART_MAIN);
    const int32_t mb = lv_obj_get_style_margin_bottom(obj, LV_PART_MAIN);
    item.main_size = row ? w : h;
    item.cross_size = row ? h : w;
    item.lead = row ? ml : mt;
    item.trail = row ? mr : mb;
    item.cross_lead = row ? mt : ml;
    item.cross_trail = row ? mb : mr;
    item.grow = lv_obj_get_style_flex_grow(obj, LV_PART_MAIN);
    // The measured size is dropped, so a growing item counts only its margins when tracks are
    // filled and cannot cause a wrap by its old size.
    if (item.grow > 0) item.main_size = 0;
    return item;
}

std::vector<Track> build_tracks(const std::vector<Item>& items, bool wrap, int32_t main_max, int32_t gap) {
    // Starts with one empty track, so tracks.back() is valid from the first item.
    std::vector<Track> tracks(1);
    int32_t used = 0;
    for (const Item& item : items) {
        Track& current = tracks.back();
        const bool forced = (item.obj->flags & LV_OBJ_FLAG_FLEX_IN_NEW_TRACK) != 0;
        // An empty track takes its item whatever the size, so an item larger than main_max gets in
        // without leaving an empty track behind. With main_max 100, gap 10 and items of 40, two
        // fill 90 and the third would need 140, so it opens a new track. The new-track flag has no
        // effect without wrap.
        if (wrap && !current.items.empty() && (forced || used + gap + main_span(item) > main_max)) {
            tracks.emplace_back();
            used = 0;
        }
        Track& track = tracks.back();
        used += (track.items.empty() ? 0 : gap) + main_span(item);
        track.items.push_back(item);
        track.cross = std::max(track.cross, cross_span(item));
    }
    return tracks;
}

int32_t clamp_main(const Item& item, bool row, int32_t size, int32_t base) {
    const lv_obj_t* obj = item.obj;
    const int32_t min = lv_pct_to_px(
        row ? lv_obj_get_style_min_width(obj, LV_PART_MAIN) : lv_obj_get_style_min_height(obj, LV_PART_MAIN),
        base);
    const int32_t max = lv_pct_to_px(
        row ? lv_obj_get_style_max_width(obj, LV_PART_MAIN) : lv_obj_get_style_max_height(obj, LV_PART_MAIN),
        base);
    // The minimum is applied last, so it wins when it exceeds the maximum.
    return std::max(std::min(size, max), min);
}

// Grow items share the free main-axis space: a whole unit per weight, within each item's min and max. An
// item held by its min or max takes that size, and the others share what is left again.
void grow_items(Track& track, int32_t main_max, int32_t gap, bool row) {
    // Space that cannot be shared: gaps, margins and the items that do not grow. The track must
    // hold at least one item.
    int32_t fixed = gap * static_cast<int32_t>(track.items.size() - 1);
    for (const Item& item : track.items) fixed += item.grow > 0 ? item.lead + item.trail : main_span(item);
    std::vector<bool> held(track.items.size(), false);
    // Example: 300 to share, two items of weight 1, one with a maximum of 100. The first pass
    // offers 150 each and holds that one at 100; the second offers the other 200. Each repeat
    // holds at least one more item, so the loop ends.
    for (bool again = true; again;) {
        again = false;
        int32_t weights = 0;
        for (std::size_t i = 0; i < track.items.size(); ++i) {
            if (track.items[i].grow > 0 && !held[i]) weights += track.items[i].grow;
        }
        if (weights == 0) return;
        // Fixed for the whole pass, even if an item is held midway. When nothing is left the share
        // is 0 and a minimum can still raise it. Pixels lost to rounding remain as free space for
        // the main placement.
        const int32_t unit = std::max(0, main_max - fixed) / weights;
        for (std::size_t i = 0; i < track.items.size(); ++i) {
            Item& item = track.items[i];
            if (item.grow == 0 || held[i]) continue;
            const int32_t share = unit * item.grow;
            item.main_size = clamp_main(item, row, share, main_max);
            if (item.main_size != share) {
                held[i] = true;
                fixed += item.main_size;
                again = true;
            }
        }
    }
}

void place_item(const Item& item, bool row, int32_t main_pos, int32_t cross_pos) {
    lv_obj_t* obj = item.obj;
    const int32_t x = row ? main_pos : cross_pos;
    const int32_t y = row ? cross_pos : main_pos;
    lv_area_t area = obj->coords;
    if (item.grow > 0) {
        if (row) {
            obj->w_layout = true;
            // Coordinates are inclusive, hence the -1: x1 of 10 and a size of 50 give x2 of 59.
            area.x2 = area.x1 + item.main_size - 1;
        } else {
            obj->h_layout = true;
            area.y2 = area.y1 + item.main_size - 1;
        }
        lv::set_coords(obj, area);
    }
    // Read after the resize above, so percentage translations refer to the grown size.
    const int32_t tx = lv_pct_to_px(lv_obj_get_style_translate_x(obj, LV_PART_MAIN), lv_obj_get_width(obj));
    const int32_t ty = lv_pct_to_px(lv_obj_get_style_translate_y(obj, LV_PART_MAIN), lv_obj_get_height(obj));
    const int32_t dx = x + tx - obj->coords.x1;
    const int32_t dy = y + ty - obj->coords.y1;
    if (dx == 0 && dy == 0) return;
    lv_area_t moved = obj->coords;
    lv::set_coords(obj, {moved.x1 + dx, moved.y1 + dy, moved.x2 + dx, moved.y2 + dy});
    // The children get the same shift, so they keep their place relative to the object.
    for (lv_obj_t* child : obj->children) lv::move_subtree(child, dx, dy);
}

int32_t cross_offset(lv_flex_align_t place, int32_t track_cross, int32_t item_cross) {
    switch (place) {
        case LV_FLEX_ALIGN_END:
            return track_cross - item_cross;
        // For a track of 31 and an item of 20 this gives (32 - 20) / 2 = 6, where plain halving
        // would give 5.
        case LV_FLEX_ALIGN_CENTER:
            // The track size is rounded up to even first, as LVGL does.
            return (((track_cross + 1) & ~1) - item_cross) / 2;
        default:
            return 0;
    }
}

}  // namespace

namespace lv {

void flex_apply(lv_obj_t* cont) {
    const auto flow = lv_obj_get_style_flex_flow(cont, LV_PART_MAIN);
    const bool row = (flow & LV_FLEX_COLUMN) == 0;
    const bool reverse = (flow & LV_FLEX_REVERSE) != 0;
    const auto main_place = lv_obj_get_style_flex_main_place(cont, LV_PART_MAIN);
    const auto cross_place = lv_obj_get_style_flex_cross_place(cont, LV_PART_MAIN);
    auto track_place = lv_obj_get_style_flex_track_place(cont, LV_PART_MAIN);

    const bool main_content = (row ? lv_obj_get_style_width(cont, LV_PART_MAIN)
                                   : lv_obj_get_style_height(cont, LV_PART_MAIN)) == LV_SIZE_CONTENT;
    const bool cross_content = (row ? lv_obj_get_style_height(cont, LV_PART_MAIN)
                                    : lv_obj_get_style_width(cont, LV_PART_MAIN)) == LV_SIZE_CONTENT;
    // A main size that follows the content sets no limit to wrap against, so everything stays in
    // one track.
    const bool wrap = (flow & LV_FLEX_WRAP) != 0 && !main_content;
    if (cross_content) track_place = LV_FLEX_ALIGN_START;

    const lv_area_t content = content_area(cont);
    const int32_t main_max = row ? lv_area_get_width(&content) : lv_area_get_height(&content);
    const int32_t cross_max = row ? lv_area_get_height(&content) : lv_area_get_width(&content);
    // Origins include the scroll offset, so a new layout keeps the container's current scroll
    // position.
    const int32_t main_origin = row ? content.x1 - cont->scroll_x : content.y1 - cont->scroll_y;
    const int32_t cross_origin = row ? content.y1 - cont->scroll_y : content.x1 - cont->scroll_x;
    const int32_t gap =
        row ? lv_obj_get_style_pad_column(cont, LV_PART_MAIN) : lv_obj_get_style_pad_row(cont, LV_PART_MAIN);
    const int32_t track_gap =
        row ? lv_obj_get_style_pad_row(cont, LV_PART_MAIN) : lv_obj_get_style_pad_column(cont, LV_PART_MAIN);

    std::vector<Item> items;
    for (lv_obj_t* child : cont->children) {
        if (!is_layout_positioned(child)) {
            // Clears sizes claimed by an earlier layout, since this child no longer takes part.
            child->w_layout = child->h_layout = false;
            continue;
        }
        if (lv_obj_get_style_flex_grow(child, LV_PART_MAIN) == 0) {
            // The child grew in an earlier pass but has no weight now; its main size came from the
            // layout, so it is marked for another layout. Testing the flag first avoids marking it
            // on each run.
            if (row ? child->w_layout : child->h_layout) mark_layout_dirty(child);
            (row ? child->w_layout : child->h_layout) = false;
        }
        items.push_back(make_item(child, row));
    }
    // Reversed before the tracks are built, so the last child opens the first track.
    if (reverse) std::reverse(items.begin(), items.end());
    if (items.empty()) return;

    std::vector<Track> tracks = build_tracks(items, wrap, main_max, gap);
    int32_t tracks_cross = track_gap * static_cast<int32_t>(tracks.size() - 1);
    for (const Track& t : tracks) tracks_cross += t.cross;
    // The gaps are already counted in tracks_cross, so track_extra comes on top of track_gap. One
    // track of 40 in a container of 100 with CENTER starts at 30.
    auto [cross_pos, track_extra] =
        distribute(track_place, cross_max - tracks_cross, static_cast<int32_t>(tracks.size()));

    for (Track& track : tracks) {
        // Must precede the sum below, because the free space depends on the final sizes.
        grow_items(track, main_max, gap, row);
        int32_t used = gap * static_cast<int32_t>(track.items.size() - 1);
        for (const Item& item : track.items) used += main_span(item);
        auto [main_pos, extra] =
            distribute(main_place, main_max - used, static_cast<int32_t>(track.items.size()));
        for (const Item& item : track.items) {
            const int32_t cross = cross_origin + cross_pos + item.cross_lead +
                                  cross_offset(cross_place, track.cross, cross_span(item));
            // main_pos and cross_pos mark the outer edge including margins; the leading margins
            // are added to reach the object itself.
            place_item(item, row, main_origin + main_pos + item.lead, cross);
            main_pos += main_span(item) + gap + extra;
        }
        cross_pos += track.cross + track_gap + track_extra;
    }
}

}  // namespace lv

extern "C" {

// Also switches the object to the flex layout, so no separate call is needed for that.
void lv_obj_set_flex_flow(lv_obj_t* obj, lv_flex_flow_t flow) {
    lv_obj_set_style_flex_flow(obj, flow, 0);
    lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
}

void lv_obj_set_flex_align(lv_obj_t* obj, lv_flex_align_t main_place, lv_flex_align_t cross_place,
                           lv_flex_align_t track_cross_place) {
    lv_obj_set_style_flex_main_place(obj, main_place, 0);
    lv_obj_set_style_flex_cross_place(obj, cross_place, 0);
    lv_obj_set_style_flex_track_place(obj, track_cross_place, 0);
    lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
}

// Set on the child, not the container, and leaves the child's own layout unchanged.
void lv_obj_set_flex_grow(lv_obj_t* obj, uint8_t grow) {
    lv_obj_set_style_flex_grow(obj, grow, 0);
}

}  // extern "C"
