#include "logic/device/device_operation_messages.h"

namespace vek {

std::string deviceOperationMessage(DeviceOpError error, DeviceOpKind operation, const Translations& texts)
{
    const std::string& exception = operation == DeviceOpKind::Read ? texts.exceptionrd() : texts.exceptionwr();
    switch (error) {
        case DeviceOpError::None:
            return texts.opresult();
        case DeviceOpError::NoDescription:
            return texts.readtogetinfo();
        case DeviceOpError::NotConnected:
            return texts.errornotconnected();
        case DeviceOpError::NoPermission:
            return texts.nopermission();
        case DeviceOpError::Busy:
            return texts.devicebusy();
        case DeviceOpError::Timeout:
            return exception + "\n" + texts.timeout();
        case DeviceOpError::TransferFailed:
            return exception;
        case DeviceOpError::BadAcknowledgment:
            return exception + "\n" + texts.errorwaitingack();
        case DeviceOpError::NothingReceived:
            return texts.errorunknown();
        case DeviceOpError::ShortImage:
            return texts.wrongdatasize();
        case DeviceOpError::WrongPin:
            return texts.password_wrong();
        case DeviceOpError::Cancelled:
            return texts.canceledbyuser();
        case DeviceOpError::PinsDiffer:
            return texts.password_mismatch();
        case DeviceOpError::EncodeFailed:
            return texts.encodefailed();
        case DeviceOpError::WrongImage:
            return texts.wrongimage();
        case DeviceOpError::OutsideLimits:
            return texts.outsidelimits();
        case DeviceOpError::OtherUnit:
            return texts.otherunit();
        case DeviceOpError::BackupFailed:
            return texts.backupfailed();
        case DeviceOpError::NotConfirmed:
            return texts.nfc_notconfirmed();
    }
    return texts.errorunknown();
}

}  // namespace vek
