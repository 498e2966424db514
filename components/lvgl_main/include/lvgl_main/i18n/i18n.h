#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The UI's compiled-in texts: language packs of dotted keys, one chosen at UI start.

struct I18nPhrase {
    const char* key;
    const char* text;
};

enum I18nPluralCategory {
    I18N_PLURAL_ZERO,
    I18N_PLURAL_ONE,
    I18N_PLURAL_TWO,
    I18N_PLURAL_FEW,
    I18N_PLURAL_MANY,
    I18N_PLURAL_OTHER
};

// A table ends with an entry whose key is null.
struct I18nLanguagePack {
    const char* locale;
    const I18nPhrase* singulars;
    const I18nPhrase* plurals[6];
    I18nPluralCategory (*plural_category)(std::int32_t count);
};

// {"en-US", "zh-CN", null}; the first is the default language.
extern const I18nLanguagePack* const language_packs[];

// 0 when packs and its first pack are non-null (the first becomes current); -1 otherwise.
int i18n_init(const I18nLanguagePack* const* packs);
// 0 when a pack of exactly that name exists (it becomes current); -1 otherwise.
int i18n_set_locale(const char* name);
// The current pack's text, else the default pack's, else the key itself.
const char* i18n_get_text(const char* key);

// Once, at UI start: the packs, then locale or, when there is no such pack, "en-US". A second call changes
// nothing.
bool init_translations(std::string_view locale);
bool set_translation_locale(std::string_view locale);
// The name last set, and the names of all packs.
const std::string& translation_locale();
const std::vector<std::string>& translation_locale_names();

// Back to before any init, as a fresh process starts; for tests that start the UI more than once.
void reset_translations();
