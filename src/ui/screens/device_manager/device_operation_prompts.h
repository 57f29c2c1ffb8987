#pragma once
// The device operations' questions asked through the device manager's
// prompts: the PIN entry with the message of each request, the write
// preview, and the yes/no question when no backup could be kept.

#include "logic/device/device_prompts.h"

#include <memory>

namespace vek::ui {

class DeviceManagerPrompts;

class DeviceOperationPrompts : public DevicePrompts {
public:
    explicit DeviceOperationPrompts(std::shared_ptr<DeviceManagerPrompts> prompts);

    QCoro::Task<std::optional<int>> askPin(PinRequest request) override;
    QCoro::Task<bool> askWriteWithoutBackup(FileProblem problem) override;
    QCoro::Task<bool> confirmWrite(WritePreview preview) override;

private:
    std::shared_ptr<DeviceManagerPrompts> prompts_;
};

}  // namespace vek::ui
