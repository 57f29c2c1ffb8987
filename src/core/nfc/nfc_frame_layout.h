#pragma once
// The layout of the NFC frame this program and the units (amplifiers and the
// relay programmer) exchange through the tag memory: a 16-byte command
// header, then the payload (data, then the CRC-16/ARC of the data, low byte
// first).
//
//   0      byte 0: always kByte0Value
//   1      device id (model id; kFreshDeviceId fresh, kSpecialCommandId for
//          special commands)
//   2      customer number of the flavor
//   3      command (kReadConfiguration .. kSerialAndBarcode)
//   4      byte 4: always kByte4Value
//   5      direction (kRequest from this program; kAtRest, kAnswer or
//          kNotForMe from the device)
//   6..7   payload length (bytes after the header, data plus its CRC)
//   8      value (a one-byte parameter; kFreshValue fresh)
//   9..12  start address (kFreshAddress fresh)
//   13     0
//   14..15 CRC-16 of bytes 0..13
//
// Multi-byte fields are little-endian. Only where things are and what the
// codes are; building and checking frames is the business of the code on
// each side.

#include <cstddef>
#include <cstdint>

namespace vek::nfc_frame {

// Where each header field sits.
inline constexpr std::size_t kByte0 = 0;                   // fixed: kByte0Value
inline constexpr std::size_t kIdByte = 1;                  // device id
inline constexpr std::size_t kCustomerByte = 2;            // customer number
inline constexpr std::size_t kCommandByte = 3;             // command
inline constexpr std::size_t kByte4 = 4;                   // fixed: kByte4Value
inline constexpr std::size_t kDirectionByte = 5;           // direction
inline constexpr std::size_t kPayloadLenghtByte = 6;       // payload length, low byte; high byte next
inline constexpr std::size_t kValueByte = 8;               // one-byte parameter
inline constexpr std::size_t kAddressByte = 9;             // start address, 4 bytes, lowest first
inline constexpr std::size_t kReservedByte = 13;           // 0
inline constexpr std::size_t kHeaderCrcByte = 14;          // CRC of the bytes before it, low byte; high next
inline constexpr std::size_t kHeaderSize = 16;             // the whole header
inline constexpr std::size_t kPayloadStart = kHeaderSize;  // the payload's first byte

// The fixed and fresh values of the header.
inline constexpr int kByte0Value = 1;                       // byte 0 of every frame
inline constexpr int kByte4Value = 1;                       // byte 4 of every frame
inline constexpr int kFreshDeviceId = 255;                  // a request not addressed to a model yet
inline constexpr int kSpecialCommandId = 252;               // the device id of the special commands
inline constexpr int kFreshValue = 0xD2;                    // the value byte when a command sets none
inline constexpr std::uint32_t kFreshAddress = 0x0007E000;  // the start address when a command sets none
inline constexpr int kIdentifyValue = 48;                   // the value byte of an identify request

// The direction byte: who wrote the frame, and what it means.
inline constexpr int kAtRest = 1;      // the device's configuration, shown at rest
inline constexpr int kRequest = 2;     // this program's request, not acted on yet
inline constexpr int kAnswer = 170;    // 0xAA: the device's answer to a request
inline constexpr int kNotForMe = 187;  // 0xBB: the device refuses a request addressed to another model

// The commands (header byte 3). "special": sent as a special command, with
// device id kSpecialCommandId.
inline constexpr int kReadConfiguration = 100;   // the device answers with its configuration frame
inline constexpr int kWriteConfiguration = 101;  // the payload is the configuration to store
inline constexpr int kSetSerial = 102;           // special: serial number and global password
inline constexpr int kIdentify = 103;            // to the relay programmer, value kIdentifyValue:
                                                 // which amplifier it serves (its id in byte 1)
inline constexpr int kSetPreAttenuator = 103;    // special, to an amplifier: the pre-attenuator
inline constexpr int kSetBarcode = 104;          // special: the barcode
inline constexpr int kSetUserPassword = 105;     // special: the user password
inline constexpr int kUpgrade = 106;             // special: one upgrade block
inline constexpr int kTemperature = 107;         // special: the device answers with its temperatures
inline constexpr int kSetPwm = 109;              // special: a PWM setting
inline constexpr int kSetLegacy = 110;           // special: a legacy input
inline constexpr int kFactoryTest = 111;         // special: enables the factory test
inline constexpr int kSetMaxUbAgc = 113;         // special: the highest UB AGC level
inline constexpr int kSerialAndBarcode = 114;    // special: serial, global password and barcode

// In a configuration frame (commands 100 and 101) the payload is the image
// and its CRC. Image bytes every model keeps in the same place:
inline constexpr std::size_t kImageModelId = 1;        // the model id
inline constexpr std::size_t kImageHardware = 2;       // the hardware release
inline constexpr std::size_t kImageFirmware = 3;       // the firmware release
inline constexpr std::size_t kImageUserPassword = 22;  // the user password, low byte; high byte next

// In the answer to kTemperature: the present and the highest temperature.
inline constexpr std::size_t kTemperatureNowByte = kPayloadStart;
inline constexpr std::size_t kTemperatureHighestByte = kPayloadStart + 1;

// In the answer to kSetUserPassword: the password the device now holds, low
// byte; high byte next (in place of bytes 0 and 1).
inline constexpr std::size_t kPasswordAnswerByte = 0;

}  // namespace vek::nfc_frame
