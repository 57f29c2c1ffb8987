// vekfactory: the factory tool. Production staff program serial number,
// global password and barcode into each unit at the end of production, send
// single special values and read the unit's temperature, over NFC.
//
//   vekfactory                       the window, on the PC/SC reader
//   vekfactory --simulate            on a simulated reader holding a virtual
//                                    NFC amplifier (--sim-model, --sim-image)
//   vekfactory --program-unit ...    programs one unit without a window and
//                                    exits: 0 confirmed, 1 not, 2 bad input

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "factory/factory_runtime.h"
#include "ui/factory/factory_window.h"
#include "ui/factory/startup_notice.h"
#include "ui/shell/nfc_unavailable_words.h"
#include "ui/shell/toolkit_translations.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QtConcurrent>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace {

using vek::factory::FactoryOptions;
using vek::factory::FactoryRuntime;

void printUsage(std::FILE* to)
{
    std::fputs(
        "usage: vekfactory [--simulate [--sim-model ID] [--sim-image FILE] [--sim-fault KIND]]\n"
        "                  [--data-dir DIR] [--password-rule standard|keyed] [--password-key FILE]\n"
        "                  [--program-unit [--counter N] [--tester C] [--bench N] [--customer C]\n"
        "                   [--product CC] [--hw N] [--fw N] [--wait SECONDS] [--reprogram]] [--verbose]\n"
        "  --simulate       a simulated NFC reader holding a virtual amplifier of model ID (40)\n"
        "  --sim-image      the amplifier's image file: read at start when it exists, and\n"
        "                   written with every change a unit confirmed\n"
        "  --sim-fault      no-answer, refuse or removed\n"
        "  --data-dir       where the production log is kept (default: the user's data folder)\n"
        "  --password-rule  the global password rule (the setting's, standard by default)\n"
        "  --password-key   the key file of the keyed rule\n"
        "  --program-unit   program one unit (serial, global password, barcode) without a\n"
        "                   window; the counter defaults to the next one of the production log.\n"
        "                   A unit that already carries a serial (or whose serial cannot be\n"
        "                   read) is left untouched, exit status 3, unless --reprogram\n"
        "  --version        print the version\n",
        to);
}

struct Arguments {
    FactoryOptions options;
    bool programUnit = false;
    std::optional<int> counter;
    vek::ProductionChoice choice;
    int waitSeconds = 30;
    bool reprogram = false;
};

int intValue(const QString& text, const char* what, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max)
        throw std::invalid_argument(std::string(what) + " must be " + std::to_string(min) + ".." + std::to_string(max) +
                                    ", not " + text.toStdString());
    return value;
}

Arguments parse(const QStringList& arguments)
{
    Arguments out;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(a.toStdString() + " needs a value");
            return arguments[++i];
        };
        if (a == QLatin1String("--simulate"))
            out.options.simulate = true;
        else if (a == QLatin1String("--sim-image"))
            out.options.simImage = value();
        else if (a == QLatin1String("--sim-model"))
            out.options.simModel = intValue(value(), "--sim-model", 0, 255);
        else if (a == QLatin1String("--sim-fault"))
            out.options.simFault = value();
        else if (a == QLatin1String("--data-dir"))
            out.options.dataFolder = value();
        else if (a == QLatin1String("--password-rule"))
            out.options.passwordRule = value();
        else if (a == QLatin1String("--password-key"))
            out.options.passwordKeyFile = value();
        else if (a == QLatin1String("--program-unit"))
            out.programUnit = true;
        else if (a == QLatin1String("--counter"))
            out.counter = intValue(value(), "--counter", 0, 65535);
        else if (a == QLatin1String("--tester"))
            out.choice.tester = value().toStdString();
        else if (a == QLatin1String("--bench"))
            out.choice.bench = value().toStdString();
        else if (a == QLatin1String("--customer"))
            out.choice.customer = value().toStdString();
        else if (a == QLatin1String("--product"))
            out.choice.product = value().toStdString();
        else if (a == QLatin1String("--hw"))
            out.choice.hw = intValue(value(), "--hw", 10, 99);
        else if (a == QLatin1String("--fw"))
            out.choice.fw = intValue(value(), "--fw", 10, 99);
        else if (a == QLatin1String("--wait"))
            out.waitSeconds = intValue(value(), "--wait", 1, 3600);
        else if (a == QLatin1String("--reprogram"))
            out.reprogram = true;
        else if (a == QLatin1String("--verbose") || a == QLatin1String("-v"))
            vek::setLogLevel(vek::LogLevel::Debug);
        else
            throw std::invalid_argument("unknown argument '" + a.toStdString() + "' (try --help)");
    }
    return out;
}

// Programs the unit on the reader once; the exit status tells the result.
int programUnit(FactoryRuntime& runtime, const Arguments& args)
{
    vek::ProductionProgrammer& programmer = runtime.programmer();
    vek::ProductionChoice choice = args.choice;
    choice.counter = args.counter.value_or(programmer.counter().value());
    programmer.setChoice(choice);
    std::optional<vek::ProductionResult> result;
    QEventLoop loop;
    QObject::connect(&programmer, &vek::ProductionProgrammer::finished, &loop, [&](const vek::ProductionResult& r) {
        result = r;
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(std::chrono::seconds(args.waitSeconds));
    QObject::connect(&deadline, &QTimer::timeout, &programmer, [&] { programmer.cancel(); });
    const auto send = [&](std::optional<vek::UnitSerial> reprogram) {
        result.reset();
        if (const auto refused = programmer.sendSerialAndBarcode(vek::todayLocal(), std::move(reprogram))) {
            std::fprintf(stderr, "vekfactory: %s\n", refused->english().c_str());
            return false;
        }
        deadline.start();
        loop.exec();
        deadline.stop();
        return true;
    };
    if (!send(std::nullopt))
        return 2;
    if (result->heldBack() && args.reprogram) {
        std::fprintf(stderr, "vekfactory: re-programming: %s\n", result->exchange.message.english().c_str());
        if (!send(result->exchange.unit))
            return 2;
    }
    if (result->heldBack()) {
        std::fprintf(stderr, "vekfactory: serial %05d not sent: %s; --reprogram gives this unit a new serial\n",
                     result->serial, result->exchange.message.english().c_str());
        return 3;
    }
    if (!result->confirmed()) {
        std::fprintf(stderr, "vekfactory: serial %05d not programmed: %s\n", result->serial,
                     result->exchange.message.english().c_str());
        return 1;
    }
    std::printf("serial %05d, barcode %s: confirmed by the unit\n", result->serial, result->barcode.c_str());
    std::printf("next serial %05d\n", programmer.counter().value());
    if (!result->logError.empty()) {
        std::fprintf(stderr, "vekfactory: %s\n", result->logError.english().c_str());
        return 1;
    }
    return 0;
}

// A production log that cannot be written, or no reader: the tool runs (the
// panel says why nothing is sent), and the operator is told at once. The
// readers are listed off the UI thread.
void tellWhatHoldsBack(FactoryRuntime& runtime, QWidget& window)
{
    if (const auto& problem = runtime.programmer().logProblem()) {
        const vek::ui::StartupNotice notice{QString::fromStdString(problem->in(vek::t())),
                                            vek::ui::productionLogAdvice(), false};
        notice.print();
        notice.box(&window)->open();
    }
    if (runtime.simulation())
        return;
    auto* watcher = new QFutureWatcher<vek::NfcAvailability>(&window);
    QObject::connect(watcher, &QFutureWatcher<vek::NfcAvailability>::finished, &window, [watcher, &window] {
        const vek::NfcAvailability availability = watcher->result();
        watcher->deleteLater();
        if (availability.available)
            return;
        const vek::ui::StartupNotice notice{
            QString::fromStdString(vek::ui::nfcUnavailableWords(availability.why, availability.message, vek::t())),
            vek::ui::readerAdvice(), false};
        notice.print();
        notice.box(&window)->open();
    });
    watcher->setFuture(QtConcurrent::run([service = runtime.service()] { return service->availability(); }));
}

}  // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--version") {
            std::printf("vekfactory %s\n", VEK_VERSION);
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            printUsage(stdout);
            return 0;
        }
        headless = headless || argument == "--program-unit";
    }
    // One unit without a window needs no display, and speaks English as
    // vekcfg does; the window speaks the system's language.
    std::unique_ptr<QCoreApplication> app(headless ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    std::optional<vek::ui::ToolkitTranslations> toolkitTexts;
    if (!headless) {
        vek::LocaleSettings::useDeviceLocale();
        // Standard buttons and the spin boxes' menus follow the language.
        toolkitTexts.emplace();
        toolkitTexts->apply(vek::LocaleSettings::currentLocale());
    }
    QCoreApplication::setApplicationName(QStringLiteral("vekfactory"));
    QCoreApplication::setOrganizationName(QStringLiteral("VEK"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEK_VERSION));

    Arguments args;
    try {
        args = parse(QCoreApplication::arguments().mid(1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vekfactory: %s\n", e.what());
        return 2;
    }
    std::unique_ptr<FactoryRuntime> runtime;
    try {
        runtime = std::make_unique<FactoryRuntime>(args.options);
    } catch (const std::exception& e) {
        vek::ui::StartupNotice notice;
        notice.reason = QString::fromStdString(e.what());
        if (const auto* setup = dynamic_cast<const vek::factory::FactorySetupError*>(&e)) {
            notice.reason = QString::fromStdString(setup->reason().in(vek::t()));
            notice.advice = QString::fromStdString(setup->advice().in(vek::t()));
        }
        notice.fatal = true;
        notice.print();
        // The window's user is told in a window.
        if (!headless)
            notice.box()->exec();
        return 2;
    }
    if (args.programUnit)
        return programUnit(*runtime, args);

    vek::ui::FactoryWindowParts parts;
    parts.programmer = &runtime->programmer();
    parts.extraValues = &runtime->extraValues();
    parts.factoryTest = &runtime->factoryTest();
    parts.rule = runtime->rule();
    parts.flavor = &runtime->flavor();
    parts.simulation = runtime->simulation();
    QSettings settings;
    parts.settings = &settings;
    vek::ui::FactoryWindow window(parts);
    window.show();
    tellWhatHoldsBack(*runtime, window);
    return QCoreApplication::exec();
}
