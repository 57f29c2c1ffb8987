#pragma once
// The command line's answers to the device operations' questions: the PIN
// given with --pin; the new PIN given with --new-pin (twice: the command
// line typed it once, and a PIN change asks it again); no write without a
// backup; a write is confirmed (the command named it).

#include "logic/device/device_prompts.h"

#include <optional>

namespace vek::cli {

class CliDevicePrompts : public DevicePrompts {
public:
    CliDevicePrompts(std::optional<int> pin, std::optional<int> newPin = std::nullopt) : pin_(pin), newPin_(newPin) {}

    QCoro::Task<std::optional<int>> askPin(PinRequest request) override
    {
        co_return request == PinRequest::Current ? pin_ : newPin_;
    }
    QCoro::Task<bool> askWriteWithoutBackup(FileProblem) override { co_return false; }
    // The command line names what it writes: no preview to confirm.
    QCoro::Task<bool> confirmWrite(WritePreview) override { co_return true; }

private:
    std::optional<int> pin_;
    std::optional<int> newPin_;
};

}  // namespace vek::cli
