#include "cli/exit_codes.h"

namespace vek::cli {

ExitCode exitCodeOf(DeviceOpError error)
{
    switch (error) {
        case DeviceOpError::None:
            return kExitDone;
        // What the user asked for cannot be done as given.
        case DeviceOpError::Cancelled:  // the PIN the device needs was not given
        case DeviceOpError::PinsDiffer:
        case DeviceOpError::EncodeFailed:
        case DeviceOpError::WrongImage:
        case DeviceOpError::OutsideLimits:
        case DeviceOpError::OtherUnit:
            return kExitBadInput;
        // The device, the exchange or the system: a wrong PIN is the device
        // refusing, like a permission the system refuses.
        case DeviceOpError::WrongPin:
        case DeviceOpError::NoDescription:
        case DeviceOpError::NotConnected:
        case DeviceOpError::NoPermission:
        case DeviceOpError::Busy:
        case DeviceOpError::Timeout:
        case DeviceOpError::TransferFailed:
        case DeviceOpError::BadAcknowledgment:
        case DeviceOpError::NothingReceived:
        case DeviceOpError::ShortImage:
        case DeviceOpError::BackupFailed:
        case DeviceOpError::NotConfirmed:
            return kExitDeviceFailure;
    }
    return kExitDeviceFailure;
}

ExitCode exitCodeOf(NfcFailure failure)
{
    switch (failure) {
        case NfcFailure::wrongImage:
        case NfcFailure::outsideLimits:
        case NfcFailure::pinNotGiven:
        case NfcFailure::badValue:
        case NfcFailure::pinMismatch:
            return kExitBadInput;
        case NfcFailure::wrongPin:
        case NfcFailure::sessionTimeout:
        case NfcFailure::busy:
        case NfcFailure::noReader:
        case NfcFailure::tagRemoved:
        case NfcFailure::cancelled:
        case NfcFailure::sessionFailed:
        case NfcFailure::readFailed:
        case NfcFailure::writeFailed:
        case NfcFailure::answerMissing:
        case NfcFailure::answerTimeout:
        case NfcFailure::shortFrame:
        case NfcFailure::notConfirmed:
        case NfcFailure::noNfcOnBoard:
        case NfcFailure::noDescription:
        case NfcFailure::backupFailed:
        case NfcFailure::otherUnit:
        case NfcFailure::refused:
        case NfcFailure::crcError:
        case NfcFailure::noConfiguration:
        case NfcFailure::releaseZero:
        case NfcFailure::noRelayAddress:
        case NfcFailure::relayNotRead:
            return kExitDeviceFailure;
    }
    return kExitDeviceFailure;
}

void endWith(ExitCode code, const std::string& message)
{
    if (code == kExitBadInput)
        throw UsageError(message);
    throw DeviceFailure(message);
}

}  // namespace vek::cli
