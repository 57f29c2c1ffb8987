#pragma once
// Where the relay programmer finds a model's configuration: the address its
// description gives as hexadecimal text ("3E000"). A model without one cannot
// be read or written through the relay programmer.

#include <cstdint>
#include <optional>

namespace vek {

class VekDeviceDsp;

// The address, or nothing when the description has none or it is not
// hexadecimal text.
std::optional<std::uint32_t> relayConfigAddress(const VekDeviceDsp& description);

}  // namespace vek
