#pragma once
// Helpers for the tests of the NFC device side and the tag service: a
// recognisable image, request frames as this program builds them, a clock
// the test moves by hand.

#include "core/nfc/nfc_general_header.h"
#include "platform/sim/nfc_amplifier_device.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace vek::testing {

inline constexpr int kNfcModel = 40;
inline constexpr int kNfcImageSize = 577;
inline constexpr int kNfcPayload = kNfcImageSize + 2;
inline constexpr int kNfcFrameSize = 16 + kNfcPayload;  // 595
inline constexpr int kCustomer = 1;

// A 577-byte image: byte i holds i*7 mod 251, model 40, releases 21 and 31,
// no user password.
inline NfcBytes nfcImage()
{
    NfcBytes image(kNfcImageSize);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 % 251);
    image[1] = kNfcModel;
    image[2] = 21;
    image[3] = 31;
    image[22] = 0;
    image[23] = 0;
    return image;
}

// A clock that moves only when the test says so.
class ManualClock {
public:
    sim::NfcClock clock()
    {
        return [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(now_.load())); };
    }
    void advance(std::chrono::milliseconds by) { now_ += by.count(); }

private:
    std::atomic<long long> now_{1000000};
};

// The configuration write this program sends: header 101 for the model,
// then the image and its CRC.
inline NfcBytes writeRequest(const NfcBytes& image, int model = kNfcModel)
{
    NfcGeneralHeader header(1, 255, kCustomer, 101, 1, 2, 0);
    header.SetCFGsize(static_cast<int>(image.size()) - 1);
    header.setDeviceID(model);
    return header.frameWith(image);
}

// The device's configuration frame turned into a write request without
// edits: the header of a write, the image and CRC exactly as read.
inline NfcBytes unchangedWriteRequest(const NfcBytes& frameRead)
{
    NfcGeneralHeader header(1, 255, kCustomer, 101, 1, 2, 0);
    header.SetCFGsize(kNfcImageSize - 1);
    header.setDeviceID(frameRead[1]);
    NfcBytes out(header.buff().begin(), header.buff().end());
    out.insert(out.end(), frameRead.begin() + 16, frameRead.begin() + kNfcFrameSize);
    return out;
}

// Writes `frame` into the device in 4-byte blocks from byte 0, as a reader does.
inline void writeInBlocks(sim::NfcAmplifierDevice& device, const NfcBytes& frame, std::size_t upTo = SIZE_MAX)
{
    const std::size_t end = std::min(upTo, frame.size());
    for (std::size_t at = 0; at < end; at += 4) {
        NfcBytes block = device.readMemory(at, 4);
        for (std::size_t i = 0; i < 4 && at + i < frame.size(); ++i)
            block[i] = frame[at + i];
        device.writeMemory(at, block);
    }
}

}  // namespace vek::testing
