#pragma once
// What the installer chooses before a report is made: the details to add
// (installer and company offered again), then where the report goes, into
// a file they name (Export report) or into a folder under its suggested
// name (the bottom bar's PDF).

#include "core/report/config_report.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vek {
class FileDialogs;
}

namespace vek::ui {

class DeviceManagerPrompts;

struct ReportRequest {
    std::optional<std::string> folder;
    std::optional<std::string> file;
    ReportDetails details;
};

// Nothing when the installer left a dialog. Into a folder, a request comes
// back even when no folder was chosen (or the dialog failed): the report is
// then not written. `failed` is told why a dialog could not be shown.
QCoro::Task<std::optional<ReportRequest>> askReportRequest(std::shared_ptr<FileDialogs> dialogs, bool intoFolder,
                                                           QString suggestedName,
                                                           std::function<void(const std::string&)> failed);

// The same for the report of a unit of `modelName` (`serial` 0: none read):
// its file is suggested under the model's name, the serial and today's
// date, and a dialog that fails is told through `prompts` while `page` is
// there (why is in the log, in English).
QCoro::Task<std::optional<ReportRequest>> askUnitReportRequest(std::shared_ptr<FileDialogs> dialogs,
                                                               std::shared_ptr<DeviceManagerPrompts> prompts,
                                                               QPointer<QObject> page, bool intoFolder,
                                                               std::string modelName, int serial);

}  // namespace vek::ui
