#include "ui/files/qt_file_dialogs.h"

#include "core/i18n/locale_settings.h"
#include "ui/files/report_details_dialog.h"
#include "ui/widgets/dialog_awaiter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

QtFileDialogs::QtFileDialogs(QWidget* parent, QString backupFolder, std::shared_ptr<AppSettings> settings)
    : parent_(parent), backupFolder_(std::move(backupFolder)), settings_(std::move(settings))
{
}

QStringList QtFileDialogs::configurationFilters()
{
    return {q(t().config_files()) + QStringLiteral(" (*.txt *.bin)"), q(t().all_files()) + QStringLiteral(" (*)")};
}

QStringList QtFileDialogs::reportFilters()
{
    return {q(t().pdf_files()) + QStringLiteral(" (*.pdf)"), q(t().all_files()) + QStringLiteral(" (*)")};
}

QString QtFileDialogs::startFolder(Folder kind) const
{
    QString last = kind == Folder::Reports ? lastReportFolder_ : lastConfigFolder_;
    if (last.isEmpty() && settings_)
        last = settings_->folder(kind);
    if (!last.isEmpty() && QDir(last).exists())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void QtFileDialogs::remember(Folder kind, const QString& folder)
{
    (kind == Folder::Reports ? lastReportFolder_ : lastConfigFolder_) = folder;
    if (settings_)
        settings_->setFolder(kind, folder);
}

QFileDialog* QtFileDialogs::makeDialog(const QString& title, Folder kind) const
{
    auto* dialog = new QFileDialog(parent_ ? parent_->window() : nullptr, title, startFolder(kind));
    dialog->setWindowModality(Qt::WindowModal);
    QList<QUrl> places{QUrl::fromLocalFile(QDir::homePath()),
                       QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))};
    if (!backupFolder_.isEmpty() && QDir(backupFolder_).exists())
        places << QUrl::fromLocalFile(backupFolder_);
    dialog->setSidebarUrls(places);
    dialog->setNameFilters(kind == Folder::Reports ? reportFilters() : configurationFilters());
    return dialog;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::askSavePath(QString title, QString suggestedName, Folder kind)
{
    QPointer<QFileDialog> dialog = makeDialog(title, kind);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without its ending gets the one of the kind.
    dialog->setDefaultSuffix(kind == Folder::Reports ? QStringLiteral("pdf") : QStringLiteral("txt"));
    dialog->selectFile(suggestedName);
    dialog->open();
    const int result = co_await awaitDialogFinished(dialog);
    std::optional<QString> chosen;
    if (dialog) {
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().front();
        dialog->deleteLater();
    }
    if (chosen)
        remember(kind, QFileInfo(*chosen).absolutePath());
    co_return chosen;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(QString suggestedName)
{
    co_return co_await askSavePath(q(t().select_output_file()), suggestedName, Folder::Configurations);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveReport(QString title, QString suggestedName)
{
    co_return co_await askSavePath(title, suggestedName, Folder::Reports);
}

QCoro::Task<std::optional<ReportDetails>> QtFileDialogs::askReportDetails(ReportDetails remembered)
{
    if (settings_) {
        if (remembered.installer.empty())
            remembered.installer = settings_->reportInstaller().toStdString();
        if (remembered.company.empty())
            remembered.company = settings_->reportCompany().toStdString();
    }
    QPointer<ReportDetailsDialog> dialog = new ReportDetailsDialog(remembered, parent_);
    dialog->open();
    const int result = co_await awaitDialogFinished(dialog);
    std::optional<ReportDetails> chosen;
    if (dialog) {
        if (result == QDialog::Accepted)
            chosen = dialog->details();
        dialog->deleteLater();
    }
    if (chosen && settings_) {
        settings_->setReportInstaller(QString::fromStdString(chosen->installer));
        settings_->setReportCompany(QString::fromStdString(chosen->company));
    }
    co_return chosen;
}

QCoro::Task<QStringList> QtFileDialogs::openFile()
{
    co_return co_await openFile(q(t().select_config_file()));
}

QCoro::Task<QStringList> QtFileDialogs::openFile(QString title)
{
    QPointer<QFileDialog> dialog = makeDialog(title, Folder::Configurations);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->open();
    const int result = co_await awaitDialogFinished(dialog);
    QStringList chosen;
    if (dialog) {
        if (result == QDialog::Accepted)
            chosen = dialog->selectedFiles();
        dialog->deleteLater();
    }
    if (!chosen.isEmpty())
        remember(Folder::Configurations, QFileInfo(chosen.front()).absolutePath());
    co_return chosen;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::chooseFolder(QString title)
{
    QPointer<QFileDialog> dialog = makeDialog(title, Folder::Reports);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->open();
    const int result = co_await awaitDialogFinished(dialog);
    std::optional<QString> chosen;
    if (dialog) {
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().front();
        dialog->deleteLater();
    }
    if (chosen)
        remember(Folder::Reports, *chosen);
    co_return chosen;
}

}  // namespace vek::ui
