#include "core/i18n/translations.h"

#include <unordered_map>

namespace vek {

namespace {

struct TableRow {
    std::string_view key;
    std::string_view english;
    std::string_view italian;
    std::string_view french;
};

#define VEK_TEXT(key, english, italian, french) TableRow{#key, english, italian, french},
#define VEK_TEXT_WITH_PARAM(key, parameter, english, italian, french) TableRow{#key, english, italian, french},
constexpr TableRow kTable[] = {
#include "core/i18n/strings_table.inc"
};

std::string_view column(const TableRow& row, AppLocale locale)
{
    switch (locale) {
        case AppLocale::fr:
            return row.french;
        case AppLocale::it:
            return row.italian;
        case AppLocale::en:
            break;
    }
    return row.english;
}

// Key string -> position in the table, shared by all languages and built on
// the first lookup.
const std::unordered_map<std::string_view, std::size_t>& keyIndex()
{
    static const auto index = [] {
        std::unordered_map<std::string_view, std::size_t> map;
        map.reserve(std::size(kTable));
        for (std::size_t i = 0; i < std::size(kTable); ++i)
            map.emplace(kTable[i].key, i);
        return map;
    }();
    return index;
}

}  // namespace

Translations::Translations(AppLocale locale) : locale_(locale)
{
    static_assert(std::size(kTable) == static_cast<std::size_t>(TextId::count_));
    for (std::size_t i = 0; i < texts_.size(); ++i)
        texts_[i] = std::string(column(kTable[i], locale));
}

const Translations& Translations::of(AppLocale locale)
{
    switch (locale) {
        case AppLocale::fr: {
            static const Translations french{AppLocale::fr};
            return french;
        }
        case AppLocale::it: {
            static const Translations italian{AppLocale::it};
            return italian;
        }
        case AppLocale::en:
            break;
    }
    static const Translations english{AppLocale::en};
    return english;
}

std::string Translations::withParameter(TextId id, std::string_view parameter) const
{
    std::string text = texts_[static_cast<std::size_t>(id)];
    text += parameter;
    return text;
}

std::optional<std::string> Translations::lookup(std::string_view key) const
{
    const auto& index = keyIndex();
    const auto found = index.find(key);
    if (found == index.end())
        return std::nullopt;
    return texts_[found->second];
}

const std::vector<std::string_view>& Translations::keys()
{
    static const auto all = [] {
        std::vector<std::string_view> list;
        list.reserve(std::size(kTable));
        for (const auto& row : kTable)
            list.push_back(row.key);
        return list;
    }();
    return all;
}

}  // namespace vek
