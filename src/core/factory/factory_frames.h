#pragma once
// The request frames of the factory tools: production values sent to a unit
// as NFC special commands (device id 252). Each frame is the command's
// header, the data, then the CRC-16 of the data, low byte first.
//
// The payload lengths in the headers are the ones the units speak, even
// where they differ from the bytes that follow: the temperature request and
// the factory-test enable declare 2 and carry 3, an upgrade step declares
// 252 and carries 251.
//
// Frames that carry a password (serial, serial and barcode, user password)
// are never dumped whole: loggable() hides the password bytes and the data
// CRC (which, with the rest of the data known, gives them back).

#include "core/nfc/nfc_general_header.h"
#include "core/nfc/nfc_tag_service.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

class NfcHeaders;

// The special values a unit takes, one per row of the extra-values screen.
enum class SpecialValue {
    FactoryTest,     // "COLLAUDO"
    GlobalPassword,  // "GBL_PSW": shown only, never sent from a row
    Serial,          // "SERIAL"
    Barcode,         // "BARCODE"
    UserPassword,    // "USR_PSW"
    PreAttenuator,   // "PREATT"
    Temperature,     // "TEMP": a request, the value is read back
    PwmInterstage,   // "PWM INTERST"
    PwmBi,           // "PWM BI"
    LegacyIn1,       // "LEGACY IN1"
    LegacyIn2,       // "LEGACY IN2"
    LegacyIn3,       // "LEGACY IN3"
    LegacyIn4,       // "LEGACY IN4"
    Upgrade,         // "UPGRADE": the test block, in two steps
    MaxUbAgc,        // "MAX UBs AGC"
};

enum class SpecialValueType { Int16, Int32, Text };

// One row of the extra-values screen.
struct SpecialValueRow {
    SpecialValue kind;
    std::string header;  // the row's name on screen
    SpecialValueType type;
    long long initial = 0;  // numbers
    bool modifiable = true;
    long long maxValue = 0;  // upper bound of a number, length of a text
    bool readable = false;
    std::string message;  // shown in place of the input when not modifiable
};

// The rows in screen order. `globalPassword` is the initial value shown in
// the GBL_PSW row.
std::vector<SpecialValueRow> specialValueRows(int globalPassword);

// A number typed into a row, bounded to 0..maxValue.
long long boundSpecialNumber(long long typed, long long maxValue);
// A text typed into a row, cut to maxLength characters.
std::string boundSpecialText(const std::string& typed, std::size_t maxLength);

struct FactoryFrame {
    NfcFrame bytes;
    int command = 0;
    // Frame positions that must never reach a log (password bytes and the
    // data CRC of a frame that carries one).
    std::vector<std::size_t> hidden;

    bool carriesSecret() const { return !hidden.empty(); }
    // The frame's bytes in decimal, "**" in the hidden positions.
    std::string loggable() const;
};

class FactoryFrames {
public:
    static constexpr int kSpecialDeviceId = nfc_frame::kSpecialCommandId;
    static constexpr std::size_t kBarcodeLength = 19;
    static constexpr long long kMaxFourBytes = 0xFFFFFFFFLL;
    static constexpr std::uint32_t kUpgradeBaseAddress = 0x38000;
    static constexpr int kUpgradeBlock = 240;
    static constexpr int kUpgradeSteps = 2;

    explicit FactoryFrames(int customerId);

    // Command 114: serial (2 bytes), global password (2 bytes), the 19
    // characters of the barcode and a 0 byte. Throws std::invalid_argument
    // for a barcode that is not 19 characters, a serial outside 0..65535 or
    // a password outside 1..999.
    FactoryFrame serialAndBarcode(int serial, int globalPassword, const std::string& barcode) const;

    // Command 111 with the single data byte 0.
    FactoryFrame factoryTestEnable() const;

    // The frame of a row. Numbers are bounded as the row bounds them (values
    // sent in 4 bytes to 4 bytes); a text is cut to 19 characters.
    // `globalPassword` goes with the serial. Throws std::invalid_argument for
    // the rows that send nothing themselves (GBL_PSW, UPGRADE: see
    // upgradeStep) and for a barcode that is not 19 characters.
    FactoryFrame specialValue(SpecialValue kind, long long number, const std::string& text, int globalPassword) const;

    // Step 0 or 1 of the upgrade block: the address 0x38000 + 240 × step (4
    // bytes), the length 240 (4 bytes), 1, then the bytes 0..239.
    FactoryFrame upgradeStep(int step) const;

    // The data bytes alone (no header, no CRC).
    static NfcBytes specialValueData(SpecialValue kind, long long number, const std::string& text, int globalPassword);
    static NfcBytes upgradeStepData(int step);
    static std::uint32_t upgradeStepAddress(int step);

private:
    NfcGeneralHeader header(const NfcGeneralHeader& predefined) const;
    FactoryFrame build(const NfcGeneralHeader& predefined, const NfcBytes& data, std::vector<std::size_t> secretData,
                       int payloadLenght = -1) const;

    int customerId_;
};

}  // namespace vek
