#include "logic/factory/special_value_sender.h"

#include "core/factory/production_barcode.h"
#include "core/log/debug_console.h"
#include "core/nfc/nfc_frame_layout.h"

#include <cstdio>

namespace vek {
namespace {

constexpr const char* kTag = "GeneralValueWidget";
constexpr const char* kAlert = "Writing setting";
// The answer to a temperature request, up to the highest temperature.
constexpr std::size_t kTemperatureAnswer = nfc_frame::kTemperatureHighestByte + 1;

std::string hexAddress(std::uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", address);
    return text;
}

}  // namespace

SpecialValueSender::SpecialValueSender(std::shared_ptr<NfcTagService> service, int customerId, ExchangeTimings timings,
                                       QObject* parent)
    : QObject(parent), customerId_(customerId), exchange_(std::move(service), timings)
{
    qRegisterMetaType<vek::SpecialValueResult>();
    connect(&exchange_, &SpecialCommandExchange::finished, this, [this](const ExchangeResult& exchange) {
        if (!pending_)
            return;
        SpecialValueResult result;
        result.kind = *pending_;
        pending_.reset();
        result.exchange = exchange;
        const bool reprogrammed =
            exchange.confirmed() && exchange.unit && !exchange.unit->blank() && exchange.unit->serial != sentSerial_;
        if (result.heldBack() && guard_)
            result.exchange.message = guard_->carriedBy(*exchange.unit);
        if (guard_ && guard_->pending())
            if (auto problem = guard_->record(result.exchange, reprogrammed)) {
                result.logError = *problem;
                logError(problem->english(), kTag);
            }
        if (result.kind == SpecialValue::Temperature && exchange.confirmed())
            result.temperature = temperatureOf(exchange.answer);
        if (result.kind == SpecialValue::Upgrade)
            for (int step = 0; step < FactoryFrames::kUpgradeSteps; ++step)
                logError(
                    "STEP " + std::to_string(step) +
                        (step < exchange.stepsConfirmed ? " done" : " not confirmed: " + exchange.message.english()),
                    kTag);
        Q_EMIT finished(result);
    });
}

std::optional<TemperatureReading> SpecialValueSender::temperatureOf(const NfcBytes& answer)
{
    if (answer.size() < kTemperatureAnswer || answer[nfc_frame::kCommandByte] != nfc_frame::kTemperature ||
        (answer[nfc_frame::kDirectionByte] != nfc_frame::kAnswer &&
         answer[nfc_frame::kDirectionByte] != nfc_frame::kAtRest))
        return std::nullopt;
    return TemperatureReading{answer[nfc_frame::kTemperatureNowByte], answer[nfc_frame::kTemperatureHighestByte]};
}

void SpecialValueSender::keepProductionLog(const QString& folder, ModelLayoutLookup layoutOf)
{
    guard_.emplace(folder);
    layoutOf_ = layoutOf ? std::move(layoutOf) : [](int) { return std::optional<cfg_version>(); };
}

std::optional<int> SpecialValueSender::serialOf(SpecialValue kind, long long number, const std::string& text)
{
    if (kind == SpecialValue::Serial)
        return number >= 0 && number <= 65535 ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
    if (kind == SpecialValue::Barcode)
        return ProductionBarcode::counterOf(text);
    return std::nullopt;
}

std::optional<Phrase> SpecialValueSender::givenBefore(SpecialValue kind, long long number,
                                                      const std::string& text) const
{
    const auto serial = serialOf(kind, number, text);
    if (!guard_ || !serial)
        return std::nullopt;
    const auto given = guard_->givenEntryOf(*serial);
    if (!given)
        return std::nullopt;
    return SerialGuard::alreadyGiven(*serial, *given);
}

std::optional<Phrase> SpecialValueSender::send(SpecialValue kind, long long number, const std::string& text,
                                               int globalPassword, bool reprogram, std::optional<UnitSerial> unit)
{
    if (busy())
        return Phrase(&Translations::fac_busy_value);
    // A barcode the unit cannot take, told before the frame refuses it.
    if (kind == SpecialValue::Barcode && text.size() < FactoryFrames::kBarcodeLength)
        return Phrase(&Translations::fac_barcode_length,
                      {Phrase::plain(text), Phrase::plain(std::to_string(text.size()))});
    logInfo("Entering General Value management", kTag);
    const FactoryFrames frames(customerId_);
    std::vector<ExchangeStep> steps;
    try {
        if (kind == SpecialValue::Upgrade) {
            logInfo("It's an UPGRADE session", kTag);
            for (int step = 0; step < FactoryFrames::kUpgradeSteps; ++step) {
                const FactoryFrame frame = frames.upgradeStep(step);
                logError("STEP " + std::to_string(step) + " with " + std::to_string(FactoryFrames::kUpgradeBlock) +
                             " bytes from address 0x" + hexAddress(FactoryFrames::upgradeStepAddress(step)),
                         kTag);
                logDebug("all: " + frame.loggable(), kTag);
                steps.push_back({frame});
            }
        } else {
            const FactoryFrame frame = frames.specialValue(kind, number, text, globalPassword);
            logDebug("all: " + frame.loggable(), kTag);
            steps.push_back({frame, kind == SpecialValue::Temperature ? kTemperatureAnswer : nfc_frame::kHeaderSize});
        }
    } catch (const std::invalid_argument& e) {
        return Phrase::plain(e.what());
    }
    const bool guarded = guard_ && (kind == SpecialValue::Serial || kind == SpecialValue::Barcode);
    if (guarded) {
        const auto serial = serialOf(kind, number, text);
        if (!serial)
            return Phrase(kind == SpecialValue::Serial ? &Translations::fac_serial_range
                                                       : &Translations::fac_barcode_without_serial);
        // The unit's line comes first, as on the production panel.
        if (const auto refused =
                guard_->admit(*serial, kind == SpecialValue::Barcode ? text : std::string(), reprogram))
            return refused->alreadyGiven() ? Phrase(&Translations::fac_reprogram_only_if, {refused->reason})
                                           : refused->reason;
        sentSerial_ = *serial;
    }
    pending_ = kind;
    UnitCheck check;
    if (guarded) {
        check.layoutOf = layoutOf_;
        // A blank unit, one that carries this very serial, or the one the
        // operator agreed to re-program as it was found.
        check.admits = [serial = sentSerial_, unit](const UnitSerial& found) {
            return found.blank() || (found.known() && found.serial == serial) || (unit && found == *unit);
        };
    }
    exchange_.start(std::move(steps), kAlert, std::move(check));
    return std::nullopt;
}

void SpecialValueSender::cancel()
{
    exchange_.cancel();
}

}  // namespace vek
