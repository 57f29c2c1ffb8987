#include "app/tour_language_check.h"

#include "core/i18n/translations.h"
#include "ui/widgets/shown_texts.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <map>

namespace vek::ui {
namespace {

// The texts of the other languages where `locale` has words of its own: a
// whole text, or the fixed words in front of a value. English left behind,
// and the previous language's words after a switch, are both found.
struct EnglishTexts {
    std::map<QString, QString> whole;   // text -> key
    std::map<QString, QString> prefix;  // fixed words of a parameterised text -> key
};

EnglishTexts englishTextsFor(AppLocale locale)
{
    const Translations& own = Translations::of(locale);
    EnglishTexts out;
    for (const AppLocale otherLocale : kSupportedLocales) {
        if (otherLocale == locale)
            continue;
        const Translations& other = Translations::of(otherLocale);
        for (const std::string_view key : Translations::keys()) {
            const auto foreign = other.lookup(key);
            const auto translated = own.lookup(key);
            if (!foreign || !translated || *foreign == *translated)
                continue;
            const QString text = QString::fromStdString(*foreign).trimmed();
            // Too short to tell a language from a value ("ON", "OK", a unit).
            if (text.size() < 4)
                continue;
            const bool parameterised =
                key == "hello" || key == "version" || foreign->ends_with(' ') || foreign->ends_with(": ");
            (parameterised ? out.prefix : out.whole)[text] =
                QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())) + QStringLiteral(", ") +
                QString::fromLatin1(languageTag(otherLocale).data());
        }
    }
    return out;
}

void check(const EnglishTexts& english, const ShownText& shown, QStringList& found)
{
    const QString& text = shown.text;
    if (const auto at = english.whole.find(text); at != english.whole.end()) {
        found << QStringLiteral("%1: \"%2\" (%3)").arg(shown.place, text, at->second);
        return;
    }
    for (const auto& [words, key] : english.prefix)
        if (text.startsWith(words))
            found << QStringLiteral("%1: \"%2\" (%3)").arg(shown.place, text, key);
}

// The message of an operation that runs (its waiting panel, its progress)
// or that just ended (a toast) keeps the words it was told in: it is not a
// page's text.
bool partOfAMessage(const QWidget* widget)
{
    return widget->inherits("vek::ui::StatusToast") || widget->inherits("vek::ui::WaitAlert") ||
           widget->inherits("vek::ui::UsbProgressPanel");
}

void checkWindow(const EnglishTexts& english, const QWidget& top, QStringList& found, bool pagesOnly)
{
    for (const ShownText& shown : shownTexts(top, pagesOnly ? partOfAMessage : std::function<bool(const QWidget*)>()))
        check(english, shown, found);
}

}  // namespace

QStringList untranslatedTexts(const QWidget& window, AppLocale locale, bool withDialogs)
{
    const EnglishTexts english = englishTextsFor(locale);
    QStringList found;
    // After a switch (no dialogs looked at), the pages alone: messages keep
    // the words they were told in.
    checkWindow(english, window, found, !withDialogs);
    if (withDialogs)
        for (const QWidget* top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible())
                checkWindow(english, *top, found, false);
    found.removeDuplicates();
    return found;
}

}  // namespace vek::ui
