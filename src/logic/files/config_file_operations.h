#pragma once
// The device manager's file work: SAVE writes the shown settings to a
// configuration file, LOAD reads one back for the screen, PDF writes the
// configuration report. Dialogs are asked through FileDialogs; reading and
// writing run on the worker pool and write atomically. Every outcome that
// the user must know about (a file not saved, a file refused, a report not
// written, a file saved) is handed to the notice callback, as a kind with
// what its words name: the window words it.

#include "core/files/config_file.h"
#include "core/report/config_report.h"
#include "logic/device_manager/device_file_operations.h"
#include "logic/files/file_notice.h"

#include <QByteArray>
#include <QDate>

#include <functional>
#include <memory>
#include <string>

namespace vek {

class FileDialogs;

class ConfigFileOperations : public DeviceFileOperations {
public:
    static constexpr const char* kLogTag = "bloc_device_manager";
    // No configuration image comes near this; longer files are refused unread.
    static constexpr qint64 kLargestConfigFile = 64 * 1024;

    using RenderReport = std::function<QByteArray(const ConfigReport&)>;
    using Notify = std::function<void(const FileNotice&)>;

    // `renderReport` turns a report into PDF bytes (null: PDF is not
    // offered); `notify` may be null.
    ConfigFileOperations(std::shared_ptr<FileDialogs> dialogs, RenderReport renderReport, Notify notify);

    // Today's date as the file names use it; the local date unless set.
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    QCoro::Task<bool> makeDevicePdfConfig(MakeDevicePdfConfig event, DeviceFileContext context) override;
    QCoro::Task<std::optional<std::string>> makeDeviceFileConfig(MakeDeviceFileConfig event,
                                                                 DeviceFileContext context) override;
    QCoro::Task<std::optional<LoadedConfig>> loadDeviceFileConfig(LoadDeviceFileConfig event,
                                                                  DeviceFileContext context) override;

private:
    CalendarDate today() const;
    // The LoadDevice buffer of a file, with every value outside the limits of
    // the shown model brought to the nearest limit (told to the user).
    ByteImage withinLimits(ByteImage buffer, const cfg_version& layout, const VekDeviceDsp& shown,
                           const Channel_Plans& plans) const;
    void tell(FileNotice notice) const;
    void tell(FileOutcome outcome, FileProblem problem) const;

    std::shared_ptr<FileDialogs> dialogs_;
    RenderReport renderReport_;
    Notify notify_;
    std::function<QDate()> today_;
};

}  // namespace vek
