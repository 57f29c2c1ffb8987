#pragma once
// The device side of an amplifier configured over NFC (or of the relay
// programmer): the NFC memory its tag chip shares with the phone or reader,
// and what the amplifier's controller does with a request frame written into
// it. Independent of how the memory is reached: the simulated reader and the
// emulated tag under pcscd drive the same object.
//
// The memory holds the frame of the NFC protocol: a 16-byte header (model id
// in byte 1, direction in byte 5, payload length in bytes 6..7), then the
// payload and its CRC-16. At rest it holds the device's configuration frame
// (direction 1; 170 once it has answered a request). When the reader writes a
// request (direction 2, header CRC sound) and has written all of its payload,
// the device acts on it:
//
//   101 write configuration   stores the image (keeping its own model id and
//                             hardware and firmware releases) and answers
//                             with its configuration frame, direction 170;
//                             a payload of the wrong size or with a wrong CRC
//                             gets no answer
//   100 read configuration    answers with its configuration frame
//   105 user password         (device id 252) stores the password and answers
//                             with bytes 0..1 = the password, direction 170
//   114 serial and barcode,   (device id 252) store the serial number, the
//   102 serial, 104 barcode   global password and the barcode in the image
//                             (at the places of the device's layout, when
//                             known) and answer, direction 170
//   107 temperature           (device id 252) answers with the present and
//                             the highest temperature in payload bytes 0, 1
//                             (frame bytes 16, 17), direction 170
//   111 factory test, 106     (device id 252) noted and acknowledged
//   upgrade block
//   103 identify, value 48    relay programmer only: answers a header whose
//                             byte 1 is the id of the amplifier it serves
//   other special commands    (device id 252) acknowledged, direction 170
//   addressed to another model: refused, direction 187
//
// A configuration write is acted on once `configurationDelay` has passed since
// the write that completed it (programming the flash takes time); the short
// commands at once. The device acts lazily, at the reader's next access after
// that, so tests drive it with their own clock.
// Nothing here logs frame contents: they may carry passwords.

#include "core/nfc/nfc_frame_layout.h"
#include "core/nfc/nfc_tag_service.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace vek::sim {

using NfcClock = std::function<std::chrono::steady_clock::time_point()>;

// Where the device keeps its identity in its image (from its layout): the
// production commands store serial number, global password and barcode there.
struct NfcIdentityPlaces {
    std::vector<std::size_t> serial;          // little-endian
    std::vector<std::size_t> globalPassword;  // little-endian
    std::size_t barcodeStart = 0;
    std::size_t barcodeBytes = 0;  // 0: the layout has no barcode
};

// Faults of the amplifier behind the tag memory.
struct NfcDeviceFaults {
    bool noAnswer = false;               // never acts on a request
    bool refuseRequests = false;         // answers every request with direction 187
    bool badCrc = false;                 // its configuration frame carries a wrong image CRC
    bool releasesZero = false;           // hardware and firmware releases 0 in its frame
    std::optional<int> reportedModelId;  // frame byte 1 names this model instead of its own
    // A slow device: overrides the time a configuration write takes.
    std::optional<std::chrono::milliseconds> configurationDelay;
};

class NfcAmplifierDevice {
public:
    static constexpr std::size_t kDefaultMemorySize = 1024;
    static constexpr std::chrono::milliseconds kDefaultConfigurationDelay{400};
    static constexpr int kSpecialCommandDeviceId = nfc_frame::kSpecialCommandId;
    // The direction bytes (nfc/nfc_frame_layout.h) as the memory holds them.
    static constexpr std::uint8_t kDirectionRequest = nfc_frame::kRequest;
    static constexpr std::uint8_t kDirectionAtRest = nfc_frame::kAtRest;
    static constexpr std::uint8_t kDirectionAnswer = nfc_frame::kAnswer;
    static constexpr std::uint8_t kDirectionNotForMe = nfc_frame::kNotForMe;

    // An amplifier of model `modelId` holding `image` (at least 40 bytes, so
    // that it has releases and a user password), for a flavor with
    // `customerId`. The memory must hold the whole configuration frame.
    NfcAmplifierDevice(int modelId, NfcBytes image, int customerId, std::size_t memorySize = kDefaultMemorySize,
                       NfcClock clock = {});

    // Makes this device a relay programmer: it also answers the identify
    // request, naming `servedModelId` (the amplifier behind it).
    void actAsRelayProgrammer(int servedModelId);
    bool isRelayProgrammer() const;

    int modelId() const { return modelId_; }
    std::size_t memorySize() const { return memorySize_; }

    // The reader's side: application memory from byte 0. Out-of-range
    // accesses throw std::out_of_range and change nothing.
    NfcBytes readMemory(std::size_t offset, std::size_t length);
    void writeMemory(std::size_t offset, std::span<const std::uint8_t> data);

    // The places of serial number, global password and barcode in the image.
    void setIdentityPlaces(NfcIdentityPlaces places);
    // What its sensor reads, in whole degrees Celsius.
    void setTemperature(int now, int highest);
    bool factoryTestEnabled() const;
    // Addresses of the upgrade blocks received, in order.
    std::vector<std::uint32_t> upgradeBlocks() const;

    // Lets the device act on what is due now without a reader access.
    void poll();
    // The device is powered up again: a request it has not acted on is
    // dropped and its memory shows its configuration frame at rest.
    void restart();

    NfcBytes image() const;
    NfcBytes memory() const;  // without acting on anything
    int imagesStored() const;
    int requestsAnswered() const;
    int requestsIgnored() const;  // complete requests it did not act on (bad CRC, size, no answer)

    void setFaults(const NfcDeviceFaults& faults);
    NfcDeviceFaults faults() const;

    // The frame the device shows at rest, for its current image.
    NfcBytes configurationFrame(std::uint8_t direction) const;

private:
    void actIfDueLocked(std::chrono::steady_clock::time_point now);
    void noteWriteLocked(std::size_t offset, std::size_t length, std::chrono::steady_clock::time_point now);
    void handleRequestLocked();
    NfcBytes configurationFrameLocked(std::uint8_t direction) const;
    void answerHeaderLocked(std::uint8_t direction);
    void storeProductionValuesLocked(int command, const NfcBytes& data);
    std::size_t requestLengthLocked() const;
    std::chrono::milliseconds configurationDelayLocked() const;

    const int modelId_;
    const int customerId_;
    const std::size_t memorySize_;
    NfcClock clock_;

    mutable std::mutex mutex_;
    NfcBytes image_;
    NfcBytes memory_;
    NfcDeviceFaults faults_;
    std::optional<int> servedModelId_;
    std::optional<NfcIdentityPlaces> identityPlaces_;
    int temperatureNow_ = 35;
    int temperatureHighest_ = 41;
    bool factoryTestEnabled_ = false;
    std::vector<std::uint32_t> upgradeBlocks_;
    // Bytes written from 0 without a gap since the header was last written:
    // a request is complete when this covers its header and payload.
    std::size_t writtenFromStart_ = 0;
    bool requestPending_ = false;
    std::chrono::steady_clock::time_point completedAt_{};
    int imagesStored_ = 0;
    int requestsAnswered_ = 0;
    int requestsIgnored_ = 0;
};

}  // namespace vek::sim
