#pragma once
// The file dialogs of the window: Qt's file dialogs (the desktop's own where
// the platform offers them), opened window-modal and awaited without a
// nested event loop, titled in the language in force. Configuration files are offered first ("*.txt", the
// name SAVE suggests, and "*.bin", the images vekcfg writes), reports as
// PDF. They start in the folder used last for that kind of file (kept
// between runs when the application's settings are given; the documents
// folder at first) and offer the backups folder in their side bar, so that
// a backup is as easy to load as any configuration file.

#include "logic/files/file_dialogs.h"

#include "ui/shell/app_settings.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFileDialog;

namespace vek::ui {

class QtFileDialogs : public FileDialogs {
public:
    QtFileDialogs(QWidget* parent, QString backupFolder, std::shared_ptr<AppSettings> settings = nullptr);

    // "Please select an output file:"
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName) override;
    // "Please select a configuration file:"
    QCoro::Task<QStringList> openFile() override;
    // The same dialog under another title.
    QCoro::Task<QStringList> openFile(QString title);
    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override;
    QCoro::Task<std::optional<QString>> saveReport(QString title, QString suggestedName) override;
    // The report details dialog; installer and company are remembered in
    // the application's settings.
    QCoro::Task<std::optional<ReportDetails>> askReportDetails(ReportDetails remembered) override;

    // The name filters of each kind of file, in the language in force.
    static QStringList configurationFilters();
    static QStringList reportFilters();

private:
    using Folder = AppSettings::Folder;
    QFileDialog* makeDialog(const QString& title, Folder kind) const;
    QString startFolder(Folder kind) const;
    void remember(Folder kind, const QString& folder);
    QCoro::Task<std::optional<QString>> askSavePath(QString title, QString suggestedName, Folder kind);

    QPointer<QWidget> parent_;
    QString backupFolder_;
    std::shared_ptr<AppSettings> settings_;
    QString lastConfigFolder_;
    QString lastReportFolder_;
};

}  // namespace vek::ui
