// Device → Plan filters…: the dialog on its own with a fake set of sources,
// and through a device page, where APPLY is one undo step.

#include "ui/screens/plan_filters/plan_filters_dialog.h"
#include "../device_manager/device_manager_test_support.h"
#include "core/i18n/strings.h"
#include "core/json/json_helper.h"
#include "ui/chart/channel_chart_widget.h"
#include "ui/settings/device_dsp_manager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

// Tests the filter planning dialog, first alone and then opened from a device page. The fixture
// supplies a shipped model with its channel plans, and FakeSources offers one transmitter and
// refuses files. Most tests fill the UHF1 row by typing or through a chooser, call planNow() and
// read the outcome label, the row's status or the accepted plan. APPLY comes last, as it is
// enabled only after a plan that has something to place. The device page test then checks that the
// applied bank is taken back by a single undo.
constexpr int kUhf1 = 1;

// UHF channel N of the shipped European plan is index N - 12.
int uhf(int channel)
{
    // Channel 22 gives index 10 and channel 50 gives index 38.
    return channel - 12;
}

// One transmitter, "uk-Test": C22, C23 and C25; files cannot be read.
class FakeSources : public PlanSources {
public:
    bool tablesInstalled() const override { return true; }
    std::string tablesOrigin() const override { return "the test"; }
    std::vector<std::string> countries() const override { return {"uk"}; }
    std::vector<std::string> transmitters(const std::string&) const override { return {"uk-Test"}; }
    PlanSource transmitter(const std::string& name, const Plan& plan) const override
    {
        // Any name but the one listed fails the way an unknown transmitter does, with the name
        // carried in the error.
        if (name != "uk-Test")
            throw PlanSourceError(PlanSourceError::Kind::NoSuchTransmitter, name, "no " + name);
        PlanSource source;
        source.kind = PlanSource::Kind::Transmitter;
        source.name = name;
        source.tablesDate = "2018-08-30";
        // Each entry is a centre frequency and a width in hertz. The third one lies 0.167 MHz
        // above the centre of C25 and must still be taken as C25.
        source.channels =
            channelsFromTransmissions(plan, {{"A", 482e6, 8e6}, {"B", 490e6, 8e6}, {"C", 506.167e6, 8e6}});
        return source;
    }
    PlanSource channelFile(const std::string& path, const Plan&) const override
    {
        // The path is never opened, so a test may pass one that does not exist.
        throw PlanSourceError(PlanSourceError::Kind::NotAChannelFile, path, path + " is not a channel file");
    }
};

std::vector<Slot> enabled(const VekDeviceDsp& d)
{
    // The slots are copied in their order in the device, so the result stays usable when the
    // device changes.
    std::vector<Slot> out;
    for (const Slot& s : d.slots)
        if (s.enable)
            out.push_back(s);
    return out;
}

class PlanFilters : public ::testing::Test {
public:
    // The rig must be declared before plans, whose initialiser reads rig.plans.
    DeviceManagerRig rig;
    LogCapture quiet;
    std::shared_ptr<const Channel_Plans> plans = std::make_shared<Channel_Plans>(rig.plans);

    VekDeviceDsp model()
    {
        // This is a copy of the shipped description, so a test may change its inputs freely. The
        // plans are attached before the device reaches a dialog.
        VekDeviceDsp d = *shippedDescription(*rig.assets);
        d.setChannelPlans(plans);
        return d;
    }
};

TEST_F(PlanFilters, ProposesABankFromTypedChannelsAndChangesNothingBeforeApply)
{
    const VekDeviceDsp device = model();
    // The JSON taken here is compared after planning to prove that PLAN leaves the device
    // untouched.
    const Json before = device.toJson();
    PlanFiltersDialog dialog(device, plans, std::make_shared<FakeSources>());
    ASSERT_NE(dialog.channelsField(kUhf1), nullptr);
    EXPECT_FALSE(dialog.applyButton()->isEnabled());

    dialog.channelsField(kUhf1)->setText(QStringLiteral("40-42, 45"));
    // planNow() reads the field's text itself, so setText() is enough up to this point.
    dialog.planNow();
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
    EXPECT_TRUE(dialog.outcomeLabel()->text().contains(QString::fromStdString(t().plan_everything_placed())));
    // Two filters on UHF1 (40-42 in one, 45), drawn in the proposed chart
    // beside the model's own filters on the other inputs.
    int onUhf1 = 0;
    for (const ChartFilter& f : dialog.proposedChart()->chart().filters)
        onUhf1 += f.inNum == kUhf1 ? 1 : 0;
    EXPECT_EQ(onUhf1, 2);
    EXPECT_EQ(device.toJson(), before);
    EXPECT_FALSE(dialog.acceptedPlan().has_value());

    // An edit after PLAN asks for PLAN again before APPLY.
    dialog.channelsField(kUhf1)->setText(QStringLiteral("40"));
    // QLineEdit sends textEdited only for edits by the user, not for setText(), so the test sends
    // it by hand to imitate typing.
    emit dialog.channelsField(kUhf1)->textEdited(QStringLiteral("40"));
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
}

TEST_F(PlanFilters, TellsWhatDidNotFitAndWhatWasNotAChannel)
{
    VekDeviceDsp device = model();
    // The limit is set before the dialog is built from the device.
    device.inputs[kUhf1].lte.value = 1;  // 5G on this model: nothing above channel 48
    PlanFiltersDialog dialog(device, plans, std::make_shared<FakeSources>());
    // Of these, 30 fits, 50 is a real channel but lies above the limit, and C99 and xyz are no
    // channels. The outcome label reports the second kind and the row's status label the third.
    dialog.channelsField(kUhf1)->setText(QStringLiteral("30, 50, C99, xyz"));
    dialog.planNow();
    const QString outcome = dialog.outcomeLabel()->text();
    EXPECT_TRUE(outcome.contains(QString::fromStdString(t().plan_not_placed()))) << outcome.toStdString();
    EXPECT_TRUE(outcome.contains(QStringLiteral("E50"))) << outcome.toStdString();
    EXPECT_TRUE(outcome.contains(QString::fromStdString(t().plan_why_lte()))) << outcome.toStdString();
    const auto* status = dialog.findChild<QLabel*>(QStringLiteral("planStatus%1").arg(kUhf1));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains(QStringLiteral("C99"))) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains(QStringLiteral("xyz"))) << status->text().toStdString();
    // What fits can still be applied.
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
}

TEST_F(PlanFilters, TakesATransmitterAndNamesItAsTheSource)
{
    PlanFiltersDialog dialog(model(), plans, std::make_shared<FakeSources>());
    // The chooser replaces the selection dialog and picks the transmitter at once.
    dialog.setTransmitterChooser([] { return QStringLiteral("uk-Test"); });
    dialog.transmitterButton(kUhf1)->click();
    EXPECT_EQ(dialog.channelsField(kUhf1)->text(), QStringLiteral("uk-Test"));
    dialog.planNow();
    dialog.applyButton()->click();
    ASSERT_TRUE(dialog.acceptedPlan().has_value());
    std::vector<std::pair<int, int>> filters;
    for (const PlannedFilter& f : dialog.acceptedPlan()->filters)
        if (f.input == kUhf1)
            filters.emplace_back(f.inIndex, f.width);
    // C22 and C23 are neighbours and share one filter, two channels wide, from index 10. C24 is
    // free, so C25 gets its own filter at index 13.
    const std::vector<std::pair<int, int>> expected{{uhf(22), 2}, {uhf(25), 1}};
    EXPECT_EQ(filters, expected);
    ASSERT_EQ(dialog.sourceNames().size(), 1U);
    // The date comes from the source's tablesDate, and the prefix names the input it was chosen
    // for.
    EXPECT_EQ(dialog.sourceNames()[0], "UHF1: uk-Test (2018-08-30)");
}

TEST_F(PlanFilters, AFileThatIsNoChannelFileIsToldInItsRow)
{
    PlanFiltersDialog dialog(model(), plans, std::make_shared<FakeSources>());
    dialog.setFileChooser([] { return QStringLiteral("/tmp/not-a-scan.txt"); });
    dialog.fileButton(kUhf1)->click();
    const auto* status = dialog.findChild<QLabel*>(QStringLiteral("planStatus%1").arg(kUhf1));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains(QString::fromStdString(t().plan_source_unreadable())));
    dialog.planNow();
    // A source that failed leaves the row empty, so planning finds nothing chosen and APPLY stays
    // disabled.
    EXPECT_EQ(dialog.outcomeLabel()->text(), QString::fromStdString(t().plan_nothing_chosen()));
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
}

TEST_F(PlanFilters, WithoutSourcesOnlyTypedChannelsAreOffered)
{
    // A null source set disables both choosers, while typed channels need no source and can still
    // be planned.
    PlanFiltersDialog dialog(model(), plans, nullptr);
    EXPECT_FALSE(dialog.transmitterButton(kUhf1)->isEnabled());
    EXPECT_FALSE(dialog.fileButton(kUhf1)->isEnabled());
    dialog.channelsField(kUhf1)->setText(QStringLiteral("30"));
    dialog.planNow();
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
}

TEST_F(PlanFilters, ApplyOnADevicePageIsOneUndoStep)
{
    rig.plug();
    rig.open();
    ASSERT_TRUE(rig.screen->settingsList());
    // This snapshot is what a single undo must bring back.
    const Json before = rig.screen->shownDescription()->toJson();
    ASSERT_TRUE(rig.screen->canRun(PageCommand::PlanFilters));
    PlanFiltersDialog* dialog = rig.screen->planFilters();
    ASSERT_NE(dialog, nullptr);
    dialog->channelsField(kUhf1)->setText(QStringLiteral("50, 51"));
    dialog->planNow();
    dialog->applyButton()->click();
    // The page is read only after settle(), once the applied bank has had time to reach it.
    settle();

    const VekDeviceDsp& shown = *rig.screen->shownDescription();
    bool found = false;
    // Channels 50 and 51 must become one filter: it starts at index 38 on input and output alike,
    // and its band is two channels wide.
    for (const Slot& s : enabled(shown))
        found = found || (s.inNum == kUhf1 && s.inIndex == uhf(50) && s.outIndex == uhf(50) &&
                          shown.slotAvailableBands.at(static_cast<std::size_t>(s.bandIndex)) == 2);
    EXPECT_TRUE(found);
    for (const Slot& s : enabled(shown))
        EXPECT_FALSE(s.inNum == kUhf1 && s.inIndex != uhf(50)) << "UHF1's old filter stayed";
    EXPECT_TRUE(rig.screen->hasUnsavedChanges());
    // The report names where the bank came from.
    EXPECT_EQ(rig.screen->planSources(), std::vector<std::string>{"UHF1: 50, 51"});
    EXPECT_EQ(rig.screen->commandText(PageCommand::Undo),
              QString::fromStdString(t().undo() + " " + t().plan_filters_step()));

    rig.screen->run(PageCommand::Undo);
    settle();
    // The description is fetched again here instead of using the reference taken before the undo.
    // Equality after one Undo shows that the whole bank was a single step.
    EXPECT_EQ(rig.screen->shownDescription()->toJson(), before);
}

}  // namespace
}  // namespace vek::ui
