#include "screens/device_manager/device_outcome_teller.h"

#include "device/device_operation_messages.h"
#include "i18n/locale_settings.h"
#include "log/debug_console.h"
#include "screens/device_manager/device_manager_prompts.h"
#include "widgets/icons.h"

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
    return operation == DeviceOpKind::Read ? t().read() : operation == DeviceOpKind::Write ? t().write() : t().passcode();
}

// "READ 14:02 — OP FINISHED", in the language in force when it is shown.
std::function<QString()> outcomeLine(DeviceOpKind operation, std::function<QString()> outcome)
{
    return [operation, outcome = std::move(outcome), now = QTime::currentTime().toString(QStringLiteral("HH:mm"))] {
        return q(operationName(operation)) + QStringLiteral(" ") + now + QStringLiteral(" — ") +
               outcome().section(QLatin1Char('\n'), 0, 0);
    };
}

}  // namespace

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
        return result.ok() ? q(t().opresult()) : q(deviceOperationMessage(result.error, result.failedStep(operation), t()));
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
    // Leaving a prompt is the user's choice, not a failure.
    const bool cancelled = result.error == DeviceOpError::Cancelled;
    prompts_->showStatusToast(message, cancelled ? Severity::warning : Severity::failure);
    // A failure stays on screen until it was read (its text can be copied).
    if (!cancelled)
        alert(message);
}

void DeviceOutcomeTeller::tellNfc(const NfcOpResult& result, DeviceOpKind operation)
{
    if (!result.detail.empty())
        logInfo("NFC operation: " + result.detail, kLogTag);
    switch (result.outcome) {
        case NfcOpOutcome::Done:
            lastOutcome_ = outcomeLine(operation, [] { return q(t().opresult()); });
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
            prompts_->showStatusToast(q(result.message.empty() ? t().canceledbyuser() : result.message),
                                      Severity::warning);
            return;
        case NfcOpOutcome::NotConfirmed:
            lastOutcome_ = outcomeLine(operation, [message = result.message] { return q(message); });
            prompts_->showStatusToast(q(result.message), Severity::warning);
            alert(q(result.message));
            return;
        case NfcOpOutcome::Failed:
            lastOutcome_ = outcomeLine(operation, [message = result.message] { return q(message); });
            prompts_->showStatusToast(q(result.message), Severity::failure);
            alert(q(result.message));
            return;
        case NfcOpOutcome::NotAvailable: {
            // Why no reader can be used (the service stopped, the reader
            // unplugged, what to do) is the service's own line.
            QString text = q(result.message);
            if (!result.detail.empty() && result.detail != result.message)
                text += QStringLiteral("\n\n") + q(result.detail);
            prompts_->showStatusToast(q(result.message), Severity::failure);
            alert(text);
            return;
        }
    }
}

}  // namespace vek::ui
