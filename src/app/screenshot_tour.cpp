// screenshot-tour OUTPUT_DIR: runs the application on the simulated bus,
// brings it into each state of the tour and saves a PNG of the window (with
// any dialog open over it) as OUTPUT_DIR/<nn>-<name>.png.

#include "app/app_runtime.h"
#include "app/tour_language_check.h"
#include "app/tour_step.h"
#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/device_manager/device_manager_bloc.h"
#include "platform/sim/simulated_usb_bus.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"
#include "ui/shell/side_drawer.h"
#include "ui/widgets/status_toast.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace vek::ui {

// Registrations in several source files run during static initialisation, whose order across files
// is not fixed. A static inside the function is created on the first call, so the list exists
// whichever registration comes first.
std::vector<TourStep>& tourSteps()
{
    static std::vector<TourStep> steps;
    return steps;
}

void TourContext::settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents does not handle deleteLater() requests when called in a loop without a
        // running event loop, as in the tour, so they are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The condition is tested before the clock, so one that already holds returns true without running
// any events. False means that the time ran out.
bool TourContext::waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void TourContext::clearToasts()
{
    // findChildren returns a separate list, so deleting while looping is fine. A direct delete
    // takes effect at once, without waiting for the event loop.
    for (StatusToast* toast : window.findChildren<StatusToast*>())
        delete toast;
}

void TourContext::home()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
            dialog->reject();
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            menu->hide();
    }
    clearToasts();
    window.closeDrawer();
    // A page refuses to be left while its device exchange runs: give the
    // exchange of the previous step time to end.
    QElapsedTimer leaving;
    leaving.start();
    while (navigator.depth() > 1 && leaving.elapsed() < 20000) {
        const int depth = navigator.depth();
        navigator.pop();
        if (navigator.depth() == depth)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (navigator.current() == nullptr || navigator.current()->objectName() != QLatin1String("devicesBrowser")) {
        RouteArgs args;
        args.title = QStringLiteral("Home");
        args.customValues = &VekUsbDefaults();
        navigator.replaceNamed(QStringLiteral("devices_browser"), args);
    }
    settle(400);
}

DeviceManagerScreen* TourContext::openModel(int model, const QString& name, QSize windowSize)
{
    home();
    if (windowSize.isValid())
        window.resize(windowSize);
    RouteArgs args;
    args.title = name;
    args.customValues = &VekUsbDefaults();
    args.device = std::make_shared<VekDevice>(name.toStdString(), model, VekDeviceType::DSPUSB);
    auto* screen = qobject_cast<DeviceManagerScreen*>(navigator.pushNamed(QStringLiteral("device_manager"), args));
    if (screen)
        waitUntil([screen] { return screen->settingsList() != nullptr && screen->settingsList()->complete(); });
    settle(300);
    return screen;
}

DeviceManagerScreen* TourContext::openAndRead(int model, const QString& name)
{
    DeviceManagerScreen* screen = openModel(model, name);
    if (!screen)
        return nullptr;
    QCoro::Task<void> reading = screen->read();
    Q_UNUSED(reading);
    waitUntil([screen] { return !screen->deviceOperations().running() && !screen->bloc().isBusy(); });
    settle(300);
    clearToasts();
    return screen;
}

namespace {

// The window as the user sees it: dialogs are separate windows, so they are
// drawn over it with the dimmed background of a modal dialog.
QImage capture(MainWindow& window)
{
    const qreal ratio = window.devicePixelRatioF();
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Open menus are popups of their own, drawn where they stand.
    QList<QMenu*> menus;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            menus << menu;
    // A submenu opened to the right of its parent has the larger x, so it is painted later and
    // lies on top.
    std::sort(menus.begin(), menus.end(), [](QMenu* a, QMenu* b) { return a->x() < b->x(); });
    for (QMenu* menu : menus) {
        // Both geometries are in screen coordinates and leave out the window frame, so the
        // difference is the place inside the grabbed picture.
        const QPoint at = menu->geometry().topLeft() - window.geometry().topLeft();
        painter.fillRect(QRect(at + QPoint(2, 3), menu->size()), QColor(0, 0, 0, 40));
        painter.drawPixmap(at, menu->grab());
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible())
            continue;
        // The painter works in logical units while image.size() counts device pixels. At ratio 2,
        // a 1180x760 window gives a 2360x1520 image, and dividing by the ratio covers it exactly
        // once.
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(image.size()) / ratio), QColor(0, 0, 0, 90));
        const QPixmap picture = dialog->grab();
        QPoint at = dialog->geometry().topLeft() - window.geometry().topLeft();
        const QSize size = picture.deviceIndependentSize().toSize();
        // A dialog that does not fit wholly inside the window at its own place is centred. A
        // 400x300 dialog in a 1180x760 window goes to (390, 230).
        if (!QRect(QPoint(0, 0), window.size()).contains(QRect(at, size)))
            at = QPoint((window.width() - size.width()) / 2, (window.height() - size.height()) / 2);
        QPainterPath card;
        card.addRoundedRect(QRectF(at, size), 10, 10);
        // Strokes from 16 down to 2 wide overlap most at the card's edge and least 8 units out,
        // which gives a soft shadow.
        for (int i = 8; i > 0; --i) {
            painter.setPen(QPen(QColor(0, 0, 0, 8), i * 2));
            painter.drawPath(card.translated(0, 3));
        }
        // Clipping rounds the picture's corners; it is switched off afterwards so that the next
        // dialog can dim the whole image.
        painter.setClipPath(card);
        painter.drawPixmap(at, picture);
        painter.setClipping(false);
    }
    return image;
}

int runTour(const QString& outputDir, bool checkLanguages)
{
    if (!QDir().mkpath(outputDir)) {
        std::fprintf(stderr, "screenshot-tour: cannot create %s\n", qPrintable(outputDir));
        return 2;
    }
    // Settings of its own: the user's window size, language and folders stay
    // out of the pictures, and the tour leaves them as they were.
    QTemporaryDir settingsDir;
    AppRuntime runtime(AppOptions{.simulate = true, .settingsFile = settingsDir.filePath(QStringLiteral("tour.ini"))});
    bool started = false;
    QCoro::Task<void> initializing = runtime.initializeUsb();
    initializing.then([&] { started = true; });
    TourContext::waitUntil([&] { return started; }, 20000);
    MainWindow* window = runtime.showWindow();
    window->resize(1180, 760);
    TourContext::settle(800);

    TourContext tour{runtime, *window, *window->navigator(), *runtime.simulatedBus()};
    auto steps = tourSteps();
    std::stable_sort(steps.begin(), steps.end(),
                     [](const TourStep& a, const TourStep& b) { return a.order < b.order; });
    int number = 0;
    int failures = 0;
    for (const TourStep& step : steps) {
        ++number;
        step.prepare(tour);
        if (checkLanguages) {
            // The page as the tour made it in Italian, its dialogs included;
            // then the window switched to French while it shows, and back.
            const auto report = [&](AppLocale locale, bool withDialogs) {
                for (const QString& text : untranslatedTexts(*window, locale, withDialogs)) {
                    std::printf("%s [%s] %s\n", qPrintable(step.name), languageTag(locale).data(), qPrintable(text));
                    ++failures;
                }
            };
            report(AppLocale::it, true);
            LocaleSettings::setLocale(AppLocale::fr);
            TourContext::settle(150);
            report(AppLocale::fr, false);
            LocaleSettings::setLocale(AppLocale::it);
            TourContext::settle(150);
            continue;
        }
        const QString file =
            QDir(outputDir).filePath(QStringLiteral("%1-%2.png").arg(number, 2, 10, QLatin1Char('0')).arg(step.name));
        const QImage picture = step.draw ? step.draw(tour) : capture(*window);
        if (picture.save(file)) {
            std::printf("%s\n", qPrintable(file));
        } else {
            std::fprintf(stderr, "screenshot-tour: could not write %s\n", qPrintable(file));
            ++failures;
        }
    }
    tour.home();
    return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vek::ui

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vekusb"));
    QApplication::setApplicationVersion(QStringLiteral(VEK_VERSION));
    QStringList arguments = QApplication::arguments();
    // --check-languages: no pictures; every page of the tour is switched to
    // Italian and French and what is still English is listed (exit 1).
    const bool checkLanguages = arguments.removeAll(QStringLiteral("--check-languages")) > 0;
    if (arguments.size() != 2 || arguments.at(1).startsWith(QLatin1Char('-'))) {
        std::fputs("usage: screenshot-tour [--check-languages] OUTPUT_DIR\n", stderr);
        return 2;
    }
    // Pictures in English whatever the machine's language; the log stays quiet.
    vek::LocaleSettings::setLocale(checkLanguages ? vek::AppLocale::it : vek::AppLocale::en);
    vek::setLogSink([](const vek::LogRecord&) {});
    return vek::ui::runTour(arguments.at(1), checkLanguages);
}
