// The device manager over the assets shipped with the application: every USB
// model of the catalogue must load, and an image encoded from its description
// must come back through a USB read.

#include "logic/device_manager/device_manager_bloc.h"

#include "core/flavor/custom_defaults.h"
#include "core/models/last_channel_plans.h"
#include "logic_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Qt's `slots` keyword macro would erase the description's field of that name.
#undef slots

namespace vek {
namespace {

using testing::settle;
using testing::StateRecorder;

std::shared_ptr<const AssetStore> shippedAssets()
{
    // VEK_SOURCE_DIR has to be defined by the build, and the asset paths are resolved below that
    // directory.
    return std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_SOURCE_DIR));
}

// Runs one event on a fresh machine and returns the last state delivered.
DeviceManagerState runOne(const DeviceManagerEvent& event)
{
    auto bloc = std::make_shared<DeviceManagerBloc>(shippedAssets(), VekUsbDefaults());
    StateRecorder recorder(*bloc);
    bloc->add(event);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
    // form.
    EXPECT_TRUE(settle(*bloc));
    if (recorder.states.empty())
        return DeviceManagerStateIdle{};
    // The state is returned by value and outlives the machine that produced it. Callers go on
    // using its device and tables, so they must keep the returned state alive for as long as they
    // hold pointers into it.
    return recorder.states.back();
}

// Gives the devices of the first category named "USB", or an empty list if there is none. The
// caller asserts that the list is not empty, as otherwise its loop would pass without testing a
// model.
std::vector<std::shared_ptr<VekDevice>> shippedUsbModels()
{
    const auto catalogue = VekDeviceCategoryList::getFromJsonAsset(*shippedAssets(), VekUsbDefaults().assetDevicesList);
    for (const auto& category : catalogue.categories)
        if (category.name == "USB")
            return category.devices;
    return {};
}

TEST(DeviceManagerShippedAssets, EveryUsbModelLoadsAndReadsBackItsOwnImage)
{
    const auto models = shippedUsbModels();
    ASSERT_FALSE(models.empty());
    for (const auto& model : models) {
        SCOPED_TRACE(model->name);
        const DeviceManagerState shown = runOne(LoadDevice{model->deviceId, {}, {model, &VekUsbDefaults()}});
        const auto* loaded = shown.as<DeviceManagerStateLoaded>();
        ASSERT_NE(loaded, nullptr) << shown.text();
        ASSERT_EQ(loaded->device->deviceId, model->deviceId);

        VekDeviceDsp& device = *loaded->device;
        // A serial set by hand proves that the values read back come from the image and not from a
        // fresh description.
        device.info.serial = 4321;
        // The layout is found through the version name the description itself carries, so each
        // model is encoded in its own format. The reference points into the tables held by the
        // loaded state.
        const cfg_version& layout = loaded->cfgVersions->getVersionFromName(device.cfgversion);
        const ByteImage image =
            device.fromDeviceToBuffer(layout, loaded->channelPlans->getPlan(device.extras.plans.value));
        ASSERT_EQ(image.size(), layout.imageSize());

        // A second, fresh machine gets just the model id and the image, so nothing can leak over
        // from the first load.
        const DeviceManagerState read = runOne(LoadDeviceUSB{model->deviceId, image});
        const auto* reloaded = read.as<DeviceManagerStateLoaded>();
        ASSERT_NE(reloaded, nullptr) << read.text();
        // Compares pointers: the read must build its own description, otherwise the checks below
        // would compare an object with itself.
        EXPECT_NE(reloaded->device, loaded->device);
        EXPECT_EQ(reloaded->device->info.serial, 4321);
        EXPECT_EQ(reloaded->device->info.fw, device.info.fw);
    }
}

TEST(DeviceManagerShippedAssets, ACatalogueOnlyModelHasNoDescription)
{
    const auto filter = std::make_shared<VekDevice>("VX-F LTE", 301, VekDeviceType::Filter);
    // The record is handed over as for a USB model, so having one is not enough to load: the
    // outcome must be an error state.
    const DeviceManagerState shown = runOne(LoadDevice{301, {}, {filter, &VekUsbDefaults()}});
    ASSERT_TRUE(shown.is<DeviceManagerStateError>()) << shown.text();
}

TEST(DeviceManagerShippedAssets, DabFiltersAreRemappedOnTheFirstReadOfTheSession)
{
    // As right after start: no plan table seen by the decoder yet.
    setLastChannelPlans(nullptr);

    // The id is used three times here, in the record, the load and the read, and has to be the
    // same in all of them.
    const auto record = std::make_shared<VekDevice>("VX-11 USB/N", 1010, VekDeviceType::DSPUSB);
    const DeviceManagerState shown = runOne(LoadDevice{1010, {}, {record, &VekUsbDefaults()}});
    const auto* loaded = shown.as<DeviceManagerStateLoaded>();
    ASSERT_NE(loaded, nullptr) << shown.text();
    VekDeviceDsp& device = *loaded->device;
    ASSERT_TRUE(device.newLib.support);
    const int dabInput = device.getInputIndexFromName("DAB");
    // Checked before the index is used as a subscript below.
    ASSERT_LT(dabInput, static_cast<int>(device.inputs.size()));
    // Not every input need have this switch, so its presence is asserted before it is written
    // through.
    ASSERT_TRUE(device.inputs[dabInput].switchdab);
    device.inputs[dabInput].switchdab->value = true;  // the user turned the DAB switch on

    // Refers into the tables of the first load, and serves both to encode the image and to judge
    // the slots after the read.
    const Plan& plan = loaded->channelPlans->getPlan(device.extras.plans.value);
    const ByteImage image = device.fromDeviceToBuffer(loaded->cfgVersions->getVersionFromName(device.cfgversion), plan);
    // Cleared a second time because the load and the encoding above may have set the table, and
    // the read would then not be the first one to need it.
    setLastChannelPlans(nullptr);
    const DeviceManagerState read = runOne(LoadDeviceUSB{1010, image});
    const auto* reloaded = read.as<DeviceManagerStateLoaded>();
    ASSERT_NE(reloaded, nullptr) << read.text();

    for (int s : device.newLib.slotdab) {
        // Entries of 255 name no slot to check and are passed over; at() would throw for an index
        // beyond the slots.
        if (s == 255)
            continue;
        SCOPED_TRACE("filter " + std::to_string(s));
        const Slot& slot = reloaded->device->slots.at(s);
        EXPECT_TRUE(slot.enable);
        // The DAB index comes from the plan the image was encoded with, so the read has to arrive
        // at the same plan by itself.
        EXPECT_EQ(slot.inIndex, plan.dab.index);
        EXPECT_EQ(slot.inNum, device.newLib.inWithDab);
    }
}

}  // namespace
}  // namespace vek
