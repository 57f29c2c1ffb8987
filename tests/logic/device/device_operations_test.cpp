// The device operations (read, write, PIN change) against the simulated
// amplifier set on a simulated bus, with the user's answers scripted: no
// window, no widgets.

#include "device_operations_rig.h"

#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "core/usb/usb_utils.h"
#include "logic/device/device_identity.h"
#include "logic/device/device_operations.h"
#include "logic/device/device_pin.h"
#include "logic/files/config_backup.h"
#include "platform/sim/simulated_usb_bus.h"
#include "platform/sim/virtual_amplifier_factory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include <deque>

namespace vek {
namespace {

using sim::AmplifierFaults;
using testing::kOpen;
using testing::kProtected;
using testing::OperationsRig;
using testing::ScriptedDevicePrompts;

// Each bytes position of `a` and `b` that differ.
std::vector<int> differences(const ByteImage& a, const ByteImage& b)
{
    std::vector<int> out;
    // Only the length both images share is compared, so a difference in size goes unreported: {1,
    // 2, 3} against {1, 9, 3, 4} gives {1}. The positions come out in ascending order, which the
    // comparison with a layout's byte list relies on.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            out.push_back(static_cast<int>(i));
    return out;
}

// ---------------------------------------------------------------- PIN rule

TEST(DevicePinRule, UserOrAGlobalPasswordThatWasSetOpensAProtectedDevice)
{
    struct Case {
        DevicePasswords passwords;
        int pin;
        bool opens;
    };
    // Where both passwords are set, either opens the device. The cases with a global password of 0
    // pin down that 0 means "not set" there: without that rule, typing 0 would open any unit that
    // has only a user PIN.
    const Case cases[] = {
        {{123, 456}, 123, true},  {{123, 456}, 456, true},
        {{123, 456}, 124, false}, {{123, 0}, 0, false},  // a global password of 0 is none: PIN 0 opens nothing
        {{123, 0}, 123, true},    {{5, 0}, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.passwords.opens(c.pin), c.opens)
            << "user " << c.passwords.user << " global " << c.passwords.global << " pin " << c.pin;
    EXPECT_FALSE((DevicePasswords{0, 0}).isProtected());
}

// ---------------------------------------------------------------- read

TEST(DeviceOperations, ReadOfAnUnprotectedUnitAsksNothingAndBringsItsImage)
{
    OperationsRig rig;
    // The rig waits for the coroutine to end, so the result is final here and running() must
    // already be false again. No PIN answer is scripted: had the read asked for one, it would have
    // ended as Cancelled.
    const DeviceOpResult result = rig.read(kOpen);
    ASSERT_TRUE(result.ok()) << deviceOpErrorName(result.error) << ": " << result.detail;
    EXPECT_EQ(result.image, rig.imageOf(kOpen));
    EXPECT_TRUE(rig.prompts->pinRequests.empty());
    EXPECT_FALSE(rig.operations->running());
}

TEST(DeviceOperations, ReadOfTheProtectedUnitTakesItsPinOnly)
{
    // An empty `typed` stands for the user leaving the PIN entry, which has to end as Cancelled
    // and not as WrongPin.
    struct Case {
        std::optional<int> typed;
        DeviceOpError error;
    };
    // Simulated 101: user PIN 123, global password 0 ("none").
    const Case cases[] = {{123, DeviceOpError::None},
                          {124, DeviceOpError::WrongPin},
                          {0, DeviceOpError::WrongPin},
                          {std::nullopt, DeviceOpError::Cancelled}};
    for (const auto& c : cases) {
        SCOPED_TRACE("typed " + std::to_string(c.typed.value_or(-1)));
        OperationsRig rig;
        // The case that types 0 means something only while the unit's global password is 0, so
        // this is made sure of first.
        ASSERT_EQ(devicePasswordsOf(rig.layoutOf(kProtected), rig.imageOf(kProtected))->global, 0);
        rig.prompts->pins = {c.typed};
        const DeviceOpResult result = rig.read(kProtected);
        EXPECT_EQ(result.error, c.error) << result.detail;
        // Exactly one request, also after a wrong PIN: the operation ends there and does not ask
        // again.
        EXPECT_EQ(rig.prompts->pinRequests, std::vector<PinRequest>{PinRequest::Current});
        EXPECT_EQ(result.image.empty(), !result.ok()) << "no image behind a wrong or missing PIN";
    }
}

// Every fault the simulated device can show reaches the caller as its own kind.
TEST(DeviceOperations, EachDeviceFaultReachesTheCallerAsItsKind)
{
    struct Case {
        const char* what;
        std::function<void(OperationsRig&)> arrange;
        DeviceOpError error;
    };
    // Turns a function that sets fault fields into one that arranges a rig. `set` is captured by
    // value because the returned function runs later, in the loop over the cases, when the
    // parameter itself is gone.
    const auto faults = [](std::function<void(AmplifierFaults&)> set) {
        return [set](OperationsRig& rig) {
            AmplifierFaults f;
            set(f);
            rig.amplifier(kOpen)->setFaults(f);
        };
    };
    const Case cases[] = {
        {"not on the bus",
         [](OperationsRig& rig) {
             // Taking the unit off the bus is followed by a presence refresh, so that the USB
             // layer above the bus works from the new state when the read starts.
             rig.bus->unplug(kOpen);
             rig.usb->refreshPresence();
         },
         DeviceOpError::NotConnected},
        {"no permission", [](OperationsRig& rig) { rig.bus->setOpenError(UsbFailure::NoPermission); },
         DeviceOpError::NoPermission},
        {"time-out", faults([](AmplifierFaults& f) { f.timeoutAtTransfer = 5; }), DeviceOpError::Timeout},
        {"unplugged during the read", faults([](AmplifierFaults& f) { f.unplugAtTransfer = 3; }),
         DeviceOpError::NotConnected},
        {"short packet in the middle", faults([](AmplifierFaults& f) {
             // Transfer 3 brings 10 bytes where a full packet holds 64, and more of the image was
             // still to come: the read has to end as ShortImage instead of handing on an image
             // with a gap.
             f.shortPacketAtTransfer = 3;
             f.shortPacketLength = 10;
         }),
         DeviceOpError::ShortImage},
        {"no final acknowledgment", faults([](AmplifierFaults& f) { f.missingFinalAck = true; }),
         DeviceOpError::Timeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, since a fault, a missing unit or an open error would otherwise
        // still be there for the next one.
        OperationsRig rig;
        c.arrange(rig);
        const DeviceOpResult result = rig.read(kOpen);
        EXPECT_EQ(result.error, c.error) << deviceOpErrorName(result.error) << ": " << result.detail;
        EXPECT_TRUE(result.image.empty());
        EXPECT_FALSE(rig.operations->running());
    }
}

TEST(DeviceOperations, AShortLastPacketStillGivesTheWholeImage)
{
    // The image has 577 bytes and a packet 64: nine packets bring bytes 0 to 575 and the tenth
    // only byte 576. A last packet cut to one byte therefore loses nothing, and the read must not
    // take it for a short image.
    OperationsRig rig;
    AmplifierFaults f;
    f.shortPacketAtTransfer = 19;  // the tenth packet: only image byte 576
    f.shortPacketLength = 1;
    rig.amplifier(kOpen)->setFaults(f);
    const DeviceOpResult result = rig.read(kOpen);
    ASSERT_TRUE(result.ok()) << result.detail;
    EXPECT_EQ(result.image, rig.imageOf(kOpen));
}

TEST(DeviceOperations, ASecondOperationWhileOneRunsIsRefusedAsBusy)
{
    OperationsRig rig;
    AmplifierFaults slow;
    // The delay on the transfers keeps the first read under way while the second operation is
    // tried.
    slow.latency = std::chrono::milliseconds(5);
    rig.amplifier(kOpen)->setFaults(slow);
    // The coroutine runs at once up to its first suspension, so the operation already counts as
    // running when the call returns. The task is kept in `first` to be awaited further down.
    QCoro::Task<DeviceOpResult> first = rig.operations->read(rig.target(kOpen));
    ASSERT_TRUE(rig.operations->running());
    // The refusal must come from the running read and must not disturb it: the read still ends
    // well afterwards, and nothing has been stored on the unit.
    EXPECT_EQ(rig.write(kOpen, rig.imageOf(kOpen)).error, DeviceOpError::Busy);
    EXPECT_TRUE(QCoro::waitFor(first).ok());
    EXPECT_EQ(rig.amplifier(kOpen)->imagesStored(), 0);
}

// ---------------------------------------------------------------- write

// The models of the simulated set (the catalogue's USB category).
std::vector<int> simulatedModels(const OperationsRig& rig)
{
    std::vector<int> models;
    for (const auto& device : rig.usb->vekDeviceUsbList())
        models.push_back(device.pid);
    return models;
}

TEST(DeviceOperations, ReadThenWriteWithoutEditsLeavesTheImageUnchanged)
{
    // This rig serves only to list the models. The loop builds another for each of them, so that
    // stored images, previews and leftover PIN answers do not mix.
    const OperationsRig models;
    // Guards against a loop over an empty or nearly empty list, which would pass without testing
    // anything.
    ASSERT_GE(simulatedModels(models).size(), 3u);
    for (const int model : simulatedModels(models)) {
        SCOPED_TRACE("model " + std::to_string(model));
        OperationsRig rig;
        const ByteImage before = rig.imageOf(model);
        // Two answers, because the read and the write each ask for the PIN of a protected unit. An
        // unprotected unit asks for none and leaves them unused.
        rig.prompts->pins = {123, 123};
        const DeviceOpResult read = rig.read(model);
        ASSERT_TRUE(read.ok()) << read.detail;
        const DeviceOpResult written = rig.write(model, read.image);
        ASSERT_TRUE(written.ok()) << deviceOpErrorName(written.error) << ": " << written.detail;
        // An image equal to the one held is still written, once: the preview reports that nothing
        // changes, but the operation does not skip the write.
        EXPECT_EQ(rig.amplifier(model)->imagesStored(), 1);
        EXPECT_EQ(rig.imageOf(model), before);
        ASSERT_EQ(rig.prompts->previews.size(), 1u);
        EXPECT_TRUE(rig.prompts->previews.front().nothingChanges()) << "the preview said so";
    }
}

TEST(DeviceOperations, TheEncodedSettingsOfEveryModelAreWrittenWithItsIdentity)
{
    const OperationsRig models;
    for (const int model : simulatedModels(models)) {
        SCOPED_TRACE("model " + std::to_string(model));
        OperationsRig rig;
        // The settings come from the model's description in the assets, not from the unit's image,
        // so this covers encoding a whole description. It is also why only identity fields are
        // compared afterwards: the settings themselves may differ from what the unit held.
        auto description = VekDevice::getFromJsonAsset(rig.assets, VekDevice::descriptionPath(model), VekUsbDefaults());
        ASSERT_TRUE(description);
        const Channel_Plans plans = Channel_Plans::getFromJsonAsset(rig.assets);
        const ByteImage before = rig.imageOf(model);
        rig.prompts->pins = {123};

        // The channel plan handed over is the one the description itself selects.
        const DeviceOpResult written = QCoro::waitFor(rig.operations->writeDescription(
            rig.target(model), *description, plans.getPlan(description->extras.plans.value)));

        ASSERT_TRUE(written.ok()) << deviceOpErrorName(written.error) << ": " << written.detail;
        const cfg_version& layout = rig.layoutOf(model);
        const ByteImage after = rig.imageOf(model);
        EXPECT_EQ(layout.getSerial(after), layout.getSerial(before));
        EXPECT_EQ(layout.getUserPsw(after), layout.getUserPsw(before));
        EXPECT_EQ(layout.getRelFW(after), layout.getRelFW(before));
    }
}

TEST(DeviceOperations, WriteChangesSettingsAndKeepsTheUnitsIdentity)
{
    OperationsRig rig;
    const ByteImage before = rig.imageOf(kProtected);
    const cfg_version& layout = rig.layoutOf(kProtected);
    rig.prompts->pins = {123};

    // The image written carries another serial number, firmware release, barcode and passwords,
    // besides one changed setting. The list of differences below shows that just the setting got
    // through.
    const DeviceOpResult written = rig.write(kProtected, rig.foreignSettings(kProtected));

    ASSERT_TRUE(written.ok()) << written.detail;
    const ByteImage after = rig.imageOf(kProtected);
    EXPECT_EQ(differences(before, after), std::vector<int>{layout.output.attenvhf}) << "only the setting changed";
    // The written image had a user password of 0. Had it been taken over, the unit would have lost
    // its protection.
    EXPECT_EQ(layout.getUserPsw(after), 123);
    EXPECT_EQ(layout.getGblPsw(after), 0);
    EXPECT_EQ(layout.getSerial(after), 1000 + kProtected);
}

TEST(DeviceOperations, TheWritePreviewListsTheSettingsTheDeviceLosesAndNoIdentity)
{
    OperationsRig rig;
    rig.prompts->pins = {123};
    // Taken before the write, since the expected old value in the preview can no longer be read
    // from the unit afterwards.
    const ByteImage before = rig.imageOf(kProtected);

    ASSERT_TRUE(rig.write(kProtected, rig.foreignSettings(kProtected)).ok());

    // Serial number, releases, barcode and passwords of the file are not
    // written, so they are not listed: only the VHF attenuation is.
    ASSERT_EQ(rig.prompts->previews.size(), 1u);
    const WritePreview& preview = rig.prompts->previews.front();
    ASSERT_TRUE(preview.listed()) << preview.unavailable;
    ASSERT_EQ(preview.changes.size(), 1u);
    const SettingChange& change = preview.changes.front();
    EXPECT_EQ(change.section, PreviewSection::Output);
    EXPECT_EQ(change.which, "OUT");
    EXPECT_EQ(change.setting, PreviewSetting::VhfAttenuation);
    // foreignSettings() flips the two lowest bits of this byte, so the new value follows from the
    // held one by the same XOR: a held 5 (binary 101) would be listed as going from "-5dB" to
    // "-6dB" (binary 110).
    const int held = before[static_cast<std::size_t>(rig.layoutOf(kProtected).output.attenvhf)];
    EXPECT_EQ(change.before, PreviewValue::of("-" + std::to_string(held) + "dB"));
    EXPECT_EQ(change.after, PreviewValue::of("-" + std::to_string(held ^ 0x03) + "dB"));
}

TEST(DeviceOperations, AWriteWhosePreviewIsDeclinedWritesNothingAndKeepsNoBackup)
{
    OperationsRig rig;
    rig.prompts->pins = {123};
    // The PIN is right, so the refused preview is the one thing that stops this write.
    rig.prompts->confirmWrites = false;
    const ByteImage before = rig.imageOf(kProtected);

    const DeviceOpResult result = rig.write(kProtected, rig.foreignSettings(kProtected));

    EXPECT_EQ(result.error, DeviceOpError::Cancelled);
    EXPECT_EQ(rig.amplifier(kProtected)->imagesStored(), 0);
    EXPECT_EQ(rig.imageOf(kProtected), before);
    // Either the backup folder was never made or it is empty; both mean that no backup was kept.
    EXPECT_FALSE(QDir(rig.backupDir.filePath(QStringLiteral("backups"))).exists() &&
                 !QDir(rig.backupDir.filePath(QStringLiteral("backups"))).isEmpty())
        << "no backup before the user said yes";
    EXPECT_EQ(rig.prompts->previews.size(), 1u);
}

TEST(DeviceOperations, AWrongOrMissingPinWritesNothing)
{
    for (const std::optional<int> typed : {std::optional<int>(124), std::optional<int>(0), std::optional<int>()}) {
        OperationsRig rig;
        const ByteImage before = rig.imageOf(kProtected);
        rig.prompts->pins = {typed};
        const DeviceOpResult result = rig.write(kProtected, rig.foreignSettings(kProtected));
        // The test is on whether something was typed, not on its value: an optional holding 0
        // counts as typed and must give WrongPin, and only the empty one gives Cancelled.
        EXPECT_EQ(result.error, typed ? DeviceOpError::WrongPin : DeviceOpError::Cancelled);
        EXPECT_EQ(rig.amplifier(kProtected)->imagesStored(), 0);
        EXPECT_EQ(rig.imageOf(kProtected), before);
        // Backups are looked up by model name, model number and serial number. These have to match
        // the rig's target and the unit's serial number, here 1101 for model 101, or the list
        // would be empty whatever the write had done.
        EXPECT_TRUE(rig.backup->backupsOf({"VX model", kProtected, 1000 + kProtected}).isEmpty());
    }
}

TEST(DeviceOperations, AnImageOfAnotherModelOrOfTheWrongSizeIsNeverWritten)
{
    OperationsRig rig;
    ByteImage otherModel = rig.imageOf(kOpen);  // a 102 image for the 101
    ByteImage shortImage = rig.imageOf(kProtected);
    shortImage.resize(400);
    ByteImage random(577, 0x33);
    // Three ways to be wrong: a proper image of another model, the unit's own image cut to 400
    // bytes, and 577 bytes of the right size with meaningless content. No PIN is scripted, so a
    // write that got as far as asking would end as Cancelled instead of WrongImage.
    for (const ByteImage& image : {otherModel, shortImage, random}) {
        const DeviceOpResult result = rig.write(kProtected, image);
        EXPECT_EQ(result.error, DeviceOpError::WrongImage);
    }
    EXPECT_TRUE(rig.amplifier(kProtected)->transfers().empty()) << "refused before the device is touched";
}

TEST(DeviceOperations, AnImageWithValuesOutsideTheModelsLimitsIsRefusedListingThem)
{
    OperationsRig rig;
    const cfg_version& layout = rig.layoutOf(kOpen);
    ByteImage image = rig.imageOf(kOpen);
    // The rest is the unit's own image, so this one byte is the sole reason for the refusal. The
    // detail must quote the value, which lets the user find the setting.
    image[static_cast<std::size_t>(layout.output.attenvhf)] = 200;  // far beyond any attenuation

    const DeviceOpResult result = rig.write(kOpen, image);

    EXPECT_EQ(result.error, DeviceOpError::OutsideLimits);
    EXPECT_NE(result.detail.find("200"), std::string::npos) << result.detail;
    EXPECT_TRUE(rig.amplifier(kOpen)->transfers().empty()) << "refused before the device is touched";
}

TEST(DeviceOperations, TheBackupHoldsTheDevicesImageWithoutItsPasswords)
{
    OperationsRig rig;
    const ByteImage before = rig.imageOf(kProtected);
    const cfg_version& layout = rig.layoutOf(kProtected);
    rig.prompts->pins = {123};

    const DeviceOpResult written = rig.write(kProtected, rig.foreignSettings(kProtected));

    ASSERT_TRUE(written.ok());
    ASSERT_FALSE(written.backupPath.isEmpty());
    QFile file(written.backupPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const ByteImage kept(bytes.begin(), bytes.end());
    // The backup is compared with what the unit held before the write, not with the image written.
    // Its passwords are zeroed while the serial number stays, so the file still tells which unit
    // it belongs to.
    EXPECT_EQ(kept, withoutPasswords(before, layout));
    EXPECT_EQ(layout.getUserPsw(kept), 0);
    EXPECT_EQ(layout.getSerial(kept), 1000 + kProtected);
}

TEST(DeviceOperations, AFailedBackupWritesNothingUnlessTheUserSaysSo)
{
    for (const bool writeAnyway : {false, true}) {
        SCOPED_TRACE(writeAnyway ? "write anyway" : "do not write");
        OperationsRig rig;
        // A plain file where the backup folder should be: the folder cannot be made.
        QFile blocker(rig.backupDir.filePath(QStringLiteral("backups")));
        // Opening for writing creates the file, which is left empty. With a plain file in the
        // folder's place the system answers ENOTDIR, the reason expected below.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The unit is one without a PIN, so the backup question and the preview are the only
        // things the user is asked.
        rig.prompts->writeWithoutBackup = writeAnyway;

        const DeviceOpResult result = rig.write(kOpen, rig.foreignSettings(kOpen));

        EXPECT_EQ(rig.prompts->backupQuestions, 1);
        // The question names the folder that could not be made, and why, for
        // the window to word in the installer's language.
        ASSERT_EQ(rig.prompts->backupProblems.size(), 1);
        // get_if gives null when the problem is of another kind, so the pointer is asserted before
        // it is used.
        const auto* access = std::get_if<FileAccessError>(&rig.prompts->backupProblems[0]);
        ASSERT_TRUE(access);
        EXPECT_EQ(access->access(), FileAccessError::Access::write);
        EXPECT_EQ(access->path(), rig.backupDir.filePath(QStringLiteral("backups")).toStdString());
        EXPECT_EQ(access->reason(), std::strerror(ENOTDIR));
        EXPECT_EQ(result.error, writeAnyway ? DeviceOpError::None : DeviceOpError::BackupFailed) << result.detail;
        EXPECT_EQ(rig.amplifier(kOpen)->imagesStored(), writeAnyway ? 1 : 0);
        // Writing anyway succeeds without a backup, and the result must then not name a file that
        // does not exist.
        EXPECT_TRUE(result.backupPath.isEmpty());
    }
}

TEST(DeviceOperations, AnUnconfirmedWriteIsAFailure)
{
    OperationsRig rig;
    AmplifierFaults f;
    f.missingFinalAck = true;
    // Exchanges count from 0, and a write begins with a read. Left at 0, the missing
    // acknowledgment would already strike that read, which ends as a time-out and never gets to
    // the write.
    f.fromExchange = 1;  // the write's own exchange, after its read
    rig.amplifier(kOpen)->setFaults(f);
    const DeviceOpResult result = rig.write(kOpen, rig.foreignSettings(kOpen));
    EXPECT_EQ(result.error, DeviceOpError::NotConfirmed) << result.detail;
    EXPECT_NE(result.detail.find("may not hold"), std::string::npos) << result.detail;
}

TEST(DeviceOperations, AVerbatimRestoreOfTheUnitsOwnBackupKeepsItsPasswords)
{
    OperationsRig rig;
    const cfg_version& layout = rig.layoutOf(kProtected);
    const ByteImage backup = withoutPasswords(rig.imageOf(kProtected), layout);
    // The backup's passwords are zero. A restore that wrote them as they stand would leave the
    // unit open to anyone, so the passwords are taken from the device even when the rest is
    // written as given.
    ByteImage restored = backup;
    restored[static_cast<std::size_t>(layout.relFW)] ^= 0x02;  // an older firmware release, as the backup says
    rig.prompts->pins = {123};

    // The first option asks for a verbatim write, the second, left off, would force it onto
    // another unit. Force is not needed, as the serial number in the backup is the unit's own.
    const DeviceOpResult result = rig.write(kProtected, restored, WriteOptions{true, false});

    ASSERT_TRUE(result.ok()) << result.detail;
    const ByteImage after = rig.imageOf(kProtected);
    EXPECT_EQ(layout.getRelFW(after), layout.getRelFW(restored)) << "written as given";
    EXPECT_EQ(layout.getUserPsw(after), 123) << "the unit stays protected";
}

TEST(DeviceOperations, AVerbatimImageOfAnotherUnitIsRefusedUnlessForced)
{
    for (const bool forced : {false, true}) {
        OperationsRig rig;
        ByteImage other = rig.imageOf(kOpen);
        const cfg_version& layout = rig.layoutOf(kOpen);
        // One flipped bit in the serial number makes this the image of another unit; all else is
        // the unit's own. An ordinary write would replace the serial number with the device's, but
        // a verbatim one would store it, hence the refusal.
        other[static_cast<std::size_t>(layout.serialNbr[0])] ^= 0x01;
        const DeviceOpResult result = rig.write(kOpen, other, WriteOptions{true, forced});
        EXPECT_EQ(result.error, forced ? DeviceOpError::None : DeviceOpError::OtherUnit);
        EXPECT_EQ(rig.amplifier(kOpen)->imagesStored(), forced ? 1 : 0);
    }
}

TEST(DeviceOperations, AWriteReportsItsStepsAndPacketsAsItGoes)
{
    OperationsRig rig;
    std::vector<DeviceOpState> states;
    std::vector<int> packets;
    std::vector<bool> exchanges;
    QObject::connect(rig.operations.get(), &DeviceOperations::stateChanged,
                     [&](DeviceOpState state) { states.push_back(state); });
    QObject::connect(rig.operations.get(), &DeviceOperations::exchangeStarted,
                     [&](bool reading) { exchanges.push_back(reading); });
    QObject::connect(rig.operations.get(), &DeviceOperations::progressChanged,
                     [&](const QString&, int packet, int count) {
                         // Progress reports that are not about one of the ten image packets are
                         // left out, so that the count below covers packets only.
                         if (packet >= 0 && count == 10)
                             packets.push_back(packet);
                     });
    rig.prompts->pins = {123};

    // Every report is in when the operation ends, even of exchanges that
    // ended before they were awaited.
    ASSERT_TRUE(rig.write(kProtected, rig.foreignSettings(kProtected)).ok());

    // AwaitingUser is reported once although the user is asked twice, for the PIN and for the
    // preview. The backup comes after the answers and before the write, so a declined write leaves
    // no backup and a write never starts ahead of it.
    EXPECT_EQ(states,
              (std::vector<DeviceOpState>{DeviceOpState::Reading, DeviceOpState::AwaitingUser, DeviceOpState::BackingUp,
                                          DeviceOpState::Writing, DeviceOpState::Idle}));
    EXPECT_EQ(exchanges, (std::vector<bool>{true, false})) << "a read, then the write";
    ASSERT_EQ(packets.size(), 20u) << "ten packets read, ten written";
    // The numbering starts again for the write: 0 to 9 for the read, then 0 to 9 once more.
    EXPECT_EQ(packets.front(), 0);
    EXPECT_EQ(packets.back(), 9);
}

// ---------------------------------------------------------------- PIN change

TEST(DeviceOperations, APinChangeWritesOnlyWhenBothEntriesAgree)
{
    struct Case {
        std::deque<std::optional<int>> typed;  // current PIN, new, again
        DeviceOpError error;
    };
    // The answers are used up in order, so the length of a list shows how far the dialogue gets. A
    // wrong current PIN ends it before a new one is asked for, and leaving either of the later
    // entries cancels the whole change.
    const Case cases[] = {
        {{123, 456, 456}, DeviceOpError::None},
        {{123, 456, 465}, DeviceOpError::PinsDiffer},
        {{123, 456, std::nullopt}, DeviceOpError::Cancelled},
        {{123, std::nullopt}, DeviceOpError::Cancelled},
        {{std::nullopt}, DeviceOpError::Cancelled},
        {{0}, DeviceOpError::WrongPin},
    };
    for (const auto& c : cases) {
        OperationsRig rig;
        const ByteImage before = rig.imageOf(kProtected);
        rig.prompts->pins = c.typed;
        const DeviceOpResult result = rig.changePin(kProtected);
        EXPECT_EQ(result.error, c.error) << deviceOpErrorName(result.error);
        const ByteImage after = rig.imageOf(kProtected);
        if (c.error == DeviceOpError::None) {
            const cfg_version& layout = rig.layoutOf(kProtected);
            EXPECT_EQ(layout.getUserPsw(after), 456);
            // This holds because 123 and 456 differ in both stored bytes and the layout lists the
            // two positions in ascending order. A new PIN that shared a byte with the old one
            // would give a shorter list and fail here, though the change itself was right.
            EXPECT_EQ(differences(before, after), layout.pswUser) << "only the user password bytes";
            EXPECT_EQ(rig.prompts->pinRequests,
                      (std::vector<PinRequest>{PinRequest::Current, PinRequest::New, PinRequest::NewAgain}));
        } else {
            EXPECT_EQ(after, before) << "nothing written";
            EXPECT_EQ(rig.amplifier(kProtected)->imagesStored(), 0);
        }
    }
}

}  // namespace
}  // namespace vek
