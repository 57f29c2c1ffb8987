#pragma once
// The texts of one language.
//
// One object per language, created on first use and kept for the process;
// the objects never change, so references to them may be shared between
// threads. Each key of the table has a read-only accessor (t().loading()),
// the two parameterised keys build their text from the parameter
// (t().hello("main"), t().version("1.2.0")), and lookup() finds a text by its
// key string.

#include "core/i18n/app_locale.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Qt's keyword macros turn the key `slots` into nothing; keep the names of
// this header intact whatever was included before it.
#pragma push_macro("slots")
#undef slots

namespace vek {

class Translations {
public:
    static const Translations& of(AppLocale locale);

    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    AppLocale locale() const { return locale_; }

#define VEK_TEXT(key, english, italian, french)               \
    const std::string& key() const                            \
    {                                                         \
        return texts_[static_cast<std::size_t>(TextId::key)]; \
    }
#define VEK_TEXT_WITH_PARAM(key, parameter, english, italian, french) \
    std::string key(std::string_view parameter) const                 \
    {                                                                 \
        return withParameter(TextId::key, parameter);                 \
    }
#include "core/i18n/strings_table.inc"

    // The `slots` text ("Filters") under a name that Qt translation units,
    // where `slots` is a keyword macro, can spell.
    const std::string& slotsText() const
    {
        return texts_[static_cast<std::size_t>(TextId::slots)];
    }

    // The text of a key, or nothing when the key is unknown. For the
    // parameterised keys (`hello`, `version`) this is the text with an empty
    // parameter, i.e. the fixed words the parameter is appended to.
    std::optional<std::string> lookup(std::string_view key) const;

    // Every key of the table, in table order, parameterised keys included.
    static const std::vector<std::string_view>& keys();

private:
    enum class TextId : std::size_t {
#define VEK_TEXT(key, english, italian, french) key,
#define VEK_TEXT_WITH_PARAM(key, parameter, english, italian, french) key,
#include "core/i18n/strings_table.inc"
        count_
    };

    explicit Translations(AppLocale locale);
    std::string withParameter(TextId id, std::string_view parameter) const;

    AppLocale locale_;
    std::array<std::string, static_cast<std::size_t>(TextId::count_)> texts_;
};

}  // namespace vek

#pragma pop_macro("slots")
