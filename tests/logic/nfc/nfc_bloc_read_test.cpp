// Reads of the NFC session state machine against the simulated NFC
// amplifiers: the frame checks in their order, the wrong-device naming, the
// library generation, the direction of the frame, and the relay road.

#include "nfc_test_rig.h"

#include "../../core/log_lines.h"
#include "core/nfc/crc16_helper.h"

namespace vek::testing {
namespace {

using sim::NfcAmplifierDevice;
using sim::NfcDeviceFaults;

NfcEvent_ReadDirect directRead(int model, bool support = true, int fwmin = 30)
{
    return NfcEvent_ReadDirect{model, false, support, fwmin};
}

TEST(NfcBlocRead, ADirectReadGivesTheWholeFrameOfTheDevice)
{
    NfcRig rig;
    NfcAmplifierDevice& device = rig.present(40);
    rig.run(directRead(40));
    EXPECT_EQ(rig.kinds(), (std::vector<StateKind>{kindOf<NfcState_OpInProgress>(), kindOf<NfcState_ReadedContent>()}));
    const auto* read = rig.lastAs<NfcState_ReadedContent>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->content, frameOf(device));
    ASSERT_FALSE(rig.recorder->states.empty());
    EXPECT_EQ(rig.recorder->states.front(), NfcState(NfcState_OpInProgress{NfcStep::read}));
    // The frame is shown in the log with its passwords hidden: model 40's
    // 577-byte image keeps the global password in bytes 18-19 and the
    // user's in 22-23, each shown as "*", every other byte as it is; the
    // header is shown whole, the CRC after the image not at all.
    const NfcBytes frame = frameOf(device);
    ASSERT_EQ(frame.size(), 16u + 577u + 2u);
    std::string shown = "[bloc_nfc] Read from tag: [Header ";
    for (std::size_t i = 0; i < 16; ++i)
        shown += (i ? ", " : "") + std::to_string(frame[i]);
    shown += "][Image ";
    for (std::size_t i = 0; i < 577; ++i) {
        const bool secret = i == 18 || i == 19 || i == 22 || i == 23;
        shown += (i ? ", " : "") + (secret ? std::string("*") : std::to_string(frame[16 + i]));
    }
    shown += "][CRC and 2 more bytes not shown]";
    EXPECT_TRUE(wroteLine(rig.log, shown));
}

TEST(NfcBlocRead, TheDirectionOfTheFrameSaysWhetherItIsTheDevicesOwn)
{
    struct Case {
        int direction;
        StateKind result;
    };
    // A frame that is not the device's own is no configuration to read: the
    // device is asked for its configuration, and this one never answers.
    for (const Case& c : std::vector<Case>{{1, kindOf<NfcState_ReadedContent>()},
                                           {170, kindOf<NfcState_ReadedContent>()},
                                           {187, kindOf<NfcState_CommKO>()},
                                           {2, kindOf<NfcState_CommKO>()},
                                           {9, kindOf<NfcState_CommKO>()}}) {
        SCOPED_TRACE(c.direction);
        NfcTimings timings = testTimings();
        timings.answerTimeout = std::chrono::milliseconds(1500);
        NfcRig rig(timings);
        NfcAmplifierDevice& device = rig.present(40);
        // The memory holds the device's frame with this direction; a
        // request left in it (direction 2) stays there when the device
        // does not act on it.
        NfcDeviceFaults faults;
        faults.noAnswer = true;
        device.setFaults(faults);
        device.writeMemory(0, device.configurationFrame(static_cast<std::uint8_t>(c.direction)));
        rig.run(directRead(40));
        EXPECT_EQ(rig.lastKind(), c.result) << rig.joined();
        if (const auto* failed = rig.lastAs<NfcState_CommKO>()) {
            EXPECT_EQ(failed->failure, NfcFailure::answerTimeout) << failed->detail;
        }
    }
}

// After a PIN change or an identification the memory holds that command's
// answer (byte 1 of a PIN change's answer is the PIN's high byte): a READ
// asks the unit for its configuration and reads that, and never takes the
// answer for another model.
TEST(NfcBlocRead, AnAnswerToAnotherCommandInTheMemoryIsNeverTakenForTheConfiguration)
{
    NfcRig rig;
    NfcAmplifierDevice& device = rig.present(40);
    NfcBytes answer = device.configurationFrame(170);
    answer[0] = 456 & 0xFF;  // a PIN change's answer: the PIN, low byte first
    answer[1] = 456 >> 8;
    answer[3] = 105;
    const std::uint16_t crc = Crc16Helper::calcCrc16(std::span(answer).first(14), CrcLogging::Silent);
    answer[14] = crc & 0xFF;
    answer[15] = crc >> 8;
    device.writeMemory(0, NfcBytes(answer.begin(), answer.begin() + 16));
    rig.run(directRead(40));
    ASSERT_EQ(rig.lastKind(), kindOf<NfcState_ReadedContent>()) << rig.joined();
    const NfcBytes& read = rig.lastAs<NfcState_ReadedContent>()->content;
    const ByteImage image = rig.deviceImage();
    ASSERT_GE(read.size(), 16 + image.size());
    EXPECT_EQ(ByteImage(read.begin() + 16, read.begin() + 16 + static_cast<std::ptrdiff_t>(image.size())), image);
    EXPECT_EQ(read[1], 40) << "the model id of the configuration, not a byte of the PIN";
    EXPECT_EQ(device.requestsAnswered(), 1) << "the unit was asked for its configuration once";
}

TEST(NfcBlocRead, ADeviceOfAnotherModelIsNamedAsTheCatalogueKnowsItOrAsItsLikelyFamily)
{
    struct Case {
        int required;
        int reported;
        NfcModelName requiredName;
        NfcModelName readName;
    };
    const std::vector<Case> cases = {
        // An id above 199 is not trusted.
        {101, 205, {"VX-11 USB"}, {"VX-40", NfcNaming::likely}},
        {40, 205, {"VX-40"}, {"VX-7Q", NfcNaming::likely}},
        {40, 4, {"VX-40"}, {"VX-4Q"}},
        // No catalogue entry: still an answer.
        {40, 99, {"VX-40"}, {"99", NfcNaming::unknown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.required) + " / " + std::to_string(c.reported));
        NfcRig rig;
        NfcAmplifierDevice& device = rig.present(40);
        NfcDeviceFaults faults;
        faults.reportedModelId = c.reported;
        device.setFaults(faults);
        rig.run(directRead(c.required));
        const auto* wrong = rig.lastAs<NfcState_WrongDevice>();
        ASSERT_TRUE(wrong) << rig.joined();
        EXPECT_EQ(*wrong, (NfcState_WrongDevice{c.requiredName, c.readName, c.reported}));
    }
}

TEST(NfcBlocRead, AFirmwareOfTheOtherLibraryGenerationIsAWrongDevice)
{
    struct Case {
        bool support;
        int firmware;
        std::optional<NfcState_WrongDevice> wrong;
    };
    const std::vector<Case> cases = {
        {true, 29, NfcState_WrongDevice{{"VX-40"}, {"VX-4Q"}, 4}},
        {false, 31, NfcState_WrongDevice{{"VX-4Q"}, {"VX-40"}, 40}},
        {true, 30, std::nullopt},  // the minimum itself passes both ways
        {false, 30, std::nullopt},
        {true, 31, std::nullopt},
        {false, 29, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.support) + " fw " + std::to_string(c.firmware));
        NfcRig rig;
        sim::VirtualAmplifierIdentity identity;
        identity.firmwareRelease = c.firmware;
        rig.present(4, identity);
        rig.run(directRead(4, c.support, 30));
        if (c.wrong) {
            const auto* wrong = rig.lastAs<NfcState_WrongDevice>();
            ASSERT_TRUE(wrong) << rig.joined();
            EXPECT_EQ(*wrong, *c.wrong);
        } else {
            EXPECT_TRUE(rig.lastAs<NfcState_ReadedContent>()) << rig.joined();
        }
    }
}

TEST(NfcBlocRead, DamagedOrUnfitFramesAreRefusedWithTheirOwnResult)
{
    struct Case {
        std::string name;
        std::function<void(NfcAmplifierDevice&)> spoil;
        StateKind result;
        std::optional<NfcFailure> failure;
    };
    const std::vector<Case> cases = {
        {"bad image CRC",
         [](NfcAmplifierDevice& d) {
             NfcDeviceFaults f;
             f.badCrc = true;
             d.setFaults(f);
         },
         kindOf<NfcState_CRCerror>(), std::nullopt},
        {"bad header CRC",
         [](NfcAmplifierDevice& d) {
             NfcBytes header = d.readMemory(0, 16);
             header[15] ^= 0x40;
             d.writeMemory(0, header);
         },
         kindOf<NfcState_CRCerror>(), std::nullopt},
        {"releases 0",
         [](NfcAmplifierDevice& d) {
             NfcDeviceFaults f;
             f.releasesZero = true;
             d.setFaults(f);
         },
         kindOf<NfcState_UnKwnownError>(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NfcRig rig;
        c.spoil(rig.present(40));
        rig.run(directRead(40));
        EXPECT_EQ(rig.lastKind(), c.result) << rig.joined();
    }
}

TEST(NfcBlocRead, AFrameShorterThanTheModelsImageIsRefusedNotDecoded)
{
    NfcRig rig;
    // A device whose configuration is 500 bytes where model 40 takes 577.
    auto shortDevice = std::make_shared<NfcAmplifierDevice>(40, NfcBytes(500, 0x11), rig.flavor.customerId);
    rig.readers->present(sim::makeTagFor(shortDevice));
    rig.run(directRead(40));
    const auto* failed = rig.lastAs<NfcState_CommKO>();
    ASSERT_TRUE(failed) << rig.joined();
    EXPECT_EQ(failed->failure, NfcFailure::shortFrame);
    EXPECT_EQ(failed->wording, NfcFailureWording::usual);
}

TEST(NfcBlocRead, AReadForThePasswordGivesTheFrameWithoutJudgingItsDirection)
{
    NfcRig rig;
    NfcAmplifierDevice& device = rig.present(40);
    rig.run(NfcEvent_ReadForPsw{40, false});
    const auto* read = rig.lastAs<NfcState_ReadForPsw>();
    ASSERT_TRUE(read) << rig.joined();
    EXPECT_EQ(read->content, frameOf(device));
}

TEST(NfcBlocRead, TheRelayRoadReadsTheRelaysMemoryAndNamesAWrongAmplifierForTheRelay)
{
    {
        NfcRig rig;
        NfcAmplifierDevice& relay = rig.presentRelay(40);
        rig.run(NfcEvent_ReadThroughKOVR{40, false, 577, 0x3E000});
        const auto* read = rig.lastAs<NfcState_ReadedContent>();
        ASSERT_TRUE(read) << rig.joined();
        EXPECT_EQ(read->content, frameOf(relay));
        EXPECT_EQ(relay.requestsAnswered(), 0) << "a relay read writes nothing before it reads";
    }
    {
        NfcRig rig;
        rig.presentRelay(40);
        rig.run(NfcEvent_ReadThroughKOVR{4, false, 577, 0x3E000});
        const auto* wrong = rig.lastAs<NfcState_WrongDeviceToKOVR>();
        ASSERT_TRUE(wrong) << rig.joined();
        EXPECT_EQ(*wrong, (NfcState_WrongDeviceToKOVR{{"VX-4Q"}, {"VX-40"}, 40}));
    }
    {
        // The system's own request still in the relay's memory: the relay is
        // asked for the configuration, and this one never answers.
        NfcTimings timings = testTimings();
        timings.answerTimeout = std::chrono::milliseconds(500);
        NfcRig rig(timings);
        NfcAmplifierDevice& relay = rig.presentRelay(40);
        NfcDeviceFaults faults;
        faults.noAnswer = true;
        relay.setFaults(faults);
        relay.writeMemory(0, relay.configurationFrame(2));
        rig.run(NfcEvent_ReadThroughKOVR{40, false, 577, 0x3E000});
        const auto* failed = rig.lastAs<NfcState_CommKO>();
        ASSERT_TRUE(failed) << rig.joined();
        EXPECT_EQ(failed->failure, NfcFailure::answerTimeout) << failed->detail;
    }
}

TEST(NfcBlocRead, EveryNfcModelOfTheCatalogueIsReadDirectly)
{
    for (int model : {4, 40, 7, 70}) {
        SCOPED_TRACE(model);
        NfcRig rig;
        const auto description = rig.model(model).target.model;
        rig.present(model);
        rig.run(NfcEvent_ReadDirect{model, description->jumpNfcAck, description->newLib.support,
                                    description->newLib.fwmin});
        const auto* read = rig.lastAs<NfcState_ReadedContent>();
        ASSERT_TRUE(read) << rig.joined();
        EXPECT_EQ(read->content, frameOf(*rig.device));
    }
}

// After an identification the memory holds the answer to it. A READ that
// follows, through the relay or straight from an amplifier, still reads the
// configuration, and never takes the identification's answer for a model.
TEST(NfcBlocRead, AnIdentificationThenAReadReadsTheConfiguration)
{
    struct Case {
        std::string name;
        bool relay;
    };
    // An amplifier asked who is behind it answers as itself; its next READ is
    // its own configuration.
    for (const Case& c : {Case{"through the relay", true}, Case{"an amplifier", false}}) {
        SCOPED_TRACE(c.name);
        NfcRig rig;
        NfcAmplifierDevice& device = c.relay ? rig.presentRelay(40) : rig.present(40);
        rig.run(NfcEvent_StartSearchSession{});
        if (c.relay) {
            ASSERT_TRUE(rig.lastAs<NfcState_DeviceFound>()) << rig.joined();
        }
        rig.clearStates();
        if (c.relay)
            rig.run(NfcEvent_ReadThroughKOVR{40, false, 577, 0x3E000});
        else
            rig.run(directRead(40));
        const auto* read = rig.lastAs<NfcState_ReadedContent>();
        ASSERT_TRUE(read) << rig.joined();
        const ByteImage image = rig.deviceImage();
        ASSERT_GE(read->content.size(), 16 + image.size());
        EXPECT_EQ(ByteImage(read->content.begin() + 16, read->content.begin() + 16 + image.size()), image);
        EXPECT_EQ(read->content[1], 40);
        // The identification, then the request for the configuration.
        EXPECT_EQ(device.requestsAnswered(), 2);
    }
}

}  // namespace
}  // namespace vek::testing
