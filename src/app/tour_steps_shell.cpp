// The tour's pictures of the shell: the catalogue, the drawer, the PIN
// entry, a toast and the error page.

#include "app/tour_step.h"

#include "core/i18n/locale_settings.h"
#include "platform/sim/simulated_usb_bus.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"
#include "ui/shell/theme.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/password_req_widget.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace vek::ui {
namespace {

const TourStepRegistration browser{10, "devices-browser", [](TourContext& tour) {
                                       tour.home();
                                       // One model unplugged, so both marks show.
                                       tour.bus.unplug(103);
                                       TourContext::settle(900);
                                   }};

const TourStepRegistration drawer{20, "drawer", [](TourContext& tour) {
                                      tour.home();
                                      tour.window.openDrawer();
                                      TourContext::settle(500);
                                  }};

const TourStepRegistration pin{30, "pin-dialog", [](TourContext& tour) {
                                   tour.home();
                                   QCoro::Task<std::optional<int>> asking =
                                       askPassword(&tour.window, QString::fromStdString(t().password_insert()));
                                   Q_UNUSED(asking);
                                   TourContext::settle(200);
                                   if (QWidget* focused = QApplication::focusWidget())
                                       QTest::keyClick(focused, '4');
                                   TourContext::settle(200);
                               }};

const TourStepRegistration question{35, "question", [](TourContext& tour) {
                                        tour.home();
                                        QCoro::Task<bool> asking = showYesNoAlert(
                                            &tour.window, QString::fromStdString(t().resetmask()),
                                            QString::fromStdString(t().areyousure()), QString::fromStdString(t().yes()),
                                            QString::fromStdString(t().no()),
                                            icons::icon(QStringLiteral("warning"), QColor(0xFF, 0x98, 0x00)));
                                        Q_UNUSED(asking);
                                        TourContext::settle(300);
                                    }};

const TourStepRegistration toast{40, "toast", [](TourContext& tour) {
                                     tour.home();
                                     showStatusToast(&tour.window, QString::fromStdString(t().opresult()),
                                                     Severity::success);
                                     TourContext::settle(300);
                                 }};

const TourStepRegistration error{90, "error-page", [](TourContext& tour) {
                                     tour.home();
                                     tour.navigator.pushNamed(QStringLiteral("no_such_screen"), {});
                                     TourContext::settle(200);
                                 }};

}  // namespace
}  // namespace vek::ui
