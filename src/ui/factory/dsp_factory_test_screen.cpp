#include "ui/factory/dsp_factory_test_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/i18n/translations.h"
#include "core/log/debug_console.h"
#include "ui/factory/factory_prompts.h"
#include "ui/factory/factory_words.h"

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
    auto* intro = new QLabel(factoryText(t().fac_dsp_intro()), this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    enable_ = new QPushButton(factoryText(t().fac_start_test()), this);
    column->addWidget(enable_);
    status_ = new QLabel(QStringLiteral("XXX"), this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    column->addWidget(status_);
    column->addStretch(1);

    connect(enable_, &QPushButton::clicked, this, [this, &flavor] {
        if (const auto refused = sender_.send(SpecialValue::FactoryTest, 0, {}, 0)) {
            status_->setText(said(*refused));
            return;
        }
        WaitingRequest request;
        request.title = QString::fromStdString(t().stayclosetodevice());
        request.message = factoryText(t().fac_come_closer());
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
        status_->setText(result.confirmed()
                             ? factoryText(t().fac_test_enabled_confirmed())
                             : said(Phrase(&Translations::fac_test_not_enabled, {result.exchange.message})));
    });
}

}  // namespace vek::ui
