#include "ui/factory/factory_graphics_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/i18n/translations.h"
#include "ui/factory/factory_words.h"
#include "ui/widgets/general_alert.h"
#include "ui/widgets/wait_alert.h"

#include <QVBoxLayout>

namespace vek::ui {

FactoryGraphicsScreen::FactoryGraphicsScreen(const CustomDefaults& flavor, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("factoryGraphicsScreen"));
    setWidgetResizable(true);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setSpacing(10);
    const QString title = QString::fromStdString(t().stayclosetodevice());
    const QColor orange(0xFF, 0x98, 0x00);
    const QColor green(0x4C, 0xAF, 0x50);
    struct Element {
        QString message;
        QColor background;
        QColor text;
        std::string picture;
    };
    const QString closer = factoryText(t().fac_stay_closer());
    const QString still = factoryText(t().not_move());
    const Element elements[] = {
        {closer, orange, Qt::black, flavor.assetNfcDsp},
        {still, green, Qt::white, flavor.assetHandOverDsp},
        {closer, orange, Qt::black, flavor.assetNfcMsp},
        {still, green, Qt::white, flavor.assetHandOverMsp},
    };
    // The cancel buttons have no session to stop here.
    for (const Element& e : elements)
        column->addWidget(
            new WaitAlert(title, e.message, false, e.background, e.text, QString::fromStdString(e.picture), {}, body));
    column->addWidget(new GeneralAlert(QString::fromStdString(t().opresult()), body));
    column->addStretch(1);
    setWidget(body);
}

}  // namespace vek::ui
