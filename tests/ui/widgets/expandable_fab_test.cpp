// The expanding action button: where its entries lie and what takes clicks.

#include "ui/widgets/expandable_fab.h"
#include "ui/widgets/action_button.h"
#include "ui/widgets/icons.h"
#include "ui_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

struct Fan {
    explicit Fan(int entries)
    {
        host.resize(800, 600);
        std::vector<ActionButton*> actions;
        for (int i = 0; i < entries; ++i)
            actions.push_back(new ActionButton([this, i] { pressed.push_back(i); }, icons::icon("book", Qt::white),
                                               VekUsbDefaults()));
        fab = new ExpandableFab(actions, 100, VekUsbDefaults(), &host);
        host.show();
    }
    // Right and bottom distances of an entry's circle from the open button's corner.
    QPointF distanceFromCorner(int index) const
    {
        const QWidget* open = fab->openButton();
        const int openMargin = (open->width() - ExpandableFab::kOpenDiameter) / 2;
        const QPoint corner = open->geometry().bottomRight() + QPoint(1, 1) - QPoint(openMargin, openMargin);
        const ActionButton* action = fab->actions()[static_cast<std::size_t>(index)];
        const int margin = (action->width() - action->diameter()) / 2;
        const QPoint circleBottomRight = action->geometry().bottomRight() + QPoint(1, 1) - QPoint(margin, margin);
        return QPointF(corner - circleBottomRight) - QPointF(4, 4);
    }

    QWidget host;
    ExpandableFab* fab = nullptr;
    std::vector<int> pressed;
};

TEST(ExpandableFab, OpenEntriesLieOnAQuarterCircleOfTheDistance)
{
    struct Case {
        int entries;
        std::vector<QPointF> offsets;  // right/left and up, from the corner
    };
    const Case cases[] = {
        {1, {{100, 0}}},
        {2, {{100, 0}, {0, 100}}},
        {3, {{100, 0}, {70.7, 70.7}, {0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        Fan fan(c.entries);
        fan.fab->setOpen(true, false);
        for (int i = 0; i < c.entries; ++i) {
            const QPointF d = fan.distanceFromCorner(i);
            EXPECT_NEAR(d.x(), c.offsets[i].x(), 1.0) << "entry " << i;
            EXPECT_NEAR(d.y(), c.offsets[i].y(), 1.0) << "entry " << i;
        }
    }
}

TEST(ExpandableFab, OpensAndClosesByItsButtonsAndEntriesRunTheirAction)
{
    Fan fan(2);
    EXPECT_FALSE(fan.fab->isOpen());
    EXPECT_FALSE(fan.fab->actions()[0]->isVisible());

    fan.fab->openButton()->click();
    EXPECT_TRUE(fan.fab->isOpen());
    ASSERT_TRUE(testing::waitFor([&] { return fan.fab->progress() == 1.0; }));
    EXPECT_TRUE(fan.fab->actions()[1]->isVisible());
    // While open, the open button neither shows nor takes clicks.
    ASSERT_TRUE(testing::waitFor([&] { return fan.fab->openButton()->opacity() == 0.0; }));
    EXPECT_TRUE(fan.fab->openButton()->testAttribute(Qt::WA_TransparentForMouseEvents));

    fan.fab->actions()[1]->click();
    EXPECT_EQ(fan.pressed, std::vector<int>{1});
    EXPECT_TRUE(fan.fab->isOpen());

    fan.fab->closeButton()->click();
    EXPECT_FALSE(fan.fab->isOpen());
    ASSERT_TRUE(testing::waitFor([&] { return fan.fab->progress() == 0.0; }));
    EXPECT_FALSE(fan.fab->actions()[0]->isVisible());
}

TEST(ExpandableFab, StaysInTheHostsBottomRightCorner)
{
    Fan fan(1);
    fan.host.resize(1000, 700);
    QTest::qWait(0);
    const QRect g = fan.fab->geometry();
    EXPECT_EQ(g.right(), 999);
    EXPECT_EQ(g.bottom(), 699);
}

}  // namespace
}  // namespace vek::ui
