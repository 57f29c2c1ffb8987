#pragma once
// How a device operation (read, write, PIN change) ended. Every failure has
// its own kind, so the application and vekcfg can each tell it plainly; the
// user's words for a kind come from deviceOperationMessage().

#include <string>

namespace vek {

enum class DeviceOpError {
    None,               // done
    NoDescription,      // nothing on screen to read into or write from
    NotConnected,       // the model is not (or no longer) on the bus
    NoPermission,       // the system does not let this user open the device
    Busy,               // another exchange with a device is running
    Timeout,            // the device stopped answering
    TransferFailed,     // a transfer failed, or the device did not confirm a write
    BadAcknowledgment,  // the device's acknowledgment of a write came short or garbled
    NothingReceived,    // the device answered the read with nothing
    ShortImage,         // the device sent less than a whole image
    WrongPin,           // the PIN typed opens neither password of the device
    Cancelled,          // the user left a prompt or declined
    PinsDiffer,         // the new PIN was typed differently the second time
    EncodeFailed,       // the settings cannot be turned into an image
    WrongImage,         // the image is not a configuration of this model
    OutsideLimits,      // the image holds values outside the model's limits
    OtherUnit,          // a verbatim image of another unit (its serial number differs)
    BackupFailed,       // no backup of the device could be kept and the user chose not to write
    NotConfirmed,       // the image went out whole; the device did not confirm it (it may hold it)
};

// The kind's name for the log ("Timeout").
const char* deviceOpErrorName(DeviceOpError error);

// The operation that failed, for the words that depend on it.
enum class DeviceOpKind { Read, Write, ChangePin };

}  // namespace vek
