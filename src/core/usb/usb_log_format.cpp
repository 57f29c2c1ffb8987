#include "usb/usb_log_format.h"

#include "layouts/cfg_versions.h"

namespace vek {

std::string formatUsbBytes(const UsbBytes& bytes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ", ";
        out += std::to_string(bytes[i]);
    }
    out += "]";
    return out;
}

std::string usbErrorCodeName(int code)
{
    // libusb's error codes are part of its stable interface.
    switch (code) {
    case 0: return "LIBUSB_SUCCESS";
    case -1: return "LIBUSB_ERROR_IO";
    case -2: return "LIBUSB_ERROR_INVALID_PARAM";
    case -3: return "LIBUSB_ERROR_ACCESS";
    case -4: return "LIBUSB_ERROR_NO_DEVICE";
    case -5: return "LIBUSB_ERROR_NOT_FOUND";
    case -6: return "LIBUSB_ERROR_BUSY";
    case -7: return "LIBUSB_ERROR_TIMEOUT";
    case -8: return "LIBUSB_ERROR_OVERFLOW";
    case -9: return "LIBUSB_ERROR_PIPE";
    case -10: return "LIBUSB_ERROR_INTERRUPTED";
    case -11: return "LIBUSB_ERROR_NO_MEM";
    case -12: return "LIBUSB_ERROR_NOT_SUPPORTED";
    default: return "LIBUSB_ERROR_OTHER";
    }
}

UsbImageSecrets UsbImageSecrets::at(std::set<int> positions)
{
    UsbImageSecrets s;
    s.positions_ = std::move(positions);
    return s;
}

UsbImageSecrets UsbImageSecrets::ofLayout(const cfg_version& layout)
{
    std::set<int> positions(layout.pswUser.begin(), layout.pswUser.end());
    positions.insert(layout.pswGlobal.begin(), layout.pswGlobal.end());
    return at(std::move(positions));
}

std::string UsbImageSecrets::formatImageBytes(const UsbBytes& bytes, std::size_t imageOffset) const
{
    if (!positions_)
        return std::to_string(bytes.size()) + " bytes";
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ", ";
        if (positions_->count(static_cast<int>(imageOffset + i)))
            out += "*";
        else
            out += std::to_string(bytes[i]);
    }
    out += "]";
    return out;
}

}  // namespace vek
