// vekcfg report: the configuration report of a raw configuration image (a
// device read, a saved configuration file or a backup) as a one-page PDF,
// the same page the application's PDF button makes. Built into vekcfg only
// together with the Qt layers; it starts an offscreen Qt GUI application of
// its own for the fonts.

#include "cli/cli_command.h"

#include "core/files/config_file.h"
#include "core/i18n/translations.h"
#include "core/layouts/cfg_versions.h"
#include "core/models/image_identity.h"
#include "core/models/model_label.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"
#include "report/config_report_pdf.h"

#include <QDate>
#include <QGuiApplication>
#include <QSaveFile>

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace vek::cli {
namespace {

// Binary mode keeps each byte as it is. An empty file gives an empty image, not an error; judging
// the content is left to findImageMismatch.
ByteImage readImage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError("cannot read image " + path);
    return ByteImage(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offscreen GUI application the PDF writer needs, unless one runs already.
QByteArray renderOffscreen(const ConfigReport& report)
{
    if (QCoreApplication::instance())
        return renderConfigReportPdf(report);
    // Qt keeps using argc and argv for as long as the application object lives. The strings are
    // therefore static, and argc is declared before `app` so that it is destroyed after it.
    static char name[] = "vekcfg";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    int argc = 3;
    QGuiApplication app(argc, argv);
    // The PDF is finished before `app` is destroyed, and the returned bytes do not depend on it.
    return renderConfigReportPdf(report);
}

void writePdf(const std::string& path, const QByteArray& pdf)
{
    // QSaveFile writes to a temporary file and puts it in place at commit; a failure before that
    // leaves an earlier report untouched.
    QSaveFile file(QString::fromStdString(path));
    // Where no temporary file can be created, opening fails instead of overwriting the target
    // directly.
    file.setDirectWriteFallback(false);
    // The order matters: each step runs only if the one before it succeeded, so a short write is
    // never committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw std::runtime_error("cannot write " + path + ": " + file.errorString().toStdString());
}

// The report's language: English unless --lang names another.
AppLocale reportLocale(const std::optional<std::string>& tag)
{
    if (!tag)
        return AppLocale::en;
    // The comparison is exact: "it" is found, "IT" is not.
    for (const AppLocale locale : kSupportedLocales)
        if (*tag == languageTag(locale))
            return locale;
    throw UsageError("--lang " + *tag + " is not a language of the report (en, it, fr)");
}

int runReport(const CliArgs& args, CliContext& ctx)
{
    const int id = CliArgs::parseInt(args.required(0, "model id"), "model id");
    const std::string imagePath = args.required(1, "configuration image");
    const auto outPath = args.option("-o");
    // Checked before any asset or image is read, so a forgotten -o fails at once.
    if (!outPath)
        throw UsageError("missing -o FILE.pdf (the report to write)");

    auto device = VekDevice::getFromJsonAsset(ctx.assets, VekDevice::descriptionPath(id), ctx.flavor);
    if (!device)
        throw UsageError("no description for model " + std::to_string(id));
    auto plans = std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(ctx.assets));
    const CFG_versions layouts = CFG_versions::getFromJsonAsset(ctx.assets);
    // Also guards the range check below, where `size() - 1` would wrap around for an empty table.
    if (plans->plans.empty())
        throw UsageError("the channel plan table is empty");
    // A pointer, because a reference could not be bound inside the try block and used after it. It
    // points into `layouts`, which must stay alive until the image is decoded.
    const cfg_version* layout = nullptr;
    try {
        layout = &configLayoutOf(layouts, *device);
    } catch (const ConfigFileError& e) {
        throw UsageError(e.what());
    }

    std::optional<int> planNumber = args.intOption("--plan");
    // Plans count from 0: with 12 of them, 11 is the last accepted. Ruling out negative numbers
    // here is what makes the later cast to an unsigned index valid.
    if (planNumber && (*planNumber < 0 || *planNumber >= static_cast<int>(plans->plans.size())))
        throw UsageError("--plan " + std::to_string(*planNumber) + " does not exist (0.." +
                         std::to_string(plans->plans.size() - 1) + ")");
    const ByteImage raw = readImage(imagePath);
    const std::string who = modelLabel(device->name, id);
    // Judged on the whole file, before it is cut to the layout's size and decoded.
    if (auto why = findImageMismatch(raw, *layout, id))
        throw UsageError(imagePath + " is not a configuration of " + who + ": " + why->text(who));
    // A USB read carries more than the image: only its first end + 1 bytes count.
    const ByteImage image(raw.begin(), raw.begin() + static_cast<long>(layout->imageSize()));
    // Decoded with the plan the image was written with, unless one is asked for.
    const Plan& plan =
        planNumber ? plans->plans[static_cast<std::size_t>(*planNumber)] : planOfImage(*plans, *layout, image, *device);
    try {
        device->fromBufferToDevice(&image, *layout, plan);
    } catch (const CodecError& e) {
        throw UsageError(imagePath + " is not a configuration of " + who + ": " + e.what());
    }
    // Set after the decoding, so that the report shows the plan asked for, whatever number the
    // image brought with it.
    if (planNumber)
        device->extras.plans.value = *planNumber;

    // Details not given become empty strings; none of them is required.
    ReportDetails details;
    details.installer = args.option("--installer").value_or("");
    details.company = args.option("--company").value_or("");
    details.site = args.option("--site").value_or("");
    details.customer = args.option("--customer").value_or("");
    details.notes = args.option("--notes").value_or("");

    const QDate today = QDate::currentDate();
    // The language is resolved here, so an unknown --lang ends the command before anything is
    // rendered or written.
    const ConfigReport report = buildConfigReport(
        device->name, device.get(), plans.get(), CalendarDate{today.year(), today.month(), today.day()}, {},
        reportWordsOf(Translations::of(reportLocale(args.option("--lang")))), details);
    // Rendered completely in memory before the output file is opened.
    const QByteArray pdf = renderOffscreen(report);
    writePdf(*outPath, pdf);
    std::cout << "wrote the report of " << device->name << " (" << pdf.size() << " bytes) to " << *outPath << "\n";
    return 0;
}

// A static object, so the command joins the table before main looks it up. The list must name each
// option runReport reads: main would take one left out for a flag and refuse it as unknown. ID and
// IMAGE are positional 0 and 1.
const CliCommandRegistration reportRegistration{CliCommand{
    "report",
    "report ID IMAGE -o FILE.pdf [--plan N] [--lang en|it|fr] [--installer TEXT] [--company TEXT] [--site TEXT] "
    "[--customer TEXT] [--notes TEXT]   one-page PDF report of a configuration image (device read, "
    "configuration file or backup), in the language asked for, with the installer's details",
    {"--plan", "-o", "--lang", "--installer", "--company", "--site", "--customer", "--notes"},
    runReport,
}};

}  // namespace
}  // namespace vek::cli
