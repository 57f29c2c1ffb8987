#include "logic/settings/slot_setup.h"

#include "editor_test_device.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

using testing::kUhf;
using testing::kVhfUhf;

TEST(SlotSetup, CopiesTheChannelFieldsAndRecomputesConflicts)
{
    auto device = testing::makeDevice();
    Slot& slot = device->slots[2];
    Slot result = Slot::from(slot);
    result.enable = true;
    result.inNum = kVhfUhf;
    result.inIndex = 20;  // the output channel of filter 0
    result.outIndex = 20;
    result.bandIndex = 2;
    result.id = 77;  // not copied

    applySlotSetup(slot, result, *device);

    EXPECT_EQ(slot.id, 2);
    EXPECT_TRUE(slot.enable);
    EXPECT_EQ(slot.inNum, kVhfUhf);
    EXPECT_EQ(slot.inIndex, 20);
    EXPECT_EQ(slot.outIndex, 20);
    EXPECT_EQ(slot.bandIndex, 2);
    EXPECT_EQ(slot.overlap, true);
    EXPECT_EQ(device->slots[0].overlap, true);
    EXPECT_EQ(device->slots[1].overlap, false);
}

TEST(SlotSetup, TakesTheResultsFlagsOnlyOnUsbDevicesWithShiftFlags)
{
    struct Case {
        VekDeviceType type;
        std::optional<bool> supportUBflags;
        bool takesFlags;
    };
    const Case cases[] = {
        {VekDeviceType::DSPUSB, true, true},
        {VekDeviceType::DSPUSB, false, false},
        {VekDeviceType::DSPUSB, std::nullopt, false},
        {VekDeviceType::DSPNFC, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.type));
        auto device = testing::makeDevice();
        device->type = c.type;
        device->supportUBflags = c.supportUBflags;
        Slot& slot = device->slots[0];
        const auto own = slot.flags;
        Slot result = Slot::from(slot);
        result.flags = std::make_shared<Flags>();

        applySlotSetup(slot, result, *device);

        EXPECT_EQ(slot.flags, c.takesFlags ? result.flags : own);
        EXPECT_EQ(slot.inNum, kUhf);
    }
}

}  // namespace
}  // namespace vek
