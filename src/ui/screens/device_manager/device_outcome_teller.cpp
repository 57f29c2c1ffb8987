#include "ui/screens/device_manager/device_outcome_teller.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "core/models/model_label.h"
#include "logic/device/device_operation_messages.h"
#include "ui/screens/device_manager/device_manager_prompts.h"
#include "ui/screens/device_manager/firmware_mismatch_words.h"
#include "ui/screens/device_manager/nfc_operation_words.h"
#include "ui/widgets/icons.h"

#include <QTime>

namespace vek::ui {

namespace {

const char* const kLogTag = "device_manager";

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string operationName(DeviceOpKind operation)
{
    return operation == DeviceOpKind::Read    ? t().read()
           : operation == DeviceOpKind::Write ? t().write()
                                              : t().passcode();
}

// "READ 14:02 — OP FINISHED", in the language in force when it is shown.
std::function<QString()> outcomeLine(DeviceOpKind operation, std::function<QString()> outcome)
{
    return [operation, outcome = std::move(outcome), now = QTime::currentTime().toString(QStringLiteral("HH:mm"))] {
        return q(operationName(operation)) + QStringLiteral(" ") + now + QStringLiteral(" — ") +
               outcome().section(QLatin1Char('\n'), 0, 0);
    };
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

QString originWordsOf(const SettingsOrigin& origin)
{
    switch (origin.kind) {
        case SettingsOrigin::Kind::Defaults:
            break;
        case SettingsOrigin::Kind::File:
            return q(t().status_from_file(origin.fileName));
        case SettingsOrigin::Kind::DeviceRead:
            return q(t().status_read_at(origin.time.toStdString()));
        case SettingsOrigin::Kind::DeviceWritten:
            return q(t().status_written_at(origin.time.toStdString()));
    }
    return q(t().status_defaults());
}

}  // namespace

QString DeviceOutcomeTeller::originWords(const SettingsOrigin& origin)
{
    return originWordsOf(origin);
}

void DeviceOutcomeTeller::tellLoadFailure(const DeviceManagerStateLoadFailed& failed,
                                          std::shared_ptr<const VekDevice> record)
{
    prompts_->showStatusToast(loadFailureWords(failed, *record, t()), Severity::failure);
    // The status line keeps it in the language in force.
    lastOutcome_ = [failed, record = std::move(record)] {
        return loadFailureWords(failed, *record, t()).section(QLatin1Char('\n'), 0, 0);
    };
}

void DeviceOutcomeTeller::tellModelUnknown()
{
    alert(q(t().error()));
}

void DeviceOutcomeTeller::tellFirmwareRefused(const DeviceManagerStateWrongDevice& refused)
{
    prompts_->showToast(q(firmwareMismatchWords(refused.mismatch, t())), Severity::failure);
}

void DeviceOutcomeTeller::tellReportCreated()
{
    prompts_->showSnackBar(q(t().pdf_saved()));
}

bool DeviceOutcomeTeller::tell(const SessionOpResult& result)
{
    switch (result.status) {
        case SessionOpResult::Status::NotReady:
            return false;
        case SessionOpResult::Status::NoNfcService:
            prompts_->showStatusToast(q(t().nfc_disabled()), Severity::failure);
            return true;
        case SessionOpResult::Status::Ran:
            break;
    }
    if (result.usb) {
        tellUsb(*result.usb, result.operation, result.toldWhenShown);
        return true;
    }
    if (result.nfc) {
        if (result.nfc->outcome == NfcOpOutcome::WrongDevice)
            return false;
        tellNfc(*result.nfc, result.operation);
        return true;
    }
    return false;
}

void DeviceOutcomeTeller::tellShown()
{
    prompts_->showStatusToast(q(t().opresult()), Severity::success);
}

void DeviceOutcomeTeller::alert(const QString& message)
{
    prompts_->showAlert(message, q(t().close()), icons::icon(QStringLiteral("warning"), QColor(0xFF, 0x98, 0x00)));
}

void DeviceOutcomeTeller::tellUsb(const DeviceOpResult& result, DeviceOpKind operation, bool toldWhenShown)
{
    // The outcome stays in the status line, in the language in force.
    lastOutcome_ = outcomeLine(operation, [result, operation] {
        return result.ok() ? q(t().opresult())
                           : q(deviceOperationMessage(result.error, result.failedStep(operation), t()));
    });
    if (result.ok()) {
        if (!toldWhenShown)
            tellShown();
        return;
    }
    QString message = q(deviceOperationMessage(result.error, result.failedStep(operation), t()));
    // Busy: who holds the unit.
    if (result.error == DeviceOpError::EncodeFailed || result.error == DeviceOpError::TransferFailed ||
        result.error == DeviceOpError::Busy)
        message += QStringLiteral("\n") + q(result.detail);
    // Leaving a prompt is the user's choice, not a failure; a write the
    // device did not confirm may have landed: a warning to check.
    const bool cancelled = result.error == DeviceOpError::Cancelled;
    const bool unconfirmed = result.error == DeviceOpError::NotConfirmed;
    prompts_->showStatusToast(message, cancelled || unconfirmed ? Severity::warning : Severity::failure);
    // A failure stays on screen until it was read (its text can be copied).
    if (!cancelled)
        alert(message);
}

void DeviceOutcomeTeller::tellNfc(const NfcOpResult& result, DeviceOpKind operation)
{
    if (!result.detail.empty())
        logInfo("NFC operation: " + result.detail, kLogTag);
    const QString message = q(nfcOpResultWords(result, t()));
    // The outcome stays in the status line, in the language in force.
    const auto keep = [&] {
        lastOutcome_ = outcomeLine(
            operation, [result] { return result.ok() ? q(t().opresult()) : q(nfcOpResultWords(result, t())); });
    };
    switch (result.outcome) {
        case NfcOpOutcome::Done:
            keep();
            // A READ is told once what the device holds is shown.
            if (operation == DeviceOpKind::Write)
                tellShown();
            else if (operation == DeviceOpKind::ChangePin)
                prompts_->showStatusToast(q(t().pswwritten()), Severity::success);
            return;
        case NfcOpOutcome::Ignored:
        case NfcOpOutcome::WrongDevice:
            return;
        case NfcOpOutcome::Cancelled:
            prompts_->showStatusToast(message, Severity::warning);
            return;
        case NfcOpOutcome::NotConfirmed:
            keep();
            prompts_->showStatusToast(message, Severity::warning);
            alert(message);
            return;
        case NfcOpOutcome::Failed:
            keep();
            prompts_->showStatusToast(message, Severity::failure);
            alert(message);
            return;
        case NfcOpOutcome::NotAvailable: {
            // Why no reader can be used (the service stopped, the reader
            // unplugged, what to do) is the service's own line.
            QString text = message;
            if (!result.detail.empty() && q(result.detail) != message)
                text += QStringLiteral("\n\n") + q(result.detail);
            prompts_->showStatusToast(message, Severity::failure);
            alert(text);
            return;
        }
    }
}

}  // namespace vek::ui
