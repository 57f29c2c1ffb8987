// Device operations hold their unit against other programs: a unit another
// program holds is neither read nor written (and the holder is named), and
// an operation holds its unit from its read to its write.

#include "device_operations_rig.h"

#include "logic/device/unit_locks.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vek {
namespace {

using namespace std::chrono_literals;
using testing::kOpen;
using testing::OperationsRig;

std::string unitOf(int model)
{
    return "usb-" + std::to_string(kVekUsbVendorId) + "-" + std::to_string(model);
}

struct LockedRig : OperationsRig {
    QTemporaryDir lockDir;
    QString folder = lockDir.filePath(QStringLiteral("locks"));
    // Another program's view of the same locks.
    UnitLocks otherProgram{folder};

    LockedRig()
    {
        operations = std::make_unique<DeviceOperations>(
            UsbLink::over(usb, std::make_shared<const UnitLocks>(folder, 300ms)), prompts);
        operations->setBackup(backup);
    }
};

TEST(DeviceOperationsLock, AUnitHeldByAnotherProgramIsNeitherReadNorWrittenAndTheHolderIsNamed)
{
    LockedRig rig;
    const UnitLockTaking held = rig.otherProgram.tryTake(unitOf(kOpen));
    ASSERT_TRUE(held.lock) << held.error;
    const ByteImage before = rig.imageOf(kOpen);

    const DeviceOpResult read = rig.read(kOpen);
    EXPECT_EQ(read.error, DeviceOpError::Busy);
    EXPECT_TRUE(read.image.empty());

    const DeviceOpResult written = rig.write(kOpen, rig.foreignSettings(kOpen));
    EXPECT_EQ(written.error, DeviceOpError::Busy);
    EXPECT_NE(written.detail.find("in use by logic_tests, process"), std::string::npos) << written.detail;
    EXPECT_TRUE(rig.prompts->previews.empty()) << "the write went as far as its preview";
    EXPECT_EQ(rig.imageOf(kOpen), before);
    EXPECT_EQ(rig.amplifier(kOpen)->imagesStored(), 0);
    EXPECT_FALSE(rig.operations->running());
}

TEST(DeviceOperationsLock, AWriteHoldsItsUnitFromItsReadToItsWriteAndLetsItGoAfter)
{
    LockedRig rig;
    bool heldDuringPreview = false;
    rig.prompts->onConfirmWrite = [&] { heldDuringPreview = rig.otherProgram.tryTake(unitOf(kOpen)).heldByAnother(); };

    const DeviceOpResult written = rig.write(kOpen, rig.foreignSettings(kOpen));
    ASSERT_TRUE(written.ok()) << written.detail;
    EXPECT_TRUE(heldDuringPreview) << "another program could write between the read and the write";
    EXPECT_TRUE(rig.otherProgram.tryTake(unitOf(kOpen)).lock) << "the unit stays held after the write";
}

}  // namespace
}  // namespace vek
