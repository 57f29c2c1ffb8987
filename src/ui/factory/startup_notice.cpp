#include "factory/startup_notice.h"

#include <QMessageBox>

#include <cstdio>

namespace vek::ui {

void StartupNotice::print() const
{
    std::fprintf(stderr, "vekfactory: %s\n", reason.toLocal8Bit().constData());
    if (!advice.isEmpty())
        std::fprintf(stderr, "vekfactory: %s\n", advice.toLocal8Bit().constData());
}

QMessageBox* StartupNotice::box(QWidget* parent) const
{
    auto* box = new QMessageBox(
        fatal ? QMessageBox::Critical : QMessageBox::Warning,
        fatal ? QStringLiteral("vekfactory cannot start") : QStringLiteral("vekfactory: nothing can be sent yet"),
        reason, QMessageBox::Ok, parent);
    box->setInformativeText(advice);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        box->setWindowModality(Qt::WindowModal);
    return box;
}

QString productionLogAdvice()
{
    return QStringLiteral(
        "Every unit's serial is written to the production log before it is sent, so nothing is sent while the "
        "log cannot be written. Free the disk, give the folder back its write permission, or start with "
        "--data-dir on a folder that can be written (and that holds this production's log).");
}

QString readerAdvice()
{
    return QStringLiteral(
        "Plug the NFC reader in (and start the smart-card service, pcscd, if it is stopped); a unit can be "
        "programmed as soon as the reader is there.");
}

}  // namespace vek::ui
