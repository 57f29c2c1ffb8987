#include "core/factory/factory_frames.h"

#include "core/factory/global_password_rule.h"
#include "core/nfc/nfc_headers.h"

#include <algorithm>
#include <stdexcept>

namespace vek {
namespace {

constexpr std::size_t kHeaderSize = NfcGeneralHeader::kSize;

std::uint8_t byteOf(long long value, int shift)
{
    return static_cast<std::uint8_t>((value >> shift) & 0xFF);
}

void requireSerial(long long serial)
{
    if (serial < 0 || serial > 0xFFFF)
        throw std::invalid_argument("a serial number is 0..65535, not " + std::to_string(serial));
}

void requireGlobalPassword(int password)
{
    if (password < GlobalPasswordRule::kMin || password > GlobalPasswordRule::kMax)
        throw std::invalid_argument("a global password is 1..999");
}

NfcBytes barcodeBytes(const std::string& text)
{
    const std::string cut = boundSpecialText(text, FactoryFrames::kBarcodeLength);
    if (cut.size() != FactoryFrames::kBarcodeLength)
        throw std::invalid_argument("a barcode has " + std::to_string(FactoryFrames::kBarcodeLength) +
                                    " characters, \"" + cut + "\" has " + std::to_string(cut.size()));
    NfcBytes data(cut.begin(), cut.end());
    data.push_back(0);
    return data;
}

// The index byte of each legacy input in the device's own order.
int legacyIndex(SpecialValue kind)
{
    switch (kind) {
        case SpecialValue::LegacyIn1:
            return 0;
        case SpecialValue::LegacyIn2:
            return 3;
        case SpecialValue::LegacyIn3:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

std::vector<SpecialValueRow> specialValueRows(int globalPassword)
{
    using T = SpecialValueType;
    using K = SpecialValue;
    return {
        {K::FactoryTest, "COLLAUDO", T::Int16, 1, true, 1, false, ""},
        {K::GlobalPassword, "GBL_PSW", T::Int16, globalPassword, false, 999, false, "NON MODIFICABILE DA QUI!"},
        {K::Serial, "SERIAL", T::Int16, 65535, true, 65535, false, ""},
        {K::Barcode, "BARCODE", T::Text, 0, true, 19, false, ""},
        {K::UserPassword, "USR_PSW", T::Int16, 0, true, 999, false, ""},
        {K::PreAttenuator, "PREATT", T::Int16, 10, true, 25, false, ""},
        {K::Temperature, "TEMP", T::Int16, 0, false, 255, true, "LEGGI TEMPERATURA"},
        {K::PwmInterstage, "PWM INTERST", T::Int16, 0, true, 1020, false, ""},
        {K::PwmBi, "PWM BI", T::Int16, 0, true, 1020, false, ""},
        {K::LegacyIn1, "LEGACY IN1", T::Int16, 0, true, 1, false, ""},
        {K::LegacyIn2, "LEGACY IN2", T::Int16, 0, true, 1, false, ""},
        {K::LegacyIn3, "LEGACY IN3", T::Int16, 0, true, 1, false, ""},
        {K::LegacyIn4, "LEGACY IN4", T::Int16, 0, true, 1, false, ""},
        {K::Upgrade, "UPGRADE", T::Int16, 1, true, 1, false, ""},
        // Sent in 4 bytes: bounded to what 4 bytes hold.
        {K::MaxUbAgc, "MAX UBs AGC", T::Int32, 0, true, FactoryFrames::kMaxFourBytes, false, ""},
    };
}

long long boundSpecialNumber(long long typed, long long maxValue)
{
    return std::clamp(typed, 0LL, std::max(0LL, maxValue));
}

std::string boundSpecialText(const std::string& typed, std::size_t maxLength)
{
    return typed.size() > maxLength ? typed.substr(0, maxLength) : typed;
}

std::string FactoryFrame::loggable() const
{
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ", ";
        out += std::find(hidden.begin(), hidden.end(), i) != hidden.end() ? "**" : std::to_string(bytes[i]);
    }
    return out + "]";
}

FactoryFrames::FactoryFrames(int customerId) : customerId_(customerId) {}

NfcGeneralHeader FactoryFrames::header(const NfcGeneralHeader& predefined) const
{
    NfcGeneralHeader h = predefined;
    h.setDeviceID(kSpecialDeviceId);
    return h;
}

FactoryFrame FactoryFrames::build(const NfcGeneralHeader& predefined, const NfcBytes& data,
                                  std::vector<std::size_t> secretData, int payloadLenght) const
{
    NfcGeneralHeader h = header(predefined);
    if (payloadLenght >= 0)
        h.SetCFGsize(payloadLenght);
    FactoryFrame frame;
    frame.command = h.command();
    frame.bytes = h.frameWith(data, secretData.empty() ? CrcLogging::Full : CrcLogging::Withheld);
    for (std::size_t at : secretData)
        frame.hidden.push_back(kHeaderSize + at);
    if (!secretData.empty()) {
        frame.hidden.push_back(kHeaderSize + data.size());
        frame.hidden.push_back(kHeaderSize + data.size() + 1);
    }
    return frame;
}

FactoryFrame FactoryFrames::serialAndBarcode(int serial, int globalPassword, const std::string& barcode) const
{
    requireSerial(serial);
    requireGlobalPassword(globalPassword);
    if (barcode.size() != kBarcodeLength)
        throw std::invalid_argument("a barcode has 19 characters, \"" + barcode + "\" has " +
                                    std::to_string(barcode.size()));
    NfcBytes data = {byteOf(serial, 0), byteOf(serial, 8), byteOf(globalPassword, 0), byteOf(globalPassword, 8)};
    const NfcBytes code = barcodeBytes(barcode);
    data.insert(data.end(), code.begin(), code.end());
    const NfcHeaders headers(customerId_);
    return build(headers.setSerialAndBarcode, data, {2, 3});
}

FactoryFrame FactoryFrames::factoryTestEnable() const
{
    const NfcHeaders headers(customerId_);
    return build(headers.enableCOLLAUDOHeader, {0}, {});
}

NfcBytes FactoryFrames::specialValueData(SpecialValue kind, long long number, const std::string& text,
                                         int globalPassword)
{
    switch (kind) {
        case SpecialValue::Serial:
            requireSerial(number);
            requireGlobalPassword(globalPassword);
            return {byteOf(number, 0), byteOf(number, 8), byteOf(globalPassword, 0), byteOf(globalPassword, 8)};
        case SpecialValue::PreAttenuator:
            return {byteOf(boundSpecialNumber(number, 25), 0)};
        case SpecialValue::UserPassword: {
            const long long password = boundSpecialNumber(number, 999);
            return {byteOf(password, 0), byteOf(password, 8)};
        }
        case SpecialValue::Barcode:
            return barcodeBytes(text);
        case SpecialValue::Temperature:
        case SpecialValue::FactoryTest:
            return {0};
        case SpecialValue::PwmInterstage:
        case SpecialValue::PwmBi: {
            const long long pwm = boundSpecialNumber(number, 1020);
            return {static_cast<std::uint8_t>(kind == SpecialValue::PwmInterstage ? 2 : 4), byteOf(pwm, 0),
                    byteOf(pwm, 8)};
        }
        case SpecialValue::LegacyIn1:
        case SpecialValue::LegacyIn2:
        case SpecialValue::LegacyIn3:
        case SpecialValue::LegacyIn4:
            return {static_cast<std::uint8_t>(legacyIndex(kind)), byteOf(boundSpecialNumber(number, 1), 0)};
        case SpecialValue::MaxUbAgc: {
            const long long value = boundSpecialNumber(number, kMaxFourBytes);
            return {byteOf(value, 0), byteOf(value, 8), byteOf(value, 16), byteOf(value, 24)};
        }
        case SpecialValue::GlobalPassword:
            throw std::invalid_argument("the global password is not sent on its own: it goes with the serial");
        case SpecialValue::Upgrade:
            throw std::invalid_argument("the upgrade block is sent in steps");
    }
    throw std::invalid_argument("unknown special value");
}

FactoryFrame FactoryFrames::specialValue(SpecialValue kind, long long number, const std::string& text,
                                         int globalPassword) const
{
    const NfcBytes data = specialValueData(kind, number, text, globalPassword);
    const NfcHeaders headers(customerId_);
    switch (kind) {
        case SpecialValue::Serial:
            return build(headers.setSerialHeader, data, {2, 3});
        case SpecialValue::PreAttenuator:
            return build(headers.setPreattenHeader, data, {});
        case SpecialValue::UserPassword:
            return build(headers.setPswHeader, data, {0, 1});
        case SpecialValue::Barcode:
            return build(headers.setBarcodeHeader, data, {});
        case SpecialValue::Temperature:
            return build(headers.getTempHeader, data, {});
        case SpecialValue::FactoryTest:
            return build(headers.enableCOLLAUDOHeader, data, {});
        case SpecialValue::PwmInterstage:
        case SpecialValue::PwmBi:
            return build(headers.setPwmHeader, data, {});
        case SpecialValue::LegacyIn1:
        case SpecialValue::LegacyIn2:
        case SpecialValue::LegacyIn3:
        case SpecialValue::LegacyIn4:
            return build(headers.setLegacyHeader, data, {});
        case SpecialValue::MaxUbAgc:
            return build(headers.setUbMaxAGC, data, {});
        default:
            break;
    }
    throw std::invalid_argument("this special value has no frame of its own");
}

std::uint32_t FactoryFrames::upgradeStepAddress(int step)
{
    if (step < 0 || step >= kUpgradeSteps)
        throw std::invalid_argument("the upgrade block has steps 0 and 1, not " + std::to_string(step));
    return kUpgradeBaseAddress + static_cast<std::uint32_t>(kUpgradeBlock * step);
}

NfcBytes FactoryFrames::upgradeStepData(int step)
{
    const std::uint32_t address = upgradeStepAddress(step);
    NfcBytes data = {byteOf(address, 0),
                     byteOf(address, 8),
                     byteOf(address, 16),
                     byteOf(address, 24),
                     static_cast<std::uint8_t>(kUpgradeBlock),
                     0,
                     0,
                     0,
                     1};
    for (int i = 0; i < kUpgradeBlock; ++i)
        data.push_back(static_cast<std::uint8_t>(i));
    return data;
}

FactoryFrame FactoryFrames::upgradeStep(int step) const
{
    const NfcBytes data = upgradeStepData(step);
    const NfcHeaders headers(customerId_);
    // The units expect the payload length of a 249-byte configuration here.
    return build(headers.enableUPGRADEHeader, data, {}, 249);
}

}  // namespace vek
