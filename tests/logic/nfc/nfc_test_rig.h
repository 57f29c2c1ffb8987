#pragma once
// The NFC session state machine against the simulated NFC amplifiers: the
// real tag service over simulated readers, a virtual amplifier's tag on the
// reader, scripted answers to the PIN and backup questions, a backup folder
// of its own and the log captured.

#include "../../core/test_support.h"
#include "../logic_test_support.h"

#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "core/nfc/crc16_helper.h"
#include "logic/device/device_pin.h"
#include "logic/files/config_backup.h"
#include "logic/nfc/nfc_bloc.h"
#include "logic/nfc/nfc_model_catalogue.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vek::testing {

class ScriptedNfcPrompts : public DevicePrompts {
public:
    // Answers to the PIN entries, in order; none left: the entry is left.
    std::deque<std::optional<int>> pins;
    bool writeWithoutBackup = false;

    int pinQuestions = 0;
    int backupQuestions = 0;
    std::vector<FileProblem> backupProblems;  // why no backup was kept, in the order asked

    QCoro::Task<std::optional<int>> askPin(PinRequest) override
    {
        ++pinQuestions;
        std::optional<int> answer;
        if (!pins.empty()) {
            answer = pins.front();
            pins.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<bool> askWriteWithoutBackup(FileProblem problem) override
    {
        ++backupQuestions;
        backupProblems.push_back(std::move(problem));
        co_return writeWithoutBackup;
    }
    QCoro::Task<bool> confirmWrite(WritePreview) override { co_return true; }
};

// Short waits for the tests; the answer time still leaves a slow machine
// ample room for the simulated device's 400 ms.
inline NfcTimings testTimings()
{
    NfcTimings timings;
    timings.answerTimeout = std::chrono::milliseconds(3000);
    timings.configurationAckDelay = std::chrono::milliseconds(0);
    timings.answerPollInterval = std::chrono::milliseconds(20);
    return timings;
}

struct NfcRig {
    LogCapture log;
    std::shared_ptr<const AssetStore> assets =
        std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_SOURCE_DIR));
    CustomDefaults flavor = DummyDefaults();
    std::shared_ptr<sim::SimulatedNfcReaders> readers = std::make_shared<sim::SimulatedNfcReaders>();
    std::shared_ptr<PcscTagService> service = std::make_shared<PcscTagService>(readers);
    std::shared_ptr<ScriptedNfcPrompts> prompts = std::make_shared<ScriptedNfcPrompts>();
    QTemporaryDir backupDir;
    std::shared_ptr<ConfigBackup> backup =
        std::make_shared<ConfigBackup>(backupDir.filePath(QStringLiteral("backups")));
    std::shared_ptr<NfcBloc> bloc;
    std::unique_ptr<StateRecorder<NfcBloc>> recorder;
    std::shared_ptr<sim::NfcAmplifierDevice> device;
    std::shared_ptr<sim::EmulatedNfcTag> tag;

    explicit NfcRig(NfcTimings timings = testTimings())
    {
        bloc = std::make_shared<NfcBloc>(NfcBlocSetup{service, assets, flavor, prompts, backup, timings});
        recorder = std::make_unique<StateRecorder<NfcBloc>>(*bloc);
    }
    ~NfcRig()
    {
        bloc->close();
        readers->takeAway();
        // The flows end on their own once their operation has ended; none
        // is left waiting when the test is over.
        runEventLoopUntil([this] { return !bloc->flowsRunning(); });
    }

    // A virtual amplifier of `model` (its shipped defaults) on the reader.
    sim::NfcAmplifierDevice& present(int model, sim::VirtualAmplifierIdentity identity = {})
    {
        device = sim::makeVirtualNfcAmplifier(*assets, flavor, model, identity);
        tag = sim::makeTagFor(device);
        readers->present(tag);
        return *device;
    }
    // A relay programmer on the reader, serving the amplifier of model `served`.
    sim::NfcAmplifierDevice& presentRelay(int served, int amplifierModel = 40)
    {
        present(amplifierModel);
        device->actAsRelayProgrammer(served);
        return *device;
    }

    // Sends `event` and runs the event loop until the machine is idle and no
    // operation runs.
    void run(NfcEvent event)
    {
        bloc->add(std::move(event));
        finish();
    }
    void finish()
    {
        ASSERT_TRUE(runEventLoopUntil([this] { return !bloc->isBusy() && !bloc->operationRunning(); }))
            << "the machine never came to an end; states: " << joined();
    }
    // Runs the event loop until a state of this kind was delivered.
    template <typename Kind>
    bool waitFor()
    {
        return runEventLoopUntil([this] {
            for (const auto& s : recorder->states)
                if (s.is<Kind>())
                    return true;
            return false;
        });
    }

    std::vector<StateKind> kinds() const { return recorder->kinds(); }
    // The kinds delivered, by name, for a failure message.
    std::string joined() const
    {
        std::string out;
        for (const StateKind& k : kinds())
            out += k.name() + " ";
        return out;
    }
    const NfcState& last() const { return recorder->states.back(); }
    StateKind lastKind() const { return kindOfValue(last()); }
    template <typename Kind>
    const Kind* lastAs() const
    {
        return recorder->states.empty() ? nullptr : recorder->states.back().as<Kind>();
    }
    void clearStates() { recorder->states.clear(); }

    NfcModel model(int id) const { return NfcModelCatalogue(assets, flavor).load(id); }
    ByteImage deviceImage() const
    {
        const auto image = device->image();
        return ByteImage(image.begin(), image.end());
    }
    QStringList backups() const { return QDir(backup->folder()).entryList(QDir::Files); }
};

// The device's frame as a read gives it.
inline NfcBytes frameOf(const sim::NfcAmplifierDevice& device)
{
    return device.configurationFrame(sim::NfcAmplifierDevice::kDirectionAtRest);
}

// Whether the log shows a password: its value (decimal, or hexadecimal
// after "0x"), its two bytes as a frame dump would show them, or the CRC
// over those bytes (which gives the password back), each as a whole number.
inline ::testing::AssertionResult logHoldsNoPassword(const std::string& log, int password)
{
    const std::uint8_t low = static_cast<std::uint8_t>(password & 0xFF);
    const std::uint8_t high = static_cast<std::uint8_t>(password >> 8);
    const std::uint8_t bytes[2] = {low, high};
    const std::uint16_t crc = Crc16Helper::calcCrc16(bytes, CrcLogging::Silent);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(password));
    char crcHex[16];
    std::snprintf(crcHex, sizeof crcHex, "%x", static_cast<unsigned>(crc));
    const std::string number = "([^0-9A-Za-z]|$)";
    const std::vector<std::string> patterns = {
        "(^|[^0-9])" + std::to_string(password) + number,
        "0x0*" + std::string(hex) + number,
        "(^|[^0-9])" + std::to_string(low) + ", " + std::to_string(high) + number,
        "(^|[^0-9])" + std::to_string(crc) + number,
        "0x0*" + std::string(crcHex) + number,
    };
    for (const auto& pattern : patterns) {
        std::smatch found;
        if (std::regex_search(log, found, std::regex(pattern, std::regex::icase)))
            return ::testing::AssertionFailure()
                   << "the log shows \"" << found.str() << "\" (password " << password << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace vek::testing
