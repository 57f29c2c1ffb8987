#include "core/nfc/nfc_headers.h"

namespace vek {

using namespace nfc_frame;

namespace {

NfcGeneralHeader requestHeader(int customerId, int command, int payloadLenght)
{
    return NfcGeneralHeader(kByte0Value, kFreshDeviceId, customerId, command, kByte4Value, kRequest, payloadLenght);
}

}  // namespace

NfcHeaders::NfcHeaders(int customerId)
    : readcfgHeader(requestHeader(customerId, kReadConfiguration, 0)),
      writecfgHeader(requestHeader(customerId, kWriteConfiguration, 0)),
      ReadcfgKOVRHeader(requestHeader(customerId, kReadConfiguration, 0)),
      WritecfgKOVRHeader(requestHeader(customerId, kWriteConfiguration, 0)),
      askIDHeader(requestHeader(customerId, kIdentify, 0)),
      setSerialHeader(requestHeader(customerId, kSetSerial, 6)),
      setPreattenHeader(requestHeader(customerId, kSetPreAttenuator, 3)),
      setBarcodeHeader(requestHeader(customerId, kSetBarcode, 22)),
      setPswHeader(requestHeader(customerId, kSetUserPassword, 4)),
      enableUPGRADEHeader(requestHeader(customerId, kUpgrade, 111)),
      getTempHeader(requestHeader(customerId, kTemperature, 2)),
      setPwmHeader(requestHeader(customerId, kSetPwm, 5)),
      setLegacyHeader(requestHeader(customerId, kSetLegacy, 4)),
      enableCOLLAUDOHeader(requestHeader(customerId, kFactoryTest, 2)),
      setUbMaxAGC(requestHeader(customerId, kSetMaxUbAgc, 6)),
      setSerialAndBarcode(requestHeader(customerId, kSerialAndBarcode, 26))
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
