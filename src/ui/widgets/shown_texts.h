#pragma once
// Every text a window shows, with where it is: the texts of its labels,
// buttons, group boxes, tabs, list and combo box entries, table headers and
// cells, the placeholders of its fields, its tooltips, its menus' actions and
// its title. Widgets hidden in it, and windows of their own inside it (a
// dialog over it), are left out. The language checks of the screenshot tour
// and of the tests read a window through it.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace vek::ui {

struct ShownText {
    QString place;  // the widget's class and object name, and which of its texts
    QString text;   // as the user reads it: rich text as plain text, no "&" marks
};

// `skip`, when given, leaves out a widget and all it holds.
QList<ShownText> shownTexts(const QWidget& window, const std::function<bool(const QWidget*)>& skip = {});

// The texts of every visible window of the application.
QList<ShownText> shownTextsOfAllWindows();

// A text as shown: rich text as plain text, without the "&" of a shortcut.
QString plainShownText(const QString& text);

}  // namespace vek::ui
