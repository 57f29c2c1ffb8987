#pragma once
// File dialogs answered from a script, recording what they were asked.

#include "logic/files/file_dialogs.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek::testing {

class ScriptedFileDialogs : public FileDialogs {
public:
    std::optional<QString> saveAnswer;
    QStringList openAnswer;
    std::optional<QString> folderAnswer;
    std::optional<QString> reportAnswer;
    // When set, every dialog fails with this reason instead of answering.
    std::optional<std::string> failure;

    // The names each save-file dialog offered, one per dialog.
    std::vector<QString> suggestedNames;
    int openCount = 0;
    int folderCount = 0;
    std::vector<QString> reportNames;
    // The report details dialog: answered with `detailsAnswer`, or cancelled.
    ReportDetails detailsAnswer;
    bool detailsCancelled = false;
    int detailsCount = 0;

    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName) override
    {
        suggestedNames.push_back(suggestedName);
        failIfAsked();
        co_return saveAnswer;
    }
    QCoro::Task<QStringList> openFile() override
    {
        ++openCount;
        failIfAsked();
        co_return openAnswer;
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QString) override
    {
        ++folderCount;
        failIfAsked();
        co_return folderAnswer;
    }

    QCoro::Task<std::optional<QString>> saveReport(QString, QString suggestedName) override
    {
        reportNames.push_back(suggestedName);
        failIfAsked();
        co_return reportAnswer;
    }

    QCoro::Task<std::optional<ReportDetails>> askReportDetails(ReportDetails) override
    {
        ++detailsCount;
        failIfAsked();
        co_return detailsCancelled ? std::nullopt : std::optional<ReportDetails>(detailsAnswer);
    }

private:
    void failIfAsked() const
    {
        if (failure)
            throw std::runtime_error(*failure);
    }
};

}  // namespace vek::testing
