#include "factory/dsp_factory_test_screen.h"

#include "factory/factory_prompts.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"
#include "log/debug_console.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vek::ui {

DspFactoryTestScreen::DspFactoryTestScreen(SpecialValueSender& sender, FactoryPrompts& prompts,
                                           const CustomDefaults& flavor, QWidget* parent)
    : QWidget(parent), sender_(sender), prompts_(prompts)
{
    setObjectName(QStringLiteral("dspFactoryTestScreen"));
    logInfo("[B][_CollaudoDspWidgetState] BUILD", "CollaudoDspScreen");
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Factory test of a DSP unit: hold the unit to the reader after "
                                            "pressing the button; the unit confirms when it enters its test mode."),
                             this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    enable_ = new QPushButton(QStringLiteral("GO COLLAUDO"), this);
    column->addWidget(enable_);
    status_ = new QLabel(QStringLiteral("XXX"), this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    column->addWidget(status_);
    column->addStretch(1);

    connect(enable_, &QPushButton::clicked, this, [this, &flavor] {
        if (const auto refused = sender_.send(SpecialValue::FactoryTest, 0, {}, 0)) {
            status_->setText(QString::fromStdString(*refused));
            return;
        }
        WaitingRequest request;
        request.title = QString::fromStdString(t().stayclosetodevice());
        request.message = QStringLiteral("AVVICINATI");
        request.background = QColor(0x4C, 0xAF, 0x50);
        request.textColour = Qt::white;
        request.imageAsset = QString::fromStdString(flavor.assetNfcDsp);
        prompts_.showWaiting(request, [this] { sender_.cancel(); });
        enable_->setEnabled(false);
    });
    connect(&sender_, &SpecialValueSender::finished, this, [this](const SpecialValueResult& result) {
        if (result.kind != SpecialValue::FactoryTest || enable_->isEnabled())
            return;
        prompts_.closeWaiting();
        enable_->setEnabled(true);
        status_->setText(
            result.confirmed()
                ? QStringLiteral("Factory test enabled: the unit confirmed.")
                : QStringLiteral("Factory test not enabled: %1.").arg(QString::fromStdString(result.exchange.message)));
    });
}

}  // namespace vek::ui
