#include "logic/files/config_file_operations.h"

#include "core/log/debug_console.h"
#include "core/models/description_limits.h"
#include "core/models/image_identity.h"
#include "core/models/model_label.h"
#include "logic/bloc/worker_task.h"
#include "logic/files/file_dialogs.h"
#include "logic/files/file_io.h"

#include <QDir>

namespace vek {

namespace {

QByteArray toBytes(const ByteImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

ByteImage toImage(const QByteArray& bytes)
{
    return ByteImage(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
}

std::string pathList(const QStringList& paths)
{
    if (paths.isEmpty())
        return "null";
    return "[" + paths.join(QStringLiteral(", ")).toStdString() + "]";
}

// A configuration file carries the unit's passwords: only its owner reads it.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// What kept a file from being written: the English for the log, the
// problem for the notice.
struct WriteFailure {
    std::string log;
    FileProblem problem;
};

// Writes on the worker pool; why it failed, or nothing when written.
QCoro::Task<std::optional<WriteFailure>> writeOnWorker(QString path, QByteArray bytes,
                                                       QFileDevice::Permissions permissions = {})
{
    QCoro::Task<std::optional<WriteFailure>> writing =
        runOnWorker([path, bytes = std::move(bytes), permissions]() -> std::optional<WriteFailure> {
            try {
                writeFileAtomically(path, bytes, permissions);
                return std::nullopt;
            } catch (const std::exception& e) {
                return WriteFailure{e.what(), fileProblemOf(e)};
            }
        });
    co_return co_await writing;
}

}  // namespace

ConfigFileOperations::ConfigFileOperations(std::shared_ptr<FileDialogs> dialogs, RenderReport renderReport,
                                           Notify notify)
    : dialogs_(std::move(dialogs)), renderReport_(std::move(renderReport)), notify_(std::move(notify))
{
    if (!dialogs_)
        throw std::invalid_argument("ConfigFileOperations needs the file dialogs");
}

CalendarDate ConfigFileOperations::today() const
{
    const QDate date = today_ ? today_() : QDate::currentDate();
    return CalendarDate{date.year(), date.month(), date.day()};
}

void ConfigFileOperations::tell(FileNotice notice) const
{
    if (notify_)
        notify_(notice);
}

void ConfigFileOperations::tell(FileOutcome outcome, FileProblem problem) const
{
    FileNotice notice;
    notice.outcome = outcome;
    notice.problem = std::move(problem);
    tell(std::move(notice));
}

QCoro::Task<std::optional<std::string>> ConfigFileOperations::makeDeviceFileConfig(MakeDeviceFileConfig event,
                                                                                   DeviceFileContext context)
{
    if (!event.device) {
        logError("MakeDeviceFileConfig: no settings to save", kLogTag);
        co_return std::nullopt;
    }
    const std::string suggested = configFileName(event.device->name, today());
    ByteImage image;
    try {
        const cfg_version& layout = configLayoutOf(*context.cfgVersions, *event.device);
        image = configFileImage(*event.device, layout, context.channelPlans->getPlan(event.device->extras.plans.value));
    } catch (const std::exception& e) {
        logError(std::string("Nothing saved: ") + e.what(), kLogTag);
        tell(FileOutcome::ConfigNotSaved, fileProblemOf(e));
        co_return std::nullopt;
    }

    std::optional<QString> path;
    std::optional<std::string> saved;
    if (event.path && !event.path->empty()) {
        // The file already open: saved again without asking.
        path = QString::fromStdString(*event.path);
    } else {
        try {
            QCoro::Task<std::optional<QString>> asking = dialogs_->saveFile(QString::fromStdString(suggested));
            path = co_await asking;
        } catch (const std::exception& e) {
            logError(std::string("The save dialog failed: ") + e.what(), kLogTag);
            tell(FileOutcome::ConfigNotSaved, FileFailure::DialogFailed);
        }
    }
    if (path && !path->isEmpty()) {
        const std::string shown = QDir::toNativeSeparators(*path).toStdString();
        logInfo("Selected " + shown, kLogTag);
        QCoro::Task<std::optional<WriteFailure>> writing = writeOnWorker(*path, toBytes(image), kOwnerOnly);
        const std::optional<WriteFailure> failure = co_await writing;
        if (failure) {
            logError("Nothing saved: " + failure->log, kLogTag);
            tell(FileOutcome::ConfigNotSaved, failure->problem);
        } else {
            logInfo("result=" + shown, kLogTag);
            logSuccess("Saved " + shown, kLogTag);
            FileNotice notice;
            notice.outcome = FileOutcome::ConfigSaved;
            notice.path = shown;
            tell(std::move(notice));
            saved = path->toStdString();
        }
    }
    if (!path || path->isEmpty())
        logInfo("Nothing saved: no file chosen (suggested " + suggested + ")", kLogTag);
    co_return saved;
}

QCoro::Task<std::optional<LoadedConfig>> ConfigFileOperations::loadDeviceFileConfig(LoadDeviceFileConfig event,
                                                                                    DeviceFileContext context)
{
    if (!event.device) {
        logError("LoadDeviceFileConfig: no model shown to load a configuration for", kLogTag);
        co_return std::nullopt;
    }
    QStringList chosen;
    if (event.path) {
        chosen << QString::fromStdString(*event.path);
    } else {
        try {
            QCoro::Task<QStringList> asking = dialogs_->openFile();
            chosen = co_await asking;
        } catch (const std::exception& e) {
            logError(std::string("The open dialog failed: ") + e.what(), kLogTag);
            tell(FileOutcome::ConfigNotRead, FileFailure::DialogFailed);
        }
    }
    logInfo("You choose: " + pathList(chosen), kLogTag);
    if (chosen.isEmpty() || chosen.front().isEmpty())
        co_return std::nullopt;

    const QString path = chosen.front();
    QByteArray bytes;
    try {
        QCoro::Task<QByteArray> reading = runOnWorker([path] { return readWholeFile(path, kLargestConfigFile); });
        bytes = co_await reading;
    } catch (const std::exception& e) {
        logError(std::string("DeviceManagerBloc: CONFIG not loaded: ") + e.what(), kLogTag);
        tell(FileOutcome::ConfigNotRead, fileProblemOf(e));
        co_return std::nullopt;
    }
    logInfo("DeviceManagerBloc: CONFIG load from: " + QDir::toNativeSeparators(path).toStdString(), kLogTag);

    ByteImage image = toImage(bytes);
    try {
        const cfg_version& layout = configLayoutOf(*context.cfgVersions, *event.device);
        ByteImage buffer = configBufferFromFile(image, layout, event.device->name);
        // Random bytes of the right length, or another model's settings, are
        // not a configuration of this model: nothing of them is shown.
        if (const auto why = findImageMismatch(image, layout, event.device->deviceId)) {
            const std::string model = modelLabel(event.device->name, event.device->deviceId);
            logError("DeviceManagerBloc: CONFIG not loaded: " + why->text(model), kLogTag);
            tell(FileOutcome::NotThisModel, ModelMismatch{*why, model});
            co_return std::nullopt;
        }
        co_return LoadedConfig{withinLimits(std::move(buffer), layout, *event.device, *context.channelPlans),
                               path.toStdString()};
    } catch (const std::exception& e) {
        // The settings on screen stay as they are.
        logError(std::string("DeviceManagerBloc: CONFIG not loaded: ") + e.what(), kLogTag);
        tell(FileOutcome::ConfigRefused, fileProblemOf(e));
        co_return std::nullopt;
    }
}

ByteImage ConfigFileOperations::withinLimits(ByteImage buffer, const cfg_version& layout, const VekDeviceDsp& shown,
                                             const Channel_Plans& plans) const
{
    const ByteImage image(buffer.begin() + static_cast<long>(kConfigFileHeaderLength), buffer.end());
    VekDeviceDsp loaded = shown;
    for (Slot& s : loaded.slotBank())
        if (s.flags)
            s.flags = std::make_shared<Flags>(*s.flags);  // the shown filters keep their own
    const Plan& plan = planOfImage(plans, layout, image, loaded);
    loaded.fromBufferToDevice(&image, layout, plan);
    const std::vector<LimitViolation> clamped = clampToLimits(loaded, shown, layout, plan, plans.plans.size());
    if (clamped.empty())
        return buffer;
    // The file's values are brought into the model's limits and the user is
    // told which, once: the file itself is left as it is.
    logWarning("CONFIG values outside the model's limits, brought into range:\n" + listProblems(clamped), kLogTag);
    FileNotice notice;
    notice.outcome = FileOutcome::ValuesClamped;
    notice.clamped = clamped;
    tell(std::move(notice));
    ByteImage fixed = loaded.fromDeviceToBuffer(layout, plans.getPlan(loaded.extras.plans.value));
    fixed[static_cast<std::size_t>(layout.relHW)] = 0;
    fixed[static_cast<std::size_t>(layout.relFW)] = 0;
    std::copy(fixed.begin(), fixed.end(), buffer.begin() + static_cast<long>(kConfigFileHeaderLength));
    return buffer;
}

QCoro::Task<bool> ConfigFileOperations::makeDevicePdfConfig(MakeDevicePdfConfig event, DeviceFileContext context)
{
    const bool toFile = event.file && !event.file->empty();
    if (!toFile && (!event.path || event.path->empty()))
        co_return false;
    if (!event.device) {
        logError("MakeDevicePdfConfig: no model to report on", kLogTag);
        co_return false;
    }
    if (!renderReport_) {
        logWarning("MakeDevicePdfConfig: this build makes no PDF", kLogTag);
        tell(FileOutcome::ReportUnavailable, {});
        co_return false;
    }
    const ConfigReport report =
        buildConfigReport(event.device->name, event.description.get(), context.channelPlans.get(), today(),
                          event.planSources, event.words, event.details);
    QByteArray pdf;
    try {
        // Drawing the page takes longer than a frame: it runs on the worker pool.
        QCoro::Task<QByteArray> rendering = runOnWorker([render = renderReport_, report] { return render(report); });
        pdf = co_await rendering;
    } catch (const std::exception& e) {
        logError(std::string("The report could not be made: ") + e.what(), kLogTag);
        tell(FileOutcome::ReportNotSaved, FileFailure::ReportNotDrawn);
        co_return false;
    }
    const QString file =
        toFile ? QString::fromStdString(*event.file)
               : QDir(QString::fromStdString(*event.path))
                     .filePath(QString::fromStdString(reportFileName(
                         event.device->name, event.description ? event.description->info.serial : 0, today())));
    QCoro::Task<std::optional<WriteFailure>> writing = writeOnWorker(file, std::move(pdf));
    const std::optional<WriteFailure> failure = co_await writing;
    if (failure) {
        logError("PDF not saved: " + failure->log, kLogTag);
        tell(FileOutcome::ReportNotSaved, failure->problem);
        co_return false;
    }
    logSuccess("DeviceManagerBloc: PDF saved into: " + (toFile ? *event.file : *event.path), kLogTag);
    logInfo("PDF file: " + QDir::toNativeSeparators(file).toStdString(), kLogTag);
    co_return true;
}

}  // namespace vek
