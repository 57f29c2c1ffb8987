/*
 * Reads a widget tree into a flat list of place and text pairs. shownTexts collects the window and
 * its descendants, drops those that are hidden, in another window or skipped by the caller, and
 * then asks the rest for their texts by widget class. What they give goes through add, which
 * cleans it with plainShownText and drops what ends up empty. shownTextsOfAllWindows runs the same
 * walk over the visible top-level widgets. Nothing is kept between calls.
 */
#include "ui/widgets/shown_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocumentFragment>

namespace vek::ui {
namespace {

// A widget without an object name gives its class alone. The class comes from the meta-object, so
// a subclass without Q_OBJECT goes by the name of its nearest base that has one.
QString where(const QWidget* widget)
{
    const QString name = widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className()) +
           (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

void add(QList<ShownText>& out, const QString& place, const QString& shown)
{
    const QString text = plainShownText(shown);
    if (!text.isEmpty())
        out.push_back({place, text});
}

// Submenus are read by recursion from their action lists, so a menu need not be open. They keep
// the place of the menu bar they started from, and an invisible action takes its whole submenu out
// with it.
void addActions(QList<ShownText>& out, const QList<QAction*>& actions, const QString& place)
{
    for (QAction* action : actions) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        add(out, place + QStringLiteral(" action"), action->text());
        // Qt makes the tooltip of an action from its text when it has none.
        if (action->toolTip() != plainShownText(action->text()))
            add(out, place + QStringLiteral(" action tooltip"), action->toolTip());
        if (QMenu* menu = action->menu())
            addActions(out, menu->actions(), place);
    }
}

// top itself is not tested, or a top that is a window would rule out its whole content.
bool inOtherWindow(const QWidget* widget, const QWidget* top)
{
    for (const QWidget* up = widget; up && up != top; up = up->parentWidget())
        if (up->isWindow())
            return true;
    return false;
}

bool skipped(const QWidget* widget, const QWidget* top, const std::function<bool(const QWidget*)>& skip)
{
    // Calling an empty std::function throws, so no filter has to mean nothing skipped.
    if (!skip)
        return false;
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (skip(up))
            return true;
        if (up == top)
            break;
    }
    return false;
}

}  // namespace

QString plainShownText(const QString& text)
{
    QString out = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // "&&" shows one "&"; a single one marks the shortcut's letter.
    const QString doubled = QStringLiteral("&&");
    // Splitting first keeps the real ampersands apart from the marks: "Save && &Quit" gives "Save
    // " and " &Quit", the mark goes, and the join makes "Save & Quit".
    QStringList parts = out.split(doubled);
    for (QString& part : parts)
        part.remove(QLatin1Char('&'));
    return parts.join(QLatin1Char('&')).trimmed();
}

QList<ShownText> shownTexts(const QWidget& window, const std::function<bool(const QWidget*)>& skip)
{
    const QWidget* top = &window;
    QList<const QWidget*> widgets{top};
    for (const QWidget* child : top->findChildren<QWidget*>())
        widgets << child;
    QList<ShownText> out;
    for (const QWidget* widget : widgets) {
        // isVisibleTo ignores whether top itself is on screen, so a window not yet shown can be
        // read; top is exempt because it would count as hidden then.
        if (widget != top && !widget->isVisibleTo(top))
            continue;
        if (inOtherWindow(widget, top) || skipped(widget, top, skip))
            continue;
        const QString place = where(widget);
        add(out, place + QStringLiteral(" tooltip"), widget->toolTip());
        if (widget->isWindow())
            add(out, place + QStringLiteral(" title"), widget->windowTitle());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            add(out, place, label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            add(out, place, button->text());
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            add(out, place + QStringLiteral(" placeholder"), edit->placeholderText());
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            add(out, place, box->title());
        else if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                add(out, place, tabs->tabText(i));
        if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                add(out, place + QStringLiteral(" entry"), combo->itemText(i));
        if (const auto* list = qobject_cast<const QListWidget*>(widget))
            for (int i = 0; i < list->count(); ++i)
                if (!list->item(i)->isHidden())
                    add(out, place + QStringLiteral(" entry"), list->item(i)->text());
        if (const auto* table = qobject_cast<const QTableWidget*>(widget)) {
            for (int column = 0; column < table->columnCount(); ++column)
                if (const QTableWidgetItem* header = table->horizontalHeaderItem(column))
                    add(out, place + QStringLiteral(" header"), header->text());
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column)
                    if (const QTableWidgetItem* cell = table->item(row, column); cell && !table->isRowHidden(row))
                        add(out, place + QStringLiteral(" cell"), cell->text());
        }
        if (const auto* bar = qobject_cast<const QMenuBar*>(widget))
            addActions(out, bar->actions(), place);
    }
    return out;
}

QList<ShownText> shownTextsOfAllWindows()
{
    QList<ShownText> out;
    // Dialogs left out of their parent's walk are top-level widgets too, so they are read here,
    // once.
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            out += shownTexts(*top);
    return out;
}

}  // namespace vek::ui
