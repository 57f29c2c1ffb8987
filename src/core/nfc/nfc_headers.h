#pragma once
// The predefined command headers, one per command this program sends. The
// code that builds frames makes its own set with the customer number of the
// flavor it was handed, then sets the fields it needs (deviceId, payload
// length, value, start address) right before copying a header into a frame.

#include "core/nfc/nfc_general_header.h"

namespace vek {

class NfcHeaders {
public:
    // A fresh set: byte 0 = 1, deviceId = 255, the customer number given,
    // byte 4 = 1, direction = 2, and each command's payload length.
    explicit NfcHeaders(int customerId);

    // Writes the customer number again into the headers that carry
    // configurations and the user password: writecfgHeader, readcfgHeader,
    // setPswHeader, ReadcfgKOVRHeader and WritecfgKOVRHeader.
    void applyCustomerId(int customerId);

    NfcGeneralHeader readcfgHeader;         // 100: configuration read
    NfcGeneralHeader writecfgHeader;        // 101: configuration write; sizes every transfer
    NfcGeneralHeader ReadcfgKOVRHeader;     // 100: read through the relay programmer
    NfcGeneralHeader WritecfgKOVRHeader;    // 101: write through the relay programmer
    NfcGeneralHeader askIDHeader;           // 103: identification request to the relay programmer
    NfcGeneralHeader setSerialHeader;       // 102
    NfcGeneralHeader setPreattenHeader;     // 103: pre-attenuator (to an amplifier)
    NfcGeneralHeader setBarcodeHeader;      // 104
    NfcGeneralHeader setPswHeader;          // 105: user password
    NfcGeneralHeader enableUPGRADEHeader;   // 106
    NfcGeneralHeader getTempHeader;         // 107
    NfcGeneralHeader setPwmHeader;          // 109
    NfcGeneralHeader setLegacyHeader;       // 110
    NfcGeneralHeader enableCOLLAUDOHeader;  // 111: factory-test enable
    NfcGeneralHeader setUbMaxAGC;           // 113
    NfcGeneralHeader setSerialAndBarcode;   // 114
};

}  // namespace vek
