/*
 * Feeds load events to a DeviceManagerBloc and checks the states it delivers, from idle through
 * loading to a shown description or one of several failures. Most tests build a machine over
 * fixture assets, queue events through run, which records states until the machine has settled,
 * and then compare the kinds of state before looking inside one. Configuration images are built by
 * hand: LoadDeviceUSB takes a bare image, LoadDevice the same image behind a 16-byte header. The
 * last tests repeat such loads to check the log lines they write.
 */
#include "logic/device_manager/device_manager_bloc.h"

#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "core/log_lines.h"
#include "logic/bloc/custom_bloc_observer.h"
#include "logic_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vek {
namespace {

using testing::expectLogLines;
using testing::kindOf;
using testing::kindsOf;
using testing::logicFixtureAssets;
using testing::ObserverScope;
using testing::settle;
using testing::StateKind;
using testing::StateRecorder;

// The fixture layout "versione3" ends at byte 40: images are 41 bytes.
constexpr std::size_t kImageSize = 41;
// These are byte offsets within the image, without the frame header. Values of two bytes are
// stored low byte first.
constexpr std::size_t kRelHW = 2;
constexpr std::size_t kRelFW = 3;
constexpr std::size_t kSerial = 5;      // and 6
constexpr std::size_t kPswUser = 22;    // and 23
constexpr std::size_t kPswGlobal = 24;  // and 25

// Bytes not set here stay zero, the passwords among them. The release numbers are cut to one byte
// each, so pass values from 0 to 255.
ByteImage image(int fw, int hw = 12)
{
    ByteImage img(kImageSize, 0);
    img[kRelHW] = static_cast<std::uint8_t>(hw);
    img[kRelFW] = static_cast<std::uint8_t>(fw);
    img[kSerial] = 0x39;  // serial 12345
    // The high byte: 0x30 * 256 + 0x39 = 12288 + 57 = 12345.
    img[kSerial + 1] = 0x30;
    return img;
}

// An NFC configuration frame: 16 header bytes, then the image.
ByteImage frame(const ByteImage& img)
{
    ByteImage out;
    out.reserve(16 + img.size());
    // The header holds 1 to 16 rather than zeros, so a decoder that failed to skip it would be
    // noticed: it would read firmware 4 at offset 3 instead of the image's own value.
    for (int i = 0; i < 16; ++i)
        out.push_back(static_cast<std::uint8_t>(i + 1));
    out.insert(out.end(), img.begin(), img.end());
    return out;
}

// Takes the id of the catalogue record, which may differ from the id an event asks for. The asset
// id test relies on setting the two apart.
DeviceManagerArgs argsFor(int catalogueId)
{
    return DeviceManagerArgs{std::make_shared<VekDevice>("catalogue record", catalogueId, VekDeviceType::DSPUSB),
                             &VekUsbDefaults()};
}

class DeviceManagerBlocTest : public ::testing::Test {
protected:
    // Several tests look for English message text, so the language is set before each test rather
    // than taken from whatever ran earlier.
    void SetUp() override { LocaleSettings::setLocale(AppLocale::en); }

    // The store can be replaced, which the test of unreadable tables uses to run a machine without
    // channel plans.
    std::shared_ptr<DeviceManagerBloc> makeBloc(std::shared_ptr<const AssetStore> assets = logicFixtureAssets())
    {
        return std::make_shared<DeviceManagerBloc>(std::move(assets), VekUsbDefaults());
    }

    // Sends the events, runs them to the end and returns the states delivered.
    std::vector<DeviceManagerState> run(DeviceManagerBloc& bloc, const std::vector<DeviceManagerEvent>& events)
    {
        // The recorder must listen before the first event is added, or the opening idle state
        // could be missed.
        StateRecorder recorder(bloc);
        for (const auto& e : events)
            bloc.add(e);
        // An EXPECT, because ASSERT can only be used in functions that return void. If the machine
        // does not settle, the states recorded so far are still returned.
        EXPECT_TRUE(settle(bloc));
        return recorder.states;
    }

    // Throws when the state is of another kind or has no device, so GoogleTest reports a failure
    // naming the kind instead of the test following a null pointer. The result refers to a device
    // held by the state, so the recorded states must outlive it.
    static const VekDeviceDsp& loadedDevice(const DeviceManagerState& state)
    {
        const auto* loaded = state.as<DeviceManagerStateLoaded>();
        if (!loaded || !loaded->device)
            throw std::logic_error("not a Loaded state: " + testing::kindOfValue(state).name());
        return *loaded->device;
    }
};

// A load delivers idle first even on a new machine that is already idle, so one successful load
// gives three states, with the description at index 2.
const std::vector<StateKind> kLoadedSequence = {kindOf<DeviceManagerStateIdle>(), kindOf<DeviceManagerStateLoading>(),
                                                kindOf<DeviceManagerStateLoaded>()};

// For LoadDevice an empty buffer is no error: the description comes from the asset alone and its
// serial stays 0. The loaded state also carries the channel plans and layouts.
TEST_F(DeviceManagerBlocTest, EmptyBufferShowsTheAssetDescriptionWithItsTables)
{
    auto bloc = makeBloc();
    const auto states = run(*bloc, {LoadDevice{40, {}, argsFor(40)}});

    ASSERT_EQ(kindsOf(states), kLoadedSequence);
    const auto& loaded = *states.back().as<DeviceManagerStateLoaded>();
    EXPECT_EQ(loaded.device->name, "New model 40");
    EXPECT_EQ(loaded.device->info.serial, 0);
    ASSERT_TRUE(loaded.channelPlans);
    ASSERT_TRUE(loaded.cfgVersions);
    EXPECT_EQ(loaded.channelPlans->plans.size(), 1u);
    EXPECT_EQ(loaded.cfgVersions->versions.front().name, "versione3");
}

TEST_F(DeviceManagerBlocTest, AssetIdIsTheCatalogueRecordWhenItIsTenTimesTheRequestedId)
{
    struct Case {
        int requested;
        int record;
        std::string expectedName;
    };
    // 4 * 10 is the record's 40, so asset 40 is loaded. Request 40 would need record 400, and
    // request 5 would need record 50, so both keep the requested id.
    for (const Case& c : {Case{4, 40, "New model 40"}, Case{40, 40, "New model 40"}, Case{5, 40, "Model 5"}}) {
        SCOPED_TRACE(std::to_string(c.requested) + "/" + std::to_string(c.record));
        auto bloc = makeBloc();
        const auto states = run(*bloc, {LoadDevice{c.requested, {}, argsFor(c.record)}});
        ASSERT_EQ(kindsOf(states), kLoadedSequence);
        EXPECT_EQ(loadedDevice(states.back()).name, c.expectedName);
    }
    EXPECT_EQ(DeviceManagerBloc::assetIdFor(LoadDevice{4, {}, {}}), 4);  // no catalogue record
}

TEST_F(DeviceManagerBlocTest, AFrameWithoutImageLeavesTheDescriptionUndecoded)
{
    auto bloc = makeBloc();
    const ByteImage full = frame(image(19));
    // The buffer is not empty but ends where the image would begin. It must count as no image
    // rather than as one that is too short, which would fail the load.
    const ByteImage headerOnly(full.begin(), full.begin() + 16);
    const auto states = run(*bloc, {LoadDevice{40, headerOnly, argsFor(40)}});

    ASSERT_EQ(kindsOf(states), kLoadedSequence);
    EXPECT_EQ(loadedDevice(states.back()).info.serial, 0);
    EXPECT_EQ(loadedDevice(states.back()).info.fw, 0);
}

TEST_F(DeviceManagerBlocTest, FirmwareMustMatchTheLibraryGenerationOfTheModel)
{
    // Model 40 uses the new library, model 41 the old one; both have fwmin 20.
    struct Case {
        int model;
        int fw;
        bool refused;
    };
    // With a limit of 20, the new library needs firmware 20 or later and the old one 20 or
    // earlier, so 20 itself suits both. Firmware 0 is accepted for either model, although it lies
    // below the limit.
    const std::vector<Case> cases = {
        {40, 0, false}, {40, 19, true},  {40, 20, false}, {40, 21, false},
        {41, 0, false}, {41, 19, false}, {41, 20, false}, {41, 21, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " fw " + std::to_string(c.fw));
        auto bloc = makeBloc();
        const auto states = run(*bloc, {LoadDevice{c.model, frame(image(c.fw)), argsFor(c.model)}});

        ASSERT_EQ(states.size(), 3u);
        const DeviceManagerState& last = states.back();
        if (c.refused) {
            const auto* wrong = last.as<DeviceManagerStateWrongDevice>();
            // Stops here on any other kind of state, since the lines below read through this
            // pointer.
            ASSERT_NE(wrong, nullptr) << testing::kindOfValue(last).name();
            EXPECT_EQ(wrong->fwMin, 20);
            EXPECT_EQ(wrong->fw, c.fw);
            // The same limit fails in opposite directions: firmware 19 is too old for model 40,
            // and firmware 21 is too new for model 41.
            EXPECT_EQ(wrong->mismatch,
                      c.model == 40 ? FirmwareMismatch::OlderThanNewLibrary : FirmwareMismatch::NewLibraryFirmware);
        } else {
            EXPECT_EQ(loadedDevice(last).info.fw, c.fw);
            // The serial is set in the image and not in the asset, so 12345 shows that the image
            // was decoded after passing the check.
            EXPECT_EQ(loadedDevice(last).info.serial, 12345);
        }
    }
}

// The mismatch is carried in the state but takes no part in equality. Comparing whole states
// therefore cannot tell the two reasons apart, and the firmware test above reads the field itself.
TEST_F(DeviceManagerBlocTest, WrongDeviceStatesCompareByTheirReleasesOnly)
{
    constexpr auto older = FirmwareMismatch::OlderThanNewLibrary;
    constexpr auto newer = FirmwareMismatch::NewLibraryFirmware;
    EXPECT_EQ(DeviceManagerState(DeviceManagerStateWrongDevice{20, 19, older}),
              DeviceManagerState(DeviceManagerStateWrongDevice{20, 19, newer}));
    EXPECT_NE(DeviceManagerState(DeviceManagerStateWrongDevice{20, 19, older}),
              DeviceManagerState(DeviceManagerStateWrongDevice{20, 18, older}));
}

TEST_F(DeviceManagerBlocTest, UsbImageIsDecodedWithoutFirmwareCheck)
{
    auto bloc = makeBloc();
    // Firmware 19 on model 40 is refused when it arrives by LoadDevice, yet the same image is
    // shown when it arrives by LoadDeviceUSB.
    const auto states = run(*bloc, {LoadDeviceUSB{40, image(19)}});

    ASSERT_EQ(kindsOf(states), kLoadedSequence);
    EXPECT_EQ(loadedDevice(states.back()).info.fw, 19);
    EXPECT_EQ(loadedDevice(states.back()).info.hw, 12);
}

TEST_F(DeviceManagerBlocTest, MissingDescriptionOrEmptyUsbImageGivesErrorMinusOne)
{
    // An empty image is an error only for the USB event, as LoadDevice then shows the plain
    // description. Model 99 fails either way, even with a usable image, because there is no
    // description to decode it with.
    const std::vector<DeviceManagerEvent> cases = {
        LoadDeviceUSB{40, {}},            // the asset exists, the image is empty
        LoadDeviceUSB{99, image(20)},     // no description for the model
        LoadDevice{99, {}, argsFor(99)},  // no description for the model
    };
    for (const auto& event : cases) {
        SCOPED_TRACE(event.text());
        auto bloc = makeBloc();
        const auto states = run(*bloc, {event});
        ASSERT_EQ(kindsOf(states),
                  (std::vector<StateKind>{kindOf<DeviceManagerStateIdle>(), kindOf<DeviceManagerStateLoading>(),
                                          kindOf<DeviceManagerStateError>()}));
        EXPECT_EQ(states.back().as<DeviceManagerStateError>()->code, -1);
    }
}

TEST_F(DeviceManagerBlocTest, ALoadThatCannotCompleteEndsInLoadFailedWithAMessage)
{
    struct Case {
        DeviceManagerEvent event;
        std::string messagePart;
    };
    // Ten bytes, where the layout needs 41.
    const ByteImage shortImage(10, 0);
    // Model 7 differs from model 99 above: its description exists but cannot be read, so the load
    // ends in a failure with a message instead of error -1.
    const std::vector<Case> cases = {
        {LoadDevice{40, frame(shortImage), argsFor(40)}, "could not be decoded"},
        {LoadDeviceUSB{40, shortImage}, "could not be decoded"},
        {LoadDevice{7, {}, argsFor(7)}, "The description of device 7 could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.text());
        auto bloc = makeBloc();
        const auto states = run(*bloc, {c.event});
        ASSERT_EQ(kindsOf(states),
                  (std::vector<StateKind>{kindOf<DeviceManagerStateIdle>(), kindOf<DeviceManagerStateLoading>(),
                                          kindOf<DeviceManagerStateLoadFailed>()}));
        const std::string& message = states.back().as<DeviceManagerStateLoadFailed>()->message;
        // Only part of the message is compared, because the cause and its details follow it.
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    }
}

TEST_F(DeviceManagerBlocTest, UnreadableTablesFailTheLoadBeforeLoading)
{
    // The fixture folder one level too deep: no channel plans, no layouts.
    auto assets = std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_FIXTURES_DIR) / "logic" / "assets");
    auto bloc = makeBloc(assets);
    // The tables are read before loading is announced, so each attempt goes from idle straight to
    // failed. The second event shows that a failure does not stop the machine and that the next
    // load meets the same error again.
    const auto states = run(*bloc, {LoadDeviceUSB{40, image(20)}, LoadDevice{40, {}, argsFor(40)}});

    ASSERT_EQ(kindsOf(states),
              (std::vector<StateKind>{kindOf<DeviceManagerStateIdle>(), kindOf<DeviceManagerStateLoadFailed>(),
                                      kindOf<DeviceManagerStateIdle>(), kindOf<DeviceManagerStateLoadFailed>()}));
    EXPECT_NE(states[1].as<DeviceManagerStateLoadFailed>()->message.find("channel plans"), std::string::npos);
}

TEST_F(DeviceManagerBlocTest, AFailedReadLeavesTheShownDescriptionUntouchedAndTheMachineWorking)
{
    auto bloc = makeBloc();
    const auto states = run(
        *bloc, {LoadDeviceUSB{40, image(21)}, LoadDeviceUSB{40, ByteImage(10, 0xFF)}, LoadDeviceUSB{40, image(22)}});

    // Three loads of three states each, so their results stand at indexes 2, 5 and 8.
    ASSERT_EQ(states.size(), 9u);
    const auto& shown = loadedDevice(states[2]);
    EXPECT_TRUE(states[5].is<DeviceManagerStateLoadFailed>());
    // Read after the later loads have run: a machine that decoded into the description already
    // shown would have changed this value from 21.
    EXPECT_EQ(shown.info.fw, 21);
    EXPECT_EQ(loadedDevice(states[8]).info.fw, 22);
    // Different addresses mean that each load builds a device of its own, so a screen still
    // holding the first one is not affected by the second.
    EXPECT_NE(&shown, &loadedDevice(states[8]));
}

TEST_F(DeviceManagerBlocTest, BackToBackLoadsAreHandledStrictlyInTurn)
{
    auto bloc = makeBloc();
    // Both events are queued before the machine runs. Handling them side by side would mix their
    // states, whereas here the first load must reach loaded before the second delivers idle.
    const auto states = run(*bloc, {LoadDevice{40, {}, argsFor(40)}, LoadDevice{5, {}, argsFor(5)}});

    std::vector<StateKind> twice = kLoadedSequence;
    twice.insert(twice.end(), kLoadedSequence.begin(), kLoadedSequence.end());
    ASSERT_EQ(kindsOf(states), twice);
    EXPECT_EQ(loadedDevice(states[2]).name, "New model 40");
    EXPECT_EQ(loadedDevice(states[5]).name, "Model 5");
}

TEST_F(DeviceManagerBlocTest, PasswordsReadFromTheDeviceNeverReachTheLog)
{
    // Capturing has to begin before the loads, or lines written during them would be missed.
    LogCapture log;
    ByteImage img = image(20);
    img[kPswUser] = 0x34;  // 4660
    img[kPswUser + 1] = 0x12;
    img[kPswGlobal] = 0xCD;  // 43981
    img[kPswGlobal + 1] = 0xAB;
    auto bloc = makeBloc();
    // The same passwords go through both ways of loading, bare and framed, as each has its own
    // event.
    const auto states = run(*bloc, {LoadDeviceUSB{40, img}, LoadDevice{40, frame(img), argsFor(40)}});

    // Proves that the password really was decoded. Without this, its absence from the log would
    // say nothing.
    ASSERT_EQ(loadedDevice(states[2]).info.psw_usr, 4660);
    EXPECT_FALSE(log.contains("4660"));
    EXPECT_FALSE(log.contains("43981"));
}

TEST_F(DeviceManagerBlocTest, ClosingStopsTheMachine)
{
    auto bloc = makeBloc();
    StateRecorder recorder(*bloc);
    // The screen goes away as soon as the first description is shown.
    bloc->listen(bloc.get(), [&](const DeviceManagerState& s) {
        // The machine is closed from inside one of its own listeners, while it is still delivering
        // the loaded state.
        if (s.is<DeviceManagerStateLoaded>())
            bloc->close();
    });
    bloc->add(LoadDevice{40, {}, argsFor(40)});
    // Already waiting when the first load closes the machine, so it must be dropped: the recorder
    // ends with the three states of the first load.
    bloc->add(LoadDevice{5, {}, argsFor(5)});
    ASSERT_TRUE(settle(*bloc));

    EXPECT_EQ(recorder.kinds(), kLoadedSequence);
}

// Loads `buffer` as model `model`'s description on a machine over the logic
// fixtures and waits until it is done.
void loadDevice(int model, ByteImage buffer)
{
    // The log tests have no fixture class, so each call builds a machine of its own and no state
    // is carried from one row to the next.
    auto bloc = std::make_shared<DeviceManagerBloc>(logicFixtureAssets(), VekUsbDefaults());
    bloc->add(LoadDevice{model, std::move(buffer), argsFor(model)});
    ASSERT_TRUE(settle(*bloc));
}

// The image is always read as model 40, whose layout needs 41 bytes.
void loadUsbImage(ByteImage image)
{
    auto bloc = std::make_shared<DeviceManagerBloc>(logicFixtureAssets(), VekUsbDefaults());
    bloc->add(LoadDeviceUSB{40, std::move(image)});
    ASSERT_TRUE(settle(*bloc));
}

TEST(DeviceManagerBlocLogLines, EachLoadWritesItsLines)
{
    const ByteImage shortImage(10, 0);
    // Each row gives a name, a load to run and the line it must write. The rows for model 41 add a
    // fourth field, the line that must not appear. The firmware line is expected for refused and
    // accepted releases alike, so it is written whatever the outcome of the check.
    expectLogLines({
        {"a load arrives", [] { loadDevice(40, {}); }, "[bloc_device_manager] LoadDevice - 40"},
        // Model 40 uses the new library and checks the firmware read against
        // its minimum; model 41 uses the old one and checks nothing.
        {"model 40, firmware 0", [] { loadDevice(40, frame(image(0))); },
         "[bloc_device_manager] NewLib: fw_min=20 fw_read_device=0"},
        {"model 40, firmware 19", [] { loadDevice(40, frame(image(19))); },
         "[bloc_device_manager] NewLib: fw_min=20 fw_read_device=19"},
        {"model 40, firmware 20", [] { loadDevice(40, frame(image(20))); },
         "[bloc_device_manager] NewLib: fw_min=20 fw_read_device=20"},
        {"model 40, firmware 21", [] { loadDevice(40, frame(image(21))); },
         "[bloc_device_manager] NewLib: fw_min=20 fw_read_device=21"},
        {"model 41, firmware 0", [] { loadDevice(41, frame(image(0))); }, "",
         "[bloc_device_manager] NewLib: fw_min=20 fw_read_device=0"},
        {"model 41, firmware 19", [] { loadDevice(41, frame(image(19))); }, "",
         "[bloc_device_manager] NewLib: fw_min=20 fw_read_device=19"},
        {"model 41, firmware 20", [] { loadDevice(41, frame(image(20))); }, "",
         "[bloc_device_manager] NewLib: fw_min=20 fw_read_device=20"},
        {"model 41, firmware 21", [] { loadDevice(41, frame(image(21))); }, "",
         "[bloc_device_manager] NewLib: fw_min=20 fw_read_device=21"},
        // A load that fails logs the message its state carries.
        {"a frame whose image is too short", [&] { loadDevice(40, frame(shortImage)); },
         "[bloc_device_manager] The configuration read from the device could not be decoded: configuration image "
         "too short: 10 bytes, layout versione3 needs 41"},
        {"a USB image too short", [&] { loadUsbImage(shortImage); },
         "[bloc_device_manager] The configuration read from the device could not be decoded: configuration image "
         "too short: 10 bytes, layout versione3 needs 41"},
        {"a description that cannot be read", [] { loadDevice(7, {}); },
         "[bloc_device_manager] The description of device 7 could not be read: assets/configs/devs/vek/7.json: "
         "newLib: missing required key"},
    });
}

// The installed observer names the machine and each state change of a load.
TEST(DeviceManagerBlocLogLines, EveryDeliveredChangeIsLoggedWithTheMachineName)
{
    const auto loadWithObserver = [] {
        // The observer is installed for the length of this one load, and before the machine is
        // created, so that it sees the first change as well.
        ObserverScope scope(std::make_shared<CustomBlocObserver>());
        loadDevice(40, {});
    };
    // Each row runs a load of its own and looks for one of its three changes. The first goes from
    // idle to idle, which shows that the opening state is delivered and logged although nothing
    // differs.
    expectLogLines({
        {"the first state, equal to the initial one", loadWithObserver,
         "[custom_bloc_observer] CustomBlocObserver: DeviceManagerBloc Change { currentState: "
         "DeviceManagerStateIdle, nextState: DeviceManagerStateIdle }"},
        {"the load starts", loadWithObserver,
         "[custom_bloc_observer] CustomBlocObserver: DeviceManagerBloc Change { currentState: "
         "DeviceManagerStateIdle, nextState: DeviceManagerStateLoading }"},
        {"the description is shown", loadWithObserver,
         "[custom_bloc_observer] CustomBlocObserver: DeviceManagerBloc Change { currentState: "
         "DeviceManagerStateLoading, nextState: DeviceManagerStateLoaded { DeviceManagerStateLoaded } }"},
    });
}

}  // namespace
}  // namespace vek
