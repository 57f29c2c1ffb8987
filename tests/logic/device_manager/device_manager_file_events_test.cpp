#include "logic/device_manager/device_manager_bloc.h"

#include "core/flavor/custom_defaults.h"
#include "core/log_lines.h"
#include "logic_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek {
namespace {

using testing::expectLogLines;
using testing::kindOf;
using testing::logicFixtureAssets;
using testing::settle;
using testing::StateKind;
using testing::StateRecorder;

// Answers every file operation with what the test set, and notes what it got.
class ScriptedFileOperations : public DeviceFileOperations {
public:
    bool pdfWritten = false;
    // Left empty, the load answers with no config at all, and the machine is expected to stay
    // idle.
    std::optional<ByteImage> fileRead;
    std::optional<std::string> fileSaved;
    std::vector<std::string> calls;
    // Starts true and can only drop to false, so a single call with missing or empty tables shows
    // at the end of the test.
    bool tablesGiven = true;

    QCoro::Task<bool> makeDevicePdfConfig(MakeDevicePdfConfig event, DeviceFileContext context) override
    {
        // A report without a path is noted as "pdf -", so the call still counts.
        note("pdf " + event.path.value_or("-"), context);
        co_return pdfWritten;
    }
    QCoro::Task<std::optional<std::string>> makeDeviceFileConfig(MakeDeviceFileConfig event,
                                                                 DeviceFileContext context) override
    {
        // The device is dereferenced unchecked, so save and load events in these tests must carry
        // a description.
        note("save " + event.device->name, context);
        co_return fileSaved;
    }
    QCoro::Task<std::optional<LoadedConfig>> loadDeviceFileConfig(LoadDeviceFileConfig event,
                                                                  DeviceFileContext context) override
    {
        note("load " + event.device->name, context);
        if (!fileRead)
            co_return std::nullopt;
        // The path is fixed so that the test can recognise it in the loaded state.
        co_return LoadedConfig{*fileRead, "/tmp/site.txt"};
    }

private:
    void note(std::string call, const DeviceFileContext& context)
    {
        calls.push_back(std::move(call));
        // Both pointers are tested before their tables are looked into, so a null table yields
        // false instead of a crash.
        tablesGiven = tablesGiven && context.channelPlans && context.cfgVersions &&
                      !context.channelPlans->plans.empty() && !context.cfgVersions->versions.empty();
    }
};

// Each call returns a new description, so no two cases share one. Its name is what the expected
// log lines show, as in "MakeDeviceFileConfig - A/B".
std::shared_ptr<VekDeviceDsp> shownDescription()
{
    auto device = std::make_shared<VekDeviceDsp>();
    device->name = "A/B";
    device->deviceId = 40;
    return device;
}

// Every expected sequence starts with this kind, even where the event leads to no new state.
const StateKind kIdle = kindOf<DeviceManagerStateIdle>();

TEST(DeviceManagerFileEvents, EachEventEndsInItsOwnStateOrStaysIdle)
{
    struct Case {
        DeviceManagerEvent event;
        bool pdfWritten;
        std::optional<ByteImage> fileRead;
        std::vector<StateKind> expected;
        // Last and defaulted, so only the row that expects a saved path has to give one.
        std::optional<std::string> fileSaved = std::nullopt;
    };
    const auto record = std::make_shared<VekDevice>("X/Y", 40, VekDeviceType::DSPUSB);
    const std::vector<Case> cases = {
        {MakeDevicePdfConfig{record, "/tmp/out"}, true, {}, {kIdle, kindOf<DeviceManagerStatePdfCreated>()}},
        {MakeDevicePdfConfig{record, std::nullopt}, false, {}, {kIdle}},
        // A save always ends by telling whether the settings are in a file.
        {MakeDeviceFileConfig{shownDescription()}, false, {}, {kIdle, kindOf<DeviceManagerStateConfigSaved>()}},
        {MakeDeviceFileConfig{shownDescription()},
         false,
         {},
         {kIdle, kindOf<DeviceManagerStateConfigSaved>()},
         "/tmp/a.txt"},
        {LoadDeviceFileConfig{shownDescription()},
         false,
         ByteImage{1, 2, 3},
         {kIdle, kindOf<DeviceManagerStateConfigLoaded>()}},
        {LoadDeviceFileConfig{shownDescription()}, false, std::nullopt, {kIdle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.text());
        auto operations = std::make_shared<ScriptedFileOperations>();
        operations->pdfWritten = c.pdfWritten;
        operations->fileRead = c.fileRead;
        operations->fileSaved = c.fileSaved;
        auto bloc = std::make_shared<DeviceManagerBloc>(logicFixtureAssets(), VekUsbDefaults());
        // Must come before the event is added, since a machine without file operations leaves the
        // event undone.
        bloc->setFileOperations(operations);
        StateRecorder recorder(*bloc);

        bloc->add(c.event);
        ASSERT_TRUE(settle(*bloc));

        EXPECT_EQ(recorder.kinds(), c.expected);
        // Tells the two ways of staying idle apart: here the operations were asked once and had
        // nothing to give, rather than the event being dropped.
        EXPECT_EQ(operations->calls.size(), 1u);
        EXPECT_TRUE(operations->tablesGiven);
        // The pointer is null for any other kind of state, so this runs only for the row whose
        // fileRead is set to 1, 2, 3, and dereferencing that optional is sound.
        if (const auto* loaded = recorder.states.back().as<DeviceManagerStateConfigLoaded>()) {
            EXPECT_EQ(loaded->buffer, *c.fileRead);
            EXPECT_EQ(loaded->path, "/tmp/site.txt");
        }
        if (const auto* saved = recorder.states.back().as<DeviceManagerStateConfigSaved>()) {
            // Compares optionals: the first save row expects no path, the second "/tmp/a.txt".
            // Both end in the same kind of state, so only the path tells them apart.
            EXPECT_EQ(saved->path, c.fileSaved);
        }
    }
}

TEST(DeviceManagerFileEvents, WithoutFileOperationsNothingHappens)
{
    auto bloc = std::make_shared<DeviceManagerBloc>(logicFixtureAssets(), VekUsbDefaults());
    StateRecorder recorder(*bloc);

    bloc->add(MakeDeviceFileConfig{shownDescription()});
    ASSERT_TRUE(settle(*bloc));

    EXPECT_EQ(recorder.kinds(), std::vector<StateKind>{kIdle});
}

// Hands `event` to a machine, with file operations that write and read
// nothing or with none, and waits until it is done.
void handle(DeviceManagerEvent event, bool withOperations)
{
    auto bloc = std::make_shared<DeviceManagerBloc>(logicFixtureAssets(), VekUsbDefaults());
    if (withOperations)
        bloc->setFileOperations(std::make_shared<ScriptedFileOperations>());
    bloc->add(std::move(event));
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(settle(*bloc));
}

TEST(DeviceManagerFileEventsLogLines, EachEventIsNamedAndOneWithoutFileOperationsIsNotDone)
{
    // The PDF event carries this catalogue record rather than a description, hence "X/Y" in its
    // log line where the others have "A/B".
    const auto record = std::make_shared<VekDevice>("X/Y", 40, VekDeviceType::DSPUSB);
    expectLogLines({
        {"a save arrives", [] { handle(MakeDeviceFileConfig{shownDescription()}, true); },
         "[bloc_device_manager] MakeDeviceFileConfig - A/B",
         "[bloc_device_manager] DeviceManagerBloc: file operations not available, <MakeDeviceFileConfig - A/B> not "
         "done"},
        {"a save without file operations", [] { handle(MakeDeviceFileConfig{shownDescription()}, false); },
         "[bloc_device_manager] DeviceManagerBloc: file operations not available, <MakeDeviceFileConfig - A/B> not "
         "done"},
        {"a report without file operations",
         [&] {
             // Takes the record by reference from the enclosing test, where it outlives the list
             // of cases.
             handle(MakeDevicePdfConfig{record, "/tmp/out"}, false);
         },
         "[bloc_device_manager] DeviceManagerBloc: file operations not available, <MakeDevicePdfConfig - X/Y> not "
         "done"},
        {"a file load without file operations", [] { handle(LoadDeviceFileConfig{shownDescription()}, false); },
         "[bloc_device_manager] DeviceManagerBloc: file operations not available, <LoadDeviceFileConfig - A/B> not "
         "done"},
    });
}

}  // namespace
}  // namespace vek
