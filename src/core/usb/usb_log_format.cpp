/*
 * Turns USB bytes into bracketed decimal text for the log. Image packets go through
 * UsbImageSecrets, which masks the bytes at known password positions and gives only a length when
 * those positions are unknown.
 */
#include "core/usb/usb_log_format.h"

#include "core/layouts/cfg_versions.h"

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

// Each index is shifted by imageOffset before the lookup: with offset 64 and position 70 marked,
// bytes[6] prints as "*". An empty position set counts as known and masks nothing.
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
