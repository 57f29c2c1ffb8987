#pragma once
// The language in force for the whole process.
//
// Start-up chooses it from the system locale (useDeviceLocale); the user may
// change it at run time (setLocale). Screens read their texts through t() and
// register a listener to rebuild themselves when the language changes.
// All members are safe to call from any thread.

#include "core/i18n/app_locale.h"
#include "core/i18n/translations.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vek {

using LocaleListener = std::function<void(AppLocale)>;
using LocaleListenerId = std::uint64_t;
// Reads one environment variable; nullptr when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

class LocaleSettings {
public:
    // The language for a system locale tag such as "it-IT" or "en_US":
    // the locale whose tag equals the whole tag (with "_" read as "-"), else
    // the one whose tag starts with the tag's language, else the one whose
    // tag contains its region (case-sensitive), else English. A tag that is
    // not of the form language[-Script][-REGION] gives English.
    static AppLocale chooseLocale(std::string_view systemTag);

    // The system locale tag from LC_ALL, LC_MESSAGES or LANG (the first one
    // set and not empty), without its ".codeset" and "@modifier" parts:
    // "it_IT.UTF-8" -> "it_IT". Empty when none is set.
    static std::string systemLocaleTag(const EnvironmentReader& environment);
    static std::string systemLocaleTag();

    // Chooses the language from a system tag (or from the process environment)
    // and makes it current. Returns the locale now in force.
    static AppLocale useDeviceLocale(std::string_view systemTag);
    static AppLocale useDeviceLocale();

    // Makes `locale` current, then tells every listener. Returns the new
    // current locale.
    static AppLocale setLocale(AppLocale locale);
    static AppLocale currentLocale();

    // en, fr, it: the locales offered to the user.
    static const std::array<AppLocale, 3>& supportedLocales() { return kSupportedLocales; }

    // Listeners are called, in the order they were added, after each
    // setLocale with the locale in force; t() already gives the new texts
    // then. An empty listener is refused with std::invalid_argument.
    // A listener may add or remove listeners (itself included) while called;
    // a listener that throws is logged and the others are still told.
    static LocaleListenerId addListener(LocaleListener listener);
    // False when the id is unknown or was removed already.
    static bool removeListener(LocaleListenerId id);
};

// The texts of the current language.
const Translations& t();

}  // namespace vek
