#pragma once
// A device manager screen on a simulated USB bus, with the user's answers
// scripted and the toasts, alerts and opened links recorded.

#include "core/assets/asset_store.h"
#include "core/flavor/custom_defaults.h"
#include "core/usb/usb_utils.h"
#include "logic/device_manager/device_manager_bloc.h"
#include "platform/sim/simulated_usb_bus.h"
#include "platform/sim/virtual_amplifier_factory.h"
#include "ui/screens/device_manager/device_manager_prompts.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/screens/device_manager/device_manager_title_row.h"
#include "ui_test_support.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#undef slots

namespace vek::ui::testing {

class ScriptedPrompts : public DeviceManagerPrompts {
public:
    struct Toast {
        QString message;
        Severity severity;
    };

    // Answers to the PIN entries, in order; none left: the entry is left.
    std::deque<std::optional<int>> passwords;
    // Answers to the yes/no questions; none left: NO.
    std::deque<bool> answers;
    bool openSucceeds = true;
    // Answers to the write previews; none left: WRITE.
    std::deque<bool> writeAnswers;
    // Answers to "unsaved changes"; none left: CANCEL.
    std::deque<UnsavedAnswer> unsavedAnswers;

    std::vector<QString> passwordMessages;
    std::vector<QString> questions;
    std::vector<Toast> toasts;
    std::vector<QString> alerts;
    std::vector<QString> questionTexts;  // the body of each yes/no question
    std::vector<QUrl> opened;
    std::vector<WritePreview> previews;
    std::vector<WritePreview> comparisons;
    int unsavedQuestions = 0;

    QCoro::Task<std::optional<int>> askPassword(const QString& message) override
    {
        passwordMessages.push_back(message);
        std::optional<int> answer;
        if (!passwords.empty()) {
            answer = passwords.front();
            passwords.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<bool> askYesNo(const QString& title, const QString& text, const QIcon&) override
    {
        questions.push_back(title);
        questionTexts.push_back(text);
        bool answer = false;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
    void showAlert(const QString& content, const QString&, const QIcon&) override { alerts.push_back(content); }
    void showStatusToast(const QString& message, Severity severity) override { toasts.push_back({message, severity}); }
    void showToast(const QString& message, Severity severity) override { toasts.push_back({message, severity}); }
    void showSnackBar(const QString& message) override { toasts.push_back({message, Severity::neutral}); }
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return openSucceeds;
    }

    QCoro::Task<bool> confirmWrite(const WritePreview& preview) override
    {
        previews.push_back(preview);
        bool answer = true;
        if (!writeAnswers.empty()) {
            answer = writeAnswers.front();
            writeAnswers.pop_front();
        }
        co_return answer;
    }
    void showComparison(const WritePreview& preview) override { comparisons.push_back(preview); }
    QCoro::Task<UnsavedAnswer> askUnsavedChanges() override
    {
        ++unsavedQuestions;
        UnsavedAnswer answer = UnsavedAnswer::Cancel;
        if (!unsavedAnswers.empty()) {
            answer = unsavedAnswers.front();
            unsavedAnswers.pop_front();
        }
        co_return answer;
    }

    // Answers to "go to the connected model?"; none left: CLOSE.
    std::deque<bool> goToAnswers;
    std::vector<std::pair<QString, QString>> wrongDevices;
    QCoro::Task<bool> askGoToConnected(const QString& requested, const QString& connected) override
    {
        wrongDevices.emplace_back(requested, connected);
        bool answer = false;
        if (!goToAnswers.empty()) {
            answer = goToAnswers.front();
            goToAnswers.pop_front();
        }
        co_return answer;
    }

    QString lastToast() const { return toasts.empty() ? QString() : toasts.back().message; }
    std::optional<Severity> lastToastSeverity() const
    {
        return toasts.empty() ? std::nullopt : std::optional<Severity>(toasts.back().severity);
    }
};

// The shipped assets with some files replaced.
class PatchedAssets : public AssetStore {
public:
    explicit PatchedAssets(std::shared_ptr<const AssetStore> base) : base_(std::move(base)) {}
    PatchedAssets& put(const std::string& path, std::string text)
    {
        files_[path] = std::move(text);
        return *this;
    }
    std::optional<std::string> readText(const std::string& path) const override
    {
        const auto it = files_.find(path);
        return it != files_.end() ? std::optional<std::string>(it->second) : base_->readText(path);
    }

private:
    std::shared_ptr<const AssetStore> base_;
    std::map<std::string, std::string> files_;
};

inline constexpr int kModel = 101;  // "VX-11 USB", layout "versione5"

// The model's shipped description, as the screen loads it.
inline std::shared_ptr<VekDeviceDsp> shippedDescription(const AssetStore& assets)
{
    return VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(kModel), VekUsbDefaults());
}

inline const cfg_version& layoutOf(const VekDeviceDsp& d, const CFG_versions& layouts)
{
    return layouts.getVersionFromName(d.cfgversion);
}

// A simulated bus with one amplifier of the test model on it, and a device
// manager screen for that model.
struct DeviceManagerRig {
    std::shared_ptr<const AssetStore> assets = sourceAssets();
    std::shared_ptr<sim::SimulatedUsbBus> bus = std::make_shared<sim::SimulatedUsbBus>();
    std::shared_ptr<VekUsb> usb = std::make_shared<VekUsb>(bus);
    std::shared_ptr<sim::AmplifierDevice> amplifier;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    CFG_versions layouts = CFG_versions::getFromJsonAsset(*assets);
    Channel_Plans plans = Channel_Plans::getFromJsonAsset(*assets);
    std::unique_ptr<DeviceManagerScreen> screen;
    // Where the settings editors are pushed; the screen's own when null.
    Navigator* navigator = nullptr;
    // SAVE, LOAD and PDF ask these; the window's file dialogs when null.
    std::shared_ptr<FileDialogs> fileDialogs;

    // An amplifier holding the model's defaults with this identity.
    void plug(const sim::VirtualAmplifierIdentity& identity = {})
    {
        amplifier = bus->plug(sim::makeVirtualAmplifier(*assets, VekUsbDefaults(), kModel, identity));
    }
    // An amplifier holding `device` encoded.
    void plug(VekDeviceDsp& device)
    {
        const ByteImage image = device.fromDeviceToBuffer(layoutOf(device, layouts), plans.getPlan(0));
        amplifier = bus->plug(sim::makeVirtualAmplifier(kModel, UsbBytes(image.begin(), image.end())));
    }

    // Opens the screen (with `usbLink`, or the link over the simulated bus)
    // and waits for the model's description.
    void open(std::optional<UsbLink> usbLink = std::nullopt, int modelId = kModel,
              VekDeviceType type = VekDeviceType::DSPUSB, const std::string& name = "VX-11 USB")
    {
        usb->VekUsbInitialize();
        usb->registerModel("VX-11 USB", kModel);
        if (modelId != kModel)
            usb->registerModel(name, modelId);
        RouteArgs args;
        args.customValues = &VekUsbDefaults();
        args.device = std::make_shared<VekDevice>(name, modelId, type);
        DeviceManagerDeps deps;
        deps.assets = assets;
        deps.flavor = &VekUsbDefaults();
        deps.usb = usbLink ? *usbLink : UsbLink::over(usb);
        deps.prompts = prompts;
        deps.navigator = navigator;
        deps.fileDialogs = fileDialogs;
        screen = std::make_unique<DeviceManagerScreen>(args, deps);
        screen->resize(1024, 600);
        screen->show();
        waitForMachine();
    }

    // Waits until the state machine has handled every event.
    bool waitForMachine()
    {
        return waitFor([this] { return !screen->bloc().isBusy(); });
    }

    template <typename Flow>
    void run(Flow flow)
    {
        QCoro::waitFor((screen.get()->*flow)());
        waitForMachine();
    }

    ByteImage encodeShown() const
    {
        VekDeviceDsp& d = *screen->shownDescription();
        return d.fromDeviceToBuffer(layoutOf(d, layouts), plans.getPlan(d.extras.plans.value));
    }
};

}  // namespace vek::ui::testing
