// The NFC amplifier's device side: what it shows in its NFC memory and what
// it does with the requests written there.

#include "nfc_sim_test_support.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_frame_check.h"

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::sim;
using namespace vek::testing;
using namespace std::chrono_literals;

namespace {

struct DeviceBench {
    ManualClock time;
    std::shared_ptr<NfcAmplifierDevice> device =
        std::make_shared<NfcAmplifierDevice>(kNfcModel, nfcImage(), kCustomer, 1024, time.clock());

    NfcBytes frame() { return device->readMemory(0, kNfcFrameSize); }
    int direction() { return device->readMemory(5, 1)[0]; }
    // Waits out the time a configuration write takes.
    void settle() { time.advance(NfcAmplifierDevice::kDefaultConfigurationDelay + 1ms); }
};

}  // namespace

TEST(NfcAmplifierDevice, AtRestItShowsItsConfigurationFrame)
{
    DeviceBench bench;
    const NfcBytes frame = bench.frame();
    EXPECT_TRUE(checkConfigurationFrame(frame, kNfcPayload).ok());
    EXPECT_EQ(frame[1], kNfcModel);
    EXPECT_EQ(frame[2], kCustomer);
    EXPECT_EQ(frame[5], NfcAmplifierDevice::kDirectionAtRest);
    EXPECT_EQ(frame[6] | frame[7] << 8, kNfcPayload);
    EXPECT_EQ(NfcBytes(frame.begin() + 16, frame.begin() + 16 + kNfcImageSize), nfcImage());
    EXPECT_EQ(frame[18], 21);
    EXPECT_EQ(frame[19], 31);
}

TEST(NfcAmplifierDevice, AConfigurationWriteIsStoredAfterItsDelayAndAnsweredWithTheNewFrame)
{
    DeviceBench bench;
    NfcBytes edited = nfcImage();
    edited[100] ^= 0x55;
    edited[2] = 99;  // the releases are the device's own
    const NfcBytes request = writeRequest(edited);
    LogCapture log;
    writeInBlocks(*bench.device, request);

    bench.time.advance(NfcAmplifierDevice::kDefaultConfigurationDelay - 1ms);
    EXPECT_EQ(bench.direction(), NfcAmplifierDevice::kDirectionRequest) << "still programming";
    EXPECT_EQ(bench.device->imagesStored(), 0);

    bench.settle();
    const NfcBytes answer = bench.frame();
    EXPECT_EQ(answer[5], NfcAmplifierDevice::kDirectionAnswer);
    EXPECT_TRUE(checkConfigurationFrame(answer, kNfcPayload).ok());
    NfcBytes expected = edited;
    expected[2] = 21;
    EXPECT_EQ(bench.device->image(), expected);
    EXPECT_EQ(NfcBytes(answer.begin() + 16, answer.begin() + 16 + kNfcImageSize), expected);
    EXPECT_EQ(bench.device->imagesStored(), 1);
    EXPECT_EQ(log.text(), "") << "the device side logs nothing";
}

TEST(NfcAmplifierDevice, AReadFollowedByAnUnchangedWriteLeavesTheImageAsItWas)
{
    DeviceBench bench;
    writeInBlocks(*bench.device, unchangedWriteRequest(bench.frame()));
    bench.settle();
    EXPECT_EQ(bench.direction(), NfcAmplifierDevice::kDirectionAnswer);
    EXPECT_EQ(bench.device->imagesStored(), 1);
    EXPECT_EQ(bench.device->image(), nfcImage());
}

TEST(NfcAmplifierDevice, AnIncompleteRequestIsNotActedOnEvenWhenTheOldPayloadWouldPass)
{
    // Only the header of an unchanged write: the payload area still holds
    // the device's own image and a sound CRC.
    DeviceBench bench;
    const NfcBytes request = unchangedWriteRequest(bench.frame());
    writeInBlocks(*bench.device, request, 16);
    bench.settle();
    EXPECT_EQ(bench.direction(), NfcAmplifierDevice::kDirectionRequest);
    EXPECT_EQ(bench.device->requestsAnswered(), 0);

    writeInBlocks(*bench.device, request, 300);
    bench.settle();
    EXPECT_EQ(bench.direction(), NfcAmplifierDevice::kDirectionRequest);

    writeInBlocks(*bench.device, request);
    bench.settle();
    EXPECT_EQ(bench.direction(), NfcAmplifierDevice::kDirectionAnswer);
}

TEST(NfcAmplifierDevice, RequestsItCannotTakeAreNotAnsweredOrRefused)
{
    struct Case {
        std::string name;
        NfcBytes request;
        int direction;  // what the memory shows afterwards
        int ignored;
    };
    NfcBytes badCrc = writeRequest(nfcImage());
    badCrc[16 + 50] ^= 0x01;
    NfcBytes shortImage = nfcImage();
    shortImage.resize(500);
    const std::vector<Case> cases = {
        {"the image CRC does not hold", badCrc, NfcAmplifierDevice::kDirectionRequest, 1},
        {"an image of the wrong size", writeRequest(shortImage), NfcAmplifierDevice::kDirectionRequest, 1},
        {"addressed to another model", writeRequest(nfcImage(), 41), NfcAmplifierDevice::kDirectionNotForMe, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceBench bench;
        writeInBlocks(*bench.device, c.request);
        bench.settle();
        EXPECT_EQ(bench.direction(), c.direction);
        EXPECT_EQ(bench.device->requestsIgnored(), c.ignored);
        EXPECT_EQ(bench.device->imagesStored(), 0);
        EXPECT_EQ(bench.device->image(), nfcImage());
    }
}

TEST(NfcAmplifierDevice, FaultTable)
{
    struct Case {
        std::string name;
        NfcDeviceFaults faults;
        std::chrono::milliseconds wait;
        int direction;  // after a configuration write and the wait
        int modelByte;  // frame byte 1 at rest
        bool releases;  // frame bytes 18, 19 non-zero at rest
        NfcFrameFault check;
    };
    NfcDeviceFaults noAnswer;
    noAnswer.noAnswer = true;
    NfcDeviceFaults refusal;
    refusal.refuseRequests = true;
    NfcDeviceFaults badCrc;
    badCrc.badCrc = true;
    NfcDeviceFaults releasesZero;
    releasesZero.releasesZero = true;
    NfcDeviceFaults wrongModel;
    wrongModel.reportedModelId = 4;
    NfcDeviceFaults slow;
    slow.configurationDelay = 5000ms;
    const std::vector<Case> cases = {
        {"none", {}, 3000ms, 0xAA, kNfcModel, true, NfcFrameFault::none},
        {"no answer", noAnswer, 3000ms, 2, kNfcModel, true, NfcFrameFault::none},
        {"refusal", refusal, 3000ms, 0xBB, kNfcModel, true, NfcFrameFault::none},
        {"bad CRC", badCrc, 3000ms, 0xAA, kNfcModel, true, NfcFrameFault::imageCrc},
        {"releases 0", releasesZero, 3000ms, 0xAA, kNfcModel, false, NfcFrameFault::none},
        {"wrong model id", wrongModel, 3000ms, 0xBB, 4, true, NfcFrameFault::none},
        {"slow device, 3 s later", slow, 3000ms, 2, kNfcModel, true, NfcFrameFault::none},
        {"slow device, 5 s later", slow, 5001ms, 0xAA, kNfcModel, true, NfcFrameFault::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceBench bench;
        bench.device->setFaults(c.faults);
        const NfcBytes atRest = bench.frame();
        EXPECT_EQ(atRest[1], c.modelByte);
        EXPECT_EQ(atRest[18] != 0 && atRest[19] != 0, c.releases);
        EXPECT_EQ(checkConfigurationFrame(atRest, kNfcPayload).fault, c.check);

        writeInBlocks(*bench.device, writeRequest(nfcImage()));
        bench.time.advance(c.wait);
        EXPECT_EQ(bench.direction(), c.direction);
    }
}

TEST(NfcAmplifierDevice, APasswordIsTakenAtOnceAndEchoedInTheFirstTwoBytes)
{
    DeviceBench bench;
    NfcGeneralHeader header(1, 252, kCustomer, 105, 1, 2, 4);
    LogCapture quiet;
    const NfcBytes request = header.passwordFrame(825);
    writeInBlocks(*bench.device, request);
    const NfcBytes ack = bench.device->readMemory(0, 16);
    EXPECT_EQ(ack[5], NfcAmplifierDevice::kDirectionAnswer);
    EXPECT_EQ(ack[1] * 256 + ack[0], 825);
    const NfcBytes image = bench.device->image();
    EXPECT_EQ(image[23] * 256 + image[22], 825);
}

TEST(NfcAmplifierDevice, TheRelayProgrammerNamesTheAmplifierItServes)
{
    for (bool relay : {true, false}) {
        SCOPED_TRACE(relay ? "relay programmer" : "plain amplifier");
        DeviceBench bench;
        if (relay)
            bench.device->actAsRelayProgrammer(70);
        NfcGeneralHeader askId(1, 255, kCustomer, 103, 1, 2, 0);
        LogCapture quiet;
        askId.SetValue(48);
        askId.SetDSQstartAddress(0x7E000);
        writeInBlocks(*bench.device, NfcBytes(askId.buff().begin(), askId.buff().end()));
        const NfcBytes answer = bench.device->readMemory(0, 16);
        EXPECT_EQ(answer[5], relay ? NfcAmplifierDevice::kDirectionAnswer : NfcAmplifierDevice::kDirectionNotForMe);
        if (relay) {
            EXPECT_EQ(answer[1], 70);
        }
        EXPECT_TRUE(NfcGeneralHeader::generateFromBuffer(answer).has_value());
    }
}

TEST(NfcAmplifierDevice, AccessesOutsideTheMemoryAreRefusedAndChangeNothing)
{
    DeviceBench bench;
    const NfcBytes before = bench.device->memory();
    EXPECT_THROW(bench.device->readMemory(1020, 8), std::out_of_range);
    EXPECT_THROW(bench.device->writeMemory(1022, NfcBytes(4, 0)), std::out_of_range);
    EXPECT_EQ(bench.device->memory(), before);
    EXPECT_THROW(NfcAmplifierDevice(kNfcModel, nfcImage(), kCustomer, 500), std::invalid_argument);
    EXPECT_THROW(NfcAmplifierDevice(kNfcModel, NfcBytes(20), kCustomer), std::invalid_argument);
}
