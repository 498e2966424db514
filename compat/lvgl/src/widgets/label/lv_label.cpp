/*
 * Shows text that is wrapped, clipped, shortened with dots or scrolled, according to the long
 * mode. refresh_text is the centre: changes of text, mode, style or size lead to it, and it
 * records the inputs it used, measures the text and then sets up the dots or the offset
 * animations. Drawing first compares those inputs with the current ones and lays out again if they
 * differ. The animations write to the label's offset between layouts, so they must be deleted
 * before the object goes. Public calls check that they were given a label; the internal helpers
 * assume it.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "misc/lv_text_private.h"

// A speed packed into a time value, which start_scroll resolves by distance: 40 pixels a second,
// held between 300 and 10000 ms. A way of 200 pixels takes 5000 ms, one of 4 is raised to 300 and
// one of 800 is cut to 10000.
#define LV_LABEL_DEF_SCROLL_SPEED lv_anim_speed_clamped(40, 300, 10000)
#define LV_LABEL_SCROLL_DELAY 300

namespace {

// What the last layout of the text was computed from; a change of any of them lays the text out again.
struct LayoutInputs {
    const lv_font_t* font = nullptr;
    int32_t letter_space = 0;
    int32_t line_space = 0;
    int32_t width = -1;
    int32_t height = -1;
    lv_text_align_t align = LV_TEXT_ALIGN_AUTO;
    // Compares member by member, so a field added here takes part by itself, provided
    // current_inputs fills it.
    bool operator==(const LayoutInputs&) const = default;
};

// static_text wins over owned while it is set, and the dots live in a buffer of their own, so the
// full text survives shortening and comes back when the box grows.
struct LabelState : lv::WidgetState {
    std::string owned;                  // the copied text
    const char* static_text = nullptr;  // the caller's text of set_text_static
    std::string dotted;                 // in DOT mode: the text shortened with the dots
    bool has_dots = false;
    lv_label_long_mode_t long_mode = LV_LABEL_LONG_WRAP;
    bool expand = false;  // lines are not wrapped
    lv_point_t offset{0, 0};
    LayoutInputs inputs;

    // The text set, without dots.
    const char* source() const { return static_text ? static_text : owned.c_str(); }
    // The text drawn.
    const char* shown() const { return has_dots ? dotted.c_str() : source(); }
};

// For use inside the class code, where the object is known to be a label.
LabelState* state_of(const lv_obj_t* obj) {
    return static_cast<LabelState*>(obj->widget.get());
}

// The label state of an object handed to the public calls; NULL for anything but a label.
LabelState* label_of(const lv_obj_t* obj) {
    return obj ? dynamic_cast<LabelState*>(obj->widget.get()) : nullptr;
}

lv_text_flag_t label_flags(const lv_obj_t* obj) {
    uint32_t flag = LV_TEXT_FLAG_NONE;
    if (state_of(obj)->expand) flag |= LV_TEXT_FLAG_EXPAND;
    // The box takes its width from the text here, with no maximum and no layout setting it, so
    // there is no width to wrap at.
    if (lv_obj_get_style_width(obj, LV_PART_MAIN) == LV_SIZE_CONTENT &&
        lv_obj_get_style_max_width(obj, LV_PART_MAIN) == LV_COORD_MAX && !obj->w_layout) {
        flag |= LV_TEXT_FLAG_FIT;
    }
    return static_cast<lv_text_flag_t>(flag);
}

// The text and the long mode are not among the inputs; their setters call refresh_text themselves.
LayoutInputs current_inputs(const lv_obj_t* obj) {
    LayoutInputs in;
    in.font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    in.letter_space = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    in.line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    in.width = lv_obj_get_content_width(obj);
    in.height = lv_obj_get_content_height(obj);
    in.align = lv_obj_get_style_text_align(obj, LV_PART_MAIN);
    return in;
}

// Together with the object, this function's address is the key by which the x animation is found
// and deleted; set_ofs_y_anim does the same for y, so the axes run independently.
void set_ofs_x_anim(void* obj, int32_t v) {
    auto* label = static_cast<lv_obj_t*>(obj);
    state_of(label)->offset.x = v;
    lv_obj_invalidate(label);
}

void set_ofs_y_anim(void* obj, int32_t v) {
    auto* label = static_cast<lv_obj_t*>(obj);
    state_of(label)->offset.y = v;
    lv_obj_invalidate(label);
}

// Starts (or retargets, keeping its progress) the offset animation of one axis from 0 to end.
void start_scroll(lv_obj_t* obj, lv_anim_exec_xcb_t exec_cb, int32_t end, bool playback) {
    uint32_t anim_time = lv_obj_get_style_anim_duration(obj, LV_PART_MAIN);
    if (anim_time == 0) anim_time = LV_LABEL_DEF_SCROLL_SPEED;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_set_exec_cb(&a, exec_cb);
    lv_anim_set_values(&a, 0, end);
    lv_anim_set_duration(&a, lv_anim_resolve_speed(anim_time, 0, end));
    // Back-and-forth scrolling rests at both ends. Circular scrolling needs no pause or way back,
    // as its last frame looks like its first.
    if (playback) {
        lv_anim_set_playback_delay(&a, LV_LABEL_SCROLL_DELAY);
        lv_anim_set_repeat_delay(&a, LV_LABEL_SCROLL_DELAY);
        lv_anim_set_playback_duration(&a, static_cast<uint32_t>(a.duration));
    }
    // refresh_text comes here on style and size changes, and starting from zero would make the
    // text jump back. An animation 1200 ms into its run goes on at 1200 ms with the new end,
    // unless the new duration is already over by then.
    if (const lv_anim_t* running = lv_anim_get(obj, exec_cb); running && running->act_time < a.duration) {
        a.act_time = running->act_time;  // keep the position
        a.early_apply = 0;
        if (playback && running->playback_now) {
            a.playback_now = 1;
            // On the way back the running animation goes from end to 0, so the new one needs its
            // values swapped to match playback_now.
            std::swap(a.start_value, a.end_value);
        }
    }
    lv_anim_start(&a);
}

void stop_scroll(lv_obj_t* obj, lv_anim_exec_xcb_t exec_cb, int32_t& offset) {
    lv_anim_delete(obj, exec_cb);
    // Deleting the animation leaves the last offset in place; without the reset the text would
    // stay shifted.
    offset = 0;
}

// The letter index of the place where the dots start: the last line that fits, at the box width minus
// the dots.
void apply_dots(lv_obj_t* obj, LabelState* label, const lv_area_t& txt_coords) {
    // Taken from the recorded inputs, so refresh_text must have stored them before calling this.
    const lv_font_t* font = label->inputs.font;
    const int32_t letter_space = label->inputs.letter_space;
    const int32_t line_space = label->inputs.line_space;
    const int32_t line_height = lv_font_get_line_height(font);
    const int32_t height = lv_area_get_height(&txt_coords);
    lv_point_t p;
    p.x = lv_area_get_width(&txt_coords) -
          (lv_font_get_glyph_width(font, '.', '.') + letter_space) * LV_LABEL_DOT_NUM;
    // Finds a y inside the last whole line. With lines of 16 and a spacing of 4, a height of 50
    // leaves 10, too little for a line, and gives 50 - 10 - 4 - 1 = 35, in the second line (20 to
    // 36). A height of 57 leaves 17, enough for a third line without its spacing, and gives 55. A
    // box lower than one line gives a negative y, which still selects the first line.
    const int32_t y_overed = height % (line_height + line_space);
    if (y_overed >= line_height) {
        p.y = height - y_overed + line_height - 1;
    } else {
        p.y = height - y_overed - line_space - 1;
    }
    const uint32_t letter_id = lv_label_get_letter_on(obj, &p, false);

    const char* text = label->source();
    const auto txt_len = static_cast<uint32_t>(std::strlen(text));
    // Steps back by whole letters until the dots fit within the length of the source: in a text of
    // 10 bytes with three dots, 9 goes back to 7. refresh_text calls this for texts with more
    // letters than dots, so there are letters to step over.
    uint32_t byte_id = lv::text_utf8_get_byte_id(text, letter_id);
    while (byte_id + LV_LABEL_DOT_NUM > txt_len) lv::text_utf8_prev(text, &byte_id);
    label->dotted.assign(text, byte_id);
    label->dotted.append(LV_LABEL_DOT_NUM, '.');
    label->has_dots = true;
}

// Lays the text out for the long mode: the dots, or the scroll animations.
void refresh_text(lv_obj_t* obj) {
    LabelState* label = state_of(obj);
    // Cleared first, so a text that fits by now is shown whole again.
    label->has_dots = false;
    label->inputs = current_inputs(obj);
    const char* text = label->source();

    lv_area_t txt_coords;
    lv_obj_get_content_coords(obj, &txt_coords);
    const int32_t width = lv_area_get_width(&txt_coords);
    const int32_t height = lv_area_get_height(&txt_coords);
    const lv_font_t* font = label->inputs.font;
    lv_point_t size;
    lv_text_get_size(&size, text, font, label->inputs.letter_space, label->inputs.line_space, width,
                     label_flags(obj));
    // Content-sized labels may get a new size from this, which comes back as
    // LV_EVENT_SIZE_CHANGED.
    lv_obj_refresh_self_size(obj);

    const int32_t line_height = lv_font_get_line_height(font);
    switch (label->long_mode) {
        case LV_LABEL_LONG_SCROLL:
        case LV_LABEL_LONG_SCROLL_CIRCULAR: {
            const bool circular = label->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR;
            bool horizontal = false;
            if (size.x > width) {
                const int32_t gap = lv_font_get_glyph_width(font, ' ', ' ') * LV_LABEL_WAIT_CHAR_COUNT;
                // With a box of 100, a text of 160 and a gap of 15, plain scrolling ends at -60,
                // where the text's right end meets the box, and circular scrolling at -175, where
                // the second copy stands exactly where the first began.
                start_scroll(obj, set_ofs_x_anim, circular ? -size.x - gap : width - size.x, !circular);
                horizontal = true;
            } else {
                stop_scroll(obj, set_ofs_x_anim, label->offset.x);
            }
            // Scrolling takes one axis at a time, and width comes first: a text too large both
            // ways stays still vertically.
            if (size.y > height && !horizontal) {
                start_scroll(obj, set_ofs_y_anim,
                             circular ? -size.y - line_height : height - size.y - line_height, !circular);
            } else {
                stop_scroll(obj, set_ofs_y_anim, label->offset.y);
            }
            break;
        }
        case LV_LABEL_LONG_DOT:
            // Short texts, one-line texts and texts of no more letters than the dots keep all letters.
            if (size.y > height && size.y > line_height && lv::text_utf8_get_length(text) > LV_LABEL_DOT_NUM)
                apply_dots(obj, label, txt_coords);
            break;
        case LV_LABEL_LONG_WRAP:
        case LV_LABEL_LONG_CLIP:
            break;
    }
    lv_obj_invalidate(obj);
}

// Styles may change without telling the label: lay the text out again when what it used has changed.
void refresh_if_stale(lv_obj_t* obj) {
    if (!(state_of(obj)->inputs == current_inputs(obj))) refresh_text(obj);
}

void draw_main(lv_obj_t* obj, lv_event_t* e) {
    // Must come before shown() is read below, because a new layout may replace the dotted text.
    refresh_if_stale(obj);
    LabelState* label = state_of(obj);
    lv_layer_t* layer = lv_event_get_layer(e);
    lv_area_t txt_coords;
    lv_obj_get_content_coords(obj, &txt_coords);

    lv_draw_label_dsc_t dsc;
    lv_draw_label_dsc_init(&dsc);
    dsc.text = label->shown();
    dsc.ofs_x = label->offset.x;
    dsc.ofs_y = label->offset.y;
    dsc.flag = label_flags(obj);
    dsc.base.layer = layer;
    lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &dsc);
    if (dsc.align == LV_TEXT_ALIGN_AUTO) dsc.align = LV_TEXT_ALIGN_LEFT;

    const bool scrolling =
        label->long_mode == LV_LABEL_LONG_SCROLL || label->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR;
    lv_point_t size{0, 0};
    if (scrolling) {
        // Measured without a width limit, since scrolled lines are not wrapped; the circular
        // copies below are placed by this size.
        lv_text_get_size(&size, dsc.text, dsc.font, dsc.letter_space, dsc.line_space, LV_COORD_MAX, dsc.flag);
        // A scrolled line wider than the box starts at the left whatever the alignment.
        if (size.x > lv_area_get_width(&txt_coords)) dsc.align = LV_TEXT_ALIGN_LEFT;
    }

    lv_area_t txt_clip;
    // Leaves before the layer's clip area is touched, so there is nothing to restore.
    if (!lv_area_intersect(&txt_clip, &txt_coords, &layer->_clip_area)) return;
    if (label->long_mode == LV_LABEL_LONG_WRAP) {
        // Wrapped text follows the object's own vertical scrolling, and the area is extended to
        // the bottom edge of the object.
        lv_area_move(&txt_coords, 0, -obj->scroll_y);
        txt_coords.y2 = obj->coords.y2;
    }

    const lv_area_t clip_ori = layer->_clip_area;
    // Scrolled text must not show outside the content box. Other modes keep the layer's clip, so
    // letters may reach a little beyond it.
    if (scrolling) layer->_clip_area = txt_clip;
    lv_draw_label(layer, &dsc, &txt_coords);
    if (label->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR) {
        // The text again behind itself, so the line runs round.
        layer->_clip_area = txt_clip;
        if (size.x > lv_area_get_width(&txt_coords)) {
            // The distance must match the circular end value in refresh_text: at offset -175 the
            // copy lies at -175 + 160 + 15 = 0, so the restart is not seen.
            dsc.ofs_x = label->offset.x + size.x +
                        lv_font_get_glyph_width(dsc.font, ' ', ' ') * LV_LABEL_WAIT_CHAR_COUNT;
            dsc.ofs_y = label->offset.y;
            lv_draw_label(layer, &dsc, &txt_coords);
        }
        if (size.y > lv_area_get_height(&txt_coords)) {
            // Same for y, where one line height is the gap.
            dsc.ofs_x = label->offset.x;
            dsc.ofs_y = label->offset.y + size.y + lv_font_get_line_height(dsc.font);
            lv_draw_label(layer, &dsc, &txt_coords);
        }
    }
    // The layer is shared with whatever is drawn next, so its clip area has to be put back.
    layer->_clip_area = clip_ori;
}

void self_size(lv_obj_t* obj, lv_event_t* e) {
    const LabelState* label = state_of(obj);
    const lv_font_t* font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    // A content-sized label is measured without a width limit other than its maximum; with a set
    // width the text wraps there and its height follows from that.
    int32_t w = LV_COORD_MAX;
    if (lv_obj_get_style_width(obj, LV_PART_MAIN) != LV_SIZE_CONTENT || obj->w_layout)
        w = lv_obj_get_content_width(obj);
    int32_t max_w = lv_obj_get_style_max_width(obj, LV_PART_MAIN);
    // A maximum in percent refers to the parent's content width; pixel values pass unchanged.
    if (obj->parent) max_w = lv_pct_to_px(max_w, lv_obj_get_content_width(obj->parent));
    w = std::min(w, max_w);
    lv_point_t size;
    lv_text_get_size(&size, label->shown(), font, lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN),
                     lv_obj_get_style_text_line_space(obj, LV_PART_MAIN), w,
                     state_of(obj)->expand ? LV_TEXT_FLAG_EXPAND : LV_TEXT_FLAG_NONE);
    auto* self = static_cast<lv_point_t*>(lv_event_get_param(e));
    self->x = std::max(self->x, size.x);
    self->y = std::max(self->y, size.y);
}

void label_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    // The state must exist before the two setters below, which do nothing on an object without a
    // LabelState.
    obj->widget = std::make_unique<LabelState>();
    obj->flags &= ~static_cast<uint32_t>(LV_OBJ_FLAG_CLICKABLE);
    lv_label_set_long_mode(obj, LV_LABEL_LONG_WRAP);
    lv_label_set_text(obj, "Text");
}

void label_destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    // The animations carry the object's address and repeat without end, so left running they would
    // write to a freed label.
    lv_anim_delete(obj, set_ofs_x_anim);
    lv_anim_delete(obj, set_ofs_y_anim);
}

void label_event(const lv_obj_class_t*, lv_event_t* e) {
    if (lv_obj_event_base(&lv_label_class, e) != LV_RESULT_OK) return;
    lv_obj_t* obj = lv_event_get_current_target_obj(e);
    switch (lv_event_get_code(e)) {
        case LV_EVENT_STYLE_CHANGED:
        case LV_EVENT_SIZE_CHANGED:
            // A new width wraps differently and a new font measures differently, so dots and
            // scroll ends have to be found again.
            refresh_text(obj);
            break;
        case LV_EVENT_REFR_EXT_DRAW_SIZE:
            // Letters may reach out of their advance (italics, a box offset left): a quarter of the line
            // height leaves room for them.
            lv_event_set_ext_draw_size(
                e, lv_font_get_line_height(lv_obj_get_style_text_font(obj, LV_PART_MAIN)) / 4);
            break;
        case LV_EVENT_GET_SELF_SIZE:
            self_size(obj, e);
            break;
        case LV_EVENT_DRAW_MAIN:
            draw_main(obj, e);
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" const lv_obj_class_t lv_label_class = {
    &lv_obj_class,
    label_constructor,
    label_destructor,
    label_event,
    "lv_label",
    LV_SIZE_CONTENT,
    LV_SIZE_CONTENT,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    1,
};

extern "C" {

lv_obj_t* lv_label_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_label_class, parent);
}

void lv_label_set_text(lv_obj_t* obj, const char* text) {
    LabelState* label = label_of(obj);
    if (!label) return;
    // Marks the old text's area before the size can change with the new text. NULL as text keeps
    // the current one and lays it out again.
    lv_obj_invalidate(obj);
    if (text) {
        // Copied first: text may be the label's own buffer.
        std::string copy(text);
        label->owned = std::move(copy);
        label->static_text = nullptr;
    }
    refresh_text(obj);
}

void lv_label_set_text_fmt(lv_obj_t* obj, const char* fmt, ...) {
    if (!label_of(obj) || !fmt) return;
    va_list args;
    va_start(args, fmt);
    va_list measure;
    va_copy(measure, args);
    // Formatting takes two passes, the first to learn the length. It works on a copy of the
    // argument list, because vsnprintf uses up the list it is given.
    const int len = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    std::string text(len > 0 ? static_cast<size_t>(len) : 0, '\0');
    // The + 1 is for the terminating NUL, for which std::string has room behind its last
    // character. A format error (negative length) ends as an empty text.
    if (len > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    va_end(args);
    // The result is complete before the label changes, so the arguments may point to the label's
    // current text.
    lv_label_set_text(obj, text.c_str());
}

void lv_label_set_text_static(lv_obj_t* obj, const char* text) {
    LabelState* label = label_of(obj);
    if (!label) return;
    lv_obj_invalidate(obj);
    if (text) {
        label->owned.clear();
        // Only the pointer is kept: the buffer must live as long as the label uses it. After
        // changing its contents, call this again, with the same pointer or NULL, to have them laid
        // out.
        label->static_text = text;
    }
    refresh_text(obj);
}

char* lv_label_get_text(const lv_obj_t* obj) {
    const LabelState* label = label_of(obj);
    if (!label) return nullptr;
    // Returns what is drawn, so in DOT mode this may be the shortened text. The pointer belongs to
    // the label or to the caller of set_text_static, and the label's own buffers change with the
    // next text or layout.
    if (label->has_dots) return const_cast<char*>(label->dotted.c_str());
    if (label->static_text) return const_cast<char*>(label->static_text);
    return const_cast<char*>(label->owned.c_str());
}

void lv_label_set_long_mode(lv_obj_t* obj, lv_label_long_mode_t long_mode) {
    LabelState* label = label_of(obj);
    if (!label) return;
    // Scrolling from the former mode is dropped here, since refresh_text does not touch animations
    // or offset for the WRAP, CLIP and DOT modes.
    lv_anim_delete(obj, set_ofs_x_anim);
    lv_anim_delete(obj, set_ofs_y_anim);
    label->offset = {0, 0};
    // Set before refresh_text, which measures with the flags label_flags derives from it.
    label->expand = long_mode == LV_LABEL_LONG_SCROLL || long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR ||
                    long_mode == LV_LABEL_LONG_CLIP;
    label->long_mode = long_mode;
    refresh_text(obj);
}

lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t* obj) {
    const LabelState* label = label_of(obj);
    return label ? label->long_mode : LV_LABEL_LONG_WRAP;
}

uint32_t lv_label_get_letter_on(const lv_obj_t* obj, lv_point_t* pos_in, bool) {
    const LabelState* label = label_of(obj);
    if (!label || !pos_in) return 0;
    const lv_point_t pos{pos_in->x - lv_obj_get_style_pad_left(obj, LV_PART_MAIN),
                         pos_in->y - lv_obj_get_style_pad_top(obj, LV_PART_MAIN)};
    // Uses the full text, so the index counts in the source even while dots are shown.
    const char* txt = label->source();
    const int32_t max_w = lv_obj_get_content_width(obj);
    const lv_font_t* font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    const int32_t line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    const int32_t letter_space = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    const int32_t letter_height = lv_font_get_line_height(font);
    const lv_text_flag_t flag = label_flags(obj);

    // The line at pos.y; the last line also holds the place after its last letter.
    uint32_t line_start = 0;
    uint32_t line_end = 0;
    int32_t y = 0;
    // With lines of 16 and a spacing of 4, y up to 16 selects the first line and 17 to 36 the
    // second. A point below all lines ends the loop at the NUL, and the result is then the number
    // of letters in the text.
    while (txt[line_start] != '\0') {
        const bool last = pos.y <= y + letter_height;
        // Where DOT puts its dots, the line may end at any letter, not only between words.
        const auto line_flag = static_cast<lv_text_flag_t>(
            last && label->long_mode == LV_LABEL_LONG_DOT ? flag | LV_TEXT_FLAG_BREAK_ALL : flag);
        line_end += lv_text_get_next_line(&txt[line_start], font, letter_space, max_w, nullptr, line_flag);
        if (last) {
            uint32_t probe = line_end;
            // Counts the NUL into the line: "abc" gets a length of 4, which makes index 3
            // reachable. After a closing line break the last line stays as it is.
            if (lv::text_utf8_prev(txt, &probe) != '\n' && txt[line_end] == '\0') ++line_end;
            break;
        }
        y += letter_height + line_space;
        line_start = line_end;
    }

    const char* line = txt + line_start;
    const uint32_t line_len = line_end - line_start;
    int32_t x = 0;
    const lv_text_align_t align = lv_obj_get_style_text_align(obj, LV_PART_MAIN);
    // Shifts the start of the line as the drawing does; AUTO counts as left.
    if (align == LV_TEXT_ALIGN_CENTER) {
        x += max_w / 2 - lv_text_get_width(line, line_len, font, letter_space) / 2;
    } else if (align == LV_TEXT_ALIGN_RIGHT) {
        x += max_w - lv_text_get_width(line, line_len, font, letter_space);
    }

    uint32_t i = 0;
    // Start of the letter under test. With letters 10 wide and no spacing, x = 15 in "abc" passes
    // 'a' (ending at 10), sets this to 1, and stops at 'b' (ending at 20), giving 1.
    uint32_t i_act = 0;
    // The last line's terminating NUL counts as a letter of no width: a point past the end gives the end.
    while (line_end > 0 && i < line_len) {
        const uint32_t i_current = i;
        uint32_t letter = 0;
        if (line[i] == '\0') {
            ++i;
        } else {
            letter = lv::text_utf8_next(line, &i);
        }
        uint32_t peek = i;
        // The following letter matters for the width because fonts may kern pairs; peek keeps i
        // where it is.
        const uint32_t letter_next = i < line_len ? lv::text_utf8_next(line, &peek) : 0;
        x += lv_font_get_glyph_width(font, letter, letter_next);
        // In a wrapped line that is not the last, a point beyond the right end gives the line's
        // last letter.
        if (pos.x < x || i >= line_len || line[i_current] == '\0') {
            i = i_act;
            break;
        }
        x += letter_space;
        i_act = i;
    }
    // Byte positions become letter counts here, as UTF-8 letters may take several bytes: those
    // within the line plus those before it.
    return lv::text_utf8_get_char_id(line, i) + lv::text_utf8_get_char_id(txt, line_start);
}

}  // extern "C"
