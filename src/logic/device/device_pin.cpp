#include "logic/device/device_pin.h"

namespace vek {

namespace {

bool inside(const std::vector<int>& positions, const ByteImage& image)
{
    if (positions.size() != 2)
        return false;
    for (const int p : positions)
        if (p < 0 || static_cast<std::size_t>(p) >= image.size())
            return false;
    return true;
}

int word(const std::vector<int>& positions, const ByteImage& image)
{
    return image[static_cast<std::size_t>(positions[0])] | (image[static_cast<std::size_t>(positions[1])] << 8);
}

}  // namespace

std::optional<DevicePasswords> devicePasswordsOf(const cfg_version& layout, const ByteImage& image)
{
    if (!inside(layout.pswUser, image) || !inside(layout.pswGlobal, image))
        return std::nullopt;
    return DevicePasswords{word(layout.pswUser, image), word(layout.pswGlobal, image)};
}

bool setUserPassword(ByteImage& image, const cfg_version& layout, int pin)
{
    if (!inside(layout.pswUser, image))
        return false;
    image[static_cast<std::size_t>(layout.pswUser[0])] = static_cast<std::uint8_t>(pin & 0xFF);
    image[static_cast<std::size_t>(layout.pswUser[1])] = static_cast<std::uint8_t>((pin >> 8) & 0xFF);
    return true;
}

}  // namespace vek
