// The tour's pictures of the desktop frame: the File and Device menus over a
// device page, the write preview that comes before a WRITE, and the
// comparison with the device after a READ.

#include "app/tour_step.h"

#include "logic/device_manager/device_manager_bloc.h"
#include "platform/sim/amplifier_device.h"
#include "platform/sim/simulated_usb_bus.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/screens/device_manager/write_preview_dialog.h"
#include "ui/shell/app_menu_bar.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/alert_dialog.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>

namespace vek::ui {
namespace {

constexpr int kOpenModel = 1010;  // no PIN: nothing to type before the read

DeviceManagerScreen* openAndRead(TourContext& tour)
{
    return tour.openAndRead(kOpenModel, QStringLiteral("VX-11 USB/N"));
}

// Two settings changed since the read, as an installer's edits would.
void editAfterRead(DeviceManagerScreen& screen)
{
    VekDeviceDsp& shown = *screen.shownDescription();
    shown.outputs[0].slope.value = 4;
    shown.inputs[1].att.value = 6;
}

void openMenu(TourContext& tour, const char* name)
{
    AppMenuBar* bar = tour.window.menus();
    QMenu* menu = bar->menu(QString::fromLatin1(name));
    if (!menu)
        return;
    bar->setActiveAction(menu->menuAction());
    TourContext::settle(300);
}

bool waitForPreview()
{
    return TourContext::waitUntil([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<WritePreviewDialog*>(top) && top->isVisible())
                return true;
        return false;
    });
}

const TourStepRegistration fileMenu{97, "menu-file", [](TourContext& tour) {
                                        if (openAndRead(tour))
                                            openMenu(tour, "fileMenu");
                                    }};

const TourStepRegistration deviceMenu{98, "menu-device", [](TourContext& tour) {
                                          if (openAndRead(tour))
                                              openMenu(tour, "deviceMenu");
                                      }};

const TourStepRegistration writePreview{99, "write-preview", [](TourContext& tour) {
                                            DeviceManagerScreen* screen = openAndRead(tour);
                                            if (!screen)
                                                return;
                                            editAfterRead(*screen);
                                            QCoro::Task<void> writing = screen->write();
                                            Q_UNUSED(writing);
                                            waitForPreview();
                                            TourContext::settle(300);
                                        }};

const TourStepRegistration compare{100, "compare-with-device", [](TourContext& tour) {
                                       DeviceManagerScreen* screen = openAndRead(tour);
                                       if (!screen)
                                           return;
                                       editAfterRead(*screen);
                                       screen->run(PageCommand::CompareWithDevice);
                                       waitForPreview();
                                       TourContext::settle(300);
                                   }};

// A WRITE whose last acknowledgement is lost: the failure in its dialog,
// with COPY, and the status line keeping it.
const TourStepRegistration failure{117, "error-dialog", [](TourContext& tour) {
                                       DeviceManagerScreen* screen = openAndRead(tour);
                                       if (!screen)
                                           return;
                                       editAfterRead(*screen);
                                       const auto unit = tour.bus.amplifier(kOpenModel);
                                       if (!unit)
                                           return;
                                       sim::AmplifierFaults lost;
                                       lost.timeoutAtTransfer = 22;
                                       unit->setFaults(lost);
                                       QCoro::Task<void> writing = screen->write();
                                       Q_UNUSED(writing);
                                       waitForPreview();
                                       for (QWidget* top : QApplication::topLevelWidgets())
                                           if (auto* preview = qobject_cast<WritePreviewDialog*>(top);
                                               preview && preview->isVisible())
                                               preview->writeButton()->click();
                                       TourContext::waitUntil([] {
                                           for (QWidget* top : QApplication::topLevelWidgets())
                                               if (qobject_cast<AlertDialog*>(top) && top->isVisible())
                                                   return true;
                                           return false;
                                       });
                                       unit->setFaults({});
                                       tour.clearToasts();
                                       TourContext::settle(300);
                                   }};

}  // namespace
}  // namespace vek::ui
