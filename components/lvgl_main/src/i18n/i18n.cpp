/*
 * Translates text keys through language packs, with the first pack in the list as the fallback.
 * The i18n_ functions handle the pack list and the lookup, while the functions above them add a
 * readiness flag, the current locale's name and the list of locale names. init_translations must
 * succeed before set_translation_locale will accept anything. All of this is unguarded global
 * state.
 */
#include "lvgl_main/i18n/i18n.h"

#include <cstring>

#include "i18n_packs.h"

// The closing nullptr ends the loops over the list, so new packs go before it. The first entry is
// the default and the fallback.
const I18nLanguagePack* const language_packs[] = {&en_us_pack, &zh_cn_pack, nullptr};

namespace {

const I18nLanguagePack* const* packs = nullptr;
const I18nLanguagePack* current_pack = nullptr;
bool translations_ready = false;
std::string current_locale;
std::vector<std::string> locale_names;

// Searches linearly up to the entry with a null key and returns null when the key is missing.
const char* lookup(const I18nLanguagePack* pack, const char* key) {
    for (const I18nPhrase* phrase = pack->singulars; phrase->key != nullptr; ++phrase) {
        if (std::strcmp(phrase->key, key) == 0) return phrase->text;
    }
    return nullptr;
}

}  // namespace

int i18n_init(const I18nLanguagePack* const* list) {
    if (list == nullptr || list[0] == nullptr) return -1;
    packs = list;
    current_pack = list[0];
    return 0;
}

// Needs an exact match of the locale name; on failure the current pack stays.
int i18n_set_locale(const char* name) {
    if (packs == nullptr || name == nullptr) return -1;
    for (const I18nLanguagePack* const* pack = packs; *pack != nullptr; ++pack) {
        if (std::strcmp((*pack)->locale, name) == 0) {
            current_pack = *pack;
            return 0;
        }
    }
    return -1;
}

// Tries the current pack, then the first one, and finally returns key itself. The result may
// therefore be the caller's own pointer and lives no longer than that.
const char* i18n_get_text(const char* key) {
    if (current_pack == nullptr) return key;
    if (const char* text = lookup(current_pack, key)) return text;
    if (current_pack == packs[0]) return key;
    if (const char* text = lookup(packs[0], key)) return text;
    return key;
}

bool set_translation_locale(std::string_view locale) {
    if (!translations_ready) return false;
    // The copy supplies the terminating zero that a string_view does not guarantee.
    const std::string name(locale);
    if (i18n_set_locale(name.c_str()) != 0) return false;
    current_locale = name;
    return true;
}

// Once ready, further calls return true and ignore locale; use set_translation_locale to switch.
bool init_translations(std::string_view locale) {
    if (translations_ready) return true;
    if (i18n_init(language_packs) != 0) return false;
    // Must be set before the locale is chosen below, because set_translation_locale refuses until
    // then.
    translations_ready = true;
    locale_names.clear();
    for (const I18nLanguagePack* const* pack = packs; *pack != nullptr; ++pack)
        locale_names.emplace_back((*pack)->locale);
    // An unknown locale falls back to the first pack's.
    if (!set_translation_locale(locale)) set_translation_locale(locale_names.front());
    return true;
}

const std::string& translation_locale() {
    return current_locale;
}

const std::vector<std::string>& translation_locale_names() {
    return locale_names;
}

void reset_translations() {
    packs = nullptr;
    current_pack = nullptr;
    translations_ready = false;
    current_locale.clear();
    locale_names.clear();
}
