#pragma once
// The home screen: one tab per category of the flavor's device catalogue,
// each with the category's models as cards. USB-programmed models carry a
// mark that follows plugging and unplugging; touching a model opens the
// device manager for it on top of the catalogue (a model with nothing to
// configure over USB gets its catalogue page instead), so that the
// catalogue stays the first page and back leads to it.

#include "ui/shell/page.h"

#include <QMetaObject>

#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;
class QTabWidget;

namespace vek {
class DevicesBrowserBloc;
struct DevicesBrowserState;
struct VekDeviceCategory;
struct VekDeviceCategoryList;
}  // namespace vek

namespace vek::ui {

class DeviceCard;
struct AppServices;

class DevicesBrowserScreen : public Page {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "devices_browser";
    static constexpr const char* kRoute = "devices_browser";

    DevicesBrowserScreen(const RouteArgs& args, AppServices& services, QWidget* parent = nullptr);
    ~DevicesBrowserScreen() override;

    DevicesBrowserBloc& bloc() const { return *bloc_; }
    QTabWidget* tabs() const { return tabs_; }
    bool isLoaded() const;
    // The cards of every tab, in tab and catalogue order.
    std::vector<DeviceCard*> cards() const;

    // Rebuilds the tab lists: registers the USB models again and redraws
    // their marks. Called when a device is plugged or unplugged.
    void rebuild();
    void retranslate() override;

    // The tab text of a catalogue category: the category's name, in the
    // language in force where it is a word of the translation table.
    static QString categoryTitle(const std::string& name);

private:
    void onState(const DevicesBrowserState& state);
    void followPresence();
    QWidget* buildModelList(const VekDeviceCategory& category);
    void openDevice(const std::shared_ptr<VekDevice>& device);

    AppServices& services_;
    RouteArgs args_;
    std::shared_ptr<DevicesBrowserBloc> bloc_;
    std::shared_ptr<const VekDeviceCategoryList> catalogue_;
    QStackedWidget* body_;
    QLabel* loading_;
    QTabWidget* tabs_;
    QMetaObject::Connection presenceConnection_;
    bool following_ = false;
};

}  // namespace vek::ui
