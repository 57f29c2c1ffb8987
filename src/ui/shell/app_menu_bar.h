#pragma once
// The window's menu bar: File, Edit, Device, View and Help with the standard
// shortcuts. The items that act on settings run on the page in view, which
// says which of them apply (the others are greyed); Quit, Language, Support
// e-mail and About belong to the window and are told by signals.
//
// Every menu is built from its table in app_menu_bar.cpp: a new item is one
// row there (and, for a page command, one PageCommand value).

#include "core/i18n/app_locale.h"
#include "ui/shell/page.h"

#include <QMenuBar>
#include <QPointer>

#include <map>

class QActionGroup;

namespace vek::ui {

class AppMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // A row of a menu's table (app_menu_bar.cpp).
    struct CommandItem;

    explicit AppMenuBar(QWidget* parent = nullptr);

    // The page whose commands the items run; null: none applies.
    void setPage(Page* page);
    Page* page() const { return page_; }

    // Enables the page's items that apply now and takes their texts.
    void refresh();
    // The texts of the language in force.
    void retranslate();

    // The item of a page command.
    QAction* action(PageCommand command) const;
    QAction* quitAction() const { return quit_; }
    QAction* languageAction(AppLocale locale) const;
    QAction* supportMailAction() const { return mail_; }
    QAction* aboutAction() const { return about_; }
    QMenu* menu(const QString& objectName) const;

    // File → Open… also where no page offers it: the window opens the file
    // on its model's page (openFileRequested).
    void setOpensFiles(bool opens);
    // File → Open Recent: the files, newest first.
    void setRecentFiles(const QStringList& files);
    QMenu* recentMenu() const { return recent_; }

signals:
    void quitRequested();
    void languageChosen(vek::AppLocale locale);
    void supportMailRequested();
    void aboutRequested();
    void openFileRequested();
    void recentFileChosen(const QString& path);

private:
    QMenu* addMenuNamed(const char* objectName);
    void addCommands(QMenu* menu, const CommandItem* first, const CommandItem* last);

    QPointer<Page> page_;
    std::map<PageCommand, QAction*> commands_;
    std::map<AppLocale, QAction*> languages_;
    QMenu* languageMenu_ = nullptr;
    QActionGroup* languageGroup_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* mail_ = nullptr;
    QAction* about_ = nullptr;
    QMenu* recent_ = nullptr;
    bool opensFiles_ = false;
};

}  // namespace vek::ui
