// Writes and password changes of the NFC session state machine against the
// simulated NFC amplifiers: nothing but the model's own configuration within
// its limits is written, the unit's identity is kept and its configuration
// backed up, a protected unit is opened with its PIN while it stays on the
// reader, and only the device's acknowledgement makes a success.

#include "nfc_test_rig.h"

#include "logic/device/device_identity.h"

#include <cerrno>
#include <cstring>

namespace vek::testing {
namespace {

using sim::NfcAmplifierDevice;
using sim::NfcDeviceFaults;

constexpr int kModel = 40;

NfcEvent_WriteDirect directWrite(const ByteImage& image, bool jumpNfcAck = false)
{
    return NfcEvent_WriteDirect{kModel, NfcBytes(image.begin(), image.end()), jumpNfcAck, true, 30};
}

// The device's settings with one value changed within the model's limits:
// the monitor switch.
ByteImage editedImage(const ByteImage& image, const cfg_version& layout)
{
    ByteImage edited = image;
    edited[static_cast<std::size_t>(layout.monitor)] ^= 0x01;
    return edited;
}

TEST(NfcBlocWrite, AReadFollowedByAWriteWithoutEditsLeavesTheDevicesImageUnchanged)
{
    NfcRig rig;
    NfcAmplifierDevice& device = rig.present(kModel);
    const ByteImage before = rig.deviceImage();
    rig.run(NfcEvent_ReadDirect{kModel, false, true, 30});
    const auto* read = rig.lastAs<NfcState_ReadedContent>();
    ASSERT_TRUE(read) << rig.joined();
    const ByteImage image(read->content.begin() + 16, read->content.begin() + 16 + 577);

    rig.clearStates();
    rig.run(directWrite(image));
    EXPECT_EQ(rig.kinds(),
              (std::vector<StateKind>{kindOf<NfcState_OpInProgress>(), kindOf<NfcState_WrittenContent>()}));
    EXPECT_EQ(device.imagesStored(), 1);
    EXPECT_EQ(rig.deviceImage(), before);
}

TEST(NfcBlocWrite, AWriteKeepsTheUnitsIdentityBacksItUpAndWaitsForItsAcknowledgement)
{
    NfcRig rig;
    sim::VirtualAmplifierIdentity identity;
    identity.serial = 4711;
    NfcAmplifierDevice& device = rig.present(kModel, identity);
    const ByteImage before = rig.deviceImage();
    const cfg_version layout = rig.model(kModel).target.layout;

    // Settings from elsewhere: another unit's serial number, barcode and
    // releases, passwords of its own.
    ByteImage foreign = editedImage(before, layout);
    foreign[static_cast<std::size_t>(layout.serialNbr[0])] ^= 0x5A;
    foreign[static_cast<std::size_t>(layout.relFW)] = 77;
    if (layout.barcode)
        foreign[static_cast<std::size_t>(layout.barcode->start)] = 'Z';
    setUserPassword(foreign, layout, 0);

    rig.run(directWrite(foreign));
    const auto* written = rig.lastAs<NfcState_WrittenContent>();
    ASSERT_TRUE(written) << rig.joined();
    ByteImage expected = editedImage(before, layout);
    EXPECT_EQ(rig.deviceImage(), expected) << "settings written, identity kept";
    EXPECT_EQ(written->content, NfcBytes(expected.begin(), expected.end()));
    EXPECT_EQ(device.requestsAnswered(), 1);

    // The backup holds the unit's previous configuration without its passwords.
    ASSERT_EQ(rig.backups().size(), 1);
    EXPECT_EQ(QDir(rig.backup->folder()).filePath(rig.backups().front()).toStdString(), written->backupPath);
    QFile file(QString::fromStdString(written->backupPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_EQ(ByteImage(kept.begin(), kept.end()), withoutPasswords(before, layout));
}

TEST(NfcBlocWrite, ImagesOfAnotherModelOrOutsideTheLimitsAreRefusedBeforeTheDeviceIsTouched)
{
    struct Case {
        std::string name;
        std::function<ByteImage(NfcRig&)> image;
        NfcFailure failure;
    };
    const std::vector<Case> cases = {
        {"another model's image",
         [](NfcRig&) {
             const UsbBytes other = sim::virtualAmplifierImage(sourceAssets(), DummyDefaults(), 7);
             return ByteImage(other.begin(), other.end());
         },
         NfcFailure::wrongImage},
        {"short image",
         [](NfcRig& r) {
             ByteImage i = r.deviceImage();
             i.pop_back();
             return i;
         },
         NfcFailure::wrongImage},
        {"value outside the limits",
         [](NfcRig& r) {
             ByteImage i = r.deviceImage();
             i[static_cast<std::size_t>(r.model(kModel).target.layout.filtershape)] = 250;
             return i;
         },
         NfcFailure::outsideLimits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NfcRig rig;
        NfcAmplifierDevice& device = rig.present(kModel);
        const ByteImage before = rig.deviceImage();
        rig.run(directWrite(c.image(rig)));
        const auto* failed = rig.lastAs<NfcState_CommKO>();
        ASSERT_TRUE(failed) << rig.joined();
        EXPECT_EQ(failed->failure, c.failure) << failed->detail;
        EXPECT_FALSE(failed->detail.empty());
        EXPECT_EQ(rig.tag->commandsAnswered(), 0) << "the device was not touched";
        EXPECT_EQ(device.imagesStored(), 0);
        EXPECT_EQ(rig.deviceImage(), before);
        EXPECT_TRUE(rig.backups().isEmpty());
    }
}

TEST(NfcBlocWrite, AProtectedUnitIsOpenedWithItsPinWhileItStaysOnTheReader)
{
    constexpr int kUserPin = 735;
    constexpr int kGlobalPin = 654;
    struct Case {
        std::string name;
        std::deque<std::optional<int>> pins;
        std::optional<NfcFailure> failure;  // none: written
    };
    const std::vector<Case> cases = {
        {"user PIN", {kUserPin}, std::nullopt},
        {"global PIN", {kGlobalPin}, std::nullopt},
        {"wrong PIN", {123}, NfcFailure::wrongPin},
        {"PIN entry left", {std::nullopt}, NfcFailure::pinNotGiven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NfcRig rig;
        sim::VirtualAmplifierIdentity identity;
        identity.userPassword = kUserPin;
        identity.globalPassword = kGlobalPin;
        NfcAmplifierDevice& device = rig.present(kModel, identity);
        const ByteImage before = rig.deviceImage();
        const cfg_version layout = rig.model(kModel).target.layout;
        rig.prompts->pins = c.pins;
        rig.run(directWrite(editedImage(before, layout)));
        EXPECT_EQ(rig.prompts->pinQuestions, 1);
        if (c.failure) {
            const auto* failed = rig.lastAs<NfcState_CommKO>();
            ASSERT_TRUE(failed) << rig.joined();
            EXPECT_EQ(failed->failure, *c.failure);
            EXPECT_EQ(device.imagesStored(), 0);
            EXPECT_EQ(rig.deviceImage(), before);
        } else {
            ASSERT_TRUE(rig.lastAs<NfcState_WrittenContent>()) << rig.joined();
            EXPECT_EQ(rig.deviceImage(), editedImage(before, layout)) << "both passwords kept";
        }
        EXPECT_TRUE(logHoldsNoPassword(rig.log.text(), kUserPin));
        EXPECT_TRUE(logHoldsNoPassword(rig.log.text(), kGlobalPin));
    }
}

TEST(NfcBlocWrite, AnUnprotectedUnitIsWrittenWithoutAskingAPin)
{
    NfcRig rig;
    rig.present(kModel);
    rig.run(directWrite(editedImage(rig.deviceImage(), rig.model(kModel).target.layout)));
    EXPECT_TRUE(rig.lastAs<NfcState_WrittenContent>()) << rig.joined();
    EXPECT_EQ(rig.prompts->pinQuestions, 0);
}

// The reader takes the memory a block at a time, and the device may write its
// answer between two of them: the header then read mixes the request and the
// answer, and its CRC does not hold. Such a read is a torn read, not a broken
// answer. The device's clock moves one millisecond per access to its memory,
// so the delays below let it answer at every block of the first header reads.
TEST(NfcBlocWrite, AnAnswerWrittenWhileTheReaderReadsItIsReadAgainNotTakenAsBroken)
{
    for (int delay = 1; delay <= 12; ++delay) {
        SCOPED_TRACE("the device answers " + std::to_string(delay) + " accesses after the write");
        NfcRig rig;
        auto ticks = std::make_shared<int>(0);
        const auto start = std::chrono::steady_clock::now();
        rig.device = sim::makeVirtualNfcAmplifier(*rig.assets, rig.flavor, kModel, {}, [ticks, start] {
            return start + std::chrono::milliseconds(++*ticks);
        });
        NfcDeviceFaults faults;
        faults.configurationDelay = std::chrono::milliseconds(delay);
        rig.device->setFaults(faults);
        rig.tag = sim::makeTagFor(rig.device);
        rig.readers->present(rig.tag);
        const ByteImage edited = editedImage(rig.deviceImage(), rig.model(kModel).target.layout);

        rig.run(directWrite(edited));
        EXPECT_TRUE(rig.lastAs<NfcState_WrittenContent>()) << rig.joined();
        EXPECT_EQ(rig.deviceImage(), edited);
    }
}

TEST(NfcBlocWrite, TheDevicesAnswerDecidesTheResultAndAnUnconfirmedWriteIsNeverASuccess)
{
    struct Case {
        std::string name;
        std::function<void(NfcRig&)> spoil;
        bool jumpNfcAck;
        StateKind result;
        std::optional<NfcFailure> failure;
    };
    const std::vector<Case> cases = {
        {"acknowledged", {}, false, kindOf<NfcState_WrittenContent>(), std::nullopt},
        // A model that leaves no answer: the unit may hold the settings (the
        // virtual one does), but nothing says so.
        {"acknowledgement skipped by the model", {}, true, kindOf<NfcState_CommKO>(), NfcFailure::notConfirmed},
        // A refusal is told as a refusal, not as a broken answer.
        {"refused (187)",
         [](NfcRig& r) {
             NfcDeviceFaults f;
             f.refuseRequests = true;
             r.device->setFaults(f);
         },
         false, kindOf<NfcState_CommKO>(), NfcFailure::refused},
        {"no answer: timeout",
         [](NfcRig& r) {
             NfcDeviceFaults f;
             f.noAnswer = true;
             r.device->setFaults(f);
         },
         false, kindOf<NfcState_CommKO>(), NfcFailure::answerTimeout},
        {"too slow: timeout",
         [](NfcRig& r) {
             NfcDeviceFaults f;
             f.configurationDelay = std::chrono::milliseconds(60000);
             r.device->setFaults(f);
         },
         false, kindOf<NfcState_CommKO>(), NfcFailure::answerTimeout},
        // Commands: the UID, 149 reads of the unit's frame (one block each), the
        // check of the tag's size, then the write's blocks.
        {"tag taken away during the write",
         [](NfcRig& r) {
             sim::NfcTagFaults f;
             f.removedAtCommand = 1 + 149 + 1 + 20;
             r.tag->setFaults(f);
         },
         false, kindOf<NfcState_CommKO>(), NfcFailure::tagRemoved},
        {"write refused by the tag (63 00)",
         [](NfcRig& r) {
             sim::NfcTagFaults f;
             f.refuseFromCommand = 1 + 149 + 1 + 20;
             r.tag->setFaults(f);
         },
         false, kindOf<NfcState_CommKO>(), NfcFailure::writeFailed},
        {"bad CRC in the unit's frame",
         [](NfcRig& r) {
             NfcDeviceFaults f;
             f.badCrc = true;
             r.device->setFaults(f);
         },
         false, kindOf<NfcState_CRCerror>(), std::nullopt},
        {"releases 0",
         [](NfcRig& r) {
             NfcDeviceFaults f;
             f.releasesZero = true;
             r.device->setFaults(f);
         },
         false, kindOf<NfcState_UnKwnownError>(), std::nullopt},
        {"a request left in the memory",
         [](NfcRig& r) {
             NfcDeviceFaults f;
             f.noAnswer = true;
             r.device->setFaults(f);
             r.device->writeMemory(0, r.device->configurationFrame(2));
         },
         // The device is asked for its configuration and never answers.
         false, kindOf<NfcState_CommKO>(), NfcFailure::answerTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NfcTimings timings = testTimings();
        timings.answerTimeout = std::chrono::milliseconds(1500);
        NfcRig rig(timings);
        rig.present(kModel);
        const ByteImage before = rig.deviceImage();
        const ByteImage edited = editedImage(before, rig.model(kModel).target.layout);
        if (c.spoil)
            c.spoil(rig);
        rig.run(directWrite(edited, c.jumpNfcAck));
        EXPECT_EQ(rig.lastKind(), c.result) << rig.joined();
        if (c.failure) {
            const auto* failed = rig.lastAs<NfcState_CommKO>();
            ASSERT_TRUE(failed);
            EXPECT_EQ(failed->failure, *c.failure) << failed->detail;
            EXPECT_EQ(failed->wording, NfcFailureWording::usual);
        }
    }
}

TEST(NfcBlocWrite, ThePasswordChangeGoesToTheUnitReadForItAndIsDoneOnlyWhenConfirmed)
{
    constexpr int kNewPin = 735;
    struct Case {
        std::string name;
        std::function<void(NfcRig&)> spoil;  // after the read for the password
        bool jumpNfcAck;
        StateKind result;
        std::optional<NfcFailure> failure;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"confirmed", {}, false, kindOf<NfcState_OpDone>(), std::nullopt, true},
        // The unit took the PIN, but nothing says so: not told as set.
        {"acknowledgement skipped", {}, true, kindOf<NfcState_CommKO>(), NfcFailure::notConfirmed, true},
        {"no answer",
         [](NfcRig& r) {
             NfcDeviceFaults f;
             f.noAnswer = true;
             r.device->setFaults(f);
         },
         false, kindOf<NfcState_CommKO>(), NfcFailure::answerTimeout, false},
        {"write refused by the tag",
         [](NfcRig& r) {
             // Counted from the session's connection: the UID and 149 reads of
             // the unit's frame, the check of the tag's size, then the
             // password's blocks.
             sim::NfcTagFaults f;
             f.refuseFromCommand = 1 + 149 + 1 + 1;
             r.tag->setFaults(f);
         },
         false, kindOf<NfcState_CommKO>(), NfcFailure::writeFailed, false},
        {"another unit on the reader",
         [](NfcRig& r) {
             sim::VirtualAmplifierIdentity other;
             other.serial = 9999;
             r.present(kModel, other);
         },
         false, kindOf<NfcState_CommKO>(), NfcFailure::otherUnit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NfcTimings timings = testTimings();
        timings.answerTimeout = std::chrono::milliseconds(1500);
        NfcRig rig(timings);
        rig.present(kModel);
        rig.run(NfcEvent_ReadForPsw{kModel, c.jumpNfcAck});
        const auto* read = rig.lastAs<NfcState_ReadForPsw>();
        ASSERT_TRUE(read) << rig.joined();
        const NfcBytes unit = read->content;
        if (c.spoil)
            c.spoil(rig);
        rig.clearStates();
        rig.run(NfcEvent_SetUserPsw{kNewPin, c.jumpNfcAck, unit});
        EXPECT_EQ(rig.kinds().front(), kindOf<NfcState_OpInProgress>());
        EXPECT_EQ(rig.lastKind(), c.result) << rig.joined();
        if (c.failure) {
            const auto* failed = rig.lastAs<NfcState_CommKO>();
            ASSERT_TRUE(failed);
            EXPECT_EQ(failed->failure, *c.failure) << failed->detail;
        }
        rig.device->poll();  // the device acts on what it holds without waiting for the reader
        const ByteImage image = rig.deviceImage();
        EXPECT_EQ((image[23] << 8 | image[22]) == kNewPin, c.stored);
        EXPECT_TRUE(logHoldsNoPassword(rig.log.text(), kNewPin));
    }
}

TEST(NfcBlocWrite, APasswordOfMoreThanThreeDigitsIsNotSent)
{
    NfcRig rig;
    rig.present(kModel);
    rig.run(NfcEvent_ReadForPsw{kModel, false});
    const NfcBytes unit = rig.lastAs<NfcState_ReadForPsw>()->content;
    rig.run(NfcEvent_SetUserPsw{4321, false, unit});
    const auto* failed = rig.lastAs<NfcState_CommKO>();
    ASSERT_TRUE(failed) << rig.joined();
    EXPECT_EQ(failed->failure, NfcFailure::badValue);
    EXPECT_EQ(rig.device->requestsAnswered(), 0);
    EXPECT_TRUE(logHoldsNoPassword(rig.log.text(), 4321));
}

TEST(NfcBlocWrite, NoBackupMeansNothingWrittenUnlessTheUserSaysSo)
{
    for (bool writeAnyway : {false, true}) {
        SCOPED_TRACE(writeAnyway);
        NfcRig rig;
        NfcAmplifierDevice& device = rig.present(kModel);
        // The backup folder cannot be made: a file stands where it should be.
        QFile blocker(rig.backup->folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        rig.prompts->writeWithoutBackup = writeAnyway;
        rig.run(directWrite(editedImage(rig.deviceImage(), rig.model(kModel).target.layout)));
        EXPECT_EQ(rig.prompts->backupQuestions, 1);
        ASSERT_EQ(rig.prompts->backupProblems.size(), 1);
        const auto* access = std::get_if<FileAccessError>(&rig.prompts->backupProblems[0]);
        ASSERT_TRUE(access);
        EXPECT_EQ(access->path(), rig.backup->folder().toStdString());
        EXPECT_EQ(access->reason(), std::strerror(ENOTDIR));
        if (writeAnyway) {
            EXPECT_TRUE(rig.lastAs<NfcState_WrittenContent>()) << rig.joined();
            EXPECT_EQ(device.imagesStored(), 1);
        } else {
            const auto* failed = rig.lastAs<NfcState_CommKO>();
            ASSERT_TRUE(failed) << rig.joined();
            EXPECT_EQ(failed->failure, NfcFailure::backupFailed);
            EXPECT_EQ(device.imagesStored(), 0);
        }
    }
}

TEST(NfcBlocWrite, TheRelayTakesTheRequestAndTheAcknowledgementWaitTellsWhetherTheDeviceTookIt)
{
    struct Case {
        std::string name;
        std::function<void(NfcAmplifierDevice&)> spoil;
        StateKind acknowledgement;
    };
    const std::vector<Case> cases = {
        {"acknowledged", {}, kindOf<NfcState_WrittenContent>()},
        {"not for the device behind the relay",
         [](NfcAmplifierDevice& d) {
             NfcDeviceFaults f;
             f.refuseRequests = true;
             d.setFaults(f);
         },
         kindOf<NfcState_PreviousOpError>()},
        {"not acknowledged",
         [](NfcAmplifierDevice& d) {
             NfcDeviceFaults f;
             f.noAnswer = true;
             d.setFaults(f);
         },
         kindOf<NfcState_CommKO>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NfcTimings timings = testTimings();
        timings.answerTimeout = std::chrono::milliseconds(1500);
        NfcRig rig(timings);
        NfcAmplifierDevice& relay = rig.presentRelay(kModel);
        const ByteImage edited = editedImage(rig.deviceImage(), rig.model(kModel).target.layout);
        if (c.spoil)
            c.spoil(relay);
        rig.run(NfcEvent_WriteThroughKOVR{kModel, false, 577, 0x3E000, NfcBytes(edited.begin(), edited.end())});
        EXPECT_EQ(rig.kinds(),
                  (std::vector<StateKind>{kindOf<NfcState_OpInProgress>(), kindOf<NfcState_WrittenContentMaybe>()}));
        EXPECT_EQ(rig.backups().size(), 1);
        // The request as the relay programmer takes it: the model, the size's
        // low byte in the value byte, the amplifier's address.
        const NfcBytes request = relay.memory();  // as written: the relay has not acted yet
        EXPECT_EQ(request[1], kModel);
        EXPECT_EQ(request[3], 101);
        EXPECT_EQ(request[8], 577 & 0xFF);
        EXPECT_EQ((request[9] | request[10] << 8 | request[11] << 16), 0x3E000);
        rig.clearStates();
        rig.run(NfcEvent_GoToWaitWrAck{NfcBytes(edited.begin(), edited.end())});
        EXPECT_EQ(rig.lastKind(), c.acknowledgement) << rig.joined();
        if (!c.spoil) {
            EXPECT_EQ(rig.deviceImage(), edited);
        }
    }
}

}  // namespace
}  // namespace vek::testing
