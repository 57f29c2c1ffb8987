#include "ui/screens/model_info/model_info_page.h"

#include "core/assets/asset_store.h"
#include "core/i18n/locale_settings.h"
#include "core/json/json_helper.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device.h"
#include "ui/screens/devices_browser/device_card.h"
#include "ui/shell/app_services.h"
#include "ui/shell/theme.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/icons.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

QString manualLinkOf(const AssetStore& assets, const std::string& descriptionFolder, int deviceId)
{
    const std::string path = VekDevice::flavoredPath(VekDevice::descriptionPath(deviceId), descriptionFolder);
    try {
        const Json description = JsonHelper::getJsonFromAssets(assets, path);
        const auto link = description.find("link2manual");
        if (link != description.end() && link->is_string())
            return q(link->get<std::string>());
    } catch (const std::exception& e) {
        logWarning("<" + path + ">: " + e.what(), ModelInfoPage::kLogTag);
    }
    return {};
}

ModelInfoPage::ModelInfoPage(const RouteArgs& args, const AppServices& services, QWidget* parent)
    : Page(parent), args_(args), note_(new QLabel(this)), manual_(new QPushButton(this))
{
    setObjectName(QStringLiteral("modelInfoPage"));
    const QString name = args_.device ? q(args_.device->name) : QString();
    setTitle(name);
    setHasDrawer(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    const CustomDefaults& flavor = args_.customValues ? *args_.customValues : *services.flavor;
    if (args_.device && services.assets)
        manualLink_ = manualLinkOf(*services.assets, flavor.assetDevicesFolder, args_.device->deviceId);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("modelPicture"));
    picture->setAlignment(Qt::AlignCenter);
    const QString glyph = args_.device ? DeviceCard::iconNameFor(args_.device->type) : QStringLiteral("device");
    picture->setPixmap(icons::pixmap(glyph, toQColor(flavor.colorPrimary), 120, devicePixelRatioF()));

    auto* heading = new QLabel(name, this);
    heading->setObjectName(QStringLiteral("modelName"));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.8);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    note_->setObjectName(QStringLiteral("modelNote"));
    note_->setAlignment(Qt::AlignCenter);
    note_->setWordWrap(true);
    note_->setMaximumWidth(560);
    QFont noteFont = note_->font();
    noteFont.setPointSizeF(noteFont.pointSizeF() * 1.2);
    note_->setFont(noteFont);
    note_->setStyleSheet(QStringLiteral("color: #424242;"));

    manual_->setObjectName(QStringLiteral("primaryButton"));
    manual_->setCursor(Qt::PointingHandCursor);
    manual_->setIcon(icons::icon(QStringLiteral("book"), toQColor(flavor.colorText)));
    connect(manual_, &QPushButton::clicked, this, &ModelInfoPage::openManual);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(picture);
    column->addSpacing(12);
    column->addWidget(heading);
    column->addSpacing(12);
    column->addWidget(note_, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(manual_, 0, Qt::AlignHCenter);
    column->addStretch(2);
    retranslate();
}

QString ModelInfoPage::noteText() const
{
    return note_->text();
}

void ModelInfoPage::retranslate()
{
    note_->setText(q(t().nothingtoconfigure()));
    manual_->setText(manualLink_.isEmpty() ? q(t().nomanual()) : q(t().manual()));
    manual_->setToolTip(q(t().tip_manual()));
    manual_->setEnabled(!manualLink_.isEmpty());
}

void ModelInfoPage::run(PageCommand command)
{
    if (command == PageCommand::Manual)
        openManual();
}

void ModelInfoPage::openManual()
{
    if (manualLink_.isEmpty()) {
        showStatusToast(this, q(t().nomanual()), Severity::neutral);
        return;
    }
    const QUrl url(manualLink_, QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && QDesktopServices::openUrl(url))
        return;
    logError("Could not launch " + manualLink_.toStdString(), kLogTag);
    showStatusToast(this, q(t().nomanual()), Severity::neutral);
}

}  // namespace vek::ui
