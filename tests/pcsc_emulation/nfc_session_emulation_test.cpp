// The NFC session state machine over the real PC/SC path: the PC/SC tag
// service on pcsc-lite, a private pcscd with the virtual reader driver, and an
// emulated amplifier tag connected to it. A direct read, a direct write that
// the device acknowledges, and the relay programmer's identification.
// Every test fails with the reason when the daemon cannot be started.

#include "../logic/state_kinds.h"
#include "pcscd_test_bed.h"

#include "core/assets/asset_store.h"
#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "logic/files/config_backup.h"
#include "logic/nfc/nfc_bloc.h"
#include "logic/nfc/nfc_model_catalogue.h"
#include "platform/nfc/pcsc_lite_system.h"
#include "platform/nfc/pcsc_tag_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vek;
using namespace vek::testing;

namespace {

constexpr int kModel = 40;
constexpr int kRelayModel = 12;

class NoPrompts : public DevicePrompts {
public:
    QCoro::Task<std::optional<int>> askPin(PinRequest) override { co_return std::nullopt; }
    QCoro::Task<bool> askWriteWithoutBackup(FileProblem) override { co_return false; }
    QCoro::Task<bool> confirmWrite(WritePreview) override { co_return true; }
};

class NfcSessionEmulation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto why = PcscdTestBed::unusableBecause())
            FAIL() << *why;
        bed = std::make_unique<PcscdTestBed>(VEK_EMULATED_TAG_PROGRAM);
        if (auto why = bed->startDaemon())
            FAIL() << "pcscd could not be started: " << *why;
        NfcTimings timings;
        timings.configurationAckDelay = std::chrono::milliseconds(500);
        machine = std::make_shared<NfcBloc>(
            NfcBlocSetup{std::make_shared<PcscTagService>(std::make_shared<PcscLiteSystem>()), assets, DummyDefaults(),
                         std::make_shared<NoPrompts>(),
                         std::make_shared<ConfigBackup>(backupDir.filePath(QStringLiteral("backups"))), timings});
        machine->listen(&listener, [this](const NfcState& state) { states.push_back(state); });
    }
    void TearDown() override
    {
        if (machine) {
            machine->close();
            runUntil([this] { return !machine->operationRunning(); });
        }
    }

    // Runs the event loop until `done` holds; the limit only keeps a broken
    // test from hanging.
    static bool runUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        poll.start(5);
        if (!done())
            loop.exec();
        return done();
    }

    // Sends `event` and waits for the operation's end; the last state.
    NfcState run(NfcEvent event)
    {
        states.clear();
        machine->add(std::move(event));
        EXPECT_TRUE(runUntil([this] { return !machine->isBusy() && !machine->operationRunning(); }));
        return states.empty() ? NfcState(NfcState_Idle{}) : states.back();
    }

    // The kinds of the states delivered, by name, for a failure message.
    std::string delivered() const
    {
        std::string out;
        for (const StateKind& kind : kindsOf(states))
            out += kind.name() + " ";
        return out;
    }

    std::shared_ptr<const AssetStore> assets =
        std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_SOURCE_DIR));
    std::unique_ptr<PcscdTestBed> bed;
    QTemporaryDir backupDir;
    std::shared_ptr<NfcBloc> machine;
    QObject listener;
    std::vector<NfcState> states;
    LogCapture quiet;
};

TEST_F(NfcSessionEmulation, ADirectReadGivesTheAmplifiersConfigurationFrame)
{
    bed->presentTag(0, {"--model", std::to_string(kModel)});
    const NfcState result = run(NfcEvent_ReadDirect{kModel, false, true, 30});
    const auto* read = result.as<NfcState_ReadedContent>();
    ASSERT_TRUE(read) << delivered();
    const NfcModel model = NfcModelCatalogue(assets, DummyDefaults()).load(kModel);
    ASSERT_EQ(read->content.size(), model.frameSize());
    EXPECT_EQ(read->content[1], kModel);
    EXPECT_EQ(read->content[5], 1) << "the device's configuration at rest";
}

TEST_F(NfcSessionEmulation, ADirectWriteIsDoneWhenTheDeviceAcknowledgesAndReadsBackEqual)
{
    bed->presentTag(0, {"--model", std::to_string(kModel), "--configuration-delay-ms", "300"});
    const NfcState first = run(NfcEvent_ReadDirect{kModel, false, true, 30});
    const auto* read = first.as<NfcState_ReadedContent>();
    ASSERT_TRUE(read) << delivered();
    const NfcModel model = NfcModelCatalogue(assets, DummyDefaults()).load(kModel);
    NfcBytes image(read->content.begin() + 16, read->content.begin() + 16 + model.target.layout.imageSize());
    image[96] = static_cast<std::uint8_t>(image[96] == 12 ? 13 : 12);  // the output level, within 0..30

    const NfcState written = run(NfcEvent_WriteDirect{kModel, image, false, true, 30});
    const auto* done = written.as<NfcState_WrittenContent>();
    ASSERT_TRUE(done) << delivered();
    EXPECT_EQ(done->content, image);
    EXPECT_FALSE(done->backupPath.empty()) << "the unit's configuration is backed up first";

    const NfcState again = run(NfcEvent_ReadDirect{kModel, false, true, 30});
    const auto* back = again.as<NfcState_ReadedContent>();
    ASSERT_TRUE(back) << delivered();
    EXPECT_EQ(NfcBytes(back->content.begin() + 16, back->content.begin() + 16 + image.size()), image);
}

TEST_F(NfcSessionEmulation, TheRelayProgrammerNamesTheAmplifierItServes)
{
    bed->presentTag(0, {"--model", std::to_string(kRelayModel)});
    const NfcState result = run(NfcEvent_StartSearchSession{});
    const auto* found = result.as<NfcState_DeviceFound>();
    ASSERT_TRUE(found) << delivered();
    EXPECT_EQ(found->id, kRelayModel);
    EXPECT_EQ(found->name, NfcModelCatalogue(assets, DummyDefaults()).nameOf(kRelayModel).value_or("?"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
