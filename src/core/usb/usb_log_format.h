#pragma once
// How the USB exchange shows bytes in the console log.
//
// A configuration image carries the device's user and global passwords, so
// image packets are never logged as they stand: the bytes at the password
// positions are shown as "*", and when the caller cannot say where the
// passwords are, only the packet's length is shown.

#include "core/usb/usb_transport.h"

#include <optional>
#include <set>
#include <string>

namespace vek {

struct cfg_version;

// "[64, 100, 0, ...]": the bytes as decimal values, as the log has always shown them.
std::string formatUsbBytes(const UsbBytes& bytes);

class UsbImageSecrets {
public:
    // Where the passwords are is not known: image packets show only their length.
    UsbImageSecrets() = default;
    // The passwords are at these image positions (counted from the image's first byte).
    static UsbImageSecrets at(std::set<int> positions);
    // The user and global password positions of a layout.
    static UsbImageSecrets ofLayout(const cfg_version& layout);

    bool known() const { return positions_.has_value(); }
    // `bytes` as they sit in the image from `imageOffset` on.
    std::string formatImageBytes(const UsbBytes& bytes, std::size_t imageOffset) const;

private:
    std::optional<std::set<int>> positions_;
};

}  // namespace vek
