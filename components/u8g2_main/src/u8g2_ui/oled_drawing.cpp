/*
 * Implements the text, label and page pieces shared by the OLED pages. They draw into u8g2's
 * buffer and work with its current font and colour, so a font must be set before text is measured
 * or drawn; the larger pieces set their own. Positions are computed as int and narrowed just
 * before the library call.
 */
#include "oled_drawing.h"

#include "tools/location_prefix.h"

#include <cctype>
#include <vector>

namespace oled {

namespace {

// u8g2 coordinates are unsigned, so a negative position wraps to a large one.
u8g2_uint_t at(int value) {
    return static_cast<u8g2_uint_t>(value);
}

}  // namespace

int width_of(u8g2_t* u8g2, std::string_view text) {
    // u8g2 reads up to a terminating zero, which a string_view need not have.
    const std::string copy(text);
    return u8g2_GetStrWidth(u8g2, copy.c_str());
}

int ascent_of(u8g2_t* u8g2) {
    return u8g2_GetAscent(u8g2);
}

void draw_text(u8g2_t* u8g2, int x, int y, std::string_view text) {
    const std::string copy(text);
    u8g2_DrawStr(u8g2, at(x), at(y), copy.c_str());
}

// The text starts at x + 1 in all three cases, so it does not shift when the flag changes. The lit
// case restores the previous draw colour; the other two leave colour 1 set.
void draw_status_label(u8g2_t* u8g2, int x, int y, std::string_view text, std::optional<bool> flag) {
    if (!flag) {
        u8g2_SetDrawColor(u8g2, 1);
        draw_text(u8g2, x + 1, y, " -- ");
        return;
    }
    if (!*flag) {
        u8g2_SetDrawColor(u8g2, 1);
        draw_text(u8g2, x + 1, y, text);
        return;
    }
    const uint8_t previous = u8g2_GetDrawColor(u8g2);
    u8g2_SetDrawColor(u8g2, 1);
    u8g2_DrawRBox(u8g2, at(x), at(y), at(width_of(u8g2, text) + 2), at(ascent_of(u8g2) + 2), 1);
    u8g2_SetDrawColor(u8g2, 0);
    draw_text(u8g2, x + 1, y, text);
    u8g2_SetDrawColor(u8g2, previous);
}

void draw_value_line(u8g2_t* u8g2, int y, std::string_view label, std::string_view value) {
    u8g2_SetFont(u8g2, info_font());
    u8g2_SetDrawColor(u8g2, 1);
    u8g2_DrawBox(u8g2, 0, at(y), 4, at(ascent_of(u8g2) + 2));
    draw_text(u8g2, 8, y, label);
    // The font is set above, before this width is measured. On a 128-pixel display a value 40
    // pixels wide starts at 88.
    draw_text(u8g2, u8g2_GetDisplayWidth(u8g2) - width_of(u8g2, value), y, value);
}

// Gathers words greedily into lines, then draws them once their number, and so the height of the
// block, is known. The caller chooses font and colour.
void draw_wrapped_centred(u8g2_t* u8g2, std::string_view text) {
    struct Line {
        std::string text;
        int width = 0;
    };
    const int display_width = u8g2_GetDisplayWidth(u8g2);
    // 128 pixels give 128 - 12 = 116.
    const int limit = display_width - display_width / 10;
    const int space = width_of(u8g2, " ");
    std::vector<Line> lines;
    Line current;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        // Only white space was left at the end of the text.
        if (end == i) break;
        const std::string_view word = text.substr(i, end - i);
        const int word_width = width_of(u8g2, word);
        // The width so far includes the space after each word. With characters 7 pixels wide and a
        // limit of 116, "Release the " takes 84; "button" would make it 126, so it starts the next
        // line.
        if (current.width + word_width > limit) {
            lines.push_back(current);
            current = {};
        }
        current.text.append(word).push_back(' ');
        current.width += word_width + space;
        i = end;
    }
    if (!current.text.empty()) lines.push_back(current);

    const int line_height = ascent_of(u8g2) + 2;
    // Three lines of 12 pixels on a height of 64 start at (64 - 36) / 2 = 14.
    const int y0 = (u8g2_GetDisplayHeight(u8g2) - line_height * static_cast<int>(lines.size())) / 2;
    for (size_t j = 0; j < lines.size(); ++j) {
        draw_text(u8g2, (display_width - lines[j].width) / 2, y0 + line_height * static_cast<int>(j),
                  lines[j].text);
    }
}

template <class Phase>
void draw_spinner_page(u8g2_t* u8g2, std::string_view text, Phase& phase) {
    static constexpr uint8_t quarters[] = {U8G2_DRAW_UPPER_RIGHT, U8G2_DRAW_LOWER_RIGHT, U8G2_DRAW_LOWER_LEFT,
                                           U8G2_DRAW_UPPER_LEFT};
    u8g2_SetDrawColor(u8g2, 1);
    u8g2_SetFont(u8g2, prompt_font());
    const int ascent = ascent_of(u8g2);
    const int text_width = width_of(u8g2, text);
    // The spinner's diameter, about one ascent, counts towards the centred width. Its centre lies
    // at the end of the text, so the text should end in a space to leave it room.
    const int x = (u8g2_GetDisplayWidth(u8g2) - ascent - text_width) / 2;
    const int y = (u8g2_GetDisplayHeight(u8g2) - ascent) / 2;
    draw_text(u8g2, x, y, text);
    const int step = static_cast<int>(phase);
    // The text is already drawn at this point; a phase out of range costs one frame without an
    // arc.
    if (step < 0 || step > 3) {
        phase = 0;
        return;
    }
    u8g2_DrawCircle(u8g2, at(x + text_width), at(y + ascent / 2), at(ascent / 2), quarters[step]);
    phase = static_cast<Phase>((step + 1) % 4);
}

// The template's body is visible in this source alone, so each phase type used elsewhere needs an
// instantiation here, or linking fails.
template void draw_spinner_page<int>(u8g2_t*, std::string_view, int&);
template void draw_spinner_page<uint8_t>(u8g2_t*, std::string_view, uint8_t&);

void draw_prompt(u8g2_t* u8g2, std::string_view text) {
    u8g2_SetDrawColor(u8g2, 1);
    u8g2_SetFont(u8g2, prompt_font());
    draw_wrapped_centred(u8g2, text);
}

// The default argument is evaluated at the call, so the log names the page rather than this
// helper. The pointer is returned unchanged and the caller must still test it.
u8g2_t* page_handle(u8g2_t* u8g2, const std::shared_ptr<ILogger>& logger, std::source_location where) {
    if (u8g2 == nullptr) log_of(logger).error("{} handle == nullptr", location_prefix(false, true, &where));
    return u8g2;
}

// The result is a plain reference and keeps nothing alive: use it while the ILogger still holds
// its spdlog logger. The fallback has no sinks and lasts as long as the program.
spdlog::logger& log_of(const std::shared_ptr<ILogger>& logger) {
    if (logger) {
        if (auto spd = logger->get_logger()) return *spd;
    }
    static auto silent = std::make_shared<spdlog::logger>("silent");
    return *silent;
}

}  // namespace oled
