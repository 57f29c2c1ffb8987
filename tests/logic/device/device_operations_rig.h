#pragma once
// The simulated amplifier set on a simulated bus with the device operations
// over it, the user's answers scripted: no window, no widgets.

#include "../../core/test_support.h"

#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "core/usb/usb_utils.h"
#include "logic/device/device_identity.h"
#include "logic/device/device_operations.h"
#include "logic/device/device_pin.h"
#include "logic/files/config_backup.h"
#include "platform/sim/simulated_usb_bus.h"
#include "platform/sim/virtual_amplifier_factory.h"

#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vek::testing {

class ScriptedDevicePrompts : public DevicePrompts {
public:
    // Answers to the PIN entries, in order; none left: the entry is left.
    std::deque<std::optional<int>> pins;
    // The answer to "write without a backup?".
    bool writeWithoutBackup = false;
    // The answer to the write preview.
    bool confirmWrites = true;

    std::vector<PinRequest> pinRequests;
    int backupQuestions = 0;
    std::vector<FileProblem> backupProblems;  // why no backup was kept, in the order asked
    std::vector<WritePreview> previews;

    QCoro::Task<std::optional<int>> askPin(PinRequest request) override
    {
        pinRequests.push_back(request);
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
    // Called when the write preview is shown (the operation is under way).
    std::function<void()> onConfirmWrite;

    QCoro::Task<bool> confirmWrite(WritePreview preview) override
    {
        previews.push_back(std::move(preview));
        if (onConfirmWrite)
            onConfirmWrite();
        co_return confirmWrites;
    }
};

constexpr int kProtected = sim::kProtectedSimulatedModel;  // PIN 123, no global password
constexpr int kOpen = 102;

// The simulated amplifier set on a bus, and the operations over it.
struct OperationsRig {
    LogCapture quiet;
    const AssetStore& assets = vek::testing::sourceAssets();
    std::shared_ptr<sim::SimulatedUsbBus> bus = std::make_shared<sim::SimulatedUsbBus>();
    std::shared_ptr<VekUsb> usb = std::make_shared<VekUsb>(bus);
    std::shared_ptr<ScriptedDevicePrompts> prompts = std::make_shared<ScriptedDevicePrompts>();
    CFG_versions layouts = CFG_versions::getFromJsonAsset(assets);
    QTemporaryDir backupDir;
    std::shared_ptr<ConfigBackup> backup =
        std::make_shared<ConfigBackup>(backupDir.filePath(QStringLiteral("backups")));
    std::unique_ptr<DeviceOperations> operations;

    OperationsRig()
    {
        for (auto& amplifier : sim::makeVirtualAmplifiersForCatalogue(assets, VekUsbDefaults()))
            bus->plug(amplifier);
        usb->VekUsbInitialize();
        usb->registerUsbCategories(VekDeviceCategoryList::getFromJsonAsset(assets, VekUsbDefaults().assetDevicesList));
        operations = std::make_unique<DeviceOperations>(UsbLink::over(usb), prompts);
        operations->setBackup(backup);
    }

    std::shared_ptr<sim::AmplifierDevice> amplifier(int model) const { return bus->amplifier(model); }
    ByteImage imageOf(int model) const
    {
        const UsbBytes bytes = amplifier(model)->image();
        return ByteImage(bytes.begin(), bytes.end());
    }
    const cfg_version& layoutOf(int model) const
    {
        const auto description =
            VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(model), VekUsbDefaults());
        return layouts.getVersionFromName(description->cfgversion);
    }
    std::shared_ptr<const Channel_Plans> plans =
        std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(assets));
    DeviceTarget target(int model) const
    {
        return DeviceTarget{model, "VX model", layoutOf(model),
                            VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(model), VekUsbDefaults()),
                            plans};
    }

    DeviceOpResult read(int model) { return QCoro::waitFor(operations->read(target(model))); }
    DeviceOpResult write(int model, ByteImage image, WriteOptions options = {})
    {
        return QCoro::waitFor(operations->write(target(model), std::move(image), options));
    }
    DeviceOpResult changePin(int model) { return QCoro::waitFor(operations->changePin(target(model))); }

    // The unit's image with its settings changed, the identity of another unit
    // and passwords of its own (as a file from elsewhere would be).
    ByteImage foreignSettings(int model) const
    {
        ByteImage image = imageOf(model);
        const cfg_version& layout = layoutOf(model);
        image[static_cast<std::size_t>(layout.serialNbr[0])] ^= 0x5A;
        image[static_cast<std::size_t>(layout.relFW)] ^= 0x01;
        if (layout.barcode)
            image[static_cast<std::size_t>(layout.barcode->start)] = 'Z';
        setUserPassword(image, layout, 0);
        image[static_cast<std::size_t>(layout.pswGlobal[0])] = 0x77;
        // A setting the model offers: the VHF attenuation of the output where
        // the model has one, else the output attenuation (0 or 1).
        const auto description =
            VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(model), VekUsbDefaults());
        if (description->outputs.front().attvhf.support) {
            image[static_cast<std::size_t>(layout.output.attenvhf)] ^= 0x03;
        } else {
            const auto att = static_cast<std::size_t>(layout.output.interstage);
            image[att] = image[att] == 0 ? 1 : 0;
        }
        return image;
    }
};

}  // namespace vek::testing
