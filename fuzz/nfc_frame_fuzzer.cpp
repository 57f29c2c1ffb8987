// Fuzz target: a frame read from an NFC tag's memory (any bytes a tag, a
// relay programmer or a stranger's card may hold).
//
// Road: the header parser, the memory-map parser, the CRC check and the
// password reader; for a configuration frame of a shipped model (frame byte
// 1 names it) the image decoded as the device manager does after an NFC READ.
// Then the header rebuilt into a request frame with the frame's data.
//
// Promises checked:
// - a frame shorter than a header parses to nothing, any longer one to the
//   header its bytes hold; the parameters are exactly the bytes after it;
// - the nibble-wise CRC is CRC-16/ARC (checked against a plain bitwise one)
//   over exactly the bytes each check names, and never reads past the frame;
// - the CRC check passes a frame only when both its CRCs are there and hold;
// - a request frame built from a parsed header and data parses back to the
//   same header and its CRCs check;
// - the password reader refuses a frame too short to hold the password;
// - every setter leaves the header's CRC matching its bytes.

#include "fuzz_support.h"

#include "core/nfc/crc16_helper.h"
#include "core/nfc/nfc_frame_layout.h"
#include "core/nfc/nfc_general_header.h"
#include "core/nfc/nfc_headers.h"
#include "core/nfc/nfc_memory_map.h"

namespace {

using namespace vek;
using namespace vek::fuzz;
using namespace vek::nfc_frame;

// The user password of a configuration frame, low byte first.
constexpr std::size_t kPasswordLow = kPayloadStart + kImageUserPassword;
constexpr std::size_t kPasswordHigh = kPasswordLow + 1;

std::uint16_t bitwiseCrc16Arc(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

void expectHeaderCrc(const NfcGeneralHeader& h, const char* after)
{
    const auto& b = h.buff();
    const std::uint16_t crc = bitwiseCrc16Arc(std::span(b).first(kHeaderCrcByte));
    if (b[kHeaderCrcByte] != (crc & 0xFF) || b[kHeaderCrcByte + 1] != (crc >> 8))
        fuzzFail(std::string("header CRC stale after ") + after);
}

void checkParsers(std::span<const std::uint8_t> frame)
{
    const auto header = NfcGeneralHeader::generateFromBuffer(frame);
    if (frame.size() < NfcGeneralHeader::kSize) {
        if (header)
            fuzzFail("a header parsed from " + std::to_string(frame.size()) + " bytes");
    } else {
        if (!header)
            fuzzFail("no header parsed from " + std::to_string(frame.size()) + " bytes");
        if (header->byte0() != frame[kByte0] || header->deviceId() != frame[kIdByte] ||
            header->customerId() != frame[kCustomerByte] || header->command() != frame[kCommandByte] ||
            header->byte4() != frame[kByte4] || header->direction() != frame[kDirectionByte] ||
            header->payloadLenght() != frame[kPayloadLenghtByte] + 256 * frame[kPayloadLenghtByte + 1])
            fuzzFail("the parsed header differs from the frame's bytes");
        expectHeaderCrc(*header, "parsing");
    }

    const auto map = NfcMemoryMap::generateFromBuffer(frame);
    if (frame.size() <= NfcGeneralHeader::kSize) {
        if (map)
            fuzzFail("parameters parsed from a frame of " + std::to_string(frame.size()) + " bytes");
    } else if (!map ||
               !std::equal(map->parameters.bytes.begin(), map->parameters.bytes.end(),
                           frame.begin() + NfcGeneralHeader::kSize, frame.end()) ||
               map->parameters.bytes.size() != frame.size() - NfcGeneralHeader::kSize) {
        fuzzFail("the parameters are not the bytes after the header");
    }

    try {
        const int psw = NfcGeneralHeader::getPSW(frame);
        if (frame.size() <= kPasswordHigh || psw != frame[kPasswordHigh] * 256 + frame[kPasswordLow])
            fuzzFail("the password read from a frame of " + std::to_string(frame.size()) + " bytes");
    } catch (const NfcFrameError&) {
        if (frame.size() > kPasswordHigh)
            fuzzFail("the password of a frame of " + std::to_string(frame.size()) + " bytes was refused");
    }
}

void checkCrcs(std::span<const std::uint8_t> frame, int payloadLenght)
{
    if (!frame.empty() && Crc16Helper::calcCrc16(frame) != bitwiseCrc16Arc(frame))
        fuzzFail("calcCrc16 is not CRC-16/ARC");

    // A frame passes the check only when both its CRCs are there and hold.
    const FrameCrcReport report = Crc16Helper::inspectFrame(frame, payloadLenght);
    const bool sound =
        report.header && report.header->matches() && report.configuration && report.configuration->matches();
    if (Crc16Helper::checkCrc16(frame, payloadLenght) != sound)
        fuzzFail(sound ? "checkCrc16 refused a frame whose CRCs hold"
                       : "checkCrc16 passed a frame whose CRCs do not hold");
    if (report.header.has_value() != (frame.size() >= kHeaderSize))
        fuzzFail("header CRC compared on a frame of " + std::to_string(frame.size()) + " bytes");
    if (report.header && report.header->calculated != bitwiseCrc16Arc(frame.first(kHeaderCrcByte)))
        fuzzFail("header CRC computed over the wrong bytes");
    // The payload is the data, then its two CRC bytes.
    const std::size_t crcAt = kPayloadStart + static_cast<std::size_t>(payloadLenght) - 2;
    const bool fits = payloadLenght >= 3 && frame.size() >= crcAt + 2;
    if (report.configuration.has_value() != fits)
        fuzzFail("configuration CRC compared where it does not fit, or not where it does");
    if (report.configuration &&
        report.configuration->calculated != bitwiseCrc16Arc(frame.subspan(kPayloadStart, crcAt - kPayloadStart)))
        fuzzFail("configuration CRC computed over the wrong bytes");
}

// The request frame a flow would build from this header and the frame's data.
void checkRebuilt(NfcGeneralHeader header, std::span<const std::uint8_t> data, FuzzInput& in)
{
    header.setDeviceID(in.u8());
    expectHeaderCrc(header, "setDeviceID");
    header.setCustomerID(in.u8());
    expectHeaderCrc(header, "setCustomerID");
    header.SetValue(in.u8());
    expectHeaderCrc(header, "SetValue");
    header.SetDSQstartAddress(static_cast<std::uint32_t>(in.u16()) << 8);
    expectHeaderCrc(header, "SetDSQstartAddress");
    const NfcGeneralHeader before = header;
    const int size = static_cast<int>(data.size()) - 1;
    try {
        header.SetCFGsize(size);
    } catch (const std::out_of_range&) {
        if (size >= 0 && size <= NfcGeneralHeader::kMaxPayloadLenght - 3)
            fuzzFail("SetCFGsize refused " + std::to_string(size));
        if (!(header == before))
            fuzzFail("a refused SetCFGsize changed the header");
        return;
    }
    expectHeaderCrc(header, "SetCFGsize");

    const NfcFrame request = header.frameWith(data, CrcLogging::Withheld);
    const auto parsed = NfcGeneralHeader::generateFromBuffer(request);
    if (!parsed || parsed->payloadLenght() != header.payloadLenght() || parsed->deviceId() != header.deviceId() ||
        parsed->command() != header.command())
        fuzzFail("a request frame does not parse back to its header");
    const FrameCrcReport report = Crc16Helper::inspectFrame(request, header.payloadLenght());
    if (!report.header || !report.header->matches())
        fuzzFail("a request frame's header CRC does not check");
    if (!data.empty() && (!report.configuration || !report.configuration->matches()))
        fuzzFail("a request frame's data CRC does not check");
}

// After an NFC READ the device manager decodes the frame's parameters as
// the image of the model it reads.
void decodeAsConfiguration(std::span<const std::uint8_t> frame)
{
    const ShippedTables& tables = ShippedTables::get();
    const auto map = NfcMemoryMap::generateFromBuffer(frame);
    if (!map)
        return;
    const ShippedModel* model = tables.modelWithId(frame[kIdByte]);
    if (!model)
        return;
    VekDeviceDsp device = ownCopy(model->description);
    device.setChannelPlans(tables.plans);
    const ByteImage& image = map->parameters.bytes;
    try {
        device.fromBufferToDevice(&image, *model->layout, planOfImage(*tables.plans, *model->layout, image, device));
    } catch (const CodecError& e) {
        if (image.size() >= model->layout->imageSize())
            fuzzFail(model->key + ": a full frame was not decoded: " + e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ShippedTables::get();
    FuzzInput in(data, size);
    // The first two bytes stand for what the session knows beforehand: the
    // payload length it expects. The rest is the frame.
    const int expected = in.u16();
    const std::vector<std::uint8_t> frame = in.rest();

    checkParsers(frame);
    checkCrcs(frame, expected);
    if (const auto header = NfcGeneralHeader::generateFromBuffer(frame)) {
        const std::span<const std::uint8_t> payload = std::span(frame).subspan(NfcGeneralHeader::kSize);
        FuzzInput settings(frame.data(), frame.size());
        checkRebuilt(*header, payload, settings);
        decodeAsConfiguration(frame);
    }
    return 0;
}
