// The channel chart opened from the device page: it shows the shown
// description, a click on a filter opens the same editor as its tile, and
// the chart follows every edit, READ and RESET.

#include "ui/screens/channel_chart/channel_chart_page.h"
#include "core/i18n/locale_settings.h"
#include "screens/device_manager/device_manager_test_support.h"
#include "ui/chart/channel_chart_texts.h"
#include "ui/chart/channel_chart_widget.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/slot/slot_detail_screen.h"
#include "ui/screens/device_manager/device_manager_title_row.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/slot_dsp_widget.h"
#include "ui/shell/navigator.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

// Drives the channel chart against a simulated device: the fixture reads the unit, opens the chart
// from the device page and then edits through the real slot editor or straight in the slot bank.
// The screen's shown description is the state that the bank, the tiles and the chart share, so the
// tests change it in one place and look for the result in another. Editors and pages come and go
// on one navigator, and their results arrive through the event loop, hence the waits and settles
// between an action and its checks.
class ChannelChartPageTest : public ::testing::Test {
protected:
    QStackedWidget stack;
    // Any route name yields a blank page. The root pushed in SetUp makes the depth 1, so an open
    // chart makes it 2.
    Navigator navigator{&stack, [](const QString&, const RouteArgs&) { return new Page; }};
    // Declared after the navigator it is given a pointer to, so it is destroyed first.
    DeviceManagerRig rig;
    LogCapture quiet;

    void SetUp() override
    {
        LocaleSettings::setLocale(AppLocale::en);
        stack.resize(1180, 760);
        navigator.pushNamed(QStringLiteral("root"), {});
        stack.show();
        rig.navigator = &navigator;
        rig.plug();
        rig.open();
        // The scripted password has to be in place before READ runs.
        rig.prompts->passwords = {123};
        rig.run(&DeviceManagerScreen::read);
        ASSERT_TRUE(rig.screen->settingsList());
    }

    ChannelChartPage* openChart()
    {
        ChannelChartPage* page = rig.screen->showChannelChart();
        settle();
        return page;
    }
    // Returns a reference into the live bank: writing through it skips the editors, so overlap
    // flags and chart are not brought up to date by the write itself.
    Slot& slot(int id) { return rig.screen->shownDescription()->slotBank()[static_cast<std::size_t>(id)]; }
    QPoint centreOf(ChannelChartWidget* chart, int slotId)
    {
        const ChannelChart& c = chart->chart();
        // Shapes are looked up by position in the chart's filter list, not by slot id. With slots
        // 0, 1 and 3 on the chart, slot 3 is at position 2.
        for (std::size_t i = 0; i < c.filters.size(); ++i) {
            if (c.filters[i].slotId == slotId) {
                const ChartFilterShape* s = chart->geometry().shapeOf(i);
                return QPointF(s->sent.centreX(), s->sent.centreY()).toPoint();
            }
        }
        // This records a failure but does not stop the test; the caller goes on with the point (0,
        // 0).
        ADD_FAILURE() << "filter " << slotId + 1 << " is not on the chart";
        return {};
    }
    SlotDspWidget* tileOf(int slotId)
    {
        // The list mixes tiles of several kinds, so the cast skips those that are not filters.
        // Null means no tile has that id.
        for (QWidget* widget : rig.screen->settingsList()->tiles())
            if (auto* tile = qobject_cast<SlotDspWidget*>(widget); tile && tile->slotId() == slotId)
                return tile;
        return nullptr;
    }
};

TEST_F(ChannelChartPageTest, ShowsTheFiltersOfTheShownDescriptionOnItsPlan)
{
    EXPECT_TRUE(rig.screen->titleRow()->chartButton()->isEnabled());
    ChannelChartPage* page = openChart();
    ASSERT_TRUE(page);
    EXPECT_EQ(navigator.current(), page);
    EXPECT_EQ(page->title(), QStringLiteral("Channel chart \u2014 VX-11 USB"));
    EXPECT_EQ(page->planText(), QStringLiteral("Channel plan: Europe (CCIR)"));
    std::vector<int> onChart;
    for (const ChartFilter& f : page->chartWidget()->chart().filters)
        onChart.push_back(f.slotId);
    std::vector<int> enabled;
    for (const Slot& s : rig.screen->shownDescription()->slotBank())
        if (s.enable)
            enabled.push_back(s.id);
    // Compares order as well as content: the chart must list the enabled slots in bank order.
    EXPECT_EQ(onChart, enabled);
    // Asked again, the open chart is the one shown.
    EXPECT_EQ(rig.screen->showChannelChart(), page);
    // A second chart pushed on top would give 3.
    EXPECT_EQ(navigator.depth(), 2);
}

TEST_F(ChannelChartPageTest, AClickOpensTheFiltersEditorAndTheChartFollowsTheConfirmedEdit)
{
    ChannelChartPage* page = openChart();
    ASSERT_TRUE(page);
    ChannelChartWidget* chart = page->chartWidget();
    // Slot ids count from 0 and the texts from 1, so slot 1 is the "filter #2" named in the
    // details below.
    const int sharedChannel = slot(1).outIndex;

    QTest::mouseClick(chart, Qt::LeftButton, {}, centreOf(chart, 2));
    ASSERT_TRUE(waitFor([this] { return qobject_cast<SlotDetailScreen*>(navigator.current()) != nullptr; }));
    auto* editor = qobject_cast<SlotDetailScreen*>(navigator.current());
    EXPECT_EQ(editor->state().working().id, 2);
    // Moving the slider changes the editor's working copy; the bank follows once the edit is
    // confirmed.
    editor->outputChannelSlider()->setValue(sharedChannel);
    editor->confirm();
    ASSERT_TRUE(waitFor([this, page] { return navigator.current() == page; }));
    // The page is current again before the result has been applied, so pending work must run
    // before the checks.
    settle();

    // The bank, the tiles and the chart all tell the same conflict.
    EXPECT_EQ(slot(2).outIndex, sharedChannel);
    // The flag is optional, and an unset one counts as no overlap.
    EXPECT_TRUE(slot(2).overlap.value_or(false));
    ASSERT_TRUE(tileOf(2));
    EXPECT_TRUE(tileOf(2)->summary().warning);
    const ChartFilter* edited = chart->chart().filterOfSlot(2);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->outFirst, sharedChannel);
    EXPECT_TRUE(edited->conflict());
    EXPECT_TRUE(chart->chart().filterOfSlot(1)->conflict());
    // Slot 0 is the control: the conflict must mark the two filters sharing a channel and not
    // spread to others.
    EXPECT_FALSE(chart->chart().filterOfSlot(0)->conflict());
    // The chosen filter's words under the chart.
    EXPECT_TRUE(page->detailsText().contains(QStringLiteral("Sends on the same channel as filter #2")))
        << page->detailsText().toStdString();
}

// Pointing at one filter after another shows each one's words under the
// chart, the longest ones included, and the chart keeps its size and lanes.
TEST_F(ChannelChartPageTest, PointingAtTheFiltersNeverMovesTheChart)
{
    // Filters 2 to 6 on one output channel, 3 to 6 converting to it: each
    // conflicts with four others; on a narrow page their words take more
    // than four lines.
    stack.resize(560, 760);
    // Slots 2 to 5 join slot 1 on this output. If it were 30, their inputs would be 32 to 35, so
    // none has its input on its output channel.
    const int shared = slot(1).outIndex;
    for (int id = 2; id < 6; ++id) {
        slot(id).enable = true;
        slot(id).inNum = slot(1).inNum;
        slot(id).inIndex = shared + id;
        slot(id).outIndex = shared;
        slot(id).bandIndex = id % 3;
    }
    // The slots were written directly, so the overlap flags must be worked out again before the
    // chart describes the conflicts.
    rig.screen->shownDescription()->checkSlotsOverlap();
    ChannelChartPage* page = openChart();
    ASSERT_TRUE(page);
    page->refresh();
    settle();
    ChannelChartWidget* chart = page->chartWidget();
    // Five filters sending on one channel cannot share a lane.
    ASSERT_GE(chart->geometry().lanes, 5);
    const auto* details = page->findChild<QLabel*>(QStringLiteral("chartDetails"));
    ASSERT_TRUE(details);
    int longest = 0;
    // Measures each text wrapped at the label's present width; the huge height leaves it room to
    // grow unclipped.
    for (const ChartFilter& f : chart->chart().filters)
        longest = std::max(longest, details->fontMetrics()
                                        .boundingRect(QRect(0, 0, details->width(), 1 << 20), Qt::TextWordWrap,
                                                      chartFilterDescription(chart->chart(), f))
                                        .height());
    // Without a text this long the checks below could pass without testing anything.
    ASSERT_GT(longest, 4 * details->fontMetrics().lineSpacing())
        << "no description longer than the four lines the details once reserved";

    // Taken once before the first move, so a small shift that adds up from filter to filter fails
    // too.
    const QSize size = chart->size();
    const double laneHeight = chart->geometry().laneHeight;
    for (const ChartFilter& f : chart->chart().filters) {
        QTest::mouseMove(chart, centreOf(chart, f.slotId));
        settle();
        EXPECT_EQ(page->detailsText(), chartFilterDescription(chart->chart(), f));
        EXPECT_EQ(chart->size(), size) << "filter " << f.number;
        EXPECT_DOUBLE_EQ(chart->geometry().laneHeight, laneHeight) << "filter " << f.number;
    }
}

TEST_F(ChannelChartPageTest, LeavingTheEditorChangesNothing)
{
    ChannelChartPage* page = openChart();
    ChannelChartWidget* chart = page->chartWidget();
    const int before = slot(2).outIndex;
    chart->setFocus();
    chart->selectSlot(2);
    // The keyboard way into the editor: Return opens the selected filter, as a click does.
    QTest::keyClick(chart, Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return qobject_cast<SlotDetailScreen*>(navigator.current()) != nullptr; }));
    auto* editor = qobject_cast<SlotDetailScreen*>(navigator.current());
    // Any value other than the old one will do, so that an edit leaking out of the editor would
    // show.
    editor->outputChannelSlider()->setValue(before + 3);
    navigator.pop();  // the back arrow: no result
    ASSERT_TRUE(waitFor([this, page] { return navigator.current() == page; }));
    settle();
    EXPECT_EQ(slot(2).outIndex, before);
    EXPECT_EQ(chart->chart().filterOfSlot(2)->outFirst, before);
}

TEST_F(ChannelChartPageTest, TheChartFollowsANewDescription)
{
    ChannelChartPage* page = openChart();
    ChannelChartWidget* chart = page->chartWidget();
    // Read from the simulated unit, yet compared with the defaults after RESET, so the test relies
    // on both agreeing for this slot.
    const int shipped = slot(3).outIndex;
    // RESET puts the model's defaults on screen: a new description.
    slot(3).outIndex = shipped + 5;
    page->refresh();
    // Proves the chart really showed the changed channel, so the return to the shipped one must
    // come from RESET.
    ASSERT_EQ(chart->chart().filterOfSlot(3)->outFirst, shipped + 5);
    // RESET asks first, so the yes is queued before it runs.
    rig.prompts->answers = {true};
    rig.run(&DeviceManagerScreen::reset);
    settle();
    ASSERT_NE(rig.screen->shownDescription(), nullptr);
    EXPECT_EQ(chart->chart().filterOfSlot(3)->outFirst, shipped);
    // The open page took on the new description; it was not replaced by another.
    EXPECT_EQ(rig.screen->channelChartPage(), page);
}

TEST_F(ChannelChartPageTest, ViewMenuItemOpensTheChartOnceFromTheDevicePage)
{
    ASSERT_TRUE(rig.screen->canRun(PageCommand::ChannelChart));
    rig.screen->run(PageCommand::ChannelChart);
    settle();
    ChannelChartPage* page = rig.screen->channelChartPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(navigator.current(), page);
    rig.screen->run(PageCommand::ChannelChart);  // already open: the same page
    settle();
    EXPECT_EQ(rig.screen->channelChartPage(), page);
}

TEST_F(ChannelChartPageTest, CtrlKOpensTheChartFromTheDevicePage)
{
    rig.screen->activateWindow();
    // Qt delivers a window shortcut only in the active window, so the key press must wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.screen.get()));
    QTest::keyClick(rig.screen.get(), Qt::Key_K, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(rig.screen->channelChartPage());
    EXPECT_EQ(navigator.current(), rig.screen->channelChartPage());
}

}  // namespace
}  // namespace vek::ui
