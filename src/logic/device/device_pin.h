#pragma once
// The password rule of the amplifiers, the same for every road (USB flows of
// the application, vekcfg): a user password of 0 means the device is not
// protected; otherwise a PIN opens it when it equals the user password or a
// global password that was set. A global password of 0 means "none", so it
// never matches.

#include "logic/models/device_records.h"

#include <optional>

namespace vek {

struct DevicePasswords {
    int user = 0;
    int global = 0;

    bool isProtected() const { return user != 0; }
    bool opens(int pin) const { return pin == user || (global != 0 && pin == global); }
};

// The two passwords of an image, or nothing when the layout does not place
// both inside it (such an image is not trusted as unprotected).
std::optional<DevicePasswords> devicePasswordsOf(const cfg_version& layout, const ByteImage& image);

// Sets the user password of `image` (low byte first); false when the layout
// has no user password inside the image.
bool setUserPassword(ByteImage& image, const cfg_version& layout, int pin);

// The PINs a user can type: three digits.
inline constexpr int kMaxPin = 999;

}  // namespace vek
