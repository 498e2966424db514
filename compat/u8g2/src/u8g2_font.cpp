#include <cstddef>
#include <optional>

#include "u8g2.h"
#include "u8g2_pixels.h"

// Fonts are u8g2's compressed format: a 23-byte header, then glyph records with run-length coded bitmaps.
namespace u8g2_impl {
namespace {

constexpr size_t header_size = 23;
constexpr uint8_t position_baseline = 0;
constexpr uint8_t position_top = 1;

uint16_t big_endian_word(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Reads the glyph bit stream, lowest bit first.
class BitReader {
  public:
    explicit BitReader(const uint8_t* data) : data_(data) {}

    unsigned read_unsigned(unsigned count) {
        unsigned value = 0;
        for (unsigned i = 0; i < count; ++i) {
            value |= ((*data_ >> bit_) & 1u) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++data_;
            }
        }
        return value;
    }

    // Signed fields are stored with a bias of 2^(count-1).
    int read_signed(unsigned count) {
        if (count == 0) return 0;
        return static_cast<int>(read_unsigned(count)) - (1 << (count - 1));
    }

  private:
    const uint8_t* data_;
    unsigned bit_ = 0;
};

struct Glyph {
    int width = 0;
    int height = 0;
    int x_offset = 0;
    int y_offset = 0;
    int advance = 0;
};

// The bit stream of a glyph, or nullptr when the font lacks the code.
const uint8_t* find_glyph(const u8g2_t* u8g2, uint16_t code) {
    const uint8_t* font = u8g2->font;
    if (font == nullptr) return nullptr;
    const uint8_t* p = font + header_size;
    if (code < 256) {
        if (code >= 'a') {
            p += u8g2->font_info.start_pos_lower_a;
        } else if (code >= 'A') {
            p += u8g2->font_info.start_pos_upper_A;
        }
        for (; p[1] != 0; p += p[1]) {
            if (p[0] == code) return p + 2;
        }
        return nullptr;
    }
    p += u8g2->font_info.start_pos_unicode;
    const uint8_t* jump_table = p;
    uint16_t last_in_block = 0;
    do {
        p += big_endian_word(jump_table);
        last_in_block = big_endian_word(jump_table + 2);
        jump_table += 4;
    } while (last_in_block < code);
    for (;; p += p[2]) {
        const uint16_t here = big_endian_word(p);
        if (here == 0 || p[2] == 0) return nullptr;
        if (here == code) return p + 3;
    }
}

Glyph read_glyph_header(const u8g2_font_info_t& info, BitReader& reader) {
    Glyph glyph;
    glyph.width = static_cast<int>(reader.read_unsigned(info.bits_per_char_width));
    glyph.height = static_cast<int>(reader.read_unsigned(info.bits_per_char_height));
    glyph.x_offset = reader.read_signed(info.bits_per_char_x);
    glyph.y_offset = reader.read_signed(info.bits_per_char_y);
    glyph.advance = reader.read_signed(info.bits_per_delta_x);
    return glyph;
}

std::optional<Glyph> glyph_metrics(const u8g2_t* u8g2, uint16_t code) {
    const uint8_t* data = find_glyph(u8g2, code);
    if (data == nullptr) return std::nullopt;
    BitReader reader(data);
    return read_glyph_header(u8g2->font_info, reader);
}

// Draws the glyph with its pen at x and its baseline at row `baseline`; answers its advance, 0 when missing.
int draw_glyph(u8g2_t* u8g2, int x, int baseline, uint16_t code) {
    const uint8_t* data = find_glyph(u8g2, code);
    if (data == nullptr) return 0;
    const u8g2_font_info_t& info = u8g2->font_info;
    BitReader reader(data);
    const Glyph glyph = read_glyph_header(info, reader);
    const int total = glyph.width * glyph.height;
    if (total == 0) return glyph.advance;

    const int left = x + glyph.x_offset;
    const int top = baseline - glyph.height - glyph.y_offset;
    const uint8_t foreground = u8g2->draw_color;
    const uint8_t background = opposite_color(foreground);
    int position = 0;
    auto paint = [&](unsigned count, bool ink) {
        for (unsigned i = 0; i < count && position < total; ++i, ++position) {
            if (!ink && u8g2->font_transparent != 0) continue;
            plot(u8g2, left + position % glyph.width, top + position / glyph.width,
                 ink ? foreground : background);
        }
    };
    while (position < total) {
        const unsigned zeros = reader.read_unsigned(info.bits_per_0);
        const unsigned ones = reader.read_unsigned(info.bits_per_1);
        if (zeros + ones == 0) break;  // a damaged font would never advance
        do {
            paint(zeros, false);
            paint(ones, true);
        } while (reader.read_unsigned(1) != 0);
    }
    return glyph.advance;
}

int vertical_reference(const u8g2_t* u8g2) {
    return u8g2->font_position == position_top ? u8g2->font_ref_ascent + 1 : 0;
}

// Decodes UTF-8 into 16-bit codes the way u8g2 does: a lead byte sets how many bytes follow, and those are
// taken without a check, so malformed text gives other codes (usually missing from the font) rather than
// being skipped. A byte below 0xC0 outside a sequence is its own code; text ending inside a sequence ends it.
template <typename Visit>
void for_each_code_utf8(const char* text, Visit visit) {
    int pending = 0;
    uint16_t code = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0 && *p != '\n'; ++p) {
        const unsigned byte = *p;
        if (pending == 0) {
            if (byte < 0xc0) {
                visit(static_cast<uint16_t>(byte));
                continue;
            }
            pending = byte >= 0xfc ? 5 : byte >= 0xf8 ? 4 : byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : 1;
            code = static_cast<uint16_t>(byte & (0x3fu >> pending));
            continue;
        }
        code = static_cast<uint16_t>((code << 6) | (byte & 0x3fu));
        if (--pending == 0) {
            // u8g2 reads these two codes as "end of text" and "no code yet".
            if (code == 0xffff) return;
            if (code != 0xfffe) visit(code);
        }
    }
}

template <typename Visit>
void for_each_code_latin1(const char* text, Visit visit) {
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0 && *p != '\n'; ++p) visit(*p);
}

// The sum of the advances; when the last glyph has a bitmap, it counts by its bitmap width and x offset
// and the first glyph's positive x offset is added.
template <typename ForEachCode>
u8g2_uint_t text_width(const u8g2_t* u8g2, const char* text, ForEachCode for_each_code) {
    if (text == nullptr) return 0;
    int width = 0;
    bool first = true;
    int first_x_offset = 0;
    int last_advance = 0;
    std::optional<Glyph> last_box;
    for_each_code(text, [&](uint16_t code) {
        const auto glyph = glyph_metrics(u8g2, code);
        last_advance = glyph ? glyph->advance : 0;
        if (glyph) last_box = glyph;
        if (first) first_x_offset = glyph ? glyph->x_offset : 0;
        first = false;
        width += last_advance;
    });
    // Only a last glyph with a bitmap balances the width; otherwise it stays the plain sum of advances.
    if (last_box && last_box->width != 0) {
        width += last_box->width + last_box->x_offset - last_advance;
        if (first_x_offset > 0) width += first_x_offset;
    }
    return static_cast<u8g2_uint_t>(width);
}

template <typename ForEachCode>
u8g2_uint_t draw_text(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, const char* text,
                      ForEachCode for_each_code) {
    if (text == nullptr) return 0;
    int pen = coordinate(x);
    const int baseline = coordinate(y) + vertical_reference(u8g2);
    int advance = 0;
    for_each_code(text, [&](uint16_t code) {
        const int step = draw_glyph(u8g2, pen, baseline, code);
        pen += step;
        advance += step;
    });
    return static_cast<u8g2_uint_t>(advance);
}

void update_reference_height(u8g2_t* u8g2) {
    if (u8g2->font == nullptr) return;
    u8g2->font_ref_ascent = u8g2->font_info.ascent_A;
    u8g2->font_ref_descent = u8g2->font_info.descent_g;
}

}  // namespace
}  // namespace u8g2_impl

void u8g2_SetFont(u8g2_t* u8g2, const uint8_t* font) {
    if (u8g2->font == font) return;
    u8g2->font = font;
    if (font == nullptr) return;
    u8g2_font_info_t& info = u8g2->font_info;
    info.glyph_cnt = font[0];
    info.bbx_mode = font[1];
    info.bits_per_0 = font[2];
    info.bits_per_1 = font[3];
    info.bits_per_char_width = font[4];
    info.bits_per_char_height = font[5];
    info.bits_per_char_x = font[6];
    info.bits_per_char_y = font[7];
    info.bits_per_delta_x = font[8];
    info.max_char_width = static_cast<int8_t>(font[9]);
    info.max_char_height = static_cast<int8_t>(font[10]);
    info.x_offset = static_cast<int8_t>(font[11]);
    info.y_offset = static_cast<int8_t>(font[12]);
    info.ascent_A = static_cast<int8_t>(font[13]);
    info.descent_g = static_cast<int8_t>(font[14]);
    info.ascent_para = static_cast<int8_t>(font[15]);
    info.descent_para = static_cast<int8_t>(font[16]);
    info.start_pos_upper_A = u8g2_impl::big_endian_word(font + 17);
    info.start_pos_lower_a = u8g2_impl::big_endian_word(font + 19);
    info.start_pos_unicode = u8g2_impl::big_endian_word(font + 21);
    u8g2_impl::update_reference_height(u8g2);
}

void u8g2_SetFontMode(u8g2_t* u8g2, uint8_t is_transparent) {
    u8g2->font_transparent = is_transparent;
}

void u8g2_SetFontPosBaseline(u8g2_t* u8g2) {
    u8g2->font_position = u8g2_impl::position_baseline;
}

void u8g2_SetFontPosTop(u8g2_t* u8g2) {
    u8g2->font_position = u8g2_impl::position_top;
}

void u8g2_SetFontRefHeightText(u8g2_t* u8g2) {
    u8g2->font_height_mode = U8G2_FONT_HEIGHT_MODE_TEXT;
    u8g2_impl::update_reference_height(u8g2);
}

u8g2_uint_t u8g2_DrawStr(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, const char* str) {
    return u8g2_impl::draw_text(u8g2, x, y, str,
                                [](const char* t, auto visit) { u8g2_impl::for_each_code_latin1(t, visit); });
}

u8g2_uint_t u8g2_DrawUTF8(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, const char* str) {
    return u8g2_impl::draw_text(u8g2, x, y, str,
                                [](const char* t, auto visit) { u8g2_impl::for_each_code_utf8(t, visit); });
}

u8g2_uint_t u8g2_GetStrWidth(u8g2_t* u8g2, const char* s) {
    return u8g2_impl::text_width(
        u8g2, s, [](const char* t, auto visit) { u8g2_impl::for_each_code_latin1(t, visit); });
}

u8g2_uint_t u8g2_GetUTF8Width(u8g2_t* u8g2, const char* str) {
    return u8g2_impl::text_width(u8g2, str,
                                 [](const char* t, auto visit) { u8g2_impl::for_each_code_utf8(t, visit); });
}
