#include "core/models/image_identity.h"

namespace vek {

std::string hexByteText(int b)
{
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[(b >> 4) & 0xF] + digits[b & 0xF];
}

bool modelByteMatches(int modelByte, int deviceId)
{
    return modelByte == (deviceId & 0xFF);
}

std::string ImageMismatch::text(const std::string& model) const
{
    const std::string who = model.empty() ? "model " + std::to_string(deviceId) : model;
    switch (kind) {
        case Kind::tooShort:
            return "the image holds " + std::to_string(held) + " bytes; a configuration of " + who + " holds " +
                   std::to_string(needed);
        case Kind::startOutside:
            return "the image layout puts its start marker at " + std::to_string(position) +
                   ", outside the image: no image can be checked with it";
        case Kind::noStartMarker:
            return "the image does not start with the configuration marker " + hexByteText(kImageMarker) + " (byte " +
                   std::to_string(position) + " is " + hexByteText(found) + "): it is not a configuration image";
        case Kind::noEndMarker:
            return "the image does not end with the configuration marker " + hexByteText(kImageMarker) + " (byte " +
                   std::to_string(position) + " is " + hexByteText(found) + "): it is not a configuration image";
        case Kind::otherModel:
            return "the image was made for another model (model byte " + std::to_string(found) + "), not for " + who;
        case Kind::otherGeneration:
            return "the image is laid out for another generation (layout byte " + std::to_string(found) +
                   "), not for " + layoutName + " (" + std::to_string(layoutIndex) + ")";
    }
    return "the image is not a configuration of " + who;
}

std::optional<ImageMismatch> findImageMismatch(const ByteImage& image, const cfg_version& layout, int deviceId)
{
    ImageMismatch why;
    why.deviceId = deviceId;
    const auto refused = [&why](ImageMismatch::Kind kind, int position = 0, int found = 0) {
        why.kind = kind;
        why.position = position;
        why.found = found;
        return std::optional<ImageMismatch>(why);
    };
    if (layout.end < 0 || image.size() < layout.imageSize()) {
        why.held = image.size();
        why.needed = layout.imageSize();
        return refused(ImageMismatch::Kind::tooShort);
    }
    const auto at = [&](int pos) { return static_cast<int>(image[static_cast<std::size_t>(pos)]); };
    if (layout.start < 0 || layout.start > layout.end)
        return refused(ImageMismatch::Kind::startOutside, layout.start);
    if (at(layout.start) != kImageMarker)
        return refused(ImageMismatch::Kind::noStartMarker, layout.start, at(layout.start));
    if (at(layout.end) != kImageMarker)
        return refused(ImageMismatch::Kind::noEndMarker, layout.end, at(layout.end));
    if (layout.model && *layout.model >= 0 && *layout.model <= layout.end &&
        !modelByteMatches(at(*layout.model), deviceId))
        return refused(ImageMismatch::Kind::otherModel, *layout.model, at(*layout.model));
    if (layout.cfgver >= 0 && layout.cfgver <= layout.end && at(layout.cfgver) != (layout.index & 0xFF)) {
        why.layoutName = layout.name;
        why.layoutIndex = layout.index;
        return refused(ImageMismatch::Kind::otherGeneration, layout.cfgver, at(layout.cfgver));
    }
    return std::nullopt;
}

std::optional<std::string> imageMismatch(const ByteImage& image, const cfg_version& layout, int deviceId)
{
    if (const auto why = findImageMismatch(image, layout, deviceId))
        return why->text();
    return std::nullopt;
}

}  // namespace vek
