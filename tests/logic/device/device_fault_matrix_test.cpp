// Every way a simulated USB amplifier can misbehave, against every device
// operation: each ends with its own kind of failure and the words for it,
// the device is given back (once the fault is gone the next read works), and
// a write that failed leaves the device's image as it was.

#include "device_operations_rig.h"

#include "core/i18n/translations.h"
#include "logic/device/device_operation_messages.h"
#include "platform/sim/simulated_usb_faults.h"

#include <gtest/gtest.h>

#include <functional>

namespace vek {
namespace {

using sim::UsbFaultKind;
using testing::kOpen;
using testing::OperationsRig;

enum class Operation { Read, Write, ChangePin };

const char* nameOf(Operation operation)
{
    switch (operation) {
        case Operation::Read:
            return "read";
        case Operation::Write:
            return "write";
        case Operation::ChangePin:
            return "PIN change";
    }
    return "?";
}

DeviceOpKind kindOf(Operation operation)
{
    switch (operation) {
        case Operation::Read:
            return DeviceOpKind::Read;
        case Operation::Write:
            return DeviceOpKind::Write;
        case Operation::ChangePin:
            return DeviceOpKind::ChangePin;
    }
    return DeviceOpKind::Read;
}

// Where in an operation the fault strikes: from its first exchange (the read
// every operation starts with), or only in the exchange that writes.
enum class Stage { FirstExchange, WriteExchange };

struct Row {
    UsbFaultKind fault;
    Operation operation;
    Stage stage;
    DeviceOpError error;
};

std::string describe(const Row& row)
{
    std::string fault = "?";
    for (const auto& n : sim::usbFaultNames())
        if (n.kind == row.fault)
            fault = n.name;
    return fault + " during a " + nameOf(row.operation) +
           (row.stage == Stage::WriteExchange ? " (in the writing exchange)" : "");
}

// The table: every fault kind × read, write, PIN change; writes and PIN
// changes also with the fault striking only the exchange that writes.
std::vector<Row> rows()
{
    struct Expected {
        UsbFaultKind fault;
        DeviceOpError read;   // also what a write meets in its first exchange
        DeviceOpError write;  // in the writing exchange
        bool strikesWrites;   // the fault can wait for the writing exchange
    };
    const Expected expected[] = {
        {UsbFaultKind::Absent, DeviceOpError::NotConnected, DeviceOpError::NotConnected, false},
        {UsbFaultKind::NoPermission, DeviceOpError::NoPermission, DeviceOpError::NoPermission, false},
        {UsbFaultKind::Timeout, DeviceOpError::Timeout, DeviceOpError::Timeout, true},
        {UsbFaultKind::Short, DeviceOpError::ShortImage, DeviceOpError::BadAcknowledgment, true},
        {UsbFaultKind::Unplugged, DeviceOpError::NotConnected, DeviceOpError::NotConnected, true},
        // The whole image went out and only its confirmation is missing: the
        // unit may hold it, so the write is not confirmed rather than failed.
        {UsbFaultKind::NoFinalAck, DeviceOpError::Timeout, DeviceOpError::NotConfirmed, true},
    };
    std::vector<Row> table;
    for (const auto& e : expected) {
        for (const Operation op : {Operation::Read, Operation::Write, Operation::ChangePin}) {
            table.push_back({e.fault, op, Stage::FirstExchange, e.read});
            if (op != Operation::Read && e.strikesWrites)
                table.push_back({e.fault, op, Stage::WriteExchange, e.write});
        }
    }
    return table;
}

constexpr int kNewPin = 456;

// `settings`: what a write writes (taken before the fault, which may take the
// device off the bus).
DeviceOpResult runOperation(OperationsRig& rig, Operation operation, const ByteImage& settings)
{
    switch (operation) {
        case Operation::Read:
            return rig.read(kOpen);
        case Operation::Write:
            return rig.write(kOpen, settings);
        case Operation::ChangePin:
            rig.prompts->pins = {kNewPin, kNewPin};
            return rig.changePin(kOpen);
    }
    return {};
}

// The fault gone: the unit back on the bus if it left it, holding what it held.
void clearFault(OperationsRig& rig, const std::shared_ptr<sim::AmplifierDevice>& amplifier)
{
    rig.bus->setOpenError(std::nullopt);
    if (amplifier->unplugged() || !rig.bus->amplifier(kOpen)) {
        rig.bus->unplug(kOpen);
        rig.bus->plug(sim::makeVirtualAmplifier(kOpen, amplifier->image()));
    } else {
        amplifier->setFaults({});
    }
    rig.usb->refreshPresence();
}

TEST(DeviceFaultMatrix, EveryFaultEndsEveryOperationWithItsOwnFailureAndTheDeviceGivenBack)
{
    const Translations& texts = Translations::of(AppLocale::en);
    for (const Row& row : rows()) {
        SCOPED_TRACE(describe(row));
        OperationsRig rig;
        const std::shared_ptr<sim::AmplifierDevice> amplifier = rig.amplifier(kOpen);
        const UsbBytes before = amplifier->image();
        const ByteImage settings = rig.foreignSettings(kOpen);
        sim::applyUsbFault(*rig.bus, *amplifier, row.fault, row.stage == Stage::WriteExchange ? 1 : 0);
        rig.usb->refreshPresence();

        const DeviceOpResult result = runOperation(rig, row.operation, settings);

        EXPECT_EQ(result.error, row.error) << deviceOpErrorName(result.error) << ": " << result.detail;
        EXPECT_FALSE(result.detail.empty()) << "the log and vekcfg say what failed";
        const std::string message =
            deviceOperationMessage(result.error, result.failedStep(kindOf(row.operation)), texts);
        EXPECT_NE(message, texts.errorunknown()) << "a failure told as an unknown error";
        // A failed exchange is named by what it was doing: the read every
        // operation starts with, or the write.
        const std::string& reading = texts.exceptionrd();
        const std::string& writing = texts.exceptionwr();
        if (message.rfind(reading, 0) == 0 || message.rfind(writing, 0) == 0) {
            EXPECT_EQ(message.rfind(row.stage == Stage::FirstExchange ? reading : writing, 0), 0u) << message;
        }
        EXPECT_NE(message, deviceOperationMessage(DeviceOpError::TransferFailed, kindOf(row.operation), texts))
            << "a failure told with the words for any failed transfer";
        EXPECT_TRUE(result.image.empty() || row.operation != Operation::Read) << "no image from a failed read";

        EXPECT_FALSE(rig.operations->running());
        EXPECT_EQ(rig.bus->stats().openHandles(), 0) << "the device was not closed";
        EXPECT_EQ(amplifier->image(), before) << "a failed operation changed the device's image";
        EXPECT_EQ(amplifier->imagesStored(), 0);

        clearFault(rig, amplifier);
        const DeviceOpResult next = rig.read(kOpen);
        ASSERT_TRUE(next.ok()) << deviceOpErrorName(next.error) << ": " << next.detail;
        EXPECT_EQ(UsbBytes(next.image.begin(), next.image.end()), before);
    }
}

// The device's acknowledgment of the write command comes with half a packet:
// the write stops there, says so and leaves the device as it was.
TEST(DeviceFaultMatrix, AShortWriteAcknowledgmentIsToldAsSuchAndNeverAsSuccess)
{
    OperationsRig rig;
    sim::applyUsbFault(*rig.bus, *rig.amplifier(kOpen), UsbFaultKind::Short, 1);
    const ByteImage before = rig.imageOf(kOpen);

    const DeviceOpResult result = rig.write(kOpen, rig.foreignSettings(kOpen));

    ASSERT_EQ(result.error, DeviceOpError::BadAcknowledgment) << result.detail;
    EXPECT_NE(result.detail.find("acknowledgment of the write command came with 32 of 64 bytes"), std::string::npos)
        << result.detail;
    const Translations& texts = Translations::of(AppLocale::en);
    EXPECT_EQ(deviceOperationMessage(result.error, DeviceOpKind::Write, texts),
              texts.exceptionwr() + "\n" + texts.errorwaitingack());
    EXPECT_EQ(rig.imageOf(kOpen), before);
}

}  // namespace
}  // namespace vek
