#include "ui/factory/startup_notice.h"

#include "core/i18n/locale_settings.h"
#include "ui/factory/factory_words.h"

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
    auto* box = new QMessageBox(fatal ? QMessageBox::Critical : QMessageBox::Warning,
                                factoryText(fatal ? t().fac_cannot_start() : t().fac_nothing_sent_yet()), reason,
                                QMessageBox::Ok, parent);
    box->setInformativeText(advice);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        box->setWindowModality(Qt::WindowModal);
    return box;
}

QString productionLogAdvice()
{
    return factoryText(t().fac_log_advice());
}

QString readerAdvice()
{
    return factoryText(t().fac_reader_advice());
}

}  // namespace vek::ui
