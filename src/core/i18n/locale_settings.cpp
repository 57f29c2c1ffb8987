#include "core/i18n/locale_settings.h"

#include "core/log/debug_console.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vek {

namespace {

const char* const kLogTag = "locale_settings";
constexpr std::size_t kLongestTag = 17;  // language(8) + "-Scri" + "-RG" or "-419"

struct ListenerEntry {
    LocaleListenerId id;
    LocaleListener listener;
};

// Process-wide state of the language in force.
struct LocaleState {
    std::atomic<AppLocale> current{AppLocale::en};
    std::mutex listenersMutex;
    std::vector<ListenerEntry> listeners;
    LocaleListenerId nextId = 1;
};

LocaleState& state()
{
    static LocaleState instance;
    return instance;
}

std::string stripCodesetAndModifier(std::string tag)
{
    const auto cut = tag.find_first_of(".@");
    if (cut != std::string::npos)
        tag.erase(cut);
    return tag;
}

}  // namespace

AppLocale LocaleSettings::chooseLocale(std::string_view systemTag)
{
    static const std::regex pattern("^([a-z]{2,8})?([_-]([A-Za-z]{4}))?([_-]?([A-Z]{2}|[0-9]{3}))?$");
    // No well-formed tag is longer than 17 characters; refusing long ones early
    // also keeps a garbage environment value away from the regex engine.
    if (systemTag.size() > kLongestTag)
        return AppLocale::en;
    const std::string tag(systemTag);
    std::smatch match;
    if (!std::regex_match(tag, match, pattern))
        return AppLocale::en;

    std::string dashed = tag;
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    for (AppLocale locale : kSupportedLocales) {
        if (languageTag(locale) == dashed)
            return locale;
    }

    const std::string language = match[1].str();
    if (!language.empty()) {
        for (AppLocale locale : kSupportedLocales) {
            if (languageTag(locale).starts_with(language))
                return locale;
        }
    }

    const std::string region = match[5].str();
    if (!region.empty()) {
        for (AppLocale locale : kSupportedLocales) {
            if (languageTag(locale).find(region) != std::string_view::npos)
                return locale;
        }
    }
    return AppLocale::en;
}

std::string LocaleSettings::systemLocaleTag(const EnvironmentReader& environment)
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment ? environment(name) : nullptr;
        if (value != nullptr && *value != '\0')
            return stripCodesetAndModifier(value);
    }
    return {};
}

std::string LocaleSettings::systemLocaleTag()
{
    return systemLocaleTag([](const char* name) -> const char* { return std::getenv(name); });
}

AppLocale LocaleSettings::useDeviceLocale(std::string_view systemTag)
{
    return setLocale(chooseLocale(systemTag));
}

AppLocale LocaleSettings::useDeviceLocale()
{
    return useDeviceLocale(systemLocaleTag());
}

AppLocale LocaleSettings::setLocale(AppLocale locale)
{
    auto& s = state();
    s.current.store(locale);

    // Call the listeners outside the lock so that they may read the locale,
    // add or remove listeners, or even switch the language again.
    std::vector<ListenerEntry> snapshot;
    {
        std::lock_guard lock(s.listenersMutex);
        snapshot = s.listeners;
    }
    for (const auto& entry : snapshot) {
        {
            // Skip a listener removed by an earlier one in this round.
            std::lock_guard lock(s.listenersMutex);
            const bool stillThere = std::any_of(s.listeners.begin(), s.listeners.end(),
                                                [&](const ListenerEntry& e) { return e.id == entry.id; });
            if (!stillThere)
                continue;
        }
        try {
            // The locale in force now: a listener may have switched again.
            entry.listener(s.current.load());
        } catch (const std::exception& e) {
            logError(std::string("locale listener failed: ") + e.what(), kLogTag);
        } catch (...) {
            logError("locale listener failed", kLogTag);
        }
    }
    return locale;
}

AppLocale LocaleSettings::currentLocale()
{
    return state().current.load();
}

LocaleListenerId LocaleSettings::addListener(LocaleListener listener)
{
    if (!listener)
        throw std::invalid_argument("locale listener is empty");
    auto& s = state();
    std::lock_guard lock(s.listenersMutex);
    const LocaleListenerId id = s.nextId++;
    s.listeners.push_back({id, std::move(listener)});
    return id;
}

bool LocaleSettings::removeListener(LocaleListenerId id)
{
    auto& s = state();
    std::lock_guard lock(s.listenersMutex);
    const auto found =
        std::find_if(s.listeners.begin(), s.listeners.end(), [&](const ListenerEntry& e) { return e.id == id; });
    if (found == s.listeners.end())
        return false;
    s.listeners.erase(found);
    return true;
}

const Translations& t()
{
    return Translations::of(LocaleSettings::currentLocale());
}

}  // namespace vek
