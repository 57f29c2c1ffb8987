#include "logic/device_manager/device_actions.h"

#include "core/flavor/custom_defaults.h"

namespace vek {

bool barOffers(const CustomDefaults& flavor, VekDeviceType type, DeviceAction action)
{
    switch (action) {
        case DeviceAction::Load:
        case DeviceAction::Save:
        case DeviceAction::Reset:
            return true;
        case DeviceAction::Pdf:
            return flavor.enablePdf;
        case DeviceAction::Password:
            return type != VekDeviceType::DSPKOVR;
        case DeviceAction::Read:
        case DeviceAction::Write:
            return !flavor.enableNfc;
    }
    return false;
}

bool pageOffers(const CustomDefaults& flavor, VekDeviceType type, DeviceAction action)
{
    if (action == DeviceAction::Read || action == DeviceAction::Write)
        return barOffers(flavor, type, action) || programmedOverNfc(type);
    return barOffers(flavor, type, action);
}

bool programmedOverNfc(VekDeviceType type)
{
    return type != VekDeviceType::DSPUSB && type != VekDeviceType::Filter;
}

}  // namespace vek
