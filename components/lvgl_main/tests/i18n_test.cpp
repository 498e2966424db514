/*
 * Checks the language tables and the lookup built on them. The packs form a list ended by a null
 * pointer, and the phrases of a pack end at a null key; the table tests walk both that way and
 * also decode the texts to look up their glyphs in the UI fonts. The lookup tests cover the state
 * before a start, the choice of language and the fallbacks. The first successful start fixes the
 * language for the process, so the Translations tests that start in Chinese and in English each
 * need a process of their own.
 */
#include "lvgl_main/i18n/i18n.h"

#include <gtest/gtest.h>

#include <cstring>

#include "vormand_lvgl_fonts.h"

namespace {

// Returns the keys in table order, so comparing two results checks the order as well as the set of
// keys.
std::vector<std::string> keys_of(const I18nLanguagePack& pack) {
    std::vector<std::string> keys;
    for (const I18nPhrase* phrase = pack.singulars; phrase->key != nullptr; ++phrase) {
        EXPECT_NE(phrase->text, nullptr) << phrase->key;
        EXPECT_GT(std::strlen(phrase->text), 0u) << phrase->key;
        keys.emplace_back(phrase->key);
    }
    return keys;
}

TEST(LanguagePacks, HoldTheSameSortedKeysWithATextEach) {
    ASSERT_NE(language_packs[0], nullptr);
    ASSERT_NE(language_packs[1], nullptr);
    EXPECT_EQ(language_packs[2], nullptr);
    EXPECT_STREQ(language_packs[0]->locale, "en-US");
    EXPECT_STREQ(language_packs[1]->locale, "zh-CN");
    auto en = keys_of(*language_packs[0]);
    // A phrase added to or removed from the packs has to be matched by this count.
    EXPECT_EQ(en.size(), 86u);
    EXPECT_TRUE(std::is_sorted(en.begin(), en.end()));
    // Equality with the English keys also proves the Chinese ones sorted.
    EXPECT_EQ(keys_of(*language_packs[1]), en);
    EXPECT_EQ(language_packs[0]->plural_category(1), I18N_PLURAL_ONE);
    EXPECT_EQ(language_packs[0]->plural_category(2), I18N_PLURAL_OTHER);
    // Chinese has a single plural form, so 1 falls under "other" too.
    EXPECT_EQ(language_packs[1]->plural_category(1), I18N_PLURAL_OTHER);
}

// The code points of a UTF-8 text.
std::vector<std::uint32_t> letters_of(const char* text) {
    std::vector<std::uint32_t> letters;
    // The bytes are read as unsigned, since with a signed char those from 0x80 up would be
    // negative and fail the comparisons below.
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
        int extra = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC0 ? 1 : 0;
        // The mask keeps the payload bits of the lead byte. For E8 AE BE, extra is 2 and the mask
        // 0x0F, leaving 8; the two following bytes add six bits each, giving 0x22E and then
        // U+8BBE.
        std::uint32_t letter = extra == 0 ? *p : (*p & (0x3F >> extra));
        ++p;
        // The test for 0 keeps a sequence cut short from running past the end of the text.
        for (int i = 0; i < extra && *p != 0; ++i, ++p) letter = letter << 6 | (*p & 0x3F);
        letters.push_back(letter);
    }
    return letters;
}

TEST(LanguagePacks, EveryLetterIsInTheUiFonts) {
    for (const lv_font_t* font : {&vormand_font_18, &vormand_font_22, &vormand_font_24, &vormand_font_35}) {
        for (const I18nLanguagePack* const* pack = language_packs; *pack != nullptr; ++pack) {
            for (const I18nPhrase* phrase = (*pack)->singulars; phrase->key != nullptr; ++phrase) {
                for (std::uint32_t letter : letters_of(phrase->text)) {
                    lv_font_glyph_dsc_t glyph{};
                    // Asking the font's own function, not lv_font_get_glyph_dsc, leaves fallback
                    // fonts out, so each size must hold the letter itself. The final 0 means no
                    // next letter for kerning.
                    EXPECT_TRUE(font->get_glyph_dsc(font, &glyph, letter, 0))
                        << phrase->key << ": U+" << std::hex << letter << " in the " << std::dec
                        << font->line_height << " px font";
                }
            }
        }
    }
}

TEST(Translations, AnswerTheKeyBeforeInit) {
    EXPECT_STREQ(i18n_get_text("window.settings.usb.title"), "window.settings.usb.title");
    EXPECT_FALSE(set_translation_locale("zh-CN"));
}

TEST(Translations, ChineseAtStartAndOnlyOnce) {
    ASSERT_TRUE(init_translations("zh-CN"));
    EXPECT_STREQ(i18n_get_text("window.settings.usb.title"), "USB 设置");
    EXPECT_STREQ(i18n_get_text("window.no.such.key"), "window.no.such.key");
    EXPECT_EQ(translation_locale(), "zh-CN");
    EXPECT_EQ(translation_locale_names(), (std::vector<std::string>{"en-US", "zh-CN"}));
    // A second start reports success but keeps the language of the first.
    EXPECT_TRUE(init_translations("en-US"));
    EXPECT_EQ(translation_locale(), "zh-CN");
}

TEST(Translations, AnUnknownLanguageRunsInEnglish) {
    for (const char* locale : {"fr-FR", "EN-US", ""}) {
        ASSERT_TRUE(init_translations(locale));
        EXPECT_STREQ(i18n_get_text("window.settings.usb.title"), "USB Setting") << locale;
        EXPECT_EQ(translation_locale(), "en-US");
    }
    EXPECT_STREQ(i18n_get_text("window.no.such.key"), "window.no.such.key");
}

TEST(Translations, AKeyMissingFromAPackFallsBackToTheFirst) {
    static const I18nPhrase first[] = {{"a", "A"}, {"b", "B"}, {nullptr, nullptr}};
    // Here "b" is listed without a text, and its lookup goes on to the first pack; "c" is in
    // neither pack, so the key itself is the answer.
    static const I18nPhrase second[] = {{"a", "α"}, {"b", nullptr}, {nullptr, nullptr}};
    static const I18nLanguagePack one{"one", first, {}, nullptr};
    static const I18nLanguagePack two{"two", second, {}, nullptr};
    static const I18nLanguagePack* const list[] = {&one, &two, nullptr};
    static const I18nLanguagePack* const empty[] = {nullptr};
    // A null list and a list without packs are both refused, as is an unknown locale further down.
    EXPECT_EQ(i18n_init(nullptr), -1);
    EXPECT_EQ(i18n_init(empty), -1);
    ASSERT_EQ(i18n_init(list), 0);
    EXPECT_EQ(i18n_set_locale("three"), -1);
    ASSERT_EQ(i18n_set_locale("two"), 0);
    EXPECT_STREQ(i18n_get_text("a"), "α");
    EXPECT_STREQ(i18n_get_text("b"), "B");
    EXPECT_STREQ(i18n_get_text("c"), "c");
}

}  // namespace
