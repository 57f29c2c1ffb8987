#include "nfc/nfc_headers.h"

namespace vek {
namespace {

constexpr int kFirstByte = 1;
constexpr int kFreshDeviceId = 255;
constexpr int kFifthByte = 1;
constexpr int kDirectionRequest = 2;

NfcGeneralHeader requestHeader(int customerId, int command, int payloadLenght)
{
    return NfcGeneralHeader(kFirstByte, kFreshDeviceId, customerId, command, kFifthByte, kDirectionRequest,
                            payloadLenght);
}

}  // namespace

NfcHeaders::NfcHeaders(int customerId)
    : readcfgHeader(requestHeader(customerId, 100, 0)),
      writecfgHeader(requestHeader(customerId, 101, 0)),
      ReadcfgKOVRHeader(requestHeader(customerId, 100, 0)),
      WritecfgKOVRHeader(requestHeader(customerId, 101, 0)),
      askIDHeader(requestHeader(customerId, 103, 0)),
      setSerialHeader(requestHeader(customerId, 102, 6)),
      setPreattenHeader(requestHeader(customerId, 103, 3)),
      setBarcodeHeader(requestHeader(customerId, 104, 22)),
      setPswHeader(requestHeader(customerId, 105, 4)),
      enableUPGRADEHeader(requestHeader(customerId, 106, 111)),
      getTempHeader(requestHeader(customerId, 107, 2)),
      setPwmHeader(requestHeader(customerId, 109, 5)),
      setLegacyHeader(requestHeader(customerId, 110, 4)),
      enableCOLLAUDOHeader(requestHeader(customerId, 111, 2)),
      setUbMaxAGC(requestHeader(customerId, 113, 6)),
      setSerialAndBarcode(requestHeader(customerId, 114, 26))
{
}

void NfcHeaders::applyCustomerId(int customerId)
{
    writecfgHeader.setCustomerID(customerId);
    readcfgHeader.setCustomerID(customerId);
    setPswHeader.setCustomerID(customerId);
    ReadcfgKOVRHeader.setCustomerID(customerId);
    WritecfgKOVRHeader.setCustomerID(customerId);
}

}  // namespace vek
