#pragma once
// Backups of a device's configuration, kept before anything is written to
// the device. Each backup is the image exactly as read from the device, in
// the configuration file format, so LOAD opens it like any configuration
// file. Files are named after the model, its id, the device's serial number
// and the local date and time:
//
//     VX-11 USB_101_SN4711_20261215-143005.txt
//
// and only the newest `keptPerModel` backups of each model are kept. The
// files hold the device's passwords, so only their owner may read them.

#include "logic/models/device_records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <string>

namespace vek {

// Which device a backup comes from.
struct BackupSubject {
    std::string modelName;  // the catalogue record's name
    int deviceId = 0;
    int serial = 0;  // 0 when the device has none
};

class ConfigBackup {
public:
    static constexpr int kKeptPerModel = 50;

    explicit ConfigBackup(QString folder, int keptPerModel = kKeptPerModel);

    // "backups" in the user's application data folder.
    static QString defaultFolder();

    const QString& folder() const { return folder_; }

    // Writes `image` as a new backup (creating the folder when needed), then
    // drops the oldest backups of the model beyond the number kept. Returns
    // the new file's path; throws FileAccessError when it cannot be written
    // (nothing is dropped then).
    QString keep(const BackupSubject& subject, const ByteImage& image, const QDateTime& when) const;

    // The model's backups, oldest first, as full paths.
    QStringList backupsOf(const BackupSubject& subject) const;

    // The file name of a backup taken at `when` (without a same-second suffix).
    static QString fileNameFor(const BackupSubject& subject, const QDateTime& when);

private:
    QString folder_;
    int keptPerModel_;
};

}  // namespace vek
