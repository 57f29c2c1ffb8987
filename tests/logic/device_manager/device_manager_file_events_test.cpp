#include "device_manager/device_manager_bloc.h"

#include "flavor/custom_defaults.h"
#include "log/debug_console.h"
#include "logic_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek {
namespace {

using testing::logicFixtureAssets;
using testing::settle;
using testing::StateRecorder;

// Answers every file operation with what the test set, and notes what it got.
class ScriptedFileOperations : public DeviceFileOperations {
public:
    bool pdfWritten = false;
    // An empty fileRead means that no file was loaded, and the bloc then stays Idle. An empty
    // fileSaved still leads to a ConfigSaved state, only without a path.
    std::optional<ByteImage> fileRead;
    std::optional<std::string> fileSaved;
    std::vector<std::string> calls;
    // Starts true and can only turn false, so one call without tables is remembered. It also stays
    // true when nothing is called, which is why the test counts the calls too.
    bool tablesGiven = true;

    QCoro::Task<bool> makeDevicePdfConfig(MakeDevicePdfConfig event, DeviceFileContext context) override
    {
        // The path is optional, so a missing one is noted as "-".
        note("pdf " + event.path.value_or("-"), context);
        co_return pdfWritten;
    }
    QCoro::Task<std::optional<std::string>> makeDeviceFileConfig(MakeDeviceFileConfig event,
                                                                 DeviceFileContext context) override
    {
        note("save " + event.device->name, context);
        co_return fileSaved;
    }
    QCoro::Task<std::optional<LoadedConfig>> loadDeviceFileConfig(LoadDeviceFileConfig event,
                                                                  DeviceFileContext context) override
    {
        note("load " + event.device->name, context);
        if (!fileRead)
            co_return std::nullopt;
        // The path is fixed here and compared again in the test, so both places must change
        // together.
        co_return LoadedConfig{*fileRead, "/tmp/site.txt"};
    }

private:
    void note(std::string call, const DeviceFileContext& context)
    {
        calls.push_back(std::move(call));
        // The pointers are tested before the lists behind them, so a missing table gives false
        // instead of a null dereference.
        tablesGiven = tablesGiven && context.channelPlans && context.cfgVersions &&
                      !context.channelPlans->plans.empty() && !context.cfgVersions->versions.empty();
    }
};

std::shared_ptr<VekDeviceDsp> shownDescription()
{
    auto device = std::make_shared<VekDeviceDsp>();
    device->name = "A/B";
    device->deviceId = 40;
    return device;
}

const std::string kIdle = "DeviceManagerStateIdle";

TEST(DeviceManagerFileEvents, EachEventEndsInItsOwnStateOrStaysIdle)
{
    struct Case {
        DeviceManagerEvent event;
        bool pdfWritten;
        std::optional<ByteImage> fileRead;
        std::vector<std::string> expected;
        // Placed last with a default so that only the row with a saved file has to name it.
        std::optional<std::string> fileSaved = std::nullopt;
    };
    const auto record = std::make_shared<VekDevice>("X/Y", 40, VekDeviceType::DSPUSB);
    // A false PDF result and an empty file read add no state after Idle, while a save adds one in
    // both rows.
    const std::vector<Case> cases = {
        {MakeDevicePdfConfig{record, "/tmp/out"}, true, {}, {kIdle, "DeviceManagerStatePdfCreated"}},
        {MakeDevicePdfConfig{record, std::nullopt}, false, {}, {kIdle}},
        // A save always ends by telling whether the settings are in a file.
        {MakeDeviceFileConfig{shownDescription()}, false, {}, {kIdle, "DeviceManagerStateConfigSaved"}},
        {MakeDeviceFileConfig{shownDescription()}, false, {}, {kIdle, "DeviceManagerStateConfigSaved"}, "/tmp/a.txt"},
        {LoadDeviceFileConfig{shownDescription()},
         false,
         ByteImage{1, 2, 3},
         {kIdle, "DeviceManagerStateConfigLoaded"}},
        {LoadDeviceFileConfig{shownDescription()}, false, std::nullopt, {kIdle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.text());
        auto operations = std::make_shared<ScriptedFileOperations>();
        operations->pdfWritten = c.pdfWritten;
        operations->fileRead = c.fileRead;
        operations->fileSaved = c.fileSaved;
        auto bloc = std::make_shared<DeviceManagerBloc>(logicFixtureAssets(), VekUsbDefaults());
        // The operations must be in place before the event is added; without them the bloc only
        // logs the request.
        bloc->setFileOperations(operations);
        StateRecorder recorder(*bloc);

        bloc->add(c.event);
        ASSERT_TRUE(settle(*bloc));

        EXPECT_EQ(recorder.texts(), c.expected);
        EXPECT_EQ(operations->calls.size(), 1u);
        EXPECT_TRUE(operations->tablesGiven);
        if (const auto* loaded = recorder.states.back().as<DeviceManagerStateConfigLoaded>()) {
            // The bytes are handed on as read: {1, 2, 3} is far too short for a device image, yet
            // it arrives unchanged because this event does not decode it.
            EXPECT_EQ(loaded->buffer, *c.fileRead);
            EXPECT_EQ(loaded->path, "/tmp/site.txt");
        }
        if (const auto* saved = recorder.states.back().as<DeviceManagerStateConfigSaved>()) {
            // Compares optionals, so the row without a file requires an empty path and the other
            // requires "/tmp/a.txt".
            EXPECT_EQ(saved->path, c.fileSaved);
        }
    }
}

TEST(DeviceManagerFileEvents, WithoutFileOperationsTheEventIsLoggedAndNothingElseHappens)
{
    LogCapture log;
    // No setFileOperations() call follows, which is the condition under test. Idle is still
    // delivered, since it comes before the operations are needed.
    auto bloc = std::make_shared<DeviceManagerBloc>(logicFixtureAssets(), VekUsbDefaults());
    StateRecorder recorder(*bloc);

    bloc->add(MakeDeviceFileConfig{shownDescription()});
    ASSERT_TRUE(settle(*bloc));

    EXPECT_EQ(recorder.texts(), std::vector<std::string>{kIdle});
    EXPECT_TRUE(log.contains("MakeDeviceFileConfig - A/B"));
    EXPECT_TRUE(log.contains("file operations not available"));
}

}  // namespace
}  // namespace vek
