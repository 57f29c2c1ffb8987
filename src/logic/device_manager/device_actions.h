#pragma once
// The actions of a device page and which of them a model offers: LOAD and
// SAVE always; PDF when the flavor makes reports; PSW for every model but
// the relay programmer (it has no PIN of its own); RESET always; READ and
// WRITE in the bottom bar unless the flavor puts them on the floating NFC
// button.

#include "logic/models/device_records.h"

namespace vek {

struct CustomDefaults;

enum class DeviceAction { Load, Save, Pdf, Password, Reset, Read, Write };

// Whether the page's bottom bar carries `action` for a model of `type`.
bool barOffers(const CustomDefaults& flavor, VekDeviceType type, DeviceAction action);

// Whether the page offers `action` at all (in the bar or on the NFC button).
bool pageOffers(const CustomDefaults& flavor, VekDeviceType type, DeviceAction action);

// Whether a model of `type` is programmed over NFC (the tag on the unit, or
// the relay programmer) rather than over USB.
bool programmedOverNfc(VekDeviceType type);

}  // namespace vek
