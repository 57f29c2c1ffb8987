#pragma once
// The system's file dialogs as the device manager uses them. The window
// answers them with the native dialogs, titled in the installer's language;
// tests answer them from a script.

#include "core/report/config_report.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace vek {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Save-file dialog for a configuration file offering `suggestedName`;
    // the chosen path, or nothing when the user cancelled. Replacing an
    // existing file is confirmed there.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName) = 0;
    // Open-file dialog for one configuration file; empty when cancelled.
    virtual QCoro::Task<QStringList> openFile() = 0;
    // Folder dialog; the chosen folder, or nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title) = 0;
    // Save-file dialog for a PDF report offering `suggestedName`; the chosen
    // path, or nothing when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> saveReport(QString title, QString suggestedName) = 0;
    // What the installer adds to a report (installer, company, site,
    // customer, notes), starting from `remembered`; nothing when cancelled.
    // Without a dialog of its own: `remembered` as it is.
    virtual QCoro::Task<std::optional<ReportDetails>> askReportDetails(ReportDetails remembered)
    {
        co_return remembered;
    }
};

}  // namespace vek
