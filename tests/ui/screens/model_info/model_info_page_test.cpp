// The page of a model with nothing to configure over USB: its name, what to
// do instead and its manual when the description names one.

#include "ui/screens/model_info/model_info_page.h"
#include "core/assets/asset_store.h"
#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device.h"
#include "ui/shell/app_services.h"
#include "ui_test_support.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

class ModelInfoPageTest : public ::testing::Test {
protected:
    ModelInfoPageTest()
    {
        services.assets = std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_FIXTURES_DIR) / "models");
        services.flavor = &flavor;
    }

    RouteArgs argsFor(int deviceId)
    {
        RouteArgs args;
        args.title = QStringLiteral("VX-F40");
        args.customValues = &flavor;
        args.device = std::make_shared<VekDevice>("VX-F40", deviceId, VekDeviceType::Filter);
        return args;
    }

    CustomDefaults flavor = VekUsbDefaults();
    AppServices services;
};

TEST_F(ModelInfoPageTest, ShowsTheModelAndItsManualInsteadOfAnError)
{
    ModelInfoPage page(argsFor(1010), services);
    EXPECT_EQ(page.title(), "VX-F40");
    EXPECT_EQ(page.noteText().toStdString(), t().nothingtoconfigure());
    EXPECT_EQ(page.manualLink(), "https://example.invalid/manuals/vx-40.pdf");
    EXPECT_TRUE(page.manualButton()->isEnabled());
    EXPECT_TRUE(page.canRun(PageCommand::Manual));
    EXPECT_FALSE(page.canRun(PageCommand::Write));
    EXPECT_FALSE(page.canRun(PageCommand::Save));
}

TEST_F(ModelInfoPageTest, AModelWithoutADescriptionSaysThereIsNoManual)
{
    LogCapture quiet;
    ModelInfoPage page(argsFor(4242), services);
    EXPECT_TRUE(page.manualLink().isEmpty());
    EXPECT_FALSE(page.manualButton()->isEnabled());
    EXPECT_EQ(page.manualButton()->text().toStdString(), t().nomanual());
}

}  // namespace
}  // namespace vek::ui
