#pragma once
// The settings list of a loaded description: one scrolling list of tiles
// under group headers ("<Info>", "<Inputs>", "<Output>", "<Extras>",
// "<Filters>"), the header of the group in view pinned at the top. The
// tiles edit the description in place; every refresh reads it again, so
// conflict flags, hidden DAB filters and header texts follow the records.
// A refresh, or another description of the same shape (after READ, WRITE or
// LOAD), updates the tiles' values where they are; the list is built again
// only when its tiles or headers change (another layout, a filter going
// into or out of the DAB set, another language).
//
// A new list shows its first tiles at once and adds the rest a few at a
// time on the following turns of the event loop, so that the window keeps
// drawing while a long filter bank is built. Asking for the tiles or the
// headers finishes the list first.

#include "ui/settings/settings_editors.h"
#include "ui/settings/settings_entries.h"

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
                     std::shared_ptr<SettingsEditLog> editLog = nullptr, QWidget* parent = nullptr);

    // Shows the description again (keeps the scroll position).
    void refreshSlotsList();
    // Shows another description, in place when its list has the same shape.
    void showDescription(std::shared_ptr<VekDeviceDsp> device, std::shared_ptr<const Channel_Plans> plans,
                         std::shared_ptr<const CFG_versions> cfgversions);
    // How many times the tiles were built from scratch (the first time included).
    int buildCount() const { return generation_; }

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
    // Whether the tiles take edits. While an exchange runs they do not (its
    // result replaces the settings); the list still scrolls, and its scroll
    // bar is not repainted greyed at every start and end of an exchange.
    void setEditable(bool editable);
    bool editable() const { return editable_; }
    // Opens a filter's editor as a tap on its tile does (the same result
    // handling); false when the filter has no tile in view (a hidden DAB
    // filter, an unknown slot) or the list is disabled or not editable.
    bool openSlotEditor(int slotId);

signals:
    // The list shows the description again (after an edit, READ, LOAD or
    // RESET), whether its tiles were updated in place or built anew.
    void refreshed();

private:
    // Starts the list again; `progressive`: only the first tiles now.
    void build(bool progressive);
    // Adds tiles until the list is complete or `budgetMs` has passed
    // (negative: no limit).
    void addTiles(int budgetMs);
    void finish() const;
    SettingsContext makeContext() const;
    // Points every tile at its record of the description and shows its
    // values; false (nothing touched) when the list's shape differs.
    bool updateInPlace();
    QWidget* tileFor(const SettingsEntry& entry, const SettingsContext& context, const Plan* plan);

    std::shared_ptr<VekDeviceDsp> device_;
    std::shared_ptr<const Channel_Plans> plans_;
    std::shared_ptr<const CFG_versions> cfgversions_;
    const CustomDefaults* customValues_;
    std::shared_ptr<const SettingsEditors> editors_;
    Navigator* navigator_;
    std::shared_ptr<SettingsEditLog> editLog_;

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
    bool editable_ = true;
};

}  // namespace vek::ui
