#pragma once
// The languages the application speaks.

#include <array>
#include <string_view>

namespace vek {

// In this order; English is the base language and the fallback.
enum class AppLocale { en = 0, fr = 1, it = 2 };

inline constexpr std::array<AppLocale, 3> kSupportedLocales{AppLocale::en, AppLocale::fr, AppLocale::it};

// The language tag of a locale: "en", "fr" or "it".
constexpr std::string_view languageTag(AppLocale locale)
{
    switch (locale) {
        case AppLocale::fr:
            return "fr";
        case AppLocale::it:
            return "it";
        case AppLocale::en:
            break;
    }
    return "en";
}

}  // namespace vek
