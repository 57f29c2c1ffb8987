#pragma once
// The settings list of a loaded description: one scrolling list of tiles
// under group headers ("<Info>", "<Inputs>", "<Output>", "<Extras>",
// "<Filters>"), the header of the group in view pinned at the top. The
// tiles edit the description in place; every rebuild reads it again, so
// conflict flags, hidden DAB filters and header texts follow the records.
//
// A new list shows its first tiles at once and adds the rest a few at a
// time on the following turns of the event loop, so that the window keeps
// drawing while a long filter bank is built. Asking for the tiles or the
// headers finishes the list first.

#include "settings/settings_editors.h"
#include "settings/settings_entries.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace vek::ui {

class GroupHeader;
class StickyGroupHeader;

class DeviceDspManager : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "dsp_device_manager_new";

    DeviceDspManager(std::shared_ptr<VekDeviceDsp> device, std::shared_ptr<const Channel_Plans> plans,
                     std::shared_ptr<const CFG_versions> cfgversions, const CustomDefaults* customValues,
                     std::shared_ptr<const SettingsEditors> editors = nullptr, Navigator* navigator = nullptr,
                     QWidget* parent = nullptr);

    // Builds the whole list again from the description (keeps the scroll position).
    void refreshSlotsList();

    const std::shared_ptr<VekDeviceDsp>& device() const { return device_; }
    // The group headers and tiles as the list shows them, top to bottom
    // (hidden DAB filters included, as SlotDabWidget).
    QStringList groupHeaders() const;
    QList<QWidget*> tiles() const;
    QScrollArea* scrollArea() const { return area_; }
    // The text of the pinned header.
    QString stickyHeaderText() const;
    // Whether every tile of the list is there.
    bool complete() const { return next_ >= entries_.size(); }

private:
    // Starts the list again; `progressive`: only the first tiles now.
    void build(bool progressive);
    // Adds tiles until the list is complete or `budgetMs` has passed
    // (negative: no limit).
    void addTiles(int budgetMs);
    void finish() const;
    QWidget* tileFor(const SettingsEntry& entry, const SettingsContext& context, const Plan* plan);

    std::shared_ptr<VekDeviceDsp> device_;
    std::shared_ptr<const Channel_Plans> plans_;
    std::shared_ptr<const CFG_versions> cfgversions_;
    const CustomDefaults* customValues_;
    std::shared_ptr<const SettingsEditors> editors_;
    Navigator* navigator_;

    QScrollArea* area_;
    QWidget* content_ = nullptr;
    StickyGroupHeader* sticky_;
    QVBoxLayout* column_ = nullptr;
    QList<GroupHeader*> headers_;
    QList<QWidget*> tiles_;
    // What the list still has to show, and where it stands.
    std::vector<SettingsEntry> entries_;
    std::size_t next_ = 0;
    SettingsContext context_;
    QString group_;
    // Tells a pending batch that the list it belongs to was started again.
    int generation_ = 0;
};

}  // namespace vek::ui
