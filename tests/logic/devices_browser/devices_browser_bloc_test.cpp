/*
 * Checks that the browser bloc reads a device catalogue from the asset path in the event and
 * delivers Idle, Loading and Loaded in that order. When the catalogue cannot be read, the sequence
 * stops at Loading and the reason appears only in the log.
 */
#include "devices_browser/devices_browser_bloc.h"

#include "log/debug_console.h"
#include "logic_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek {
namespace {

using testing::logicFixtureAssets;
using testing::settle;
using testing::StateRecorder;

TEST(DevicesBrowserBloc, LoadsTheCatalogue)
{
    LogCapture log;
    auto bloc = std::make_shared<DevicesBrowserBloc>(logicFixtureAssets());
    StateRecorder recorder(*bloc);

    bloc->add(LoadDevices{"assets/configs/device_list_logic.json"});
    ASSERT_TRUE(settle(*bloc));

    ASSERT_EQ(recorder.texts(), (std::vector<std::string>{"DevicesBrowserStateIdle", "DevicesBrowserStateLoading",
                                                          "DevicesBrowserStateLoaded { DevicesBrowserStateLoaded }"}));
    // The catalogue is owned by the recorded state, so this reference is valid only while the
    // recorder lives.
    const auto& catalogue = *recorder.states.back().as<DevicesBrowserStateLoaded>()->categories;
    ASSERT_EQ(catalogue.categories.size(), 2u);
    EXPECT_EQ(catalogue.categories[0].name, "USB");
    ASSERT_EQ(catalogue.categories[0].devices.size(), 1u);
    EXPECT_EQ(catalogue.categories[0].devices[0]->deviceId, 40);
    EXPECT_TRUE(log.contains("DevicesBrowserBloc <mapEventToState> event is <LoadDevices>"));
    EXPECT_TRUE(log.contains("asset file is: assets/configs/device_list_logic.json"));
}

TEST(DevicesBrowserBloc, AnUnreadableCatalogueStaysLoadingAndIsLogged)
{
    // Both paths must end alike, with no error state. A screen driven by this bloc therefore
    // cannot tell a failed read from one still running.
    for (const std::string path : {"assets/configs/no_such_list.json", "assets/configs/device_list_truncated.json"}) {
        SCOPED_TRACE(path);
        // Created anew for each path, so a message logged for the first cannot satisfy the check
        // for the second.
        LogCapture log;
        auto bloc = std::make_shared<DevicesBrowserBloc>(logicFixtureAssets());
        StateRecorder recorder(*bloc);

        bloc->add(LoadDevices{path});
        ASSERT_TRUE(settle(*bloc));

        EXPECT_EQ(recorder.texts(),
                  (std::vector<std::string>{"DevicesBrowserStateIdle", "DevicesBrowserStateLoading"}));
        EXPECT_TRUE(bloc->state().is<DevicesBrowserStateLoading>());
        EXPECT_TRUE(log.contains("The device catalogue <" + path + "> could not be read"));
    }
}

}  // namespace
}  // namespace vek
