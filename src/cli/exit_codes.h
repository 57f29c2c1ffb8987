#pragma once
// vekcfg's exit codes and the one mapping from how a device operation ended
// to them. Every command that talks to a device ends through this mapping:
//   0 done;
//   1 the device or the exchange failed, or the device refused what was
//     asked (a wrong PIN: the PIN given opens neither of its passwords);
//   2 bad input: a malformed argument or file, an image that is not the
//     model's or holds values outside its limits, a PIN the device needs
//     but that was not given.

#include "cli/cli_command.h"

#include "logic/device/device_operation_error.h"
#include "logic/nfc/nfc_failure.h"

#include <string>

namespace vek::cli {

enum ExitCode : int { kExitDone = 0, kExitDeviceFailure = 1, kExitBadInput = 2 };

ExitCode exitCodeOf(DeviceOpError error);
ExitCode exitCodeOf(NfcFailure failure);

// The exception that ends the command with `code` and `message` on stderr
// (UsageError for bad input, DeviceFailure otherwise).
[[noreturn]] void endWith(ExitCode code, const std::string& message);

}  // namespace vek::cli
