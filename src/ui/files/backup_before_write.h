#pragma once
// Keeping a backup of a device's configuration just before it is
// overwritten (WRITE and PSW both read the device first). The image is
// written on the worker pool. When the backup cannot be kept, the user is
// told why and chooses whether to write anyway: nothing is overwritten
// without either a backup or the user's word.

#include "files/config_backup.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace vek::ui {

class DeviceManagerPrompts;

// True when the write may go on: the backup was kept, there is no backup
// store (null), or the user chose to write without one.
QCoro::Task<bool> backupBeforeWrite(std::shared_ptr<const ConfigBackup> backup,
                                    std::shared_ptr<DeviceManagerPrompts> prompts, BackupSubject subject,
                                    ByteImage image);

}  // namespace vek::ui
