#include "ui/shell/app_menu_bar.h"

#include "core/i18n/locale_settings.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>

namespace vek::ui {

// One item that runs a page command: its text in the table of translations,
// its shortcut (a standard one, or a key) and whether a separator comes first.
struct AppMenuBar::CommandItem {
    PageCommand command;
    const std::string& (Translations::*text)() const;
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    int key = 0;
    bool separatorBefore = false;
    // A key the page itself answers (shown beside the text, not bound here,
    // so that it never competes with the page's own shortcut).
    const char* pageKey = nullptr;
    // Keys bound besides the standard ones, which some desktops leave out
    // (Ctrl+Y for Redo, Ctrl+Shift+S for Save As), separated by ";".
    const char* alsoKeys = nullptr;
};

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

const char* commandName(PageCommand command)
{
    switch (command) {
        case PageCommand::OpenConfiguration:
            return "openAction";
        case PageCommand::Save:
            return "saveAction";
        case PageCommand::SaveAs:
            return "saveAsAction";
        case PageCommand::ExportReport:
            return "exportReportAction";
        case PageCommand::Undo:
            return "undoAction";
        case PageCommand::Redo:
            return "redoAction";
        case PageCommand::Read:
            return "readAction";
        case PageCommand::Write:
            return "writeAction";
        case PageCommand::ChangePin:
            return "changePinAction";
        case PageCommand::RestoreDefaults:
            return "restoreDefaultsAction";
        case PageCommand::CompareWithDevice:
            return "compareAction";
        case PageCommand::PlanFilters:
            return "planFiltersAction";
        case PageCommand::ChannelChart:
            return "channelChartAction";
        case PageCommand::Manual:
            return "manualAction";
    }
    return "action";
}

}  // namespace

// ---- the tables of the menus ----

const AppMenuBar::CommandItem kFileItems[] = {
    {PageCommand::OpenConfiguration, &Translations::open_config, QKeySequence::Open},
    {PageCommand::Save, &Translations::save_config, QKeySequence::Save, 0, true},
    {PageCommand::SaveAs, &Translations::save_config_as, QKeySequence::SaveAs, 0, false, nullptr, "Ctrl+Shift+S"},
    {PageCommand::ExportReport, &Translations::export_report, QKeySequence::UnknownKey, 0, true},
};

const AppMenuBar::CommandItem kEditItems[] = {
    {PageCommand::Undo, &Translations::undo, QKeySequence::Undo},
    {PageCommand::Redo, &Translations::redo, QKeySequence::Redo, 0, false, nullptr, "Ctrl+Shift+Z;Ctrl+Y"},
};

const AppMenuBar::CommandItem kDeviceItems[] = {
    {PageCommand::Read, &Translations::read_device, QKeySequence::UnknownKey, Qt::Key_F5},
    {PageCommand::Write, &Translations::write_device, QKeySequence::UnknownKey, Qt::Key_F6},
    {PageCommand::ChangePin, &Translations::change_pin, QKeySequence::UnknownKey,
     (Qt::CTRL | Qt::SHIFT | Qt::Key_P).toCombined()},
    {PageCommand::RestoreDefaults, &Translations::restore_defaults, QKeySequence::UnknownKey,
     (Qt::CTRL | Qt::SHIFT | Qt::Key_R).toCombined()},
    {PageCommand::CompareWithDevice, &Translations::comparewithdevice, QKeySequence::UnknownKey, 0, true},
    {PageCommand::PlanFilters, &Translations::plan_filters, QKeySequence::UnknownKey, 0, true},
};

const AppMenuBar::CommandItem kViewItems[] = {
    {PageCommand::ChannelChart, &Translations::channelchart, QKeySequence::UnknownKey, 0, true, "Ctrl+K"},
};

const AppMenuBar::CommandItem kHelpItems[] = {
    {PageCommand::Manual, &Translations::manual, QKeySequence::HelpContents},
};

AppMenuBar::AppMenuBar(QWidget* parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("appMenuBar"));

    QMenu* file = addMenuNamed("fileMenu");
    addCommands(file, std::begin(kFileItems), std::end(kFileItems));
    // Open Recent follows Open.
    recent_ = new QMenu(file);
    recent_->setObjectName(QStringLiteral("recentMenu"));
    file->insertMenu(commands_.at(PageCommand::Save), recent_);
    setRecentFiles({});
    file->addSeparator();
    quit_ = file->addAction(QString());
    quit_->setObjectName(QStringLiteral("quitAction"));
    quit_->setShortcut(QKeySequence::Quit);
    quit_->setMenuRole(QAction::QuitRole);
    connect(quit_, &QAction::triggered, this, &AppMenuBar::quitRequested);

    QMenu* edit = addMenuNamed("editMenu");
    addCommands(edit, std::begin(kEditItems), std::end(kEditItems));

    QMenu* device = addMenuNamed("deviceMenu");
    addCommands(device, std::begin(kDeviceItems), std::end(kDeviceItems));

    QMenu* view = addMenuNamed("viewMenu");
    languageMenu_ = view->addMenu(QString());
    languageMenu_->setObjectName(QStringLiteral("languageMenu"));
    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusive(true);
    const std::pair<AppLocale, const char*> languages[] = {
        {AppLocale::en, "English"}, {AppLocale::it, "Italiano"}, {AppLocale::fr, "Français"}};
    for (const auto& [locale, name] : languages) {
        QAction* choice = languageMenu_->addAction(QString::fromUtf8(name));
        choice->setCheckable(true);
        languageGroup_->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, locale = locale] { emit languageChosen(locale); });
        languages_[locale] = choice;
    }
    addCommands(view, std::begin(kViewItems), std::end(kViewItems));

    QMenu* help = addMenuNamed("helpMenu");
    addCommands(help, std::begin(kHelpItems), std::end(kHelpItems));
    mail_ = help->addAction(QString());
    mail_->setObjectName(QStringLiteral("supportMailAction"));
    connect(mail_, &QAction::triggered, this, &AppMenuBar::supportMailRequested);
    help->addSeparator();
    about_ = help->addAction(QString());
    about_->setObjectName(QStringLiteral("aboutAction"));
    about_->setMenuRole(QAction::AboutRole);
    connect(about_, &QAction::triggered, this, &AppMenuBar::aboutRequested);

    retranslate();
}

QMenu* AppMenuBar::addMenuNamed(const char* objectName)
{
    QMenu* menu = addMenu(QString());
    menu->setObjectName(QString::fromLatin1(objectName));
    return menu;
}

void AppMenuBar::addCommands(QMenu* menu, const CommandItem* first, const CommandItem* last)
{
    for (const CommandItem* item = first; item != last; ++item) {
        if (item->separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(commandName(item->command)));
        QList<QKeySequence> keys;
        if (item->standardKey != QKeySequence::UnknownKey)
            keys = QKeySequence::keyBindings(item->standardKey);
        else if (item->key != 0)
            keys.append(QKeySequence(item->key));
        if (item->alsoKeys)
            for (const QString& key : QString::fromLatin1(item->alsoKeys).split(QLatin1Char(';')))
                if (!keys.contains(QKeySequence(key)))
                    keys.append(QKeySequence(key));
        action->setShortcuts(keys);
        const PageCommand command = item->command;
        connect(action, &QAction::triggered, this, [this, command] {
            // The page may have changed its mind since the menu was drawn.
            if (page_ && page_->canRun(command))
                page_->run(command);
            else if (command == PageCommand::OpenConfiguration && opensFiles_ && !(page_ && page_->busy()))
                emit openFileRequested();
        });
        commands_[command] = action;
    }
}

void AppMenuBar::setOpensFiles(bool opens)
{
    opensFiles_ = opens;
    refresh();
}

void AppMenuBar::setRecentFiles(const QStringList& files)
{
    recent_->clear();
    recent_->setTitle(q(t().open_recent()));
    for (const QString& path : files) {
        QAction* entry = recent_->addAction(QFileInfo(path).fileName());
        entry->setToolTip(path);
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { emit recentFileChosen(path); });
    }
    recent_->setEnabled(!files.isEmpty());
}

QAction* AppMenuBar::action(PageCommand command) const
{
    const auto it = commands_.find(command);
    return it == commands_.end() ? nullptr : it->second;
}

QAction* AppMenuBar::languageAction(AppLocale locale) const
{
    const auto it = languages_.find(locale);
    return it == languages_.end() ? nullptr : it->second;
}

QMenu* AppMenuBar::menu(const QString& objectName) const
{
    return findChild<QMenu*>(objectName);
}

void AppMenuBar::setPage(Page* page)
{
    page_ = page;
    refresh();
}

void AppMenuBar::refresh()
{
    const Translations& texts = t();
    const auto itemText = [&texts](const CommandItem& item) { return q((texts.*item.text)()); };
    const auto apply = [this, &itemText](const CommandItem* first, const CommandItem* last) {
        for (const CommandItem* item = first; item != last; ++item) {
            QAction* action = commands_.at(item->command);
            const QString special = page_ ? page_->commandText(item->command) : QString();
            QString text = special.isEmpty() ? itemText(*item) : special;
            if (item->pageKey)
                text += QStringLiteral("\t") +
                        QKeySequence(QString::fromLatin1(item->pageKey)).toString(QKeySequence::NativeText);
            action->setText(text);
            const bool byWindow =
                item->command == PageCommand::OpenConfiguration && opensFiles_ && !(page_ && page_->busy());
            action->setEnabled((page_ && page_->canRun(item->command)) || byWindow);
        }
    };
    apply(std::begin(kFileItems), std::end(kFileItems));
    apply(std::begin(kEditItems), std::end(kEditItems));
    apply(std::begin(kDeviceItems), std::end(kDeviceItems));
    apply(std::begin(kViewItems), std::end(kViewItems));
    apply(std::begin(kHelpItems), std::end(kHelpItems));
    if (QAction* current = languageAction(LocaleSettings::currentLocale()))
        current->setChecked(true);
}

void AppMenuBar::retranslate()
{
    const Translations& texts = t();
    menu(QStringLiteral("fileMenu"))->setTitle(q(texts.menu_file()));
    menu(QStringLiteral("editMenu"))->setTitle(q(texts.menu_edit()));
    menu(QStringLiteral("deviceMenu"))->setTitle(q(texts.menu_device()));
    menu(QStringLiteral("viewMenu"))->setTitle(q(texts.menu_view()));
    menu(QStringLiteral("helpMenu"))->setTitle(q(texts.menu_help()));
    languageMenu_->setTitle(q(texts.language()));
    recent_->setTitle(q(texts.open_recent()));
    quit_->setText(q(texts.quit()));
    mail_->setText(q(texts.support_email()));
    about_->setText(q(texts.about()));
    refresh();
}

}  // namespace vek::ui
