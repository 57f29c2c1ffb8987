#include "cli/nfc_cli_session.h"

#include "cli/cli_device_prompts.h"
#include "cli/exit_codes.h"
#include "cli/image_file.h"
#include "cli/sim_image_lock.h"
#include "cli/usb_cli_session.h"

#include "core/i18n/translations.h"
#include "core/models/model_label.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "logic/device/unit_locks.h"
#include "logic/files/config_backup.h"
#include "platform/nfc/pcsc_lite_system.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_faults.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <filesystem>

namespace vek::cli {

// The tag service with one thing added: whether a device came onto the
// reader, so that the wait for it (and only that wait) can be bounded.
class WatchedTagService : public NfcTagService {
public:
    explicit WatchedTagService(std::shared_ptr<NfcTagService> inner) : inner_(std::move(inner)) {}

    bool tagSeen() const { return tagSeen_.load(); }
    // A frame went to the tag: what follows is the device's answer to it.
    bool frameWritten() const { return frameWritten_.load(); }

    NfcAvailability availability() override { return inner_->availability(); }
    void startSession(DiscoveredCallback onDiscovered, std::optional<std::string> alertMessage,
                      ErrorCallback onError) override
    {
        inner_->startSession(
            [this, onDiscovered = std::move(onDiscovered)](const NfcTag& tag) {
                tagSeen_ = true;
                onDiscovered(tag);
            },
            std::move(alertMessage), std::move(onError));
    }
    void stopSession(NfcStopMessage message) override { inner_->stopSession(std::move(message)); }
    NfcBytes readNfcRaw(std::size_t count) override { return inner_->readNfcRaw(count); }
    bool writeNfcRaw(std::span<const std::uint8_t> frame) override
    {
        frameWritten_ = true;
        return inner_->writeNfcRaw(frame);
    }
    std::optional<NfcError> lastError() const override { return inner_->lastError(); }
    bool sessionOpen() const override { return inner_->sessionOpen(); }

private:
    std::shared_ptr<NfcTagService> inner_;
    std::atomic<bool> tagSeen_{false};
    std::atomic<bool> frameWritten_{false};
};

namespace {

namespace fs = std::filesystem;

bool configuredOverNfc(VekDeviceType type)
{
    return type == VekDeviceType::DSPNFC || type == VekDeviceType::MSPNFC || type == VekDeviceType::DSPKOVR;
}

// Runs the event loop until `done` holds, at most `limit`.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    poll.start(10);
    if (!done())
        loop.exec();
    return done();
}

// Another NFC model of the catalogue than `modelId`, for the wrong-model fault.
int otherNfcModel(const VekDeviceCategoryList& catalogue, int modelId)
{
    for (const auto& category : catalogue.categories)
        for (const auto& model : category.devices)
            if (model && configuredOverNfc(model->type) && model->deviceId != modelId)
                return model->deviceId;
    return modelId + 1;
}

// The simulated amplifiers answer within half a second; the machine reads
// their answer as soon as it is there.
NfcTimings simulatedTimings()
{
    NfcTimings timings;
    timings.answerTimeout = std::chrono::milliseconds(3000);
    timings.configurationAckDelay = std::chrono::milliseconds(0);
    timings.answerPollInterval = std::chrono::milliseconds(50);
    return timings;
}

std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

}  // namespace

NfcCliSession::NfcCliSession(const CliArgs& args, CliContext& ctx, std::optional<int> modelId, int removalCommand)
    : ctx_(ctx),
      // The assets belong to main and outlive the session.
      assets_(std::shared_ptr<const AssetStore>(std::shared_ptr<const AssetStore>{}, &ctx.assets))
{
    const bool simulate = args.flag("--simulate");
    simImagePath_ = args.option("--sim-image");
    if (simImagePath_ && !simulate)
        throw UsageError("--sim-image needs --simulate");
    if (args.option("--sim-fault") && !simulate)
        throw UsageError("--sim-fault needs --simulate");
    if (auto wait = args.intOption("--wait")) {
        if (*wait < 1 || *wait > 3600)
            throw UsageError("--wait must be from 1 to 3600 seconds");
        tagWait_ = std::chrono::seconds(*wait);
    }
    // The current PIN first: with both read from standard input, it is the first line.
    pin_ = pinOption(args, "--pin");
    newPin_ = pinOption(args, "--new-pin");
    pinGiven_ = pin_.has_value();

    NfcTimings timings = simulate ? simulatedTimings() : NfcTimings{};
    std::shared_ptr<PcscTagService> pcsc;
    if (simulate) {
        readers_ = std::make_shared<sim::SimulatedNfcReaders>();
        pcsc = std::make_shared<PcscTagService>(readers_);
        const std::optional<std::string> fault = args.option("--sim-fault");
        std::optional<sim::NfcFaultKind> kind;
        if (fault) {
            kind = sim::nfcFaultNamed(*fault);
            if (!kind)
                throw UsageError("unknown --sim-fault " + *fault + " (" + sim::nfcFaultNameList() + ")");
        }
        sim::NfcFaultSetting faults;
        if (modelId) {
            if (kind) {
                const auto catalogue = VekDeviceCategoryList::getFromJsonAsset(ctx.assets, ctx.flavor.assetDevicesList);
                faults = sim::nfcFaultSetting(*kind, otherNfcModel(catalogue, *modelId), removalCommand,
                                              timings.answerTimeout);
            }
            presentSimulatedDevice(*modelId, faults);
        } else if (kind) {
            faults = sim::nfcFaultSetting(*kind, 0, removalCommand, timings.answerTimeout);
            if (!faults.readerOnly())
                throw UsageError("--sim-fault " + *fault + " needs a model id");
        }
        sim::applyToReaders(faults, *readers_);
    } else {
        pcsc = std::make_shared<PcscTagService>(std::make_shared<PcscLiteSystem>());
        // A reader another program holds is waited for briefly, then named.
        pcsc->setReaderHolding(readerHoldingOf(std::make_shared<const UnitLocks>(UnitLocks::defaultFolder())));
    }
    if (auto reader = args.option("--reader"))
        pcsc->setPreferredReader(*reader);
    service_ = std::make_shared<WatchedTagService>(pcsc);

    NfcBlocSetup setup;
    setup.service = service_;
    setup.assets = assets_;
    setup.flavor = ctx.flavor;
    setup.prompts = std::make_shared<CliDevicePrompts>(pin_, newPin_);
    // The same backup folder as the application's.
    setup.backup = std::make_shared<const ConfigBackup>(ConfigBackup::defaultFolder());
    setup.timings = timings;
    operations_ =
        std::make_unique<NfcDeviceOperations>(std::move(setup), nullptr, NfcDeviceOperations::StartCheck::WhenNeeded);
}

void NfcCliSession::presentSimulatedDevice(int modelId, const sim::NfcFaultSetting& faults)
{
    const NfcCliModel model = nfcModel(modelId);
    // Held from here until the run ends, past storing the image again.
    if (simImagePath_ && !simImageLock_)
        simImageLock_ = lockSimulatedImage(*simImagePath_);
    try {
        if (simImagePath_ && fs::exists(*simImagePath_)) {
            const ByteImage image = readImageFile(*simImagePath_);
            if (image.size() != model.model.target.layout.imageSize())
                throw UsageError("--sim-image " + *simImagePath_ + " has " + std::to_string(image.size()) + " bytes, " +
                                 model.who() + " takes " + std::to_string(model.model.target.layout.imageSize()));
            simDevice_ = std::make_shared<sim::NfcAmplifierDevice>(modelId, NfcBytes(image.begin(), image.end()),
                                                                   ctx_.flavor.customerId);
            if (model.type == VekDeviceType::DSPKOVR)
                simDevice_->actAsRelayProgrammer(modelId);
        } else {
            simDevice_ = sim::makeVirtualNfcAmplifier(ctx_.assets, ctx_.flavor, modelId);
        }
    } catch (const UsageError&) {
        throw;
    } catch (const std::exception& e) {
        throw UsageError("cannot simulate " + model.who() + ": " + e.what());
    }
    simDevice_->setFaults(faults.device);
    auto tag = sim::makeTagFor(simDevice_);
    tag->setFaults(faults.tag);
    if (!faults.absent)
        readers_->present(tag);
}

NfcCliSession::~NfcCliSession()
{
    if (operations_) {
        NfcBloc& bloc = operations_->bloc();
        bloc.close();
        // The operation gives the tag back before the service goes.
        runUntil([&bloc] { return !bloc.isBusy() && !bloc.operationRunning(); }, std::chrono::seconds(5));
        operations_.reset();
    }
}

NfcAvailability NfcCliSession::availability()
{
    return service_->availability();
}

NfcCliModel NfcCliSession::nfcModel(int modelId) const
{
    VekDeviceCategoryList catalogue;
    try {
        catalogue = VekDeviceCategoryList::getFromJsonAsset(ctx_.assets, ctx_.flavor.assetDevicesList);
    } catch (const std::exception& e) {
        throw UsageError("cannot read the " + ctx_.flavor.appFlavor + " catalogue: " + e.what());
    }
    std::optional<VekDeviceType> type;
    std::string name;  // the catalogue's name for the model, of whatever type
    for (const auto& category : catalogue.categories)
        for (const auto& model : category.devices) {
            if (!model || model->deviceId != modelId)
                continue;
            name = model->name;
            if (configuredOverNfc(model->type))
                type = model->type;
        }
    if (!type) {
        // The NFC flavor's record is called "dummy"; its users call it nfc.
        const bool nfcFlavor = ctx_.flavor.appFlavor == DummyDefaults().appFlavor;
        throw UsageError((name.empty() ? "model " + std::to_string(modelId) : modelLabel(name, modelId)) +
                         " is not an NFC model of the " + (nfcFlavor ? std::string("nfc") : ctx_.flavor.appFlavor) +
                         " catalogue" + (nfcFlavor ? "" : " (try --flavor nfc)"));
    }
    try {
        NfcCliModel model{NfcModelCatalogue(assets_, ctx_.flavor).load(modelId), *type};
        if (!model.description().nfconboard)
            throw UsageError(model.who() + " has no NFC of its own: it is configured through the relay programmer");
        return model;
    } catch (const NfcModelError& e) {
        throw UsageError(e.what());
    }
}

NfcOpResult NfcCliSession::run(const NfcCliModel& model, Operation operation, ByteImage image)
{
    const DeviceTarget& unit = model.model.target;
    const NfcDeviceTarget target{std::make_shared<VekDevice>(unit.modelName, model.id(), model.type), unit.model,
                                 unit.layout, unit.plans};
    bool gaveUpWaiting = false;
    QTimer tagWait;
    tagWait.setSingleShot(true);
    QObject::connect(&tagWait, &QTimer::timeout, [&] {
        if (service_->tagSeen())
            return;
        gaveUpWaiting = true;
        operations_->cancel();
    });
    tagWait.start(std::chrono::duration_cast<std::chrono::milliseconds>(tagWait_));
    QCoro::Task<NfcOpResult> running = operation == Operation::Read    ? operations_->read(target)
                                       : operation == Operation::Write ? operations_->write(target, std::move(image))
                                                                       : operations_->changePin(target);
    NfcOpResult result = QCoro::waitFor(std::move(running));
    tagWait.stop();
    // The operation ends its session once its result is out.
    NfcBloc& bloc = operations_->bloc();
    runUntil([&bloc] { return !bloc.operationRunning(); }, std::chrono::seconds(5));
    if (gaveUpWaiting)
        throw DeviceFailure("no device was put on the reader within " + std::to_string(tagWait_.count()) +
                            " s (--wait SECONDS waits longer)");
    return result;
}

void NfcCliSession::fail(const NfcCliModel& model, Operation operation, const NfcOpResult& result) const
{
    const std::string nothing = operation == Operation::Read ? "nothing saved" : "nothing written";
    const std::string who = model.who() + ": ";
    const Translations& en = Translations::of(AppLocale::en);
    const auto detail = [&] { return result.detail.empty() ? std::string() : " (" + oneLine(result.detail) + ")"; };
    switch (result.outcome) {
        case NfcOpOutcome::Done:
        case NfcOpOutcome::Ignored:
            throw DeviceFailure(who + "the operation did not run");
        case NfcOpOutcome::NotAvailable:
            throw DeviceFailure(who + oneLine(nfcFailureMessage(NfcFailure::noReader, en)) +
                                (result.reason.empty() ? detail() : " (" + oneLine(result.reason) + ")"));
        case NfcOpOutcome::WrongDevice:
            throw DeviceFailure(who + "wrong device on the reader: " + nfcModelNameText(result.readName, en) +
                                (result.switchTo ? " (" + std::to_string(result.switchTo->deviceId) + ")" : "") +
                                ", not " + nfcModelNameText(result.requiredName, en));
        case NfcOpOutcome::Cancelled:
            // The PIN prompt answers what --pin gave: no PIN, no opening.
            if (!pinGiven_)
                endWith(kExitBadInput, who + "the device is protected by a PIN: give its PIN with --pin");
            endWith(exitCodeOf(NfcFailure::cancelled),
                    who + oneLine(nfcFailureMessage(NfcFailure::cancelled, en)) + detail());
        case NfcOpOutcome::NotConfirmed:
            endWith(exitCodeOf(NfcFailure::notConfirmed),
                    who + oneLine(nfcFailureMessage(NfcFailure::notConfirmed, en)) + detail());
        case NfcOpOutcome::Failed:
            break;
    }
    const ExitCode code = exitCodeOf(result.failure);
    switch (result.failure) {
        case NfcFailure::wrongPin:
            // The write's own check, made while the tag stays on the reader, says it in its words.
            if (operation != Operation::Write)
                endWith(code, who + "wrong PIN: it opens neither password of the device; " + nothing);
            break;
        case NfcFailure::outsideLimits:
            endWith(code, who + oneLine(nfcFailureMessage(result.failure, en)) +
                              ": the image holds values outside the model's limits:\n" + result.detail);
        case NfcFailure::crcError:
            throw DeviceFailure(who + oneLine(en.crc_error()) + " (a CRC of the frame read does not hold: " + nothing +
                                ")");
        case NfcFailure::releaseZero:
            throw DeviceFailure(who + "the device reports hardware or firmware release 0: its frame is not used");
        case NfcFailure::noConfiguration:
            throw DeviceFailure(who +
                                "the tag memory holds no configuration of the device (a request it has not acted on, "
                                "or one it refused): power the device and read again");
        default:
            break;
    }
    endWith(code, who + oneLine(nfcFailureMessage(result.failure, en)) + detail());
}

void NfcCliSession::saveSimulatedImage() const
{
    if (!simDevice_ || !simImagePath_)
        return;
    const NfcBytes image = simDevice_->image();
    writeImageFileAtomically(*simImagePath_, ByteImage(image.begin(), image.end()));
}

}  // namespace vek::cli
