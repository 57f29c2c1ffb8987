/*
 * Turns one device session into a page: the session's signals redraw the body, the enabled actions
 * and the outcome messages, while buttons, shortcuts and menu commands go the other way as session
 * calls. The constructor fills in absent dependencies, builds the widgets, then the session and
 * the history that reads through it, and starts the session once the signals are connected.
 * Questions and device operations are coroutines; where they need the page after a wait they test
 * a QPointer first, because the page may have been destroyed meanwhile. updateActions is the one
 * place that derives what is enabled from the session's state.
 */
#include "ui/screens/device_manager/device_manager_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "core/report/report_words.h"
#include "logic/device/write_preview.h"
#include "logic/device_manager/device_manager_bloc.h"
#include "logic/files/config_backup.h"
#include "logic/files/config_file_operations.h"
#include "report/config_report_pdf.h"
#include "ui/files/file_notice_words.h"
#include "ui/files/qt_file_dialogs.h"
#include "ui/screens/channel_chart/channel_chart_page.h"
#include "ui/screens/device_manager/connected_model_offer.h"
#include "ui/screens/device_manager/device_manager_prompts.h"
#include "ui/screens/device_manager/device_manager_title_row.h"
#include "ui/screens/device_manager/device_operation_prompts.h"
#include "ui/screens/device_manager/device_page_commands.h"
#include "ui/screens/device_manager/nfc_operation_words.h"
#include "ui/screens/device_manager/nfc_page_controls.h"
#include "ui/screens/device_manager/report_request.h"
#include "ui/screens/device_manager/usb_progress_panel.h"
#include "ui/screens/plan_filters/plan_filters_dialog.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/settings_editors.h"
#include "ui/shell/app_settings.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/expandable_fab.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/wait_alert.h"

#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A function rather than a string, so that showMessage can keep a pointer to it and retranslate
// can fetch the text again in the new language.
std::string loadingText()
{
    return t().loading();
}

std::string unknownDeviceText()
{
    return t().error_device_unknown();
}

// What a question of a page that is gone answers.
QCoro::Task<bool> pageGone()
{
    co_return false;
}

// The flavor in deps wins over the route's; with neither, the exception leaves the constructor and
// no page comes into being. The result is a reference that the page keeps as flavor_, so the
// record has to outlive the page.
const CustomDefaults& requiredFlavor(const DeviceManagerDeps& deps, const RouteArgs& args)
{
    if (deps.flavor)
        return *deps.flavor;
    if (args.customValues)
        return *args.customValues;
    throw std::invalid_argument("the device manager needs the flavor record");
}

}  // namespace

// Members are initialised in the order the header declares them. flavor_ reads deps_, which
// already holds the moved dependencies, and nfcButtonVisible_ reads flavor_, so these declarations
// must not change places.
DeviceManagerScreen::DeviceManagerScreen(const RouteArgs& args, DeviceManagerDeps deps, QWidget* parent)
    : Page(parent),
      args_(args),
      deps_(std::move(deps)),
      flavor_(requiredFlavor(deps_, args)),
      nfcButtonVisible_(flavor_.enableNfc)
{
    if (!args_.device)
        throw std::invalid_argument("the device manager needs the catalogue record of a model");
    // The default prompts and file dialogs are given this page as their anchor, which is why they
    // are made here and not by the caller.
    if (!deps_.prompts)
        deps_.prompts = makeWindowPrompts(this);
    if (!deps_.editors)
        deps_.editors = std::make_shared<const SettingsEditors>(defaultSettingsEditors());
    if (!deps_.fileDialogs)
        deps_.fileDialogs =
            std::make_shared<QtFileDialogs>(this, deps_.backup ? deps_.backup->folder() : QString(), deps_.settings);
    // The teller is handed the prompts pointer as it stands now, so this has to follow the default
    // above.
    teller_ = std::make_unique<DeviceOutcomeTeller>(deps_.prompts);

    setObjectName(QStringLiteral("deviceManagerScreen"));
    setTitle(q(args_.device->name));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor::fromRgb(flavor_.colorText));
    setPalette(background);

    titleRow_ = new DeviceManagerTitleRow(QColor::fromRgb(flavor_.colorText));
    connect(titleRow_, &DeviceManagerTitleRow::manualRequested, this, [this] { openManual(); });
    connect(titleRow_, &DeviceManagerTitleRow::chartRequested, this, [this] { showChannelChart(); });
    titleRow_->chartButton()->setToolTip(q(t().channelchart_tip()) + QStringLiteral(" (Ctrl+K)"));
    auto* chartShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    connect(chartShortcut, &QShortcut::activated, this, [this] { showChannelChart(); });
    setAppBarTrailing(titleRow_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    body_ = new QStackedWidget(this);
    message_ = new QLabel(body_);
    message_->setObjectName(QStringLiteral("bodyMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    QFont messageFont = message_->font();
    messageFont.setPixelSize(20);
    message_->setFont(messageFont);
    body_->addWidget(message_);
    column->addWidget(body_, 1);
    bottomBar_ = new DeviceManagerBottomBar(flavor_, args_.device->type, this);
    connect(bottomBar_, &DeviceManagerBottomBar::triggered, this, [this](Action action) { trigger(action); });
    column->addWidget(bottomBar_);
    // Kept out of the column layout: the panel floats over the body, and placeProgress positions
    // it by hand.
    progress_ = new UsbProgressPanel(this);
    showMessage(&loadingText);

    DeviceSessionSetup setup;
    setup.record = args_.device;
    // flavor_ is a reference, so this is the address of the flavor record itself, not of a copy
    // inside the page.
    setup.flavor = &flavor_;
    setup.assets = deps_.assets;
    setup.usb = deps_.usb;
    setup.prompts = std::make_shared<DeviceOperationPrompts>(deps_.prompts);
    setup.backup = deps_.backup;
    setup.nfc = deps_.nfc;
    setup.nfcTimings = deps_.nfcTimings;
    // The notice callback holds a QPointer instead of a bare this: the file operations are shared,
    // and a notice that comes after the page is gone is dropped.
    setup.files = std::make_shared<ConfigFileOperations>(
        deps_.fileDialogs, &renderConfigReportPdf,
        [self = QPointer<DeviceManagerScreen>(this)](const FileNotice& notice) {
            if (self)
                self->deps_.prompts->showStatusToast(q(fileNoticeWords(notice, t())),
                                                     notice.success() ? Severity::success : Severity::failure);
        });
    session_ = new DeviceSession(std::move(setup), this);
    // Neither callback keeps the page alive. The first looks up the description at the moment of
    // use, so a step works on whatever the session shows then, and gets null once the page is
    // gone; the second redraws the page.
    history_ = std::make_shared<SettingsHistory>(
        [self = QPointer<DeviceManagerScreen>(this)]() -> VekDeviceDsp* {
            return self ? self->session_->shown().get() : nullptr;
        },
        [self = QPointer<DeviceManagerScreen>(this)] {
            if (self)
                self->showAgain();
        });
    // Session and history need each other: the lookup above dereferences session_, so the session
    // is created first and receives the history afterwards.
    session_->setHistory(history_);
    // indexChanged reports a step added, undone or redone. Marking the stack clean leaves the
    // index where it is, so cleanChanged is needed as well to keep the actions current.
    connect(&history_->stack(), &QUndoStack::indexChanged, this, [this] { updateActions(); });
    connect(&history_->stack(), &QUndoStack::cleanChanged, this, [this] { updateActions(); });

    DeviceOperations& usb = session_->usbOperations();
    connect(&usb, &DeviceOperations::exchangeStarted, this, [this](bool reading) {
        // The panel gets its text first and is placed second, because placeProgress measures it.
        progress_->start(q(reading ? t().reading() : t().writing()));
        placeProgress();
    });
    connect(&usb, &DeviceOperations::progressChanged, progress_, &UsbProgressPanel::report);
    connect(&usb, &DeviceOperations::exchangeFinished, progress_, &UsbProgressPanel::finish);
    // nfc_ stays null when the session has no NFC operations, which is why its later uses test it.
    // The reader's name is fetched through a function, so a setting changed later is picked up at
    // the next call.
    if (NfcDeviceOperations* nfc = session_->nfcOperations())
        nfc_ = new NfcPageControls(
            *nfc, flavor_, [this] { read(); }, [this] { write(); },
            [settings = deps_.settings] { return settings ? settings->nfcReader() : QString(); },
            deps_.nfcNoTagHintAfter, body_, this);

    connect(session_, &DeviceSession::actionsChanged, this, [this] { updateActions(); });
    connect(session_, &DeviceSession::shownChanged, this, [this] { showSettings(); });
    // Here the list and the chart keep the description they hold and only read it again;
    // shownChanged hands them the session's description anew.
    connect(session_, &DeviceSession::shownEdited, this, [this] {
        showAgain();
        if (chartPage_)
            chartPage_->refresh();
    });
    connect(session_, &DeviceSession::readShown, this, [this] { teller_->tellShown(); });
    connect(session_, &DeviceSession::saveEnded, this, &DeviceManagerScreen::saveEnded);
    connect(session_, &DeviceSession::fileInUse, this, [this](const QString& path) {
        if (deps_.settings)
            deps_.settings->addRecentFile(path);
    });
    connect(session_, &DeviceSession::reportCreated, this, [this] { teller_->tellReportCreated(); });
    connect(session_, &DeviceSession::loadFailed, this,
            [this](const DeviceManagerStateLoadFailed& failed) { teller_->tellLoadFailure(failed, args_.device); });
    connect(session_, &DeviceSession::modelUnknown, this, [this] {
        nfcButtonVisible_ = false;
        showMessage(&unknownDeviceText);
        teller_->tellModelUnknown();
    });
    connect(session_, &DeviceSession::firmwareRefused, this, [this](const DeviceManagerStateWrongDevice& wrong) {
        nfcButtonVisible_ = false;
        teller_->tellFirmwareRefused(wrong);
    });

    // Started last, with the signals connected, so that an answer arriving during the call is not
    // missed. The two calls after it bring the presence mark and the buttons in line with the
    // state reached by then.
    session_->start();
    refreshPresence();
    updateActions();
}

DeviceManagerScreen::~DeviceManagerScreen()
{
    // The tiles share the history and may outlive this page's own members
    // while the widgets are torn down: the page stops listening first.
    QObject::disconnect(&history_->stack(), nullptr, this, nullptr);
    history_->detach();
}

// ---------------------------------------------------------------- showing

void DeviceManagerScreen::showMessage(std::string (*text)())
{
    // Remembering the function marks the message as the one in force; showSettings sets it back to
    // null.
    bodyText_ = text;
    message_->setText(q(text()));
    body_->setCurrentWidget(message_);
    if (settingsList_) {
        body_->removeWidget(settingsList_);
        // Deletion waits for the event loop, so a handler of the list that is still on the call
        // stack can finish. The pointer is cleared at once, and the next showSettings builds a new
        // list.
        settingsList_->deleteLater();
        settingsList_ = nullptr;
    }
}

void DeviceManagerScreen::showSettings()
{
    const std::shared_ptr<VekDeviceDsp>& shown = session_->shown();
    // Takes back the hiding done for an unknown model or refused firmware, now that there is a
    // description to show.
    nfcButtonVisible_ = flavor_.enableNfc;
    bodyText_ = nullptr;
    // An open chart follows the description shown.
    if (chartPage_)
        chartPage_->setDescription(shown, session_->plans());
    if (settingsList_) {
        // The tiles stay; only their values change (the list builds itself
        // again when the description's shape differs).
        settingsList_->showDescription(shown, session_->plans(), session_->layouts());
        body_->setCurrentWidget(settingsList_);
        return;
    }
    // Reached for the first description, or the first one after a message took the list away. The
    // list then stays in body_ and is reused by the branch above.
    auto* list = new DeviceDspManager(shown, session_->plans(), session_->layouts(), &flavor_, deps_.editors,
                                      deps_.navigator ? deps_.navigator : navigator(), history_, body_);
    body_->addWidget(list);
    body_->setCurrentWidget(list);
    settingsList_ = list;
    // ... and every edit of it.
    connect(list, &DeviceDspManager::refreshed, this, [this] {
        if (chartPage_)
            chartPage_->refresh();
    });
}

void DeviceManagerScreen::showAgain()
{
    if (settingsList_)
        settingsList_->refreshSlotsList();
    updateActions();
}

QString DeviceManagerScreen::bodyMessage() const
{
    // Empty while the settings list is in front, even though message_ still holds its last text.
    return body_->currentWidget() == message_ ? message_->text() : QString();
}

void DeviceManagerScreen::updateActions()
{
    // One exchange at a time, and nothing to read into or write from before
    // a description is shown. While an exchange runs, and until the image
    // read is shown, nothing may change the settings on screen.
    const bool shown = session_->shown() != nullptr;
    // The two groups follow different rules. With a description shown, no lock and a question
    // open, the device actions are off while the file actions stay on; with no description and no
    // lock the file actions are on too, so a file can be chosen early.
    const bool locked = session_->settingsLocked();
    bottomBar_->setDeviceActionsEnabled(shown && !locked && !session_->questionOpen());
    bottomBar_->setFileActionsEnabled(!locked);
    // The chart needs both the description and the channel plans, but it ignores the lock: it can
    // be opened while an exchange runs.
    titleRow_->chartButton()->setEnabled(shown && session_->plans());
    if (settingsList_)
        settingsList_->setEditable(!locked);
    if (nfc_)
        nfc_->update(nfcButtonVisible_ && shown, shown && !locked && !session_->questionOpen());
    // Listeners learn that canRun may answer differently now. A change of session state that
    // affects commands therefore has to end in this method, or the menus keep their old state.
    emit commandsChanged();
}

ExpandableFab* DeviceManagerScreen::nfcButton() const
{
    return nfc_ ? nfc_->button() : nullptr;
}

WaitAlert* DeviceManagerScreen::nfcWaitingPanel() const
{
    return nfc_ ? nfc_->waitingPanel() : nullptr;
}

bool DeviceManagerScreen::busy() const
{
    return session_->exchanging();
}

// Asking has a visible effect: a refusal also shows the toast that tells the user to wait. Use
// busy() to find out about an exchange without telling anyone.
bool DeviceManagerScreen::canLeave()
{
    if (!session_->exchanging())
        return true;
    tellWait();
    return false;
}

void DeviceManagerScreen::tellWait()
{
    deps_.prompts->showStatusToast(q(t().waitforexchange()), Severity::warning);
}

// ---------------------------------------------------------------- actions

void DeviceManagerScreen::trigger(Action action)
{
    // The tasks returned by the coroutine actions are dropped on purpose of the call: a QCoro task
    // starts running at once and goes on after its handle is gone, so nothing is cancelled here.
    switch (action) {
        case Action::Load:
            return loadConfig();
        case Action::Save:
            return saveConfig();
        case Action::Pdf:
            makePdf();
            return;
        case Action::Password:
            changePassword();
            return;
        case Action::Reset:
            reset();
            return;
        case Action::Read:
            read();
            return;
        case Action::Write:
            write();
            return;
    }
}

void DeviceManagerScreen::saveConfig()
{
    // The bottom bar's SAVE waits for nothing: the machine's answer resets
    // the saving mark (a coroutine left waiting here would outlive the page).
    session_->startSave(std::nullopt);
    logInfo("_selectFolderForSaveConfig -> DONE", kLogTag);
}

QCoro::Task<bool> DeviceManagerScreen::save()
{
    // An open file's path goes along and is saved to without a question; with none, path stays
    // empty and the call equals saveAs.
    std::optional<QString> path;
    if (!session_->openFile().isEmpty())
        path = session_->openFile();
    co_return co_await session_->save(path);
}

QCoro::Task<bool> DeviceManagerScreen::saveAs()
{
    co_return co_await session_->save(std::nullopt);
}

bool DeviceManagerScreen::openFileOfModel(int deviceId, const QString& path)
{
    // False means the file is for another model and was not touched. True means only that this
    // page took the request: openFile may still have refused it and told the user to wait.
    if (deviceId != args_.device->deviceId)
        return false;
    openFile(path);
    return true;
}

void DeviceManagerScreen::openFile(const QString& path)
{
    if (!session_->openFileAt(path))
        tellWait();
}

void DeviceManagerScreen::loadConfig()
{
    // The exchange's result would replace the loaded file: refused, and said so.
    if (!session_->loadFile())
        tellWait();
    else
        logInfo("_selectFileForLoadConfig -> DONE", kLogTag);
}

QCoro::Task<void> DeviceManagerScreen::exportReport()
{
    co_await report(false);
}

QCoro::Task<void> DeviceManagerScreen::makePdf()
{
    co_await report(true);
}

// Both report actions end here: true is the bottom bar's PDF into a folder, false the menu's
// export into a file the user names.
QCoro::Task<void> DeviceManagerScreen::report(bool intoFolder)
{
    const std::shared_ptr<VekDeviceDsp> shown = session_->shown();
    // Without a description the export ends silently, while the PDF action goes on with serial 0.
    // The description serves only for this test and the serial; makeReport is not given it.
    if (!shown && !intoFolder)
        co_return;
    QPointer<DeviceManagerScreen> self(this);
    QCoro::Task<std::optional<ReportRequest>> asking =
        askUnitReportRequest(deps_.fileDialogs, deps_.prompts, QPointer<QObject>(this), intoFolder, args_.device->name,
                             shown ? shown->info.serial : 0);
    std::optional<ReportRequest> request = co_await asking;
    // The page is tested before session_ is used, since it may have closed during the questions.
    // An empty request ends the action without a report.
    if (!self || !request)
        co_return;
    // In the language the installer reads the window in.
    session_->makeReport(request->folder, request->file, reportWordsOf(t()), std::move(request->details));
    if (intoFolder)
        logInfo("_selectFolderForPdf -> DONE", kLogTag);
}

void DeviceManagerScreen::compareWithDevice()
{
    // There are three outcomes: a preview is shown; a device image without a preview means the
    // settings could not be encoded, which is told; with no image either, nothing is said.
    const SessionComparison comparison = session_->compareWithDevice();
    if (comparison.preview)
        deps_.prompts->showComparison(*comparison.preview);
    else if (!session_->deviceImage().empty())
        // Why the settings cannot be encoded is in the log, in English.
        deps_.prompts->showStatusToast(q(t().encodefailed()), Severity::failure);
}

PlanFiltersDialog* DeviceManagerScreen::planFilters()
{
    const std::shared_ptr<VekDeviceDsp>& shown = session_->shown();
    const std::shared_ptr<const Channel_Plans>& plans = session_->plans();
    // planDialog_ is a QPointer and becomes null when the closed dialog is deleted, so this admits
    // one dialog at a time and allows the next one afterwards.
    if (!shown || !plans || plans->plans.empty() || planDialog_)
        return nullptr;
    auto* dialog = new PlanFiltersDialog(*shown, plans, deps_.planSources, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    planDialog_ = dialog;
    // open() returns at once, so the result comes through this signal. The plan can still be read
    // from the dialog here, because WA_DeleteOnClose deletes it later, from the event loop.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (dialog->acceptedPlan())
            session_->applyPlan(*dialog->acceptedPlan(), dialog->sourceNames());
    });
    dialog->open();
    return dialog;
}

void DeviceManagerScreen::undo()
{
    // The availability test is made here because run() passes the command on untested; a direct
    // call thus obeys the same rule as the menu entry.
    if (canRun(PageCommand::Undo))
        history_->undo();
}

void DeviceManagerScreen::redo()
{
    if (canRun(PageCommand::Redo))
        history_->redo();
}

// The texts are taken by value because a coroutine's reference parameters could dangle once it is
// suspended.
QCoro::Task<bool> DeviceManagerScreen::ask(QString title, QString question, QString icon)
{
    QPointer<DeviceManagerScreen> self(this);
    // Raised before the wait so that updateActions holds the device actions while the dialog is
    // open. Each path that still has a page must lower it again, or they would stay disabled.
    session_->setQuestionOpen(true);
    // A local copy of the shared pointer keeps the prompts alive through the wait even if the page
    // and its deps_ are destroyed.
    const std::shared_ptr<DeviceManagerPrompts> prompts = deps_.prompts;
    const bool yes = co_await prompts->askYesNo(title, question, icons::icon(icon, QColor(0x42, 0x42, 0x42)));
    // With the page its session is gone too, so there is no flag to lower, and even a YES counts
    // as no.
    if (!self)
        co_return false;
    session_->setQuestionOpen(false);
    co_return yes;
}

QCoro::Task<void> DeviceManagerScreen::read()
{
    co_await runOperation(DeviceOpKind::Read);
}

QCoro::Task<void> DeviceManagerScreen::write()
{
    co_await runOperation(DeviceOpKind::Write);
}

QCoro::Task<void> DeviceManagerScreen::changePassword()
{
    QPointer<DeviceManagerScreen> self(this);
    const bool yes = co_await ask(q(t().changepsw()), q(t().areyousure()), QStringLiteral("lock"));
    // READ and WRITE go straight to runOperation; changing the PIN does so only after this YES. By
    // then ask has lowered the question flag again.
    if (self && yes)
        co_await runOperation(DeviceOpKind::ChangePin);
}

QCoro::Task<void> DeviceManagerScreen::runOperation(DeviceOpKind operation)
{
    // Without a description there is nothing to read into or write from, so the call ends without
    // a message.
    if (!session_->shown())
        co_return;
    QPointer<DeviceManagerScreen> self(this);
    QCoro::Task<SessionOpResult> running = operation == DeviceOpKind::Read    ? session_->read()
                                           : operation == DeviceOpKind::Write ? session_->write()
                                                                              : session_->changePin();
    SessionOpResult result = co_await running;
    if (!self)
        co_return;
    // tell comes first because offerConnected moves the NFC result away. Only a result that tell
    // answers with false, and whose NFC outcome is WrongDevice, leads to the offer of the
    // connected model's page.
    if (!teller_->tell(result) && result.nfc && result.nfc->outcome == NfcOpOutcome::WrongDevice)
        co_await offerConnected(std::move(*result.nfc));
    // Tested a second time, since the offer waits as well and the page may have closed during it.
    if (self)
        updateActions();
}

QCoro::Task<void> DeviceManagerScreen::reset()
{
    QPointer<DeviceManagerScreen> self(this);
    // The question says what RESET does: nothing reaches the device.
    const bool yes = co_await ask(q(t().resetmask()), q(t().areyousure()) + QStringLiteral("\n\n") + q(t().tip_reset()),
                                  QStringLiteral("delete"));
    // A closed page also makes ask answer false, so this test separates that case from a real NO,
    // which is logged below.
    if (!self)
        co_return;
    logInfo(std::string("Result is: ") + (yes ? "true" : "false"), kLogTag);
    if (yes)
        session_->restoreDefaults();
}

void DeviceManagerScreen::openManual()
{
    const std::string& link = session_->manualLink();
    logInfo("[1] _lmanual=" + link, kLogTag);
    if (!link.empty()) {
        const QUrl url(q(link), QUrl::StrictMode);
        // A link without a scheme, such as manual.pdf, parses as valid but is relative, so it is
        // refused before it reaches the system. A refused link, a failed launch and an empty link
        // all end at the toast below.
        if (url.isValid() && !url.isRelative() && deps_.prompts->openUrl(url)) {
            logSuccess("File opened successfully", kLogTag);
            return;
        }
        logError("Could not launch " + link, kLogTag);
        logError("link2manual is null", kLogTag);
    }
    // The user asked for the manual: say that there is none to show.
    deps_.prompts->showToast(q(t().nomanual()), Severity::neutral);
}

ChannelChartPage* DeviceManagerScreen::channelChartPage() const
{
    return chartPage_;
}

ChannelChartPage* DeviceManagerScreen::showChannelChart()
{
    // The local variable hides the method of the same name, hence the explicit this->.
    Navigator* navigator = deps_.navigator ? deps_.navigator : this->navigator();
    if (!session_->shown() || !session_->plans() || !navigator)
        return nullptr;
    // A second request returns the open chart instead of pushing another. chartPage_ is a
    // QPointer, so it is null again once that page has been deleted.
    if (chartPage_)
        return chartPage_;
    auto* page = new ChannelChartPage(session_->shown(), session_->plans());
    chartPage_ = page;
    connect(page, &ChannelChartPage::filterEditRequested, this, [this](int slotId) {
        // The same editor, and the same handling of its result, as a tap on
        // the filter's tile; the chart is drawn again when the list is.
        if (!settingsList_ || !settingsList_->openSlotEditor(slotId))
            logInfo("no editor for filter " + std::to_string(slotId) + " now", kLogTag);
    });
    // The task is not awaited: nothing here uses the chart page's result, and the caller gets the
    // page while it is open.
    QCoro::Task<std::any> shown = navigator->push(page);
    Q_UNUSED(shown);
    return page;
}

// ---------------------------------------------------------------- menus

bool DeviceManagerScreen::canRun(PageCommand command) const
{
    return devicePageCommandAvailable(command, *session_, history_->stack());
}

// Save and ExportReport differ from the bottom bar's SAVE and PDF: Save goes to the open file if
// there is one, and ExportReport asks for a file instead of a folder.
void DeviceManagerScreen::run(PageCommand command)
{
    switch (command) {
        case PageCommand::OpenConfiguration:
            return loadConfig();
        case PageCommand::Save:
            save();
            return;
        case PageCommand::SaveAs:
            saveAs();
            return;
        case PageCommand::ExportReport:
            exportReport();
            return;
        case PageCommand::Undo:
            return undo();
        case PageCommand::Redo:
            return redo();
        case PageCommand::Read:
            read();
            return;
        case PageCommand::Write:
            write();
            return;
        case PageCommand::ChangePin:
            changePassword();
            return;
        case PageCommand::RestoreDefaults:
            reset();
            return;
        case PageCommand::CompareWithDevice:
            return compareWithDevice();
        case PageCommand::PlanFilters:
            planFilters();
            return;
        case PageCommand::ChannelChart:
            showChannelChart();
            return;
        case PageCommand::Manual:
            return openManual();
    }
}

QString DeviceManagerScreen::commandText(PageCommand command) const
{
    return devicePageCommandText(command, history_->stack());
}

QString DeviceManagerScreen::statusText() const
{
    const std::shared_ptr<VekDeviceDsp>& shown = session_->shown();
    if (!shown)
        return {};
    QStringList parts;
    parts << q(args_.device->name);
    // Serial 0 stands for no serial and gets its own wording. The line has three parts, model,
    // serial and origin, and a fourth once the teller has an outcome to repeat.
    parts << (shown->info.serial != 0 ? q(t().status_serial(std::to_string(shown->info.serial)))
                                      : q(t().status_no_serial()));
    parts << DeviceOutcomeTeller::originWords(session_->origin());
    if (const QString last = teller_->lastOutcome(); !last.isEmpty())
        parts << q(t().status_last(last.toStdString()));
    return parts.join(QStringLiteral("  ·  "));
}

QString DeviceManagerScreen::documentTitle() const
{
    const QString model = q(args_.device->name);
    const QString& file = session_->openFile();
    // Only the file's name is shown, not its folder: model M with /tmp/site.cfg open gives "M —
    // site.cfg".
    return file.isEmpty() ? model : model + QStringLiteral(" — ") + QFileInfo(file).fileName();
}

bool DeviceManagerScreen::hasUnsavedChanges() const
{
    return history_->modified();
}

// True tells the caller it may go on and drop the settings; false means stay, which is also the
// answer when the page closed during the question.
QCoro::Task<bool> DeviceManagerScreen::settleUnsavedChanges()
{
    if (!hasUnsavedChanges())
        co_return true;
    QPointer<DeviceManagerScreen> self(this);
    const std::shared_ptr<DeviceManagerPrompts> prompts = deps_.prompts;
    const UnsavedAnswer answer = co_await prompts->askUnsavedChanges();
    if (!self)
        co_return false;
    switch (answer) {
        case UnsavedAnswer::Save:
            // The result of the save decides: if the settings did not reach a file, the answer is
            // false and the changes are kept.
            co_return co_await save();
        case UnsavedAnswer::Discard:
            logWarning("Unsaved changes discarded by the user", kLogTag);
            co_return true;
        case UnsavedAnswer::Cancel:
            break;
    }
    co_return false;
}

QCoro::Task<void> DeviceManagerScreen::offerConnected(NfcOpResult result)
{
    QPointer<DeviceManagerScreen> self(this);
    ConnectedModelOffer offer;
    offer.page = this;
    offer.prompts = deps_.prompts;
    // The offer can call these functions after a wait, so each tests the page itself. Once it is
    // gone, the flag is left alone, the question about changes answers false and the navigator is
    // null.
    offer.setQuestionOpen = [self](bool open) {
        if (self)
            self->session_->setQuestionOpen(open);
    };
    offer.settleUnsavedChanges = [self] { return self ? self->settleUnsavedChanges() : pageGone(); };
    offer.navigator = [self]() -> Navigator* {
        return !self ? nullptr : self->deps_.navigator ? self->deps_.navigator : self->navigator();
    };
    offer.customValues = args_.customValues;
    co_await offerConnectedModel(std::move(result), std::move(offer));
}

// ---------------------------------------------------------------- window

void DeviceManagerScreen::refreshPresence()
{
    // The mark has three states: no value for a model that is not on USB, otherwise true or false
    // for attached or not. A link without an isAttached function counts as not attached.
    if (!session_->isUsbModel()) {
        titleRow_->setPresence(std::nullopt);
        return;
    }
    const bool attached = deps_.usb.isAttached && deps_.usb.isAttached(args_.device->deviceId);
    titleRow_->setPresence(attached);
}

void DeviceManagerScreen::retranslate()
{
    bottomBar_->retranslate();
    titleRow_->retranslate();
    // Set after the title row's own retranslate, so that the tip naming the shortcut is the one
    // that remains.
    titleRow_->chartButton()->setToolTip(q(t().channelchart_tip()) + QStringLiteral(" (Ctrl+K)"));
    // Null while the settings are shown, so the hidden message is left as it is.
    if (bodyText_)
        message_->setText(q(bodyText_()));
    if (settingsList_)
        settingsList_->refreshSlotsList();
    if (nfc_)
        nfc_->retranslate();
}

void DeviceManagerScreen::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    // The progress panel and the NFC controls are placed by hand from the body's geometry, so a
    // resize has to move them too.
    placeProgress();
    if (nfc_)
        nfc_->place(body_->geometry());
}

void DeviceManagerScreen::placeProgress()
{
    progress_->adjustSize();
    const QRect area = body_->geometry();
    // Centred near the lower edge with a margin of 24 pixels. For a body of 800 by 500 at the
    // origin and a panel of 300 by 60, QRect gives centre x 399 and bottom 499, so the panel goes
    // to x = 399 - 150 = 249 and y = 499 - 60 - 24 = 415.
    progress_->move(area.center().x() - progress_->width() / 2, area.bottom() - progress_->height() - 24);
    // Brings the panel to the front of its siblings, as the body would otherwise be able to cover
    // it.
    progress_->raise();
}

}  // namespace vek::ui
