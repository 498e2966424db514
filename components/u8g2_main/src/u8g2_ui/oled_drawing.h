#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "tools/logger.h"
#include "u8g2.h"
#include "vormand_fonts.h"

// What the OLED pages are drawn with: the fonts by role and the shared pieces of the pages. None of them
// clears or sends the buffer. Texts are placed by the top of their capitals (SetFontPosTop under the text
// reference height, set once by the run loop).
namespace oled {

inline const uint8_t* header_font() {
    return vormand_font_6x13_tf;
}
inline const uint8_t* info_font() {
    return vormand_font_6x12_tf;
}
inline const uint8_t* tiny_font() {
    return vormand_font_3x5_tr;
}
inline const uint8_t* prompt_font() {
    return vormand_font_7x13_tr;
}

int width_of(u8g2_t* u8g2, std::string_view text);
int ascent_of(u8g2_t* u8g2);
void draw_text(u8g2_t* u8g2, int x, int y, std::string_view text);

// The label in the current font: on a lit rounded box in inverse when the flag is true, plain when false,
// " -- " when it has no value.
void draw_status_label(u8g2_t* u8g2, int x, int y, std::string_view text, std::optional<bool> flag);
// Info font: a small bar, the label at x 8 and the value right-aligned.
void draw_value_line(u8g2_t* u8g2, int y, std::string_view label, std::string_view value);
// The words of the text in lines of at most 9/10 of the width, each centred, the block centred vertically.
void draw_wrapped_centred(u8g2_t* u8g2, std::string_view text);
// The text centred with a quarter-circle spinner after it, one quarter further clockwise per call
// (phase 0..3; any other value draws nothing and restarts at 0).
template <class Phase>
void draw_spinner_page(u8g2_t* u8g2, std::string_view text, Phase& phase);

// Colour 1, prompt font, the text wrapped and centred.
void draw_prompt(u8g2_t* u8g2, std::string_view text);

// The u8g2 object a page draws on; without one, "<caller> handle == nullptr" is logged.
u8g2_t* page_handle(u8g2_t* u8g2, const std::shared_ptr<ILogger>& logger,
                    std::source_location where = std::source_location::current());

// The spdlog logger of the component's ILogger, or one that drops everything before it is set up.
spdlog::logger& log_of(const std::shared_ptr<ILogger>& logger);

}  // namespace oled
