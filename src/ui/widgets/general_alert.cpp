#include "ui/widgets/general_alert.h"

#include "core/log/debug_console.h"
#include "ui/shell/theme.h"
#include "ui/widgets/icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vek::ui {

GeneralAlert::GeneralAlert(const QString& title, QWidget* parent) : QFrame(parent)
{
    logInfo("BUILD General Alert Widget", kLogTag);
    setObjectName(QStringLiteral("generalAlert"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#generalAlert { background: white; border-radius: 20px; }"));
    setMinimumWidth(280);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 28);
    layout->setSpacing(0);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("generalAlertTitle"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    QFont f = heading->font();
    f.setPointSize(16);
    f.setWeight(QFont::DemiBold);
    heading->setFont(f);
    layout->addWidget(heading);
    layout->addSpacing(18);

    auto* ok = new QLabel(QStringLiteral("OK"), this);
    ok->setAlignment(Qt::AlignCenter);
    QFont big = ok->font();
    big.setPointSize(24);
    big.setWeight(QFont::DemiBold);
    ok->setFont(big);
    layout->addWidget(ok);
    layout->addSpacing(20);

    auto* tick = new QLabel(this);
    tick->setAlignment(Qt::AlignCenter);
    tick->setPixmap(icons::pixmap("check-circle", colours::success, 60, devicePixelRatioF()));
    layout->addWidget(tick);
}

}  // namespace vek::ui
