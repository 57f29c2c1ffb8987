// The device manager screen around its flows: what it shows for each state,
// its bottom bar, the manual link, and what it tells the user when an
// exchange brings back nothing usable.

#include "core/i18n/locale_settings.h"
#include "core/log_lines.h"
#include "device_manager_test_support.h"
#include "ui/settings/device_dsp_manager.h"

#include <QToolButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;
using Action = DeviceManagerBottomBar::Action;

// Drives a device manager screen through DeviceManagerRig and checks what ScriptedPrompts
// recorded: toasts, alerts and opened links. Where an exchange must bring back a bad image, a
// hand-made link replaces the simulated bus. Patched assets have to be in the rig before it opens,
// because open() hands them to the screen. The bottom bar is tested on its own, built straight
// from a flavor and a model type.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A link whose device answers every read with `image` and counts the writes.
UsbLink answeringLink(UsbBytes image, int* writes)
{
    UsbLink link;
    link.isAttached = [](int) { return true; };
    // The image is copied into the closure, so each read gets the same bytes. The counter is kept
    // as a pointer and touched just on a write command: it must outlive the link, and null will do
    // where no write happens.
    link.exchange = [image, writes](int, VekUsbCmd cmd, UsbBytes, UsbImageSecrets,
                                    UsbProgressReport) -> QCoro::Task<UsbExchangeResult> {
        UsbExchangeResult result;
        result.outcome.complete = true;
        if (cmd.name == kUsbCmdWriteCfgName) {
            ++*writes;
            result.outcome.data = {1};
        } else {
            result.outcome.data = image;
        }
        co_return result;
    };
    return link;
}

TEST(DeviceManagerScreen, ShortOrEmptyImagesAreToldAndNothingIsWritten)
{
    struct Case {
        std::size_t size;
        std::string toast;
    };
    // The exchange itself reports complete, so the length is all that is wrong. No bytes at all
    // gives the unknown error, while 100 and 576 bytes both give the wrong size message.
    const Case cases[] = {{0, t().errorunknown()}, {100, t().wrongdatasize()}, {576, t().wrongdatasize()}};
    for (const auto& c : cases) {
        for (auto flow :
             {&DeviceManagerScreen::read, &DeviceManagerScreen::write, &DeviceManagerScreen::changePassword}) {
            DeviceManagerRig rig;
            int writes = 0;
            rig.open(answeringLink(UsbBytes(c.size, 0), &writes));
            const auto shown = rig.screen->shownDescription();
            // The password change opens with a yes/no question. With no answer scripted it would
            // be told NO and end before its exchange, so the image would never be looked at.
            rig.prompts->answers = {true};
            rig.run(flow);
            EXPECT_EQ(rig.prompts->lastToast(), q(c.toast)) << c.size;
            EXPECT_EQ(rig.prompts->lastToastSeverity(), Severity::failure);
            EXPECT_EQ(writes, 0);
            // This compares pointers: the screen must keep the very same description object, not
            // an equal copy loaded again.
            EXPECT_EQ(rig.screen->shownDescription(), shown);
        }
    }
}

TEST(DeviceManagerScreen, ImageThatCannotBeDecodedKeepsTheShownSettings)
{
    DeviceManagerRig rig;
    // The null counter is fine here because the test runs no write, and the empty image is never
    // asked for either.
    rig.open(answeringLink({}, nullptr));
    const auto shown = rig.screen->shownDescription();
    ASSERT_TRUE(rig.screen->settingsList());
    // The event goes straight to the state machine, past the exchange and its checks on the image,
    // so that the decoding step itself meets 40 bytes it can't use.
    rig.screen->bloc().add(LoadDeviceUSB{kModel, ByteImage(40, 7)});
    rig.waitForMachine();
    ASSERT_TRUE(rig.screen->bloc().state().is<DeviceManagerStateLoadFailed>());
    EXPECT_EQ(rig.prompts->lastToastSeverity(), Severity::failure);
    EXPECT_FALSE(rig.prompts->lastToast().isEmpty());
    EXPECT_EQ(rig.screen->shownDescription(), shown);
    EXPECT_TRUE(rig.screen->settingsList());
}

TEST(DeviceManagerScreen, UnknownModelShowsTheErrorAndOffersNoDeviceAction)
{
    DeviceManagerRig rig;
    // open() also registers 9999 with the USB layer, next to the test model, so the error doesn't
    // come from a missing registration.
    rig.open(std::nullopt, 9999);
    EXPECT_EQ(rig.screen->bodyMessage(), q(t().error_device_unknown()));
    EXPECT_EQ(rig.prompts->alerts, (std::vector<QString>{q(t().error())}));
    EXPECT_FALSE(rig.screen->settingsList());
    // The buttons are present but disabled. LOAD and SAVE are left out of the check.
    for (auto action : {Action::Read, Action::Write, Action::Password, Action::Reset})
        EXPECT_FALSE(rig.screen->bottomBar()->button(action)->isEnabled());
}

TEST(DeviceManagerScreen, ModelsNotProgrammedOverUsbSayNfcIsNotAvailable)
{
    DeviceManagerRig rig;
    // An amplifier is on the bus on purpose: the empty transfer list at the end then shows that
    // READ was refused for the model type, not for want of a device.
    rig.plug();
    rig.open(std::nullopt, kModel, VekDeviceType::DSPNFC);
    // presence() is an optional, so this asks that it holds no value. A device reported as
    // unplugged would hold false, and that would fail here.
    EXPECT_FALSE(rig.screen->titleRow()->presence());
    rig.run(&DeviceManagerScreen::read);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().nfc_disabled()));
    EXPECT_TRUE(rig.amplifier->transfers().empty());
}

TEST(DeviceManagerScreen, BottomBarFollowsFlavorAndModelType)
{
    struct Case {
        const CustomDefaults* flavor;
        VekDeviceType type;
        std::vector<Action> shown;
    };
    const Case cases[] = {
        {&VekUsbDefaults(),
         VekDeviceType::DSPUSB,
         {Action::Load, Action::Save, Action::Password, Action::Reset, Action::Read, Action::Write}},
        {&VekUsbDefaults(),
         VekDeviceType::DSPKOVR,
         {Action::Load, Action::Save, Action::Reset, Action::Read, Action::Write}},
        {&DummyDefaults(),
         VekDeviceType::DSPNFC,
         {Action::Load, Action::Save, Action::Pdf, Action::Password, Action::Reset}},
    };
    // Buttons are collected in this order and compared as a list, so the expected lists above must
    // follow it too.
    const Action all[] = {Action::Load,  Action::Save, Action::Pdf,  Action::Password,
                          Action::Reset, Action::Read, Action::Write};
    for (const auto& c : cases) {
        DeviceManagerBottomBar bar(*c.flavor, c.type);
        std::vector<Action> present;
        for (Action a : all)
            if (bar.button(a))
                present.push_back(a);
        EXPECT_EQ(present, c.shown) << jsonName(c.type);
    }
}

// Opens the screen on the shipped VX-11 description with another manual link.
void openWithManualLink(DeviceManagerRig& rig, const char* link)
{
    auto json = nlohmann::ordered_json::parse(*rig.assets->readText("assets/configs/devs/vek/101.json"));
    json["link2manual"] = link;
    // The store wraps the rig's current assets and then takes their place, so other files still
    // come from the shipped ones. The rig's layouts and plans were loaded earlier and don't
    // change.
    auto patched = std::make_shared<PatchedAssets>(rig.assets);
    patched->put("assets/configs/devs/vek/101.json", json.dump());
    rig.assets = patched;
    rig.open();
}

TEST(DeviceManagerScreen, ManualLinkIsOpenedOrItsAbsenceTold)
{
    struct Case {
        const char* link;
        bool opened;
    };
    // The last link has a space in its host, which QUrl rejects. It must be told like an empty
    // link and never reach openUrl, hence the expected count of 0.
    const Case cases[] = {{"https://example.com/manual.pdf", true}, {"", false}, {"http://exa mple.com/%zz", false}};
    for (const auto& c : cases) {
        DeviceManagerRig rig;
        openWithManualLink(rig, c.link);
        rig.screen->openManual();
        EXPECT_EQ(rig.prompts->opened.size(), c.opened ? 1u : 0u) << c.link;
        if (c.opened) {
            EXPECT_EQ(rig.prompts->opened[0], QUrl(c.link));
            EXPECT_TRUE(rig.prompts->toasts.empty());
        } else {
            EXPECT_EQ(rig.prompts->lastToast(), q(t().nomanual())) << c.link;
        }
    }
}

TEST(DeviceManagerScreenLogLines, TheManualLinkAskedForIsTold)
{
    // Returns an action to be run later, each with a rig of its own. Only the pointer to the link
    // is captured, which holds because the callers pass string literals.
    const auto openManual = [](const char* link) {
        return [link] {
            DeviceManagerRig rig;
            openWithManualLink(rig, link);
            rig.screen->openManual();
        };
    };
    // The malformed address has two entries, one for each of the lines named for it.
    vek::testing::expectLogLines({
        {"a manual opened", openManual("https://example.com/manual.pdf"), "[device_manager] File opened successfully",
         "[device_manager] link2manual is null"},
        {"a link that is no address", openManual("http://exa mple.com/%zz"),
         "[device_manager] Could not launch http://exa mple.com/%zz"},
        {"a link that is no address: no manual", openManual("http://exa mple.com/%zz"),
         "[device_manager] link2manual is null"},
        {"no link", openManual(""), "[device_manager] [1] _lmanual=", "[device_manager] link2manual is null"},
    });
}

}  // namespace
}  // namespace vek::ui
