#pragma once
// The file dialogs of the window: Qt's file dialogs (the desktop's own where
// the platform offers them), opened window-modal and awaited without a
// nested event loop. They start in the folder used last (the documents
// folder at first) and offer the backups folder in their side bar, so that
// a backup is as easy to load as any configuration file.

#include "files/file_dialogs.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace vek::ui {

class QtFileDialogs : public FileDialogs {
public:
    QtFileDialogs(QWidget* parent, QString backupFolder);

    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName) override;
    QCoro::Task<QStringList> openFile(QString title) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override;

private:
    QFileDialog* makeDialog(const QString& title) const;
    QString startFolder() const;

    QPointer<QWidget> parent_;
    QString backupFolder_;
    QString lastFolder_;
};

}  // namespace vek::ui
