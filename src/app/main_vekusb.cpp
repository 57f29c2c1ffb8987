// vekusb: the desktop application. Start-up order: the toolkit, the language
// from the system locale, the USB flavor, the hello line, the USB library
// and the first listing of the bus (awaited off the UI thread), then the
// window with the catalogue.
//
//   vekusb              programs amplifiers on the USB bus (libusb)
//   vekusb --flavor nfc the NFC build: NFC amplifiers on a PC/SC reader
//   vekusb --simulate   runs on a simulated bus and simulated NFC readers
//                       with virtual amplifiers

#include "app/app_runtime.h"
#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "ui/shell/theme.h"
#include "ui/shell/toolkit_translations.h"
#include "ui/widgets/icons.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

QCoro::Task<void> startUp(vek::ui::AppRuntime& runtime)
{
    QCoro::Task<void> usb = runtime.initializeUsb();
    co_await usb;
    runtime.showWindow();
}

void printUsage(std::FILE* to)
{
    std::fputs(
        "usage: vekusb [--flavor usb|nfc] [--simulate [--sim-image FILE] [--sim-fault KIND]] [--verbose]\n"
        "  --flavor    usb (the default): USB amplifiers; nfc: NFC amplifiers on a PC/SC reader\n"
        "  --simulate  run on a simulated USB bus and simulated NFC readers with virtual amplifiers\n"
        "  --sim-image the USB virtual amplifier of the image's model starts from FILE (a unit's image);\n"
        "              what a write leaves on it is stored back into FILE when the window closes\n"
        "  --sim-fault the USB virtual amplifiers misbehave: absent, no-permission, timeout, short,\n"
        "              unplugged, no-final-ack (the one of --sim-image, or every one)\n"
        "  --verbose   log the whole trail (asset and packet dumps) on the console\n"
        "  --version   print the version\n",
        to);
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before the toolkit starts, so that they work without a display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--version") {
            std::printf("vekusb %s\n", VEK_VERSION);
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            printUsage(stdout);
            return 0;
        }
    }

    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vekusb"));
    QApplication::setOrganizationName(QStringLiteral("VEK"));
    QApplication::setApplicationVersion(QStringLiteral(VEK_VERSION));
    // Lets the desktop match the window to the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.vek_electronics.vekusb"));

    vek::ui::AppOptions options;
    bool nfcFlavor = false;
    const QStringList arguments = QApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--flavor") || argument.startsWith(QLatin1String("--flavor="))) {
            QString name = argument.section(QLatin1Char('='), 1);
            if (argument == QLatin1String("--flavor")) {
                if (i + 1 >= arguments.size()) {
                    std::fputs("vekusb: --flavor needs a name (usb or nfc)\n", stderr);
                    return 2;
                }
                name = arguments[++i];
            }
            // The NFC build's flavor record is called "dummy"; both names are taken.
            if (name == QLatin1String("nfc") || name == QLatin1String("dummy")) {
                nfcFlavor = true;
            } else if (name == QLatin1String("usb") || name == QLatin1String("vekusb")) {
                nfcFlavor = false;
            } else {
                std::fprintf(stderr, "vekusb: unknown flavor '%s' (usb or nfc)\n", qPrintable(name));
                return 2;
            }
        } else if (argument == QLatin1String("--simulate")) {
            options.simulate = true;
        } else if (argument == QLatin1String("--sim-image") || argument == QLatin1String("--sim-fault")) {
            if (i + 1 >= arguments.size()) {
                std::fprintf(stderr, "vekusb: %s needs a value\n", qPrintable(argument));
                return 2;
            }
            (argument == QLatin1String("--sim-image") ? options.simImage : options.simFault) = arguments[++i];
        } else if (argument == QLatin1String("--verbose") || argument == QLatin1String("-v")) {
            vek::setLogLevel(vek::LogLevel::Debug);
        } else {
            std::fprintf(stderr, "vekusb: unknown argument '%s' (try --help)\n", qPrintable(argument));
            return 2;
        }
    }

    vek::LocaleSettings::useDeviceLocale();
    // File dialogs and standard buttons follow the application's language.
    vek::ui::ToolkitTranslations toolkitTexts;
    toolkitTexts.apply(vek::LocaleSettings::currentLocale());
    const auto toolkitListener = vek::LocaleSettings::addListener([&toolkitTexts](vek::AppLocale locale) {
        QMetaObject::invokeMethod(&toolkitTexts, [&toolkitTexts, locale] { toolkitTexts.apply(locale); });
    });
    const vek::CustomDefaults& flavor = nfcFlavor ? vek::DummyDefaults() : vek::VekUsbDefaults();
    options.flavor = &flavor;
    const std::string mainTag = "main " + flavor.appTitle;
    vek::logSuccess(vek::t().hello(mainTag), mainTag);
    if (nfcFlavor)
        QGuiApplication::setDesktopFileName(QStringLiteral("example.vek_electronics.vekusb.nfc"));
    QApplication::setWindowIcon(vek::ui::icons::icon(nfcFlavor ? QStringLiteral("nfc") : QStringLiteral("usb"),
                                                     vek::ui::toQColor(flavor.colorPrimary)));

    std::unique_ptr<vek::ui::AppRuntime> made;
    try {
        made = std::make_unique<vek::ui::AppRuntime>(options);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "vekusb: %s\n", e.what());
        return 2;
    }
    vek::ui::AppRuntime& runtime = *made;
    QCoro::Task<void> starting = startUp(runtime);
    const int status = QApplication::exec();
    vek::LocaleSettings::removeListener(toolkitListener);
    return status;
}
