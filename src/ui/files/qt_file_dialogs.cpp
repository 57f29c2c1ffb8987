#include "files/qt_file_dialogs.h"

#include "widgets/dialog_awaiter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace vek::ui {

QtFileDialogs::QtFileDialogs(QWidget* parent, QString backupFolder)
    : parent_(parent), backupFolder_(std::move(backupFolder))
{
}

QString QtFileDialogs::startFolder() const
{
    if (!lastFolder_.isEmpty() && QDir(lastFolder_).exists())
        return lastFolder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QFileDialog* QtFileDialogs::makeDialog(const QString& title) const
{
    auto* dialog = new QFileDialog(parent_ ? parent_->window() : nullptr, title, startFolder());
    dialog->setWindowModality(Qt::WindowModal);
    QList<QUrl> places{QUrl::fromLocalFile(QDir::homePath()),
                       QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))};
    if (!backupFolder_.isEmpty() && QDir(backupFolder_).exists())
        places << QUrl::fromLocalFile(backupFolder_);
    dialog->setSidebarUrls(places);
    return dialog;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(QString title, QString suggestedName)
{
    QPointer<QFileDialog> dialog = makeDialog(title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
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
        lastFolder_ = QFileInfo(*chosen).absolutePath();
    co_return chosen;
}

QCoro::Task<QStringList> QtFileDialogs::openFile(QString title)
{
    QPointer<QFileDialog> dialog = makeDialog(title);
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
        lastFolder_ = QFileInfo(chosen.front()).absolutePath();
    co_return chosen;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::chooseFolder(QString title)
{
    QPointer<QFileDialog> dialog = makeDialog(title);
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
        lastFolder_ = *chosen;
    co_return chosen;
}

}  // namespace vek::ui
