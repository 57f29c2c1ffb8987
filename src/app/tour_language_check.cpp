#include "tour_language_check.h"

#include "i18n/translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTextDocumentFragment>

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

QString plain(const QString& text)
{
    QString out = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    out.remove(QLatin1Char('&'));
    return out.trimmed();
}

QString where(const QWidget* widget)
{
    const QString name = widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className()) +
           (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

void check(const EnglishTexts& english, const QString& shown, const QString& place, QStringList& found)
{
    const QString text = plain(shown);
    if (text.isEmpty())
        return;
    if (const auto at = english.whole.find(text); at != english.whole.end()) {
        found << QStringLiteral("%1: \"%2\" (%3)").arg(place, text, at->second);
        return;
    }
    for (const auto& [words, key] : english.prefix)
        if (text.startsWith(words))
            found << QStringLiteral("%1: \"%2\" (%3)").arg(place, text, key);
}

void checkActions(const EnglishTexts& english, const QList<QAction*>& actions, const QString& place, QStringList& found)
{
    for (QAction* action : actions) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        check(english, action->text(), place + QStringLiteral(" action"), found);
        check(english, action->toolTip() == plain(action->text()) ? QString() : action->toolTip(),
              place + QStringLiteral(" action tooltip"), found);
        if (QMenu* menu = action->menu())
            checkActions(english, menu->actions(), place, found);
    }
}

// The message of an operation that runs (its waiting panel, its progress)
// or that just ended (a toast) keeps the words it was told in: it is not a
// page's text.
bool partOfAMessage(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget())
        if (up->inherits("vek::ui::StatusToast") || up->inherits("vek::ui::WaitAlert") ||
            up->inherits("vek::ui::UsbProgressPanel"))
            return true;
    return false;
}

void checkWidget(const EnglishTexts& english, const QWidget* top, QStringList& found, bool pagesOnly)
{
    QList<const QWidget*> widgets{top};
    for (const QWidget* child : top->findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        if (widget != top && !widget->isVisibleTo(top))
            continue;
        // A dialog over the window is a window of its own, looked at on its own.
        bool inOtherWindow = false;
        for (const QWidget* up = widget; up && up != top; up = up->parentWidget())
            inOtherWindow = inOtherWindow || up->isWindow();
        if (inOtherWindow || (pagesOnly && partOfAMessage(widget)))
            continue;
        const QString place = where(widget);
        check(english, widget->toolTip(), place + QStringLiteral(" tooltip"), found);
        if (widget->isWindow())
            check(english, widget->windowTitle(), place + QStringLiteral(" title"), found);
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            check(english, label->text(), place, found);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            check(english, button->text(), place, found);
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            check(english, edit->placeholderText(), place + QStringLiteral(" placeholder"), found);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            check(english, box->title(), place, found);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                check(english, tabs->tabText(i), place, found);
        if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                check(english, combo->itemText(i), place + QStringLiteral(" entry"), found);
        if (const auto* bar = qobject_cast<const QMenuBar*>(widget))
            checkActions(english, bar->actions(), place, found);
    }
}

}  // namespace

QStringList untranslatedTexts(const QWidget& window, AppLocale locale, bool withDialogs)
{
    const EnglishTexts english = englishTextsFor(locale);
    QStringList found;
    // After a switch (no dialogs looked at), the pages alone: messages keep
    // the words they were told in.
    checkWidget(english, &window, found, !withDialogs);
    if (withDialogs)
        for (const QWidget* top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible())
                checkWidget(english, top, found, false);
    found.removeDuplicates();
    return found;
}

}  // namespace vek::ui
