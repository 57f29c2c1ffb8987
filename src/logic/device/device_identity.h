#pragma once
// What makes an image one unit's own: its hardware and firmware releases,
// serial number, barcode and both passwords. A WRITE changes a unit's
// settings, never its identity; a backup keeps everything but the passwords.

#include "logic/models/device_records.h"

namespace vek {

// Copies the identity bytes of `device` (the unit's current image) into
// `image`. Positions outside either image are left alone.
void keepDeviceIdentity(ByteImage& image, const ByteImage& device, const cfg_version& layout);

// Copies only the two passwords of `device` into `image`.
void keepDevicePasswords(ByteImage& image, const ByteImage& device, const cfg_version& layout);

// `image` with both passwords set to 0, as backups hold it.
ByteImage withoutPasswords(ByteImage image, const cfg_version& layout);

}  // namespace vek
