#pragma once
// What a screen needs to show translated texts: t() for the texts of the
// language in force, LocaleSettings to choose or change the language.

#include "core/i18n/app_locale.h"
#include "core/i18n/locale_settings.h"
#include "core/i18n/translations.h"
