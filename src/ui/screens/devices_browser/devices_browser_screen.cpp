#include "ui/screens/devices_browser/devices_browser_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/i18n/phrase.h"
#include "core/log/debug_console.h"
#include "core/usb/usb_utils.h"
#include "logic/devices_browser/devices_browser_bloc.h"
#include "logic/usb/usb_presence.h"
#include "ui/screens/devices_browser/device_card.h"
#include "ui/shell/app_services.h"
#include "ui/shell/navigator.h"
#include "ui/shell/text_scale.h"
#include "ui/shell/theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// A number as the log has always shown it: "1.0", "1.5".
std::string scaleText(double value)
{
    QString text = QString::number(value, 'g', 6);
    if (!text.contains('.') && !text.contains('e'))
        text += QStringLiteral(".0");
    return text.toStdString();
}

}  // namespace

DevicesBrowserScreen::DevicesBrowserScreen(const RouteArgs& args, AppServices& services, QWidget* parent)
    : Page(parent),
      services_(services),
      args_(args),
      body_(new QStackedWidget(this)),
      loading_(new QLabel(QString::fromStdString(t().loading()), this)),
      tabs_(new QTabWidget(this))
{
    logInfo("DevicesBrowserScreen.BUILD", kLogTag);
    if (args_.customValues == nullptr)
        args_.customValues = services_.flavor;
    setObjectName(QStringLiteral("devicesBrowser"));
    setTitle(args_.title == QLatin1String("Home") ? QString::fromStdString(t().home()) : args_.title);
    setRouteArgs(args_);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    loading_->setObjectName(QStringLiteral("loadingText"));
    loading_->setAlignment(Qt::AlignCenter);
    tabs_->setObjectName(QStringLiteral("categoryTabs"));
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setExpanding(false);
    tabs_->tabBar()->setDrawBase(false);
    body_->addWidget(loading_);
    body_->addWidget(tabs_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);

    bloc_ = std::make_shared<DevicesBrowserBloc>(services_.assets);
    bloc_->listen(this, [this](const DevicesBrowserState& state) { onState(state); });
    bloc_->add(DevicesBrowserEvent{LoadDevices{args_.customValues->assetDevicesList}});
    followPresence();
}

DevicesBrowserScreen::~DevicesBrowserScreen()
{
    if (following_) {
        QObject::disconnect(presenceConnection_);
        logSuccess("Attached-Detached subscription disposed", kLogTag);
    }
    bloc_->close();
}

void DevicesBrowserScreen::followPresence()
{
    if (!services_.usb || !services_.presence) {
        logError("ERRORE initState: USB access is not available", kLogTag);
        return;
    }
    const auto snapshot = services_.usb->attachedUsbDevices();
    if (!snapshot) {
        // USB initialisation failed: the marks stay as first computed.
        logError("ERRORE initState: the USB bus could not be listed", kLogTag);
        return;
    }
    if (snapshot->empty())
        logWarning("[init state] no usb devices connected", kLogTag);
    else
        logInfo("[init state] is there a VEK device?", kLogTag);
    presenceConnection_ =
        connect(services_.presence.get(), &UsbPresence::presenceChanged, this, [this]() { rebuild(); });
    following_ = true;
}

bool DevicesBrowserScreen::isLoaded() const
{
    return catalogue_ != nullptr;
}

void DevicesBrowserScreen::onState(const DevicesBrowserState& state)
{
    if (const auto* loaded = state.as<DevicesBrowserStateLoaded>()) {
        catalogue_ = loaded->categories;
        rebuild();
        return;
    }
    if (!catalogue_)
        body_->setCurrentWidget(loading_);
}

void DevicesBrowserScreen::rebuild()
{
    const double scale = systemTextScale(this);
    logInfo("User Text scale is: " + scaleText(scale), kLogTag);
    if (!catalogue_) {
        body_->setCurrentWidget(loading_);
        return;
    }

    const int selected = tabs_->currentIndex();
    logInfo("DevicesBrowserBloc <BUILDER> -> #" + std::to_string(catalogue_->categories.size()) + " categories",
            kLogTag);
    tabs_->setUpdatesEnabled(false);
    while (tabs_->count() > 0) {
        QWidget* page = tabs_->widget(0);
        tabs_->removeTab(0);
        page->deleteLater();
    }
    for (const VekDeviceCategory& category : catalogue_->categories) {
        if (contains(category.name, "NO NFC"))
            continue;
        logInfo("_genTabItem -> Add " + category.name + " category", kLogTag);
        const QString title = categoryTitle(category.name);
        QWidget* list = buildModelList(category);
        list->setAccessibleName(
            QString::fromStdString(Phrase(&Translations::acc_models_of, {Phrase::plain(title.toStdString())}).in(t())));
        tabs_->addTab(list, title);
    }
    tabs_->setAccessibleName(QString::fromStdString(t().acc_categories()));
    if (selected >= 0 && selected < tabs_->count())
        tabs_->setCurrentIndex(selected);
    tabs_->setUpdatesEnabled(true);
    body_->setCurrentWidget(tabs_);
}

QWidget* DevicesBrowserScreen::buildModelList(const VekDeviceCategory& category)
{
    const bool usbCategory = contains(category.name, "USB");
    if (usbCategory && services_.usb)
        services_.usb->clearRegistry();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("modelList"));
    list->setAutoFillBackground(true);
    QPalette white = list->palette();
    white.setColor(QPalette::Window, Qt::white);
    list->setPalette(white);
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);

    const QColor cardColour = toQColor(args_.customValues->colorText);
    for (const std::shared_ptr<VekDevice>& device : category.devices) {
        bool attached = false;
        if (usbCategory && services_.usb) {
            try {
                attached = services_.usb->registerModel(device->name, device->deviceId);
            } catch (const std::exception& e) {
                logError(std::string("ERRORE _genTabViewItem: ") + e.what(), kLogTag);
                attached = false;
            }
        }
        logInfo("_genTabViewItem -> Add " + device->name + " device in " + category.name + " category", kLogTag);
        auto* card = new DeviceCard(device, attached, cardColour, list);
        connect(card, &DeviceCard::activated, this, &DevicesBrowserScreen::openDevice);
        layout->addWidget(card);
    }
    layout->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

std::vector<DeviceCard*> DevicesBrowserScreen::cards() const
{
    std::vector<DeviceCard*> all;
    for (int i = 0; i < tabs_->count(); ++i) {
        const auto found = tabs_->widget(i)->findChildren<DeviceCard*>();
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

QString DevicesBrowserScreen::categoryTitle(const std::string& name)
{
    // Product lines ("USB", "NFC DSP", "KOVR") keep their names.
    if (name == "Filters")
        return QString::fromStdString(t().slotsText());
    return QString::fromStdString(name);
}

void DevicesBrowserScreen::retranslate()
{
    if (args_.title == QLatin1String("Home"))
        setTitle(QString::fromStdString(t().home()));
    loading_->setText(QString::fromStdString(t().loading()));
    if (catalogue_)
        rebuild();
}

void DevicesBrowserScreen::openDevice(const std::shared_ptr<VekDevice>& device)
{
    // A second click, or a click while another page is on top, opens nothing more.
    if (navigator() == nullptr || navigator()->current() != this)
        return;
    RouteArgs next;
    next.title = QString::fromStdString(device->name);
    next.customValues = args_.customValues;
    next.device = device;
    if (device->type == VekDeviceType::Filter) {
        logInfo("_genTabViewItem -> Touched a device -> go to model_info with " + device->name, kLogTag);
        navigator()->pushNamed(QStringLiteral("model_info"), next);
        return;
    }
    logInfo("_genTabViewItem -> Touched a device -> go to device_manager with " + device->name, kLogTag);
    navigator()->pushNamed(QStringLiteral("device_manager"), next);
}

}  // namespace vek::ui
