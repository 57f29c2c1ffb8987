#include "logic/device/device_identity.h"

namespace vek {

namespace {

void copyPositions(ByteImage& image, const ByteImage& device, const std::vector<int>& positions)
{
    for (const int p : positions) {
        if (p >= 0 && static_cast<std::size_t>(p) < image.size() && static_cast<std::size_t>(p) < device.size())
            image[static_cast<std::size_t>(p)] = device[static_cast<std::size_t>(p)];
    }
}

std::vector<int> passwordPositions(const cfg_version& layout)
{
    std::vector<int> positions = layout.pswUser;
    positions.insert(positions.end(), layout.pswGlobal.begin(), layout.pswGlobal.end());
    return positions;
}

}  // namespace

void keepDeviceIdentity(ByteImage& image, const ByteImage& device, const cfg_version& layout)
{
    std::vector<int> positions = passwordPositions(layout);
    positions.push_back(layout.relHW);
    positions.push_back(layout.relFW);
    positions.insert(positions.end(), layout.serialNbr.begin(), layout.serialNbr.end());
    if (layout.barcode)
        for (int i = 0; i < layout.barcode->nbytes; ++i)
            positions.push_back(layout.barcode->start + i);
    copyPositions(image, device, positions);
}

void keepDevicePasswords(ByteImage& image, const ByteImage& device, const cfg_version& layout)
{
    copyPositions(image, device, passwordPositions(layout));
}

ByteImage withoutPasswords(ByteImage image, const cfg_version& layout)
{
    for (const int p : passwordPositions(layout))
        if (p >= 0 && static_cast<std::size_t>(p) < image.size())
            image[static_cast<std::size_t>(p)] = 0;
    return image;
}

}  // namespace vek
