#include "ui/screens/device_manager/nfc_wait_hint.h"

#include "core/i18n/locale_settings.h"
#include "core/nfc/known_readers.h"

namespace vek::ui {

NfcWaitHint::NfcWaitHint(std::function<QString()> chosenReader, std::chrono::milliseconds noTagAfter, QObject* parent)
    : QObject(parent), chosenReader_(std::move(chosenReader))
{
    timer_.setSingleShot(true);
    timer_.setInterval(noTagAfter);
    connect(&timer_, &QTimer::timeout, this, [this] {
        noTagYet_ = true;
        emit changed();
    });
}

void NfcWaitHint::waitStarted()
{
    if (!timer_.isActive() && !noTagYet_)
        timer_.start();
}

void NfcWaitHint::waitEnded()
{
    timer_.stop();
    noTagYet_ = false;
}

QString NfcWaitHint::text() const
{
    const QString reader = chosenReader_ ? chosenReader_() : QString();
    if (readerCannotSeeIso15693(reader.toStdString()))
        return QString::fromStdString(t().nfc_reader_blind()).arg(reader);
    if (noTagYet_)
        return QString::fromStdString(t().nfc_no_tag_yet());
    return {};
}

}  // namespace vek::ui
