#include "core/models/relay_address.h"

#include "core/models/vek_device_dsp.h"

#include <charconv>

namespace vek {

std::optional<std::uint32_t> relayConfigAddress(const VekDeviceDsp& description)
{
    if (!description.dsqCfgAddress || description.dsqCfgAddress->empty())
        return std::nullopt;
    const std::string& text = *description.dsqCfgAddress;
    std::uint32_t address = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), address, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return address;
}

}  // namespace vek
