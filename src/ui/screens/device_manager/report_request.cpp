#include "ui/screens/device_manager/report_request.h"

#include "core/files/config_file.h"
#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/files/file_dialogs.h"
#include "ui/screens/device_manager/device_manager_prompts.h"

#include <QDate>

namespace vek::ui {

namespace {
const char* const kLogTag = "device_manager";
}

QCoro::Task<std::optional<ReportRequest>> askReportRequest(std::shared_ptr<FileDialogs> dialogs, bool intoFolder,
                                                           QString suggestedName,
                                                           std::function<void(const std::string&)> failed)
{
    const char* const step = intoFolder ? "_selectFolderForPdf" : "Export report";
    ReportRequest request;
    std::optional<QString> place;
    try {
        QCoro::Task<std::optional<ReportDetails>> askingDetails = dialogs->askReportDetails(ReportDetails{});
        std::optional<ReportDetails> details = co_await askingDetails;
        if (!details)
            co_return std::nullopt;
        request.details = std::move(*details);
        QCoro::Task<std::optional<QString>> asking =
            intoFolder ? dialogs->chooseFolder(QString::fromStdString(t().pdf_folder()))
                       : dialogs->saveReport(QString::fromStdString(t().export_report()), suggestedName);
        place = co_await asking;
    } catch (const std::exception& e) {
        logError(std::string(step) + " -> Unsupported operation: " + e.what(), kLogTag);
        if (failed)
            failed(e.what());
        if (!intoFolder)
            co_return std::nullopt;
    }
    if (intoFolder) {
        // The machine writes nothing when no folder was chosen.
        logInfo("Selected folder: " + (place ? place->toStdString() : std::string("null")), kLogTag);
        if (place)
            request.folder = place->toStdString();
        co_return request;
    }
    if (!place || place->isEmpty())
        co_return std::nullopt;
    request.file = place->toStdString();
    co_return request;
}

QCoro::Task<std::optional<ReportRequest>> askUnitReportRequest(std::shared_ptr<FileDialogs> dialogs,
                                                               std::shared_ptr<DeviceManagerPrompts> prompts,
                                                               QPointer<QObject> page, bool intoFolder,
                                                               std::string modelName, int serial)
{
    const QDate today = QDate::currentDate();
    const std::string suggested =
        reportFileName(modelName, serial, CalendarDate{today.year(), today.month(), today.day()});
    QCoro::Task<std::optional<ReportRequest>> asking = askReportRequest(
        std::move(dialogs), intoFolder, QString::fromStdString(suggested), [page, prompts](const std::string&) {
            if (page)
                prompts->showStatusToast(QString::fromStdString(t().filenotsaved()) + QStringLiteral("\n") +
                                             QString::fromStdString(t().file_dialog_failed()),
                                         Severity::failure);
        });
    co_return co_await asking;
}

}  // namespace vek::ui
