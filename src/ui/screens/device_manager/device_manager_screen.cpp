#include "screens/device_manager/device_manager_screen.h"

#include "config_report_pdf.h"
#include "device/device_operation_messages.h"
#include "device/write_preview.h"
#include "device_manager/device_manager_bloc.h"
#include "files/config_backup.h"
#include "files/config_file_operations.h"
#include "files/qt_file_dialogs.h"
#include "i18n/locale_settings.h"
#include "log/debug_console.h"
#include "models/image_patch.h"
#include "models/model_label.h"
#include "planner/filter_planner.h"
#include "report/report_words.h"
#include "screens/channel_chart/channel_chart_page.h"
#include "screens/device_manager/device_manager_prompts.h"
#include "screens/device_manager/device_manager_title_row.h"
#include "screens/device_manager/device_operation_prompts.h"
#include "screens/device_manager/usb_progress_panel.h"
#include "screens/plan_filters/plan_filters_dialog.h"
#include "settings/device_dsp_manager.h"
#include "settings/settings_editors.h"
#include "settings/tile_icons.h"
#include "shell/app_settings.h"
#include "shell/navigator.h"
#include "widgets/action_button.h"
#include "widgets/expandable_fab.h"
#include "widgets/icons.h"
#include "widgets/wait_alert.h"

#include <QCoro/QCoroSignal>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QStackedWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace vek::ui {

namespace {

// The same filters, whatever their conflict flags say.
bool sameBank(const std::vector<Slot>& a, const std::vector<Slot>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Slot& x, const Slot& y) {
        return x.enable == y.enable && x.inNum == y.inNum && x.inIndex == y.inIndex && x.outIndex == y.outIndex &&
               x.bandIndex == y.bandIndex;
    });
}

const QColor kOrange(0xFF, 0x98, 0x00);

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string loadingText()
{
    return t().loading();
}

std::string unknownDeviceText()
{
    return t().error_device_unknown();
}

// The installer's words for a load that failed; the failing step's own
// reason is kept as it came. The model is named as the catalogue `record`
// names it when it is the one that failed.
QString loadFailureWords(const DeviceManagerStateLoadFailed& failed, const VekDevice& record, const Translations& texts)
{
    switch (failed.failure) {
        case LoadFailure::tablesUnreadable:
            return q(fill(texts.load_tables_unreadable(), {failed.detail}));
        case LoadFailure::descriptionUnreadable: {
            const std::string name = failed.deviceId == record.deviceId ? record.name : std::string();
            return q(fill(texts.load_description_unreadable(), {modelLabel(name, failed.deviceId), failed.detail}));
        }
        case LoadFailure::notDecoded:
            return q(fill(texts.load_not_decoded(), {failed.detail}));
        case LoadFailure::other:
            break;
    }
    return q(failed.message);
}

const CustomDefaults& requiredFlavor(const DeviceManagerDeps& deps, const RouteArgs& args)
{
    if (deps.flavor)
        return *deps.flavor;
    if (args.customValues)
        return *args.customValues;
    throw std::invalid_argument("the device manager needs the flavor record");
}

}  // namespace

DeviceManagerScreen::DeviceManagerScreen(const RouteArgs& args, DeviceManagerDeps deps, QWidget* parent)
    : Page(parent),
      args_(args),
      deps_(std::move(deps)),
      flavor_(requiredFlavor(deps_, args)),
      nfcButtonVisible_(flavor_.enableNfc)
{
    if (!args_.device)
        throw std::invalid_argument("the device manager needs the catalogue record of a model");
    if (!deps_.assets)
        throw std::invalid_argument("the device manager needs the application's assets");
    if (!deps_.prompts)
        deps_.prompts = makeWindowPrompts(this);
    if (!deps_.editors)
        deps_.editors = std::make_shared<const SettingsEditors>(defaultSettingsEditors());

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
    progress_ = new UsbProgressPanel(this);
    showMessage(&loadingText);

    bloc_ = std::make_shared<DeviceManagerBloc>(deps_.assets, flavor_);
    operations_ = new DeviceOperations(deps_.usb, std::make_shared<DeviceOperationPrompts>(deps_.prompts), this);
    connect(operations_, &DeviceOperations::runningChanged, this, [this] { updateActions(); });
    connect(operations_, &DeviceOperations::exchangeStarted, this, [this](bool reading) {
        progress_->start(q(reading ? t().reading() : t().writing()));
        placeProgress();
    });
    connect(operations_, &DeviceOperations::progressChanged, progress_, &UsbProgressPanel::report);
    connect(operations_, &DeviceOperations::exchangeFinished, progress_, &UsbProgressPanel::finish);

    if (!deps_.fileDialogs)
        deps_.fileDialogs =
            std::make_shared<QtFileDialogs>(this, deps_.backup ? deps_.backup->folder() : QString(), deps_.settings);
    bloc_->setFileOperations(std::make_shared<ConfigFileOperations>(
        deps_.fileDialogs, &renderConfigReportPdf,
        [self = QPointer<DeviceManagerScreen>(this)](const FileNotice& notice) {
            if (self)
                self->deps_.prompts->showStatusToast(q(notice.message),
                                                     notice.success ? Severity::success : Severity::failure);
        }));
    operations_->setBackup(deps_.backup);

    history_ = std::make_shared<SettingsHistory>(
        [self = QPointer<DeviceManagerScreen>(this)]() -> VekDeviceDsp* { return self ? self->shown_.get() : nullptr; },
        [self = QPointer<DeviceManagerScreen>(this)] {
            if (self)
                self->showAgain();
        });
    connect(&history_->stack(), &QUndoStack::indexChanged, this, [this] { updateActions(); });
    connect(&history_->stack(), &QUndoStack::cleanChanged, this, [this] { updateActions(); });

    makeNfcControls();

    bloc_->listen(this, [this](const DeviceManagerState& state) { onState(state); });
    bloc_->add(LoadDevice{args_.device->deviceId, {}, machineArgs()});
    refreshPresence();
    updateActions();
}

DeviceManagerScreen::~DeviceManagerScreen()
{
    // The tiles share the history and may outlive this page's own members
    // while the widgets are torn down: the page stops listening first.
    QObject::disconnect(&history_->stack(), nullptr, this, nullptr);
    history_->detach();
    bloc_->close();
}

DeviceManagerArgs DeviceManagerScreen::machineArgs() const
{
    return DeviceManagerArgs{args_.device, &flavor_};
}

bool DeviceManagerScreen::isUsbModel() const
{
    return args_.device->type == VekDeviceType::DSPUSB;
}

// ---------------------------------------------------------------- states

void DeviceManagerScreen::onState(const DeviceManagerState& state)
{
    listen(state);
    build(state);
}

void DeviceManagerScreen::listen(const DeviceManagerState& state)
{
    logInfo("[LISTENER][DeviceManagerBloc] _DeviceManagerScreenV2.BUILD state=" + state.text(), kLogTag);
    if (state.is<DeviceManagerStateError>()) {
        deps_.prompts->showAlert(q(t().error()), q(t().close()),
                                 icons::icon(QStringLiteral("warning"), QColor(0xFF, 0x98, 0x00)));
    } else if (state.is<DeviceManagerStatePdfCreated>()) {
        deps_.prompts->showSnackBar(q(t().pdf_saved()));
    } else if (const auto* config = state.as<DeviceManagerStateConfigLoaded>()) {
        // The buffer holds the device's passwords: only its size goes to the log.
        logInfo("Config buffer is: " + std::to_string(config->buffer.size()) + " bytes", kLogTag);
        const int deviceId = shown_ ? shown_->deviceId : args_.device->deviceId;
        replacing_ = Replacing::File;
        loadingFile_ = q(config->path);
        bloc_->add(LoadDevice{deviceId, config->buffer, machineArgs()});
    } else if (const auto* saved = state.as<DeviceManagerStateConfigSaved>()) {
        saving_ = false;
        if (saved->path) {
            // What the file holds is what is on screen.
            openFile_ = q(*saved->path);
            if (deps_.settings)
                deps_.settings->addRecentFile(openFile_);
            history_->markClean();
        }
        updateActions();
        emit saveEnded(saved->path.has_value());
    } else if (const auto* failed = state.as<DeviceManagerStateLoadFailed>()) {
        // The settings on screen stay as they were.
        successPending_ = false;
        replacing_ = Replacing::Nothing;
        deps_.prompts->showStatusToast(loadFailureWords(*failed, *args_.device, t()), Severity::failure);
        // The status line keeps it in the language in force.
        lastOutcome_ = [failed = *failed, record = args_.device] {
            return loadFailureWords(failed, *record, t()).section(QLatin1Char('\n'), 0, 0);
        };
        updateActions();
    } else if (state.is<DeviceManagerStateLoaded>() && successPending_) {
        // What the device holds is on screen now.
        successPending_ = false;
        deps_.prompts->showStatusToast(q(t().opresult()), Severity::success);
    }
    if (state.is<DeviceManagerStateError>() || state.is<DeviceManagerStateWrongDevice>()) {
        successPending_ = false;
        replacing_ = Replacing::Nothing;
    }
    logInfo("[LISTENER][DeviceManagerBloc] end", kLogTag);
}

void DeviceManagerScreen::build(const DeviceManagerState& state)
{
    logInfo("[BUILDER][DeviceManagerBloc] state=" + state.text(), kLogTag);
    if (state.is<DeviceManagerStateError>()) {
        nfcButtonVisible_ = false;
        showMessage(&unknownDeviceText);
    } else if (const auto* wrong = state.as<DeviceManagerStateWrongDevice>()) {
        nfcButtonVisible_ = false;
        deps_.prompts->showToast(q(wrong->message), Severity::failure);
        logNewLib("You read a device with fw rel (" + std::to_string(wrong->fw) + ") not supported for new lib (" +
                      std::to_string(wrong->fwMin) + ")",
                  kLogTag);
    } else if (const auto* loaded = state.as<DeviceManagerStateLoaded>()) {
        nfcButtonVisible_ = flavor_.enableNfc;
        showSettings(*loaded);
    }
    updateActions();
}

void DeviceManagerScreen::showMessage(std::string (*text)())
{
    bodyText_ = text;
    message_->setText(q(text()));
    body_->setCurrentWidget(message_);
    if (settingsList_) {
        body_->removeWidget(settingsList_);
        settingsList_->deleteLater();
        settingsList_ = nullptr;
    }
}

void DeviceManagerScreen::showSettings(const DeviceManagerStateLoaded& loaded)
{
    // What was shown before a RESET, LOAD or READ, for undo.
    const Replacing replacing = std::exchange(replacing_, Replacing::Nothing);
    std::shared_ptr<const VekDeviceDsp> before;
    if (shown_ && replacing != Replacing::Nothing && replacing != Replacing::DeviceWritten)
        before = history_->snapshot();
    shown_ = loaded.device;
    plans_ = loaded.channelPlans;
    layouts_ = loaded.cfgVersions;
    manualLink_ = shown_ ? shown_->link2manual : std::string();
    if (!shown_ || !plans_)
        return;
    bodyText_ = nullptr;
    // An open chart follows the description shown.
    if (chartPage_)
        chartPage_->setDescription(shown_, plans_);
    if (settingsList_) {
        // The tiles stay; only their values change (the list builds itself
        // again when the description's shape differs).
        settingsList_->showDescription(shown_, plans_, layouts_);
        body_->setCurrentWidget(settingsList_);
    } else {
        auto* list = new DeviceDspManager(shown_, plans_, layouts_, &flavor_, deps_.editors,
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

    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    switch (replacing) {
        case Replacing::Nothing:
            // A model opened afresh: nothing to undo, nothing unsaved.
            history_->reset();
            settingsSource_ = nullptr;
            // A file opened from elsewhere comes onto the model's defaults.
            if (!pendingFile_.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, file = std::exchange(pendingFile_, QString())] { openFile(file); },
                    Qt::QueuedConnection);
            break;
        case Replacing::Defaults:
            history_->edited(before, t().reset());
            settingsSource_ = nullptr;
            break;
        case Replacing::File:
            history_->edited(before, t().load());
            openFile_ = loadingFile_;
            if (deps_.settings)
                deps_.settings->addRecentFile(openFile_);
            history_->markClean();
            settingsSource_ = [name = QFileInfo(loadingFile_).fileName()] {
                return q(t().status_from_file(name.toStdString()));
            };
            break;
        case Replacing::DeviceRead:
            settingsSource_ = [now] { return q(t().status_read_at(now.toStdString())); };
            history_->edited(before, t().read());
            // The settings are the device's now, no longer a file's.
            openFile_.clear();
            deviceImage_ = arrivingImage_;
            history_->markClean();
            break;
        case Replacing::DeviceWritten:
            deviceImage_ = arrivingImage_;
            history_->markClean();
            settingsSource_ = [now] { return q(t().status_written_at(now.toStdString())); };
            break;
    }
    updateActions();
    loadingFile_.clear();
    arrivingImage_.clear();
}

void DeviceManagerScreen::showAgain()
{
    if (settingsList_)
        settingsList_->refreshSlotsList();
    updateActions();
}

QString DeviceManagerScreen::bodyMessage() const
{
    return body_->currentWidget() == message_ ? message_->text() : QString();
}

void DeviceManagerScreen::updateActions()
{
    // One exchange at a time, and nothing to read into or write from before
    // a description is shown. While an exchange runs, and until the image
    // read is shown, nothing may change the settings on screen: the result
    // replaces them (READ, WRITE).
    const bool exchanging = this->exchanging() || successPending_;
    bottomBar_->setDeviceActionsEnabled(shown_ && !exchanging && !questionOpen_);
    bottomBar_->setFileActionsEnabled(!exchanging);
    titleRow_->chartButton()->setEnabled(shown_ && plans_);
    if (settingsList_)
        settingsList_->setEditable(!exchanging);
    if (nfcFab_) {
        nfcFab_->setVisible(nfcButtonVisible_ && shown_);
        for (ActionButton* action : nfcFab_->actions())
            action->setEnabled(shown_ && !exchanging && !questionOpen_);
        nfcFab_->raise();
    }
    emit commandsChanged();
}

bool DeviceManagerScreen::exchanging() const
{
    return operations_->running() || (nfcOps_ && nfcOps_->running());
}

bool DeviceManagerScreen::busy() const
{
    return exchanging();
}

bool DeviceManagerScreen::canLeave()
{
    if (!exchanging())
        return true;
    deps_.prompts->showStatusToast(q(t().waitforexchange()), Severity::warning);
    return false;
}

// ---------------------------------------------------------------- actions

void DeviceManagerScreen::trigger(Action action)
{
    switch (action) {
        case Action::Load:
            loadConfig();
            break;
        case Action::Save:
            saveConfig();
            break;
        case Action::Pdf:
            makePdf();
            break;
        case Action::Password:
            changePassword();
            break;
        case Action::Reset:
            reset();
            break;
        case Action::Read:
            read();
            break;
        case Action::Write:
            write();
            break;
    }
}

void DeviceManagerScreen::notAvailable(const char* what)
{
    logWarning(std::string("[") + what + "] configuration files and reports are not part of this build", kLogTag);
    deps_.prompts->showStatusToast(q(t().notavailable()), Severity::warning);
}

void DeviceManagerScreen::saveConfig()
{
    // The bottom bar's SAVE waits for nothing: the machine's answer resets
    // the saving mark (a coroutine left waiting here would outlive the page).
    startSave(std::nullopt);
    logInfo("_selectFolderForSaveConfig -> DONE", kLogTag);
}

QCoro::Task<bool> DeviceManagerScreen::save()
{
    std::optional<QString> path;
    if (!openFile_.isEmpty())
        path = openFile_;
    co_return co_await saveTo(path);
}

QCoro::Task<bool> DeviceManagerScreen::saveAs()
{
    co_return co_await saveTo(std::nullopt);
}

bool DeviceManagerScreen::startSave(const std::optional<QString>& path)
{
    if (!shown_ || exchanging() || saving_)
        return false;
    saving_ = true;
    updateActions();
    bloc_->add(MakeDeviceFileConfig{shown_, path ? std::optional<std::string>(path->toStdString()) : std::nullopt});
    return true;
}

QCoro::Task<bool> DeviceManagerScreen::saveTo(std::optional<QString> path)
{
    if (!startSave(path))
        co_return false;
    QPointer<DeviceManagerScreen> self(this);
    const bool saved = co_await qCoro(this, &DeviceManagerScreen::saveEnded);
    co_return self&& saved;
}

bool DeviceManagerScreen::openFileOfModel(int deviceId, const QString& path)
{
    if (deviceId != args_.device->deviceId)
        return false;
    openFile(path);
    return true;
}

void DeviceManagerScreen::openFile(const QString& path)
{
    if (!shown_) {
        pendingFile_ = path;
        return;
    }
    if (exchanging()) {
        deps_.prompts->showStatusToast(q(t().waitforexchange()), Severity::warning);
        return;
    }
    bloc_->add(LoadDeviceFileConfig{shown_, path.toStdString()});
}

void DeviceManagerScreen::loadConfig()
{
    if (exchanging()) {
        // The exchange's result would replace the loaded file: refused, and said so.
        deps_.prompts->showStatusToast(q(t().waitforexchange()), Severity::warning);
        return;
    }
    if (shown_)
        bloc_->add(LoadDeviceFileConfig{shown_});
    logInfo("_selectFileForLoadConfig -> DONE", kLogTag);
}

QCoro::Task<void> DeviceManagerScreen::exportReport()
{
    if (!shown_)
        co_return;
    QPointer<DeviceManagerScreen> self(this);
    const std::shared_ptr<FileDialogs> dialogs = deps_.fileDialogs;
    std::optional<QString> file;
    std::optional<ReportDetails> details;
    const QDate today = QDate::currentDate();
    const std::string suggested =
        reportFileName(args_.device->name, shown_->info.serial, CalendarDate{today.year(), today.month(), today.day()});
    try {
        // What the installer adds first (installer and company offered again),
        // then where the report goes.
        QCoro::Task<std::optional<ReportDetails>> askingDetails = dialogs->askReportDetails(ReportDetails{});
        details = co_await askingDetails;
        if (!self || !details)
            co_return;
        QCoro::Task<std::optional<QString>> asking = dialogs->saveReport(q(t().export_report()), q(suggested));
        file = co_await asking;
    } catch (const std::exception& e) {
        logError(std::string("Export report -> the dialog failed: ") + e.what(), kLogTag);
        if (self)
            deps_.prompts->showStatusToast(q(t().filenotsaved()) + QStringLiteral("\n") + q(e.what()),
                                           Severity::failure);
    }
    if (!self || !file || file->isEmpty())
        co_return;
    MakeDevicePdfConfig event{args_.device, std::nullopt, shown_};
    event.file = file->toStdString();
    // In the language the installer reads the window in.
    event.words = reportWordsOf(t());
    event.details = std::move(*details);
    // The sources stand for the bank only as long as it is the one planned.
    if (!planSources_.empty() && sameBank(shown_->slotBank(), plannedBank_))
        event.planSources = planSources_;
    bloc_->add(std::move(event));
}

void DeviceManagerScreen::compareWithDevice()
{
    if (!shown_ || deviceImage_.empty() || !layouts_ || !plans_ || plans_->plans.empty())
        return;
    const cfg_version& layout = layouts_->getVersionFromName(shown_->cfgversion);
    ByteImage onScreen;
    try {
        // As a WRITE would send them: the device's own image with the bytes
        // the settings move.
        onScreen = patchUnitImage(deviceImage_, *shown_, *shown_, layout, plans_).image;
    } catch (const std::exception& e) {
        logError(std::string("Compare with device: the settings cannot be encoded: ") + e.what(), kLogTag);
        deps_.prompts->showStatusToast(q(t().encodefailed()) + QStringLiteral("\n") + q(e.what()), Severity::failure);
        return;
    }
    deps_.prompts->showComparison(previewWrite(deviceImage_, onScreen, *shown_, layout, plans_));
}

PlanFiltersDialog* DeviceManagerScreen::planFilters()
{
    if (!shown_ || !plans_ || plans_->plans.empty() || planDialog_)
        return nullptr;
    auto* dialog = new PlanFiltersDialog(*shown_, plans_, deps_.planSources, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    planDialog_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (!shown_ || !dialog->acceptedPlan())
            return;
        // One undo step: the bank as it was before, the planned one after.
        const auto before = history_->snapshot();
        applyFilterPlan(*shown_, *dialog->acceptedPlan());
        planSources_ = dialog->sourceNames();
        plannedBank_ = shown_->slotBank();
        history_->edited(before, t().plan_filters_step());
        showAgain();
        if (chartPage_)
            chartPage_->refresh();
    });
    dialog->open();
    return dialog;
}

void DeviceManagerScreen::undo()
{
    if (canRun(PageCommand::Undo))
        history_->undo();
}

void DeviceManagerScreen::redo()
{
    if (canRun(PageCommand::Redo))
        history_->redo();
}

// ---------------------------------------------------------------- menus

bool DeviceManagerScreen::canRun(PageCommand command) const
{
    const bool idle = shown_ && !exchanging() && !successPending_ && !questionOpen_ && !saving_;
    const auto offered = [this](Action action) {
        // NFC models without READ and WRITE in the bar have them on the NFC button.
        if (nfcFab_ && (action == Action::Read || action == Action::Write))
            return true;
        const QToolButton* button = bottomBar_->button(action);
        return button != nullptr;
    };
    switch (command) {
        case PageCommand::OpenConfiguration:
        case PageCommand::Save:
        case PageCommand::SaveAs:
        case PageCommand::ExportReport:
        case PageCommand::RestoreDefaults:
            return idle;
        case PageCommand::Undo:
            return idle && history_->stack().canUndo();
        case PageCommand::Redo:
            return idle && history_->stack().canRedo();
        case PageCommand::Read:
            return idle && offered(Action::Read);
        case PageCommand::Write:
            return idle && offered(Action::Write);
        case PageCommand::ChangePin:
            return idle && offered(Action::Password);
        case PageCommand::CompareWithDevice:
            return idle && !deviceImage_.empty();
        case PageCommand::PlanFilters:
            return idle && plans_ && !plans_->plans.empty();
        case PageCommand::ChannelChart:
            return shown_ && plans_;
        case PageCommand::Manual:
            return true;
    }
    return false;
}

void DeviceManagerScreen::run(PageCommand command)
{
    switch (command) {
        case PageCommand::OpenConfiguration:
            loadConfig();
            break;
        case PageCommand::Save:
            save();
            break;
        case PageCommand::SaveAs:
            saveAs();
            break;
        case PageCommand::ExportReport:
            exportReport();
            break;
        case PageCommand::Undo:
            undo();
            break;
        case PageCommand::Redo:
            redo();
            break;
        case PageCommand::Read:
            read();
            break;
        case PageCommand::Write:
            write();
            break;
        case PageCommand::ChangePin:
            changePassword();
            break;
        case PageCommand::RestoreDefaults:
            reset();
            break;
        case PageCommand::CompareWithDevice:
            compareWithDevice();
            break;
        case PageCommand::PlanFilters:
            planFilters();
            break;
        case PageCommand::ChannelChart:
            showChannelChart();
            break;
        case PageCommand::Manual:
            openManual();
            break;
    }
}

QString DeviceManagerScreen::commandText(PageCommand command) const
{
    const QUndoStack& stack = history_->stack();
    if (command == PageCommand::Undo && stack.canUndo())
        return q(t().undo()) + QStringLiteral(" ") + stack.undoText();
    if (command == PageCommand::Redo && stack.canRedo())
        return q(t().redo()) + QStringLiteral(" ") + stack.redoText();
    return {};
}

QString DeviceManagerScreen::statusText() const
{
    if (!shown_)
        return {};
    QStringList parts;
    parts << q(args_.device->name);
    parts << (shown_->info.serial != 0 ? q(t().status_serial(std::to_string(shown_->info.serial)))
                                       : q(t().status_no_serial()));
    parts << (settingsSource_ ? settingsSource_() : q(t().status_defaults()));
    if (lastOutcome_)
        parts << q(t().status_last(lastOutcome_().toStdString()));
    return parts.join(QStringLiteral("  ·  "));
}

QString DeviceManagerScreen::documentTitle() const
{
    const QString model = q(args_.device->name);
    return openFile_.isEmpty() ? model : model + QStringLiteral(" — ") + QFileInfo(openFile_).fileName();
}

bool DeviceManagerScreen::hasUnsavedChanges() const
{
    return history_->modified();
}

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
            co_return co_await save();
        case UnsavedAnswer::Discard:
            logWarning("Unsaved changes discarded by the user", kLogTag);
            co_return true;
        case UnsavedAnswer::Cancel:
            break;
    }
    co_return false;
}

QCoro::Task<void> DeviceManagerScreen::makePdf()
{
    QPointer<DeviceManagerScreen> self(this);
    const std::shared_ptr<FileDialogs> dialogs = deps_.fileDialogs;
    std::optional<QString> folder;
    std::optional<ReportDetails> details;
    try {
        QCoro::Task<std::optional<ReportDetails>> askingDetails = dialogs->askReportDetails(ReportDetails{});
        details = co_await askingDetails;
        if (!self || !details)
            co_return;
        QCoro::Task<std::optional<QString>> asking = dialogs->chooseFolder(q(t().pdf_folder()));
        folder = co_await asking;
    } catch (const std::exception& e) {
        logError(std::string("_selectFolderForPdf -> Unsupported operation: ") + e.what(), kLogTag);
        if (self)
            deps_.prompts->showStatusToast(q(t().filenotsaved()) + QStringLiteral("\n") + q(e.what()),
                                           Severity::failure);
    }
    if (!self)
        co_return;
    logInfo("Selected folder: " + (folder ? folder->toStdString() : std::string("null")), kLogTag);
    std::optional<std::string> path;
    if (folder)
        path = folder->toStdString();
    MakeDevicePdfConfig event{args_.device, path, shown_};
    event.words = reportWordsOf(t());
    if (details)
        event.details = std::move(*details);
    bloc_->add(std::move(event));
    logInfo("_selectFolderForPdf -> DONE", kLogTag);
}

std::optional<DeviceTarget> DeviceManagerScreen::deviceTarget() const
{
    if (!shown_ || !layouts_ || layouts_->versions.empty() || !plans_ || plans_->plans.empty())
        return std::nullopt;
    // The channel plans let a write tell what it changes; the limits are the
    // encoder's business for settings from the screen.
    return DeviceTarget{args_.device->deviceId, args_.device->name, layouts_->getVersionFromName(shown_->cfgversion),
                        nullptr, plans_};
}

void DeviceManagerScreen::tell(const DeviceOpResult& result, DeviceOpKind operation, bool reloads)
{
    // The outcome stays in the status line, in the language in force.
    lastOutcome_ = [result, operation, now = QTime::currentTime().toString(QStringLiteral("HH:mm"))] {
        const std::string name = operation == DeviceOpKind::Read    ? t().read()
                                 : operation == DeviceOpKind::Write ? t().write()
                                                                    : t().passcode();
        const QString outcome = result.ok() ? q(t().opresult())
                                            : q(deviceOperationMessage(result.error, result.failedStep(operation), t()))
                                                  .section(QLatin1Char('\n'), 0, 0);
        return q(name) + QStringLiteral(" ") + now + QStringLiteral(" — ") + outcome;
    };
    updateActions();
    if (result.ok()) {
        if (reloads) {
            successPending_ = true;
            updateActions();
        } else {
            deps_.prompts->showStatusToast(q(t().opresult()), Severity::success);
        }
        return;
    }
    QString message = q(deviceOperationMessage(result.error, result.failedStep(operation), t()));
    // Busy: who holds the unit.
    if (result.error == DeviceOpError::EncodeFailed || result.error == DeviceOpError::TransferFailed ||
        result.error == DeviceOpError::Busy)
        message += QStringLiteral("\n") + q(result.detail);
    // Leaving a prompt is the user's choice, not a failure.
    const bool cancelled = result.error == DeviceOpError::Cancelled;
    deps_.prompts->showStatusToast(message, cancelled ? Severity::warning : Severity::failure);
    // A failure stays on screen until it was read (its text can be copied).
    if (!cancelled)
        deps_.prompts->showAlert(message, q(t().close()), icons::icon(QStringLiteral("warning"), kOrange));
}

QCoro::Task<void> DeviceManagerScreen::read()
{
    if (!shown_)
        co_return;
    if (!isUsbModel()) {
        if (nfcOps_)
            co_await nfcRead();
        else
            deps_.prompts->showStatusToast(q(t().nfc_disabled()), Severity::failure);
        co_return;
    }
    const std::optional<DeviceTarget> target = deviceTarget();
    if (!target)
        co_return;
    QPointer<DeviceManagerScreen> self(this);
    const int deviceId = shown_->deviceId;
    QCoro::Task<DeviceOpResult> reading = operations_->read(*target);
    const DeviceOpResult result = co_await reading;
    if (!self)
        co_return;
    if (result.ok()) {
        replacing_ = Replacing::DeviceRead;
        arrivingImage_ = result.image;
        bloc_->add(LoadDeviceUSB{deviceId, result.image});
    }
    tell(result, DeviceOpKind::Read, true);
}

QCoro::Task<void> DeviceManagerScreen::write()
{
    if (!shown_)
        co_return;
    if (!isUsbModel()) {
        if (nfcOps_)
            co_await nfcWrite();
        else
            deps_.prompts->showStatusToast(q(t().nfc_disabled()), Severity::failure);
        co_return;
    }
    const std::optional<DeviceTarget> target = deviceTarget();
    if (!target)
        co_return;
    QPointer<DeviceManagerScreen> self(this);
    const std::shared_ptr<VekDeviceDsp> shown = shown_;
    const std::shared_ptr<const Channel_Plans> plans = plans_;
    QCoro::Task<DeviceOpResult> writing =
        operations_->writeDescription(*target, *shown, plans->getPlan(shown->extras.plans.value));
    const DeviceOpResult result = co_await writing;
    if (!self)
        co_return;
    // The screen then shows what was written; on failure the edits stay. The
    // device confirmed the write: that is told at once, whatever the reload.
    if (result.ok()) {
        replacing_ = Replacing::DeviceWritten;
        arrivingImage_ = result.image;
        bloc_->add(LoadDeviceUSB{shown->deviceId, result.image});
    }
    tell(result, DeviceOpKind::Write, false);
}

QCoro::Task<void> DeviceManagerScreen::changePassword()
{
    QPointer<DeviceManagerScreen> self(this);
    questionOpen_ = true;
    updateActions();
    const bool yes = co_await deps_.prompts->askYesNo(q(t().changepsw()), q(t().areyousure()),
                                                      icons::icon(QStringLiteral("lock"), QColor(0x42, 0x42, 0x42)));
    if (!self)
        co_return;
    questionOpen_ = false;
    updateActions();
    if (!yes || !shown_)
        co_return;
    if (!isUsbModel()) {
        if (nfcOps_)
            co_await nfcChangePin();
        else
            deps_.prompts->showStatusToast(q(t().nfc_disabled()), Severity::failure);
        co_return;
    }
    const std::optional<DeviceTarget> target = deviceTarget();
    if (!target)
        co_return;
    QCoro::Task<DeviceOpResult> changing = operations_->changePin(*target);
    const DeviceOpResult result = co_await changing;
    if (!self)
        co_return;
    tell(result, DeviceOpKind::ChangePin, false);
}

QCoro::Task<void> DeviceManagerScreen::reset()
{
    QPointer<DeviceManagerScreen> self(this);
    questionOpen_ = true;
    updateActions();
    // The question says what RESET does: nothing reaches the device.
    const bool yes = co_await deps_.prompts->askYesNo(q(t().resetmask()),
                                                      q(t().areyousure()) + QStringLiteral("\n\n") + q(t().tip_reset()),
                                                      icons::icon(QStringLiteral("delete"), QColor(0x42, 0x42, 0x42)));
    if (!self)
        co_return;
    questionOpen_ = false;
    updateActions();
    logInfo(std::string("Result is: ") + (yes ? "true" : "false"), kLogTag);
    if (yes && shown_) {
        replacing_ = Replacing::Defaults;
        bloc_->add(LoadDevice{shown_->deviceId, {}, machineArgs()});
    }
}

void DeviceManagerScreen::openManual()
{
    logInfo("[1] _lmanual=" + manualLink_, kLogTag);
    if (manualLink_.empty()) {
        deps_.prompts->showToast(q(t().nomanual()), Severity::neutral);
        return;
    }
    const QUrl url(q(manualLink_), QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && deps_.prompts->openUrl(url)) {
        logSuccess("File opened successfully", kLogTag);
        return;
    }
    logError("Could not launch " + manualLink_, kLogTag);
    logError("link2manual is null", kLogTag);
    // The user asked for the manual: say that there is none to show.
    deps_.prompts->showToast(q(t().nomanual()), Severity::neutral);
}

ChannelChartPage* DeviceManagerScreen::channelChartPage() const
{
    return chartPage_;
}

ChannelChartPage* DeviceManagerScreen::showChannelChart()
{
    Navigator* navigator = deps_.navigator ? deps_.navigator : this->navigator();
    if (!shown_ || !plans_ || !navigator)
        return nullptr;
    if (chartPage_)
        return chartPage_;
    auto* page = new ChannelChartPage(shown_, plans_);
    chartPage_ = page;
    connect(page, &ChannelChartPage::filterEditRequested, this, [this](int slotId) {
        // The same editor, and the same handling of its result, as a tap on
        // the filter's tile; the chart is drawn again when the list is.
        if (!settingsList_ || !settingsList_->openSlotEditor(slotId))
            logInfo("no editor for filter " + std::to_string(slotId) + " now", kLogTag);
    });
    QCoro::Task<std::any> shown = navigator->push(page);
    Q_UNUSED(shown);
    return page;
}

// ---------------------------------------------------------------- window

void DeviceManagerScreen::refreshPresence()
{
    if (!isUsbModel()) {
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
    retranslateNfcControls();
    titleRow_->chartButton()->setToolTip(q(t().channelchart_tip()) + QStringLiteral(" (Ctrl+K)"));
    if (bodyText_)
        message_->setText(q(bodyText_()));
    if (settingsList_)
        settingsList_->refreshSlotsList();
}

void DeviceManagerScreen::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    placeProgress();
    placeNfcControls();
}

void DeviceManagerScreen::placeProgress()
{
    progress_->adjustSize();
    const QRect area = body_->geometry();
    progress_->move(area.center().x() - progress_->width() / 2, area.bottom() - progress_->height() - 24);
    progress_->raise();
}

}  // namespace vek::ui
