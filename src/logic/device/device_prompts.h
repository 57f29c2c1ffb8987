#pragma once
// What a device operation asks of the user. The application answers with
// its dialogs, vekcfg with its command line (it writes what it was told to,
// without a preview), tests with scripted answers.

#include "logic/device/write_preview.h"
#include "logic/files/file_notice.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace vek {

enum class PinRequest {
    Current,   // the device's PIN, to open it
    New,       // the new PIN
    NewAgain,  // the new PIN once more, to catch a typing slip
};

class DevicePrompts {
public:
    virtual ~DevicePrompts() = default;

    // A 3-digit PIN; nothing when the user left the prompt.
    virtual QCoro::Task<std::optional<int>> askPin(PinRequest request) = 0;
    // The device's settings could not be kept as a backup (`problem` says
    // why: the file or folder that could not be written, and the system's
    // reason): true when the user wants to write anyway.
    virtual QCoro::Task<bool> askWriteWithoutBackup(FileProblem problem) = 0;
    // Before anything is written: what the write changes, from the settings
    // the device holds (read in the same exchange) to the settings about to
    // be written. True to write; false leaves the device as it is.
    virtual QCoro::Task<bool> confirmWrite(WritePreview preview) = 0;
};

}  // namespace vek
