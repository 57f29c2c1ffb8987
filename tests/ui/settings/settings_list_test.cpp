// The settings list: groups, order, hidden DAB filters, sticky header,
// language changes and taps without an editor.

#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "core/json/json_helper.h"
#include "core/models/vek_device.h"
#include "settings_test_support.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/dsp_tile.h"
#include "ui/settings/extras_dsp_widget.h"
#include "ui/settings/input_dsp_widget.h"
#include "ui/settings/slot_dab_widget.h"
#include "ui/settings/slot_dsp_widget.h"
#include "ui_test_support.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

std::vector<std::string> tileKinds(const DeviceDspManager& list)
{
    std::vector<std::string> kinds;
    for (QWidget* tile : list.tiles()) {
        if (auto* slot = qobject_cast<SlotDspWidget*>(tile))
            kinds.push_back("slot" + std::to_string(slot->slotId()));
        else if (auto* dab = qobject_cast<SlotDabWidget*>(tile))
            kinds.push_back("hidden" + std::to_string(dab->slotId()));
        else if (auto* dsp = qobject_cast<DspTile*>(tile))
            kinds.push_back(dsp->summary().name);
    }
    return kinds;
}

class SettingsList : public ::testing::Test {
protected:
    void TearDown() override { LocaleSettings::setLocale(AppLocale::en); }

    std::unique_ptr<DeviceDspManager> show(std::shared_ptr<VekDeviceDsp> device)
    {
        auto list = std::make_unique<DeviceDspManager>(device, settingsTestPlans(), nullptr, &VekUsbDefaults());
        list->resize(1024, 500);
        list->show();
        return list;
    }
};

TEST_F(SettingsList, GroupsInOrderWithSupportedInputsAndEveryFilter)
{
    auto list = show(settingsTestDevice());
    EXPECT_EQ(list->groupHeaders(), (QStringList{"<Info>", "<Inputs>", "<Output>", "<Extras>", "<Filters>"}));
    // AUX is not supported: no tile. The disabled filter 1 still has one.
    EXPECT_EQ(tileKinds(*list), (std::vector<std::string>{"Test amplifier", "VHF", "UHF", "OUT", "Extras", "slot0",
                                                          "slot1", "slot2", "slot3"}));
}

TEST_F(SettingsList, DabReservedFilterOnTheDabChannelIsHidden)
{
    // New library: filter 2 is reserved, enabled and on the DAB channel.
    auto list = show(settingsTestDevice(true));
    const auto kinds = tileKinds(*list);
    EXPECT_EQ(std::vector<std::string>(kinds.end() - 4, kinds.end()),
              (std::vector<std::string>{"slot0", "slot1", "hidden2", "slot3"}));

    // Moved off the DAB channel, or disabled, it is shown again.
    list->device()->slotBank()[2].outIndex = 12;
    list->refreshSlotsList();
    EXPECT_EQ(tileKinds(*list).back(), "slot3");
    EXPECT_EQ(tileKinds(*list)[7], "slot2");
}

TEST_F(SettingsList, WithoutTheNewLibraryEveryFilterIsShown)
{
    auto list = show(settingsTestDevice(false));
    EXPECT_EQ(tileKinds(*list)[7], "slot2");
}

TEST_F(SettingsList, PlanPastTheTableUsesTheFirstPlan)
{
    auto device = settingsTestDevice(true);
    device->extras.plans.value = 7;
    auto list = show(device);
    // The first plan's DAB channel (8) hides filter 2; the second plan's would not.
    EXPECT_EQ(tileKinds(*list)[7], "hidden2");
}

TEST_F(SettingsList, ConflictsShowAfterARefresh)
{
    auto device = settingsTestDevice();
    auto list = show(device);
    // The filters in conflict, by id, as the tiles show them.
    const auto warned = [&list] {
        std::set<int> ids;
        for (QWidget* tile : list->tiles())
            if (auto* slot = qobject_cast<SlotDspWidget*>(tile); slot && slot->summary().warning)
                ids.insert(slot->slotId());
        return ids;
    };
    // The DAB filter (2) takes the VHF band of filter 0.
    EXPECT_EQ(warned(), (std::set<int>{0, 2}));

    device->slotBank()[1].enable = true;
    device->slotBank()[1].inIndex = device->slotBank()[1].outIndex = 20;  // same output as filter 3
    list->refreshSlotsList();
    EXPECT_EQ(warned(), (std::set<int>{0, 1, 2, 3}));
}

// After READ, WRITE or LOAD the page shows another description of the same
// model: the tiles stay where they are and show the new values; only a list
// of another shape is built again.
TEST_F(SettingsList, AnotherDescriptionOfTheSameShapeUpdatesTheTilesInPlace)
{
    auto list = show(settingsTestDevice());
    const QList<QWidget*> before = list->tiles();
    const int builds = list->buildCount();

    auto read = settingsTestDevice();
    read->inputs[0].att.value = 7;
    read->slotBank()[3].inIndex = read->slotBank()[3].outIndex = 30;
    list->showDescription(read, settingsTestPlans(), nullptr);

    EXPECT_EQ(list->tiles(), before) << "the same tile widgets";
    EXPECT_EQ(list->buildCount(), builds);
    EXPECT_EQ(list->device(), read);
    // The tiles read the new description, not the one they were built for.
    auto* slot3 = qobject_cast<SlotDspWidget*>(list->tiles().back());
    ASSERT_NE(slot3, nullptr);
    auto fresh = std::make_unique<DeviceDspManager>(read, settingsTestPlans(), nullptr, &VekUsbDefaults());
    auto* freshSlot3 = qobject_cast<SlotDspWidget*>(fresh->tiles().back());
    ASSERT_NE(freshSlot3, nullptr);
    EXPECT_EQ(slot3->summary().titleLines, freshSlot3->summary().titleLines);
    const auto original =
        std::make_unique<DeviceDspManager>(settingsTestDevice(), settingsTestPlans(), nullptr, &VekUsbDefaults());
    EXPECT_NE(slot3->summary().titleLines, qobject_cast<SlotDspWidget*>(original->tiles().back())->summary().titleLines)
        << "the channels read show";
    auto* vhf = qobject_cast<InputDspWidget*>(list->tiles()[1]);
    auto* freshVhf = qobject_cast<InputDspWidget*>(fresh->tiles()[1]);
    ASSERT_TRUE(vhf && freshVhf);
    EXPECT_EQ(vhf->summary().rows, freshVhf->summary().rows);
}

TEST_F(SettingsList, ADescriptionOfAnotherShapeIsBuiltAgain)
{
    struct Case {
        const char* what;
        std::function<void(VekDeviceDsp&)> change;
    };
    const Case cases[] = {
        {"a filter kept for DAB moves onto the DAB channel",
         [](VekDeviceDsp& d) { d.slotBank()[3].inIndex = d.slotBank()[3].outIndex = kDab; }},
        {"one filter fewer", [](VekDeviceDsp& d) { d.slotBank().pop_back(); }},
        {"an input becomes supported", [](VekDeviceDsp& d) { d.inputs[2].support = true; }},
    };
    for (const Case& c : cases) {
        auto list = show(settingsTestDevice(true));
        const int builds = list->buildCount();
        auto other = settingsTestDevice(true);
        c.change(*other);
        list->showDescription(other, settingsTestPlans(), nullptr);
        EXPECT_GT(list->buildCount(), builds) << c.what;
        auto fresh = std::make_unique<DeviceDspManager>(other, settingsTestPlans(), nullptr, &VekUsbDefaults());
        EXPECT_EQ(tileKinds(*list), tileKinds(*fresh)) << c.what;
    }
}

TEST_F(SettingsList, HeadersFollowTheLanguage)
{
    auto list = show(settingsTestDevice());
    LocaleSettings::setLocale(AppLocale::it);
    list->refreshSlotsList();
    EXPECT_EQ(list->groupHeaders().last(), QStringLiteral("<%1>").arg(QString::fromStdString(t().slotsText())));
    EXPECT_NE(list->groupHeaders().last(), QStringLiteral("<Filters>"));
}

// The filter tiles take the words of the new language, also when a tile
// is redrawn with the values it already shows.
TEST_F(SettingsList, FilterTilesFollowTheLanguage)
{
    auto list = show(settingsTestDevice());
    const auto tileOf = [&](int slotId) -> SlotDspWidget* {
        for (QWidget* tile : list->tiles())
            if (auto* slot = qobject_cast<SlotDspWidget*>(tile); slot && slot->slotId() == slotId)
                return slot;
        return nullptr;
    };
    const auto subtitleOf = [&](int slotId) {
        return tileOf(slotId)->findChild<QLabel*>(QStringLiteral("slotSubtitle"))->text();
    };
    ASSERT_TRUE(tileOf(0) && tileOf(1));
    EXPECT_EQ(subtitleOf(1), QStringLiteral("tap to assign"));
    EXPECT_EQ(subtitleOf(0), QStringLiteral("BW: 7MHz (1 Mux)"));
    LocaleSettings::setLocale(AppLocale::it);
    list->refreshSlotsList();
    EXPECT_EQ(subtitleOf(1), QStringLiteral("clicca per impostare"));

    LocaleSettings::setLocale(AppLocale::fr);
    tileOf(0)->rebuild();
    tileOf(1)->rebuild();
    EXPECT_EQ(subtitleOf(1), QStringLiteral("cliquez pour attribuer"));
    EXPECT_EQ(subtitleOf(0), QStringLiteral("BW: 7MHz (1 CANAL)"));
}

TEST_F(SettingsList, StickyHeaderNamesTheGroupInView)
{
    auto device = settingsTestDevice();
    for (int i = 4; i < 16; ++i)
        device->slotBank().push_back(testSlot(i, false, 0, 0, 0));
    auto list = show(device);
    // The user scrolls a list that has all its tiles.
    ASSERT_TRUE(waitFor([&] { return list->complete(); }));
    settle();
    EXPECT_EQ(list->stickyHeaderText(), QStringLiteral("<Info>"));
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(list->stickyHeaderText(), QStringLiteral("<Filters>"));
}

TEST_F(SettingsList, TapWithoutEditorChangesNothing)
{
    auto device = settingsTestDevice();
    auto list = show(device);
    const auto before = device->toJson();
    for (QWidget* tile : list->tiles())
        if (auto* card = qobject_cast<TappableCard*>(tile))
            card->tap();
    settle();
    EXPECT_EQ(device->toJson(), before);
    EXPECT_EQ(list->tiles().size(), 9);
}

// A click lands wherever it falls on a tile: on its texts (rich text
// included), its badge, its picture or the space between them.
TEST_F(SettingsList, AClickAnywhereOnATileTapsIt)
{
    auto list = show(settingsTestDevice());
    ASSERT_TRUE(waitFor([&] { return list->complete(); }));
    settle();
    int tried = 0;
    for (QWidget* tile : list->tiles()) {
        auto* card = qobject_cast<TappableCard*>(tile);
        if (!card || !card->isVisible())
            continue;
        int taps = 0;
        QObject::connect(card, &TappableCard::tapped, card, [&taps] { ++taps; });
        std::vector<QPoint> points{QPoint(card->width() / 2, card->height() / 2), QPoint(4, 4)};
        for (const QWidget* child : card->findChildren<QWidget*>())
            if (child->isVisible())
                points.push_back(child->mapTo(card, child->rect().center()));
        for (const QPoint& point : points) {
            QWidget* target = card->childAt(point) ? card->childAt(point) : card;
            const int before = taps;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(card, point));
            EXPECT_EQ(taps, before + 1) << card->objectName().toStdString() << " at " << point.x() << "," << point.y()
                                        << " on " << target->metaObject()->className() << " "
                                        << target->objectName().toStdString();
            ++tried;
        }
    }
    EXPECT_GT(tried, 20);
}

}  // namespace
}  // namespace vek::ui

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

// A shipped model with a bank of 20 filters: its list is built over several
// turns of the event loop.
class LongSettingsList : public ::testing::Test {
protected:
    std::shared_ptr<const AssetStore> assets = sourceAssets();
    std::shared_ptr<VekDeviceDsp> device =
        VekDevice::getFromJsonAsset(*assets, VekDevice::descriptionPath(101), VekUsbDefaults());
    std::shared_ptr<const Channel_Plans> plans =
        std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(*assets));

    // Every entry of the list once: its filters by id, the other tiles by name.
    static std::multiset<std::string> entries(const QList<QWidget*>& tiles)
    {
        std::multiset<std::string> seen;
        for (QWidget* tile : tiles) {
            if (auto* slot = qobject_cast<SlotDspWidget*>(tile))
                seen.insert("slot" + std::to_string(slot->slotId()));
            else if (auto* dab = qobject_cast<SlotDabWidget*>(tile))
                seen.insert("slot" + std::to_string(dab->slotId()));
            else if (auto* dsp = qobject_cast<DspTile*>(tile))
                seen.insert(dsp->summary().name);
        }
        return seen;
    }

    std::size_t expectedCount() const { return getSettings(*device).size(); }
};

TEST_F(LongSettingsList, FinishesByItselfWithEveryEntryOnce)
{
    DeviceDspManager list(device, plans, nullptr, &VekUsbDefaults());
    list.resize(1024, 600);
    list.show();
    ASSERT_TRUE(waitFor([&] { return list.complete(); }));
    const QList<QWidget*> tiles = list.tiles();
    EXPECT_EQ(static_cast<std::size_t>(tiles.size()), expectedCount());
    const auto seen = entries(tiles);
    for (const std::string& entry : seen)
        EXPECT_EQ(seen.count(entry), 1u) << entry;
    EXPECT_EQ(list.groupHeaders(), (QStringList{"<Info>", "<Inputs>", "<Output>", "<Extras>", "<Filters>"}));
}

TEST_F(LongSettingsList, ARefreshWhileTilesAreStillAddedStartsOverCleanly)
{
    DeviceDspManager list(device, plans, nullptr, &VekUsbDefaults());
    list.resize(1024, 600);
    list.show();
    list.refreshSlotsList();
    // Batches of the first build that were still pending add nothing.
    for (int i = 0; i < 20; ++i)
        settle();
    const QList<QWidget*> tiles = list.tiles();
    EXPECT_EQ(static_cast<std::size_t>(tiles.size()), expectedCount());
    const auto seen = entries(tiles);
    for (const std::string& entry : seen)
        EXPECT_EQ(seen.count(entry), 1u) << entry;
}

}  // namespace
}  // namespace vek::ui
