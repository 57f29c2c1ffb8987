#pragma once
// How the device page tells the end of a READ, WRITE or PIN change, in the
// user's words: a success at once (or once what the device holds is shown),
// a failure in a toast and in an alert that stays until it was read (its
// text can be copied), a cancel as a warning. The last outcome is kept as a
// maker of its words for the status line, so that a language switch
// reaches it.

#include "device_manager/device_session.h"

#include <QString>

#include <functional>
#include <memory>

namespace vek::ui {

class DeviceManagerPrompts;

class DeviceOutcomeTeller {
public:
    explicit DeviceOutcomeTeller(std::shared_ptr<DeviceManagerPrompts> prompts) : prompts_(std::move(prompts)) {}

    // Tells `result`, except an NFC WrongDevice (the page offers the other
    // model itself); true when the result was told.
    bool tell(const SessionOpResult& result);
    // The success of a READ, once what the device holds is shown.
    void tellShown();

    // The last outcome told, for the status line (empty before any).
    QString lastOutcome() const { return lastOutcome_ ? lastOutcome_() : QString(); }
    // Keeps another outcome for the status line (a LOAD that failed).
    void keepOutcome(std::function<QString()> words) { lastOutcome_ = std::move(words); }

private:
    void tellUsb(const DeviceOpResult& result, DeviceOpKind operation, bool toldWhenShown);
    void tellNfc(const NfcOpResult& result, DeviceOpKind operation);
    void alert(const QString& message);

    std::shared_ptr<DeviceManagerPrompts> prompts_;
    std::function<QString()> lastOutcome_;
};

}  // namespace vek::ui
