// The channel chart as the installer meets it: red exactly where the
// overlap rules flag a filter, the reason under the pointer, a click or the
// keyboard asking for the filter's editor, and the same picture at any size.

#include "ui/chart/channel_chart_widget.h"

#include "core/chart/chart_geometry_checks.h"

#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "logic/models/device_records.h"
#include "ui_test_support.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

class ChannelChartWidgetTest : public ::testing::Test {
protected:
    std::shared_ptr<const AssetStore> assets = sourceAssets();
    std::shared_ptr<Channel_Plans> plans;
    std::shared_ptr<VekDeviceDsp> device;
    ChannelChartWidget widget;
    LogCapture quiet;

    void SetUp() override
    {
        LocaleSettings::setLocale(AppLocale::en);
        loadShipped();
    }

    // The shipped description of model 101 on the shipped plans.
    void loadShipped()
    {
        plans = std::make_shared<Channel_Plans>(Channel_Plans::getFromJsonAsset(*assets));
        device = VekDevice::getFromJsonAsset(*assets, VekDevice::descriptionPath(101), VekUsbDefaults());
        ASSERT_TRUE(device);
        device->setChannelPlans(plans);
        widget.resize(900, 320);
        widget.show();
    }

    // Enables slot `id` on input `in`, receiving at `inIndex`, sending at `outIndex`.
    void use(int id, int in, int inIndex, int outIndex, int bandIndex = 0)
    {
        Slot& s = device->slotBank()[static_cast<std::size_t>(id)];
        s.enable = true;
        s.inNum = in;
        s.inIndex = inIndex;
        s.outIndex = outIndex;
        s.bandIndex = bandIndex;
    }
    void showBank()
    {
        widget.setChart(buildChannelChart(*device, *device->currentPlan()));
        settle();
    }
    const ChartFilterShape& shapeOfSlot(int slotId) const
    {
        const ChannelChart& chart = widget.chart();
        for (std::size_t i = 0; i < chart.filters.size(); ++i)
            if (chart.filters[i].slotId == slotId)
                return *widget.geometry().shapeOf(i);
        throw std::out_of_range("slot not on the chart");
    }
    QPointF centreOf(int slotId) const
    {
        const ChartFilterShape& s = shapeOfSlot(slotId);
        return QPointF(s.sent.centreX(), s.sent.centreY());
    }
    // The colour painted inside a filter's band, clear of its number.
    QColor colourOf(const QImage& image, int slotId) const
    {
        const ChartFilterShape& s = shapeOfSlot(slotId);
        const double ratio = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>((s.sent.x + s.sent.w / 2) * ratio),
                                static_cast<int>((s.sent.y + 3) * ratio));
    }
};

bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 120 && c.blue() < 120;
}
bool isBlue(const QColor& c)
{
    return c.blue() > 200 && c.red() < 100;
}

// The shipped model on the first plan: DAB is channel 8, UHF starts at 9.
TEST_F(ChannelChartWidgetTest, RedExactlyWhereTheOverlapRulesFlagAFilter)
{
    struct Case {
        const char* what;
        std::function<void()> bank;
    };
    const std::vector<Case> cases = {
        {"the shipped bank: no conflict", [] {}},
        {"two filters on one output channel", [this] { use(2, 2, 28, 23); }},
        {"a DAB filter beside a VHF filter", [this] { use(4, 7, 8, 8); }},
        {"the DAB input's switch on",
         [this] {
             device->inputs[7].switchdab = SwitchDab{true, true};
         }},
        {"a converter onto a busy channel, a wide filter beside it",
         [this] {
             use(5, 1, 40, 32);
             use(6, 1, 50, 50, 2);
         }},
    };
    for (const Case& c : cases) {
        loadShipped();
        c.bank();
        showBank();
        device->checkSlotsOverlap();
        const QImage image = widget.grab().toImage();
        int conflicts = 0;
        for (const Slot& slot : device->slotBank()) {
            if (!slot.enable)
                continue;
            const bool flagged = slot.overlap.value_or(false);
            conflicts += flagged;
            EXPECT_EQ(shapeOfSlot(slot.id).conflict, flagged) << c.what << ", filter " << slot.id + 1;
            const QColor painted = colourOf(image, slot.id);
            EXPECT_TRUE(flagged ? isRed(painted) : isBlue(painted))
                << c.what << ", filter " << slot.id + 1 << " painted " << painted.name().toStdString();
        }
        EXPECT_EQ(conflicts > 0, std::string(c.what) != "the shipped bank: no conflict") << c.what;
    }
}

TEST_F(ChannelChartWidgetTest, TheTooltipSaysWhatAFilterDoesAndWhyItConflicts)
{
    use(2, 2, 28, 23);
    use(4, 7, 8, 8);
    showBank();

    const QString same = widget.toolTipAt(centreOf(2));
    EXPECT_TRUE(same.startsWith(QStringLiteral("Filter 3 \u2014 UHF2"))) << same.toStdString();
    EXPECT_TRUE(same.contains(QStringLiteral("Receives: E40 (626.0 MHz)"))) << same.toStdString();
    EXPECT_TRUE(same.contains(QStringLiteral("Sends on: E35 (586.0 MHz)"))) << same.toStdString();
    EXPECT_TRUE(same.contains(QStringLiteral("Sends on the same channel as filter #2"))) << same.toStdString();

    const QString vhf = widget.toolTipAt(centreOf(0));
    EXPECT_TRUE(vhf.contains(QStringLiteral("while a DAB filter takes the VHF band: filter #5"))) << vhf.toStdString();
    const QString dab = widget.toolTipAt(centreOf(4));
    EXPECT_TRUE(dab.contains(QStringLiteral("DAB (215.5\u2013230.0 MHz)"))) << dab.toStdString();
    EXPECT_TRUE(dab.contains(QStringLiteral("takes the VHF band used by filter #1"))) << dab.toStdString();

    const QString fine = widget.toolTipAt(centreOf(3));
    EXPECT_TRUE(fine.contains(QStringLiteral("No conflict"))) << fine.toStdString();
    EXPECT_TRUE(widget.toolTipAt(QPointF(2, 2)).isEmpty());

    LocaleSettings::setLocale(AppLocale::it);
    EXPECT_TRUE(widget.toolTipAt(centreOf(2)).contains(QStringLiteral("Trasmette sullo stesso canale del filtro #2")));
    LocaleSettings::setLocale(AppLocale::en);
}

TEST_F(ChannelChartWidgetTest, AClickOrTheKeyboardAsksForTheFiltersEditor)
{
    showBank();
    QSignalSpy activated(&widget, &ChannelChartWidget::filterActivated);

    QTest::mouseClick(&widget, Qt::LeftButton, {}, centreOf(1).toPoint());
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.takeFirst().at(0).toInt(), 1);

    // Pressed on one filter and released on another: no click.
    QTest::mousePress(&widget, Qt::LeftButton, {}, centreOf(1).toPoint());
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, centreOf(3).toPoint());
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(activated.count(), 0);

    // Left to right with the arrows; Enter opens the chosen one.
    widget.setFocus();
    widget.selectSlot(std::nullopt);
    QTest::keyClick(&widget, Qt::Key_Right);
    EXPECT_EQ(widget.selectedSlot(), 0);  // on VHF channel 3, leftmost
    QTest::keyClick(&widget, Qt::Key_Right);
    EXPECT_EQ(widget.selectedSlot(), 1);
    QTest::keyClick(&widget, Qt::Key_End);
    EXPECT_EQ(widget.selectedSlot(), 3);
    QTest::keyClick(&widget, Qt::Key_Right);
    EXPECT_EQ(widget.selectedSlot(), 3);  // stays on the last
    QTest::keyClick(&widget, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.takeFirst().at(0).toInt(), 3);
    QTest::keyClick(&widget, Qt::Key_Home);
    QTest::keyClick(&widget, Qt::Key_Space);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.takeFirst().at(0).toInt(), 0);

    // A new chart keeps the chosen filter while it is in use.
    showBank();
    EXPECT_EQ(widget.selectedSlot(), 0);
    device->slotBank()[0].enable = false;
    showBank();
    EXPECT_EQ(widget.selectedSlot(), std::nullopt);
}

TEST_F(ChannelChartWidgetTest, TheLayoutFollowsTheWidgetsSizeAndStaysInside)
{
    use(2, 2, 28, 23);
    showBank();
    for (const QSize size : {QSize(340, 190), QSize(900, 320), QSize(2600, 1100)}) {
        widget.resize(size);
        settle();
        const ChartGeometry& g = widget.geometry();
        EXPECT_LE(g.area.right(), size.width());
        EXPECT_LE(g.legend.bottom(), size.height() + 1e-6);
        EXPECT_GT(g.plot.h, 0) << size.width();
        for (const ChartFilterShape& s : g.filters) {
            EXPECT_GE(s.sent.x, g.plot.x);
            EXPECT_LE(s.sent.right(), g.plot.right() + 1e-6);
            // Each filter is found where it is drawn, at every size.
            EXPECT_EQ(widget.slotAt(QPointF(s.sent.centreX(), s.sent.centreY())),
                      widget.chart().filters[s.filter].slotId);
        }
    }
}

// Six filters that all send on or take channel index 30, one, two and
// three channels wide, two of them converting to it from below and above.
void useSixOverlapping(const std::function<void(int, int, int, int, int)>& use)
{
    use(0, 2, 30, 30, 0);
    use(1, 2, 29, 29, 1);
    use(2, 2, 28, 28, 2);
    use(3, 2, 30, 30, 2);
    use(4, 2, 26, 30, 0);
    use(5, 2, 34, 30, 1);
}

void expectRoomAndNumberForEveryFilter(const ChartGeometry& g)
{
    EXPECT_GE(g.lanes, 6);
    EXPECT_NEAR(g.laneHeight * g.lanes, g.plot.h, 1e-6);
    for (const std::string& fault : vek::testing::crowdingOf(g))
        ADD_FAILURE() << fault;
}

// The lanes follow the widget's height (the page's, the planner's 260
// pixels, a small window, a large one) and no filter's number is lost or
// crowded; pointing at a filter moves nothing.
TEST_F(ChannelChartWidgetTest, OverlappingFiltersEachKeepTheirRoomAndNumberAtEverySizeAndUnderThePointer)
{
    useSixOverlapping(
        [this](int id, int in, int inIndex, int outIndex, int band) { use(id, in, inIndex, outIndex, band); });
    showBank();
    ASSERT_GE(widget.chart().filters.size(), 6u);
    double previousLane = 0;
    for (const QSize size : {QSize(340, 190), QSize(900, 260), QSize(900, 320), QSize(2600, 1100)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        widget.resize(size);
        settle();
        const ChartGeometry before = widget.geometry();
        expectRoomAndNumberForEveryFilter(before);
        // A taller widget gives every lane more room.
        EXPECT_GT(before.laneHeight, previousLane);
        previousLane = before.laneHeight;

        for (const ChartFilterShape& s : before.filters) {
            QTest::mouseMove(&widget, QPoint(static_cast<int>(s.sent.centreX()), static_cast<int>(s.sent.centreY())));
            settle();
            const ChartGeometry& now = widget.geometry();
            ASSERT_EQ(now.lanes, before.lanes);
            EXPECT_DOUBLE_EQ(now.laneHeight, before.laneHeight);
            for (const ChartFilterShape& t : now.filters) {
                const ChartFilterShape* was = before.shapeOf(t.filter);
                ASSERT_TRUE(was);
                EXPECT_EQ(t.lane, was->lane);
                EXPECT_DOUBLE_EQ(t.sent.y, was->sent.y);
                EXPECT_DOUBLE_EQ(t.labelBox.x, was->labelBox.x);
            }
        }
    }
}

// The PDF draws the chart in a frame as wide as the page's text (170 mm) and
// 0.24 of that high, at 600 dots per inch in 6.5-point type: there too each
// filter has its room and its number, and the number is painted.
TEST_F(ChannelChartWidgetTest, OverlappingFiltersKeepTheirNumbersAtThePdfsSize)
{
    useSixOverlapping(
        [this](int id, int in, int inIndex, int outIndex, int band) { use(id, in, inIndex, outIndex, band); });
    const ChannelChart chart = buildChannelChart(*device, *device->currentPlan());
    constexpr int kDotsPerMetre = 23622;  // 600 dots per inch
    const double width = 170.0 / 25.4 * 600;
    QImage page(static_cast<int>(width), static_cast<int>(width * 0.24), QImage::Format_RGB32);
    page.setDotsPerMeterX(kDotsPerMetre);
    page.setDotsPerMeterY(kDotsPerMetre);
    page.fill(Qt::white);
    ChartPaintOptions options;
    options.font.setPointSizeF(6.5);
    const ChartGeometry g = layoutChart(chart, QRectF(page.rect()), options.font, &page);
    expectRoomAndNumberForEveryFilter(g);
    {
        QPainter painter(&page);
        paintChannelChart(painter, chart, g, options);
    }
    // Inside a band the number is white on the band's colour; beside it,
    // the band's dark ink on the plot.
    for (const ChartFilterShape& s : g.filters) {
        int ink = 0;
        const ChartRect& box = s.labelBox;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x) {
                const QColor c = page.pixelColor(x, y);
                ink += s.labelBeside ? (c.lightness() < 110) : (c.red() > 240 && c.green() > 240 && c.blue() > 240);
            }
        EXPECT_GT(ink, 20) << s.label << " is not painted";
    }
}

}  // namespace
}  // namespace vek::ui
