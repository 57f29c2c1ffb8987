#pragma once
// How the device page tells the end of a READ, WRITE or PIN change (and of
// a LOAD, a report, a model that cannot be shown), in the user's words: a success at once (or once what the device
// holds is shown), a failure in a toast and in an alert that stays until it was read (its text can be copied), a cancel
// as a warning. The last outcome is kept as a maker of its words for the status line, so that a language switch reaches
// it.

#include "logic/device_manager/device_session.h"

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

    // A LOAD (or the decoding of what a READ brought) that failed; it
    // stays in the status line.
    void tellLoadFailure(const DeviceManagerStateLoadFailed& failed, std::shared_ptr<const VekDevice> record);
    void tellModelUnknown();
    void tellFirmwareRefused(const DeviceManagerStateWrongDevice& refused);
    void tellReportCreated();

    // The last outcome told, for the status line (empty before any).
    QString lastOutcome() const { return lastOutcome_ ? lastOutcome_() : QString(); }
    // Where the settings shown came from, for the status line.
    static QString originWords(const SettingsOrigin& origin);

private:
    void tellUsb(const DeviceOpResult& result, DeviceOpKind operation, bool toldWhenShown);
    void tellNfc(const NfcOpResult& result, DeviceOpKind operation);
    void alert(const QString& message);

    std::shared_ptr<DeviceManagerPrompts> prompts_;
    std::function<QString()> lastOutcome_;
};

}  // namespace vek::ui
