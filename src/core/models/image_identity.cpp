#include "models/image_identity.h"

namespace vek {

namespace {

std::string hexByte(int b)
{
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[(b >> 4) & 0xF] + digits[b & 0xF];
}

}  // namespace

bool modelByteMatches(int modelByte, int deviceId)
{
    return modelByte == (deviceId & 0xFF);
}

std::optional<std::string> imageMismatch(const ByteImage& image, const cfg_version& layout, int deviceId)
{
    if (layout.end < 0 || image.size() < layout.imageSize())
        return "the image holds " + std::to_string(image.size()) + " bytes; a configuration of model " +
               std::to_string(deviceId) + " holds " + std::to_string(layout.imageSize());
    const auto at = [&](int pos) { return static_cast<int>(image[static_cast<std::size_t>(pos)]); };
    if (layout.start < 0 || layout.start > layout.end)
        return "the image layout puts its start marker at " + std::to_string(layout.start) +
               ", outside the image: no image can be checked with it";
    if (at(layout.start) != kImageMarker)
        return "the image does not start with the configuration marker " + hexByte(kImageMarker) + " (byte " +
               std::to_string(layout.start) + " is " + hexByte(at(layout.start)) + "): it is not a configuration image";
    if (at(layout.end) != kImageMarker)
        return "the image does not end with the configuration marker " + hexByte(kImageMarker) + " (byte " +
               std::to_string(layout.end) + " is " + hexByte(at(layout.end)) + "): it is not a configuration image";
    if (layout.model && *layout.model >= 0 && *layout.model <= layout.end &&
        !modelByteMatches(at(*layout.model), deviceId))
        return "the image was made for another model (model byte " + std::to_string(at(*layout.model)) +
               "), not for model " + std::to_string(deviceId);
    if (layout.cfgver >= 0 && layout.cfgver <= layout.end && at(layout.cfgver) != (layout.index & 0xFF))
        return "the image is laid out for another generation (layout byte " + std::to_string(at(layout.cfgver)) +
               "), not for " + layout.name + " (" + std::to_string(layout.index) + ")";
    return std::nullopt;
}

}  // namespace vek
