// Writes a font in u8g2's compressed format as C source, from an X11 bitmap font (PCF, read through FreeType)
// or from a hand-drawn font (one line per glyph: the code, then its rows of '#' and '.', the baseline below
// the last row).
//
//   u8g2_font_generator --name NAME --ranges 32-126,160-255 (--pcf FILE | --art FILE --advance N) --out FILE
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Glyph {
    unsigned code = 0;
    int width = 0;
    int height = 0;
    int x_offset = 0;
    int y_offset = 0;  // bottom row relative to the baseline, upward positive
    int advance = 0;
    std::vector<bool> pixels;  // rows top to bottom
};

// The font's cell: the widest advance (or art width) and the rows from the lowest descender to the top.
struct Cell {
    int width = 0;
    int height = 0;
    int descent = 0;  // rows below the baseline
};

struct LoadedFont {
    std::vector<Glyph> glyphs;
    Cell cell;
};

// A glyph from a bitmap whose top row lies `top` rows above the baseline, trimmed to its ink.
Glyph trimmed(unsigned code, const std::vector<std::vector<bool>>& rows, int left, int top, int advance) {
    Glyph glyph;
    glyph.code = code;
    glyph.advance = advance;
    int first_row = -1, last_row = -1, first_column = -1, last_column = -1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            if (!rows[r][c]) continue;
            if (first_row < 0) first_row = r;
            last_row = r;
            first_column = first_column < 0 ? c : std::min(first_column, c);
            last_column = std::max(last_column, c);
        }
    }
    if (first_row < 0) return glyph;
    glyph.width = last_column - first_column + 1;
    glyph.height = last_row - first_row + 1;
    glyph.x_offset = left + first_column;
    glyph.y_offset = top - last_row - 1;
    for (int r = first_row; r <= last_row; ++r) {
        for (int c = first_column; c <= last_column; ++c) glyph.pixels.push_back(rows[r][c]);
    }
    return glyph;
}

std::vector<std::pair<unsigned, unsigned>> parse_ranges(const std::string& text) {
    std::vector<std::pair<unsigned, unsigned>> ranges;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto dash = item.find('-');
        const unsigned from = std::stoul(item.substr(0, dash), nullptr, 0);
        const unsigned to = dash == std::string::npos ? from : std::stoul(item.substr(dash + 1), nullptr, 0);
        ranges.emplace_back(from, to);
    }
    return ranges;
}

bool wanted(const std::vector<std::pair<unsigned, unsigned>>& ranges, unsigned code) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [code](auto r) { return code >= r.first && code <= r.second; });
}

std::optional<LoadedFont> load_pcf(const std::string& path,
                                   const std::vector<std::pair<unsigned, unsigned>>& ranges) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return std::nullopt;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return std::nullopt;
    }
    if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
    LoadedFont font;
    const auto ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    font.cell.descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    font.cell.height = ascender + font.cell.descent;
    std::vector<Glyph>& glyphs = font.glyphs;
    for (auto [from, to] : ranges) {
        for (unsigned code = from; code <= to; ++code) {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            std::vector<std::vector<bool>> rows(bitmap.rows, std::vector<bool>(bitmap.width));
            for (unsigned r = 0; r < bitmap.rows; ++r) {
                const unsigned char* line = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
                for (unsigned c = 0; c < bitmap.width; ++c) rows[r][c] = (line[c / 8] >> (7 - c % 8)) & 1;
            }
            glyphs.push_back(trimmed(code, rows, slot->bitmap_left, slot->bitmap_top,
                                     static_cast<int>(slot->advance.x >> 6)));
            font.cell.width = std::max(font.cell.width, glyphs.back().advance);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return font;
}

std::optional<LoadedFont> load_art(const std::string& path, int advance,
                                   const std::vector<std::pair<unsigned, unsigned>>& ranges) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    LoadedFont font;
    std::vector<Glyph>& glyphs = font.glyphs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        unsigned code = 0;
        fields >> code;
        std::vector<std::vector<bool>> rows;
        std::string row;
        while (fields >> row) {
            rows.emplace_back();
            for (char c : row) rows.back().push_back(c == '#');
            font.cell.width = std::max(font.cell.width, static_cast<int>(row.size()));
        }
        font.cell.height = std::max(font.cell.height, static_cast<int>(rows.size()));
        if (wanted(ranges, code))
            glyphs.push_back(trimmed(code, rows, 0, static_cast<int>(rows.size()), advance));
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
    return font;
}

class BitWriter {
  public:
    void put(unsigned value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            if (bit_ == 0) bytes_.push_back(0);
            bytes_.back() = static_cast<uint8_t>(bytes_.back() | (((value >> i) & 1u) << bit_));
            bit_ = (bit_ + 1) % 8;
        }
    }
    void put_signed(int value, unsigned count) {
        put(static_cast<unsigned>(value + (1 << (count - 1))), count);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    unsigned bit_ = 0;
};

unsigned unsigned_bits(int max) {
    unsigned bits = 1;
    while ((1 << bits) <= max) ++bits;
    return bits;
}

unsigned signed_bits(int min, int max) {
    unsigned bits = 1;
    while (min < -(1 << (bits - 1)) || max > (1 << (bits - 1)) - 1) ++bits;
    return bits;
}

struct Layout {
    unsigned zeros = 0, ones = 0, width = 0, height = 0, x = 0, y = 0, advance = 0;
};

std::vector<std::pair<unsigned, unsigned>> run_pairs(const std::vector<bool>& pixels, unsigned max_zeros,
                                                     unsigned max_ones) {
    std::vector<std::pair<unsigned, unsigned>> pairs;
    size_t i = 0;
    while (i < pixels.size()) {
        unsigned zeros = 0, ones = 0;
        while (i < pixels.size() && !pixels[i] && zeros < max_zeros) ++zeros, ++i;
        if (zeros < max_zeros || (i < pixels.size() && pixels[i])) {
            while (i < pixels.size() && pixels[i] && ones < max_ones) ++ones, ++i;
        }
        pairs.emplace_back(zeros, ones);
    }
    return pairs;
}

std::vector<uint8_t> encode_glyph(const Glyph& glyph, const Layout& layout) {
    BitWriter out;
    out.put(glyph.width, layout.width);
    out.put(glyph.height, layout.height);
    out.put_signed(glyph.x_offset, layout.x);
    out.put_signed(glyph.y_offset, layout.y);
    out.put_signed(glyph.advance, layout.advance);
    if (!glyph.pixels.empty()) {
        const auto pairs = run_pairs(glyph.pixels, (1u << layout.zeros) - 1, (1u << layout.ones) - 1);
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (i > 0 && pairs[i] == pairs[i - 1]) {
                out.put(1, 1);
                continue;
            }
            if (i > 0) out.put(0, 1);
            out.put(pairs[i].first, layout.zeros);
            out.put(pairs[i].second, layout.ones);
        }
        out.put(0, 1);
    }
    return out.bytes();
}

const Glyph* find(const std::vector<Glyph>& glyphs, unsigned code) {
    for (const auto& g : glyphs) {
        if (g.code == code) return &g;
    }
    return nullptr;
}

std::vector<uint8_t> build_font(const LoadedFont& loaded) {
    const std::vector<Glyph>& glyphs = loaded.glyphs;
    Layout layout;
    int max_w = 0, max_h = 0, min_x = 0, max_x = 0, min_y = 0, max_y = 0, min_a = 0, max_a = 0;
    for (const auto& g : glyphs) {
        max_w = std::max(max_w, g.width);
        max_h = std::max(max_h, g.height);
        min_x = std::min(min_x, g.x_offset), max_x = std::max(max_x, g.x_offset);
        min_y = std::min(min_y, g.y_offset), max_y = std::max(max_y, g.y_offset);
        min_a = std::min(min_a, g.advance), max_a = std::max(max_a, g.advance);
    }
    layout.width = unsigned_bits(max_w);
    layout.height = unsigned_bits(max_h);
    layout.x = signed_bits(min_x, max_x);
    layout.y = signed_bits(min_y, max_y);
    layout.advance = signed_bits(min_a, max_a);

    // The run-length widths that give the smallest font.
    size_t best_size = SIZE_MAX;
    Layout best = layout;
    for (unsigned zeros = 2; zeros <= 7; ++zeros) {
        for (unsigned ones = 2; ones <= 7; ++ones) {
            Layout trial = layout;
            trial.zeros = zeros, trial.ones = ones;
            size_t size = 0;
            for (const auto& g : glyphs) size += encode_glyph(g, trial).size();
            if (size < best_size) best_size = size, best = trial;
        }
    }
    layout = best;

    std::vector<uint8_t> body;
    uint16_t upper_a = 0, lower_a = 0;
    bool upper_seen = false, lower_seen = false;
    for (const auto& g : glyphs) {
        if (g.code > 255) break;
        if (!upper_seen && g.code >= 'A') upper_a = static_cast<uint16_t>(body.size()), upper_seen = true;
        if (!lower_seen && g.code >= 'a') lower_a = static_cast<uint16_t>(body.size()), lower_seen = true;
        const auto bits = encode_glyph(g, layout);
        body.push_back(static_cast<uint8_t>(g.code));
        body.push_back(static_cast<uint8_t>(bits.size() + 2));
        body.insert(body.end(), bits.begin(), bits.end());
    }
    if (!upper_seen) upper_a = static_cast<uint16_t>(body.size());
    if (!lower_seen) lower_a = static_cast<uint16_t>(body.size());
    body.push_back(0);
    body.push_back(0);
    const auto unicode = static_cast<uint16_t>(body.size());
    // One jump-table entry: past the table, every code up to 0xffff.
    for (uint8_t b : {0x00, 0x04, 0xff, 0xff}) body.push_back(b);
    for (const auto& g : glyphs) {
        if (g.code <= 255) continue;
        const auto bits = encode_glyph(g, layout);
        body.push_back(static_cast<uint8_t>(g.code >> 8));
        body.push_back(static_cast<uint8_t>(g.code & 0xff));
        body.push_back(static_cast<uint8_t>(bits.size() + 3));
        body.insert(body.end(), bits.begin(), bits.end());
    }
    body.push_back(0);
    body.push_back(0);

    const Glyph* capital = find(glyphs, 'A') != nullptr ? find(glyphs, 'A') : find(glyphs, '1');
    const Glyph* descender = find(glyphs, 'g');
    const Glyph* parenthesis = find(glyphs, '(');
    const int ascent = capital != nullptr ? capital->height + capital->y_offset : 0;
    const int descent = descender != nullptr ? descender->y_offset : 0;
    std::vector<uint8_t> font = {
        static_cast<uint8_t>(std::min<size_t>(glyphs.size(), 255)),
        0,  // proportional, minimal glyph boxes
        static_cast<uint8_t>(layout.zeros),
        static_cast<uint8_t>(layout.ones),
        static_cast<uint8_t>(layout.width),
        static_cast<uint8_t>(layout.height),
        static_cast<uint8_t>(layout.x),
        static_cast<uint8_t>(layout.y),
        static_cast<uint8_t>(layout.advance),
        // The font box is the font's cell.
        static_cast<uint8_t>(loaded.cell.width),
        static_cast<uint8_t>(loaded.cell.height),
        static_cast<uint8_t>(std::min(min_x, 0)),
        static_cast<uint8_t>(-loaded.cell.descent),
        static_cast<uint8_t>(ascent),
        static_cast<uint8_t>(descent),
        static_cast<uint8_t>(parenthesis != nullptr ? parenthesis->height + parenthesis->y_offset : ascent),
        static_cast<uint8_t>(parenthesis != nullptr ? parenthesis->y_offset : descent),
        static_cast<uint8_t>(upper_a >> 8),
        static_cast<uint8_t>(upper_a & 0xff),
        static_cast<uint8_t>(lower_a >> 8),
        static_cast<uint8_t>(lower_a & 0xff),
        static_cast<uint8_t>(unicode >> 8),
        static_cast<uint8_t>(unicode & 0xff),
    };
    font.insert(font.end(), body.begin(), body.end());
    return font;
}

std::string c_source(const std::string& name, const std::string& origin, const std::vector<uint8_t>& font) {
    std::string out = fmt::format(
        "/* {}: generated by u8g2_font_generator from {}; regenerate, do not edit. */\n"
        "#include \"vormand_fonts.h\"\n\n"
        "const uint8_t {}[{}] = {{",
        name, origin, name, font.size());
    for (size_t i = 0; i < font.size(); ++i) {
        out += fmt::format("{}0x{:02x},", i % 16 == 0 ? "\n    " : " ", font[i]);
    }
    out += "\n};\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string name, ranges_text, pcf, art, out_path;
    int advance = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--name")
            name = value;
        else if (option == "--ranges")
            ranges_text = value;
        else if (option == "--pcf")
            pcf = value;
        else if (option == "--art")
            art = value;
        else if (option == "--advance")
            advance = std::stoi(value);
        else if (option == "--out")
            out_path = value;
    }
    if (name.empty() || ranges_text.empty() || out_path.empty() || pcf.empty() == art.empty()) {
        std::fputs(
            "usage: u8g2_font_generator --name NAME --ranges A-B,... (--pcf FILE | --art FILE --advance N) "
            "--out FILE\n",
            stderr);
        return 1;
    }
    const auto ranges = parse_ranges(ranges_text);
    const auto font = pcf.empty() ? load_art(art, advance, ranges) : load_pcf(pcf, ranges);
    if (!font || font->glyphs.empty()) {
        std::fputs(fmt::format("cannot read glyphs from {}\n", pcf.empty() ? art : pcf).c_str(), stderr);
        return 1;
    }
    const std::string origin = pcf.empty() ? "a hand-drawn font" : pcf.substr(pcf.find_last_of('/') + 1);
    std::ofstream out(out_path);
    out << c_source(name, origin, build_font(*font));
    return out.good() ? 0 : 1;
}
