/*
 * Asks whether to leave for the model found on the reader, then settles unsaved changes and
 * replaces the page. Both questions are awaited, and the page may be destroyed during either, so
 * it is checked after each one before its callbacks are used.
 */
#include "ui/screens/device_manager/connected_model_offer.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "ui/screens/device_manager/device_manager_prompts.h"
#include "ui/screens/device_manager/nfc_operation_words.h"
#include "ui/shell/navigator.h"
#include "ui/shell/route_args.h"

namespace vek::ui {

namespace {
const char* const kLogTag = "device_manager";

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}
}  // namespace

// Both arguments are taken by value: the coroutine keeps its own copies across the waits, when a
// caller's objects may be gone.
QCoro::Task<void> offerConnectedModel(NfcOpResult result, ConnectedModelOffer offer)
{
    const std::shared_ptr<DeviceManagerPrompts> prompts = offer.prompts;
    offer.setQuestionOpen(true);
    QCoro::Task<bool> asking = prompts->askGoToConnected(q(nfcModelNameText(result.requiredName, t())),
                                                         q(nfcModelNameText(result.readName, t())));
    const bool goTo = co_await asking;
    if (!offer.page)
        co_return;
    // The hold is lifted on either answer, before the unsaved changes are asked about.
    offer.setQuestionOpen(false);
    if (!goTo)
        co_return;
    if (!result.switchTo) {
        // The log names the model in English whatever language the window uses; the toast follows
        // the window.
        logWarning("The model " + nfcModelNameText(result.readName, Translations::of(AppLocale::en)) +
                       " is not in this catalogue: nothing to open",
                   kLogTag);
        prompts->showStatusToast(q(t().error_device_unknown()), Severity::failure);
        co_return;
    }
    logInfo("Load device " + result.switchTo->name, kLogTag);
    QCoro::Task<bool> settling = offer.settleUnsavedChanges();
    const bool mayGo = co_await settling;
    // The navigator is asked for only now, after the last wait, and null ends the offer.
    Navigator* navigator = offer.page ? offer.navigator() : nullptr;
    if (!mayGo || !navigator)
        co_return;
    RouteArgs next;
    next.title = q(result.switchTo->name);
    next.customValues = offer.customValues;
    next.device = result.switchTo;
    navigator->replaceNamed(QStringLiteral("device_manager"), next);
}

}  // namespace vek::ui
