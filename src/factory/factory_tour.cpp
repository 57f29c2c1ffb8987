// factory-tour [--language en|it|fr] OUTPUT_DIR: runs the factory tool on
// the simulated reader, brings each screen into a telling state and saves a
// PNG of the window as OUTPUT_DIR/<nn>-<name>.png, in English unless told
// another language. Run it with QT_QPA_PLATFORM=offscreen on a machine
// without a display.

#include "core/i18n/locale_settings.h"
#include "factory/factory_runtime.h"
#include "ui/factory/extra_values_screen.h"
#include "ui/factory/factory_window.h"
#include "ui/factory/production_panel.h"
#include "ui/factory/special_value_row.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool waitUntil(const std::function<bool()>& done, int ms)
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

bool save(QWidget& window, const QDir& out, const QString& name)
{
    settle(150);
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "factory-tour: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vekfactory-tour"));
    QCoreApplication::setOrganizationName(QStringLiteral("VEK"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    vek::AppLocale language = vek::AppLocale::en;
    bool languageKnown = true;
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--language")) {
        languageKnown = false;
        for (const vek::AppLocale locale : vek::kSupportedLocales)
            if (arguments[1] == QLatin1String(vek::languageTag(locale).data())) {
                language = locale;
                languageKnown = true;
            }
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1 || !languageKnown) {
        std::fputs("usage: factory-tour [--language en|it|fr] OUTPUT_DIR\n", stderr);
        return 2;
    }
    vek::LocaleSettings::setLocale(language);
    QDir out(arguments[0]);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "factory-tour: cannot create %s\n", qPrintable(arguments[0]));
        return 1;
    }
    QTemporaryDir data;
    vek::factory::FactoryOptions options;
    options.simulate = true;
    options.dataFolder = data.path();
    options.passwordRule = QStringLiteral("standard");
    vek::factory::FactoryRuntime runtime(options);

    vek::ui::FactoryWindowParts parts;
    parts.programmer = &runtime.programmer();
    parts.extraValues = &runtime.extraValues();
    parts.factoryTest = &runtime.factoryTest();
    parts.rule = runtime.rule();
    parts.flavor = &runtime.flavor();
    parts.simulation = true;
    vek::ui::FactoryWindow window(parts);
    window.resize(1100, 780);
    window.show();
    settle(200);

    bool ok = true;
    // The production panel after a unit confirmed its serial.
    window.productionPanel()->sendButton()->click();
    ok = waitUntil([&] { return !runtime.programmer().busy(); }, 10000) && ok;
    ok = save(window, out, QStringLiteral("39-factory-production")) && ok;

    // The extra values with the unit's temperature read.
    window.showRoute(QStringLiteral("dsp-collaudo-extravalues"));
    vek::ui::SpecialValueRowWidget* temp = window.extraValuesScreen()->row(vek::SpecialValue::Temperature);
    temp->readButton()->click();
    ok = waitUntil([&] { return !runtime.extraValues().busy(); }, 10000) && ok;
    if (auto* scroll = window.extraValuesScreen()->findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(temp, 0, 120);
    ok = save(window, out, QStringLiteral("40-factory-extra-values")) && ok;

    window.showRoute(QStringLiteral("dsp-collaudo"));
    ok = save(window, out, QStringLiteral("41-factory-dsp-test")) && ok;

    window.showRoute(QStringLiteral("collaudo-graphics"));
    ok = save(window, out, QStringLiteral("42-factory-graphics")) && ok;
    return ok ? 0 : 1;
}
