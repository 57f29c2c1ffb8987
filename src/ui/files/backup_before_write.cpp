#include "files/backup_before_write.h"

#include "bloc/worker_task.h"
#include "log/debug_console.h"
#include "screens/device_manager/device_manager_prompts.h"

#include <QDateTime>

namespace vek::ui {

namespace {

constexpr const char* kLogTag = "config_backup";

struct BackupOutcome {
    QString path;
    std::string failure;  // empty when kept
};

}  // namespace

QCoro::Task<bool> backupBeforeWrite(std::shared_ptr<const ConfigBackup> backup,
                                    std::shared_ptr<DeviceManagerPrompts> prompts, BackupSubject subject,
                                    ByteImage image)
{
    if (!backup)
        co_return true;
    const QDateTime now = QDateTime::currentDateTime();
    QCoro::Task<BackupOutcome> keeping = runOnWorker([backup, subject, image = std::move(image), now]() {
        BackupOutcome outcome;
        try {
            outcome.path = backup->keep(subject, image, now);
        } catch (const std::exception& e) {
            outcome.failure = e.what();
        }
        return outcome;
    });
    const BackupOutcome outcome = co_await keeping;
    if (outcome.failure.empty()) {
        logInfo("Backup of the device's settings kept in " + outcome.path.toStdString(), kLogTag);
        co_return true;
    }
    logError("No backup of the device's settings: " + outcome.failure, kLogTag);
    if (!prompts)
        co_return false;
    const bool writeAnyway = co_await prompts->askYesNo(
        QStringLiteral("Backup not kept"),
        QStringLiteral("The device's current settings could not be kept as a backup:\n") +
            QString::fromStdString(outcome.failure) + QStringLiteral("\n\nWrite to the device anyway?"),
        QIcon());
    logWarning(writeAnyway ? "Writing without a backup, as the user chose" : "Nothing written: no backup", kLogTag);
    co_return writeAnyway;
}

}  // namespace vek::ui
