#pragma once
// The command line's answers to the device operations' questions: the PIN
// given with --pin; no new PIN (vekcfg changes no PIN) and no write without
// a backup; a write is confirmed (the command named it).

#include "device/device_prompts.h"

#include <optional>

namespace vek::cli {

class CliDevicePrompts : public DevicePrompts {
public:
    explicit CliDevicePrompts(std::optional<int> pin) : pin_(pin) {}

    QCoro::Task<std::optional<int>> askPin(PinRequest request) override
    {
        co_return request == PinRequest::Current ? pin_ : std::nullopt;
    }
    QCoro::Task<bool> askWriteWithoutBackup(std::string) override { co_return false; }
    // The command line names what it writes: no preview to confirm.
    QCoro::Task<bool> confirmWrite(WritePreview) override { co_return true; }

private:
    std::optional<int> pin_;
};

}  // namespace vek::cli
