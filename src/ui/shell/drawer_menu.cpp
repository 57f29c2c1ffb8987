#include "ui/shell/drawer_menu.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "ui/shell/app_services.h"
#include "ui/shell/app_settings.h"
#include "ui/shell/nfc_reader_picker.h"
#include "ui/shell/text_scale.h"
#include "ui/shell/theme.h"
#include "ui/widgets/icons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// A drawer entry: a round badge in the primary colour holding the icon, and
// the label beside it.
class DrawerEntryButton : public QAbstractButton {
public:
    // `textScale`: the desktop's font scale on the drawer's screen.
    DrawerEntryButton(const DrawerEntry& entry, const CustomDefaults& flavor, double textScale, QWidget* parent)
        : QAbstractButton(parent),
          badge_(toQColor(flavor.colorPrimary)),
          icon_(icons::icon(entry.icon, toQColor(flavor.colorText)))
    {
        setText(entry.label);
        setAccessibleName(entry.label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Drawn at the inverse of the desktop's text scale: nominal size whatever the scaling.
        QFont f = font();
        f.setPointSizeF(12.0 / (textScale > 0.0 ? textScale : 1.0));
        f.setWeight(QFont::Medium);
        setFont(f);
        setMinimumHeight(56);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override { return {260, 56}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.fillRect(rect(), QColor(0, 0, 0, 28));
        else if (underMouse() || hasFocus())
            p.fillRect(rect(), QColor(0, 0, 0, 12));
        const int d = 38;
        const QRect badge(16, (height() - d) / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(badge_);
        p.drawEllipse(badge);
        icon_.paint(&p, badge.adjusted(8, 8, -8, -8));
        p.setPen(colours::textDark);
        p.setFont(font());
        p.drawText(QRect(badge.right() + 18, 0, width() - badge.right() - 24, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QColor badge_;
    QIcon icon_;
};

}  // namespace

std::vector<DrawerEntry> DrawerMenu::entriesFor(const CustomDefaults& flavor)
{
    std::vector<DrawerEntry> entries;
    entries.push_back({"Home", "home", "devices_browser", "Home", "DrawerMenuGenerator.BUILD -> HOME button"});
    if (!flavor.assetTestNfc.empty())
        entries.push_back({"NFC TEST", "nfc", "test-nfc", "NFC Test", "DrawerMenuGenerator.BUILD -> NFC TEST button"});
    if (!flavor.assetRelayWhois.empty())
        entries.push_back({"KOVR-02 WHOIS?", "meter", "test-kovr", "KOVR-02 WHOIS?",
                           "DrawerMenuGenerator.BUILD -> KOVR-02 TEST button"});
    return entries;
}

DrawerMenu::DrawerMenu(const RouteArgs& args, const AppServices& services, QWidget* parent)
    : QWidget(parent), args_(args), flavor_(args.customValues ? args.customValues : services.flavor)
{
    setObjectName(QStringLiteral("drawerMenu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addSpacing(8);

    entries_ = entriesFor(*flavor_);
    for (const DrawerEntry& entry : entries_) {
        auto* button = new DrawerEntryButton(entry, *flavor_, systemTextScale(this), this);
        connect(button, &QAbstractButton::clicked, this, [this, entry]() {
            logInfo(entry.logLine, kLogTag);
            RouteArgs next;
            // The NFC test page is titled in the language in force.
            next.title =
                entry.route == QLatin1String("test-nfc") ? QString::fromStdString(t().nfc_test()) : entry.routeTitle;
            next.customValues = args_.customValues ? args_.customValues : flavor_;
            emit routeRequested(entry.route, next);
        });
        layout->addWidget(button);
        entryButtons_.push_back(button);
    }

    // The support e-mail button.
    auto* mailRow = new QHBoxLayout;
    mailRow->setContentsMargins(16, 12, 16, 4);
    mail_ = new QToolButton(this);
    mail_->setObjectName(QStringLiteral("mailButton"));
    mail_->setIcon(icons::icon("mail", toQColor(flavor_->colorPrimary)));
    mail_->setIconSize(QSize(30, 30));
    mail_->setAutoRaise(true);
    mail_->setCursor(Qt::PointingHandCursor);
    connect(mail_, &QToolButton::clicked, this, &DrawerMenu::launchEmail);
    mailRow->addWidget(mail_);
    mailRow->addStretch(1);
    layout->addLayout(mailRow);
    mailNote_ = new QLabel(this);
    mailNote_->setObjectName(QStringLiteral("mailNote"));
    mailNote_->setWordWrap(true);
    mailNote_->setContentsMargins(20, 0, 16, 6);
    mailNote_->setStyleSheet(QStringLiteral("color: #C62828;"));
    mailNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mailNote_->hide();
    layout->addWidget(mailNote_);

    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(10, 4, 10, 4);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(toQColor(flavor_->colorPrimary).darker(125).name()));
    dividerRow->addWidget(divider);
    layout->addLayout(dividerRow);

    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("versionLine"));
    version_->setContentsMargins(20, 6, 16, 6);
    version_->setStyleSheet(QStringLiteral("color: #757575;"));
    layout->addWidget(version_);

    // The NFC build: which reader the NFC operations use, or why there is none.
    if (flavor_->enableNfc && services.nfc) {
        nfcReaders_ = new NfcReaderPicker(services.nfc, services.chooseNfcReader,
                                          services.settings ? services.settings->nfcReader() : QString(), this);
        layout->addWidget(nfcReaders_);
    }

    layout->addStretch(1);

    // The language of the whole application.
    auto* languageRow = new QHBoxLayout;
    languageRow->setContentsMargins(16, 8, 16, 8);
    auto* globe = new QLabel(this);
    globe->setPixmap(icons::pixmap("language", colours::textSecondary, 22, devicePixelRatioF()));
    language_ = new QComboBox(this);
    language_->setObjectName(QStringLiteral("languageBox"));
    language_->addItem(QStringLiteral("English"), static_cast<int>(AppLocale::en));
    language_->addItem(QStringLiteral("Italiano"), static_cast<int>(AppLocale::it));
    language_->addItem(QStringLiteral("Français"), static_cast<int>(AppLocale::fr));
    language_->setCurrentIndex(language_->findData(static_cast<int>(LocaleSettings::currentLocale())));
    connect(language_, &QComboBox::activated, this, &DrawerMenu::chooseLanguage);
    languageRow->addWidget(globe);
    languageRow->addWidget(language_, 1);
    layout->addLayout(languageRow);

    if (services.simulation) {
        simulation_ = new QLabel(this);
        simulation_->setObjectName(QStringLiteral("simulationLine"));
        simulation_->setContentsMargins(20, 4, 16, 4);
        simulation_->setStyleSheet(QStringLiteral("color: #E65100; font-weight: 600;"));
        layout->addWidget(simulation_);
    }
    retranslate();
}

QWidget* DrawerMenu::buildHeader()
{
    auto* header = new QLabel(this);
    header->setObjectName(QStringLiteral("drawerHeader"));
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, toQColor(flavor_->colorPrimary));
    header->setPalette(palette);
    header->setAlignment(Qt::AlignCenter);
    header->setContentsMargins(0, 0, 0, 0);
    QPixmap logo(QStringLiteral(":/") + qs(flavor_->assetLogo));
    if (!logo.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const int width = 304;
        QPixmap scaled = logo.scaledToWidth(qRound(width * ratio), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        header->setPixmap(scaled);
        header->setFixedHeight(qRound(scaled.height() / ratio));
    } else {
        header->setText(qs(flavor_->appTitle));
        header->setStyleSheet(
            QStringLiteral("color: %1; font-size: 18pt; font-weight: 700;").arg(toQColor(flavor_->colorText).name()));
        header->setFixedHeight(100);
    }
    return header;
}

QString DrawerMenu::versionText() const
{
    return version_->text();
}

void DrawerMenu::retranslate()
{
    // "..." until the application's version is known.
    const QString release = QCoreApplication::applicationVersion();
    version_->setText(qs(t().version(release.isEmpty() ? "..." : release.toStdString())));
    // "Home" is the one entry every flavor has; its label follows the language.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].route == QLatin1String("devices_browser")) {
            entries_[i].label = qs(t().home());
            entryButtons_[i]->setText(entries_[i].label);
            entryButtons_[i]->setAccessibleName(entries_[i].label);
        }
    }
    mail_->setToolTip(qs(t().tip_mail()) + QStringLiteral("\n") + qs(flavor_->supportEmail));
    mail_->setAccessibleName(qs(t().support_email()) + QStringLiteral(" ") + qs(flavor_->supportEmail));
    language_->setAccessibleName(qs(t().language()));
    if (simulation_)
        simulation_->setText(qs(t().simulation_line()));
    if (nfcReaders_)
        nfcReaders_->retranslate();
}

void DrawerMenu::launchEmail()
{
    const QString address = qs(flavor_->supportEmail);
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    if (QDesktopServices::openUrl(url)) {
        mailNote_->hide();
        return;
    }
    logError("Could not mail to " + address.toStdString(), kLogTag);
    mailNote_->setText(QString::fromStdString(t().mail_failed(address.toStdString())));
    mailNote_->show();
}

void DrawerMenu::chooseLanguage(int index)
{
    const auto locale = static_cast<AppLocale>(language_->itemData(index).toInt());
    if (locale != LocaleSettings::currentLocale())
        LocaleSettings::setLocale(locale);
}

DrawerMenu* DrawerMenuGenerator::generateDrawer(const RouteArgs& args, const AppServices& services, QWidget* parent)
{
    logInfo("DrawerMenuGenerator.BUILD", DrawerMenu::kLogTag);
    return new DrawerMenu(args, services, parent);
}

}  // namespace vek::ui
