#include "logic/devices_browser/devices_browser_bloc.h"

#include "core/log/debug_console.h"
#include "core/log_lines.h"
#include "logic_test_support.h"

#include <gtest/gtest.h>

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

// Loads the catalogue at `path` of the logic fixtures and waits until the machine is done.
void load(const std::string& path)
{
    auto bloc = std::make_shared<DevicesBrowserBloc>(logicFixtureAssets());
    bloc->add(LoadDevices{path});
    ASSERT_TRUE(settle(*bloc));
}

TEST(DevicesBrowserBloc, LoadsTheCatalogue)
{
    auto bloc = std::make_shared<DevicesBrowserBloc>(logicFixtureAssets());
    StateRecorder recorder(*bloc);

    bloc->add(LoadDevices{"assets/configs/device_list_logic.json"});
    ASSERT_TRUE(settle(*bloc));

    ASSERT_EQ(recorder.kinds(),
              (std::vector<StateKind>{kindOf<DevicesBrowserStateIdle>(), kindOf<DevicesBrowserStateLoading>(),
                                      kindOf<DevicesBrowserStateLoaded>()}));
    const auto& catalogue = *recorder.states.back().as<DevicesBrowserStateLoaded>()->categories;
    ASSERT_EQ(catalogue.categories.size(), 2u);
    EXPECT_EQ(catalogue.categories[0].name, "USB");
    ASSERT_EQ(catalogue.categories[0].devices.size(), 1u);
    EXPECT_EQ(catalogue.categories[0].devices[0]->deviceId, 40);
}

TEST(DevicesBrowserBloc, AnUnreadableCatalogueStaysLoading)
{
    for (const std::string path : {"assets/configs/no_such_list.json", "assets/configs/device_list_truncated.json"}) {
        SCOPED_TRACE(path);
        auto bloc = std::make_shared<DevicesBrowserBloc>(logicFixtureAssets());
        StateRecorder recorder(*bloc);

        bloc->add(LoadDevices{path});
        ASSERT_TRUE(settle(*bloc));

        EXPECT_EQ(recorder.kinds(),
                  (std::vector<StateKind>{kindOf<DevicesBrowserStateIdle>(), kindOf<DevicesBrowserStateLoading>()}));
        EXPECT_TRUE(bloc->state().is<DevicesBrowserStateLoading>());
    }
}

TEST(DevicesBrowserBlocLogLines, EachLoadWritesItsLines)
{
    const auto loadGood = [] { load("assets/configs/device_list_logic.json"); };
    expectLogLines({
        {"an event arrives", loadGood,
         "[bloc_devices_browser] DevicesBrowserBloc <mapEventToState> event is <LoadDevices>"},
        {"a catalogue is loaded", loadGood,
         "[bloc_devices_browser] asset file is: assets/configs/device_list_logic.json"},
        {"the catalogue file is missing", [] { load("assets/configs/no_such_list.json"); },
         "[bloc_devices_browser] The device catalogue <assets/configs/no_such_list.json> could not be read: asset not "
         "found or unreadable: assets/configs/no_such_list.json"},
        // The reason ends with the JSON parser's own words.
        {"the catalogue file is cut short", [] { load("assets/configs/device_list_truncated.json"); },
         "[bloc_devices_browser] The device catalogue <assets/configs/device_list_truncated.json> could not be read: "
         "invalid JSON in assets/configs/device_list_truncated.json: [json.exception.parse_error.101] parse error at "
         "line 1, column 74: syntax error while parsing array - unexpected end of input; expected ']'"},
    });
}

}  // namespace
}  // namespace vek
