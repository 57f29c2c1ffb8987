#pragma once
// The tour's check that a page speaks the language chosen: every text a
// window and its dialogs show (labels, buttons,
// tooltips, placeholders, list entries, menus, titles) is compared with the
// texts of the other languages of the translation table. A text still in
// English, or in the language before a switch, where the language has its
// own words is reported, with where it was found.

#include "core/i18n/app_locale.h"

#include <QStringList>

class QWidget;

namespace vek::ui {

// `withDialogs`: the window's dialogs and messages too (those opened in
// that language); without, the window's pages alone (just after a switch).
QStringList untranslatedTexts(const QWidget& window, AppLocale locale, bool withDialogs);

}  // namespace vek::ui
