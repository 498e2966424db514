/*
 * Declares the language packs that the translation code lists.
 */
#pragma once

#include "lvgl_main/i18n/i18n.h"

extern const I18nLanguagePack en_us_pack;
extern const I18nLanguagePack zh_cn_pack;
