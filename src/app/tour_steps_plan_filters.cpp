// The tour's pictures of Device → Plan filters…: Crystal Palace chosen for
// UHF1 and typed channels for UHF2, first the inputs with today's bank, then
// the proposed bank with what did not fit.

#include "app/tour_step.h"

#include "logic/device_manager/device_manager_bloc.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/screens/plan_filters/plan_filters_dialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace vek::ui {
namespace {

constexpr int kModel = 1010;  // unprotected: READ asks for no PIN
constexpr int kUhf1 = 1;
constexpr int kUhf2 = 2;

PlanFiltersDialog* openPlanned(TourContext& tour)
{
    DeviceManagerScreen* screen = tour.openAndRead(kModel, QStringLiteral("VX-11 USB/N"));
    if (!screen)
        return nullptr;
    PlanFiltersDialog* dialog = screen->planFilters();
    if (!dialog)
        return nullptr;
    // The transmitter as the picker gives it, when the tables are installed;
    // typed channels otherwise.
    dialog->setTransmitterChooser([] { return QStringLiteral("uk-CrystalPalace"); });
    if (dialog->transmitterButton(kUhf1)->isEnabled())
        dialog->transmitterButton(kUhf1)->click();
    else
        dialog->channelsField(kUhf1)->setText(QStringLiteral("22, 23, 25, 26, 28, 30, 35, 55, 56"));
    // A second mast that shares C23 with the first: one of the two is converted.
    dialog->channelsField(kUhf2)->setText(QStringLiteral("23, 39, 42-43"));
    dialog->planNow();
    TourContext::settle(300);
    return dialog;
}

const TourStepRegistration inputs{115, "plan-filters", [](TourContext& tour) { openPlanned(tour); }};

const TourStepRegistration proposed{116, "plan-proposed", [](TourContext& tour) {
                                        if (PlanFiltersDialog* dialog = openPlanned(tour)) {
                                            dialog->showOutcome();
                                            TourContext::settle(200);
                                        }
                                    }};

}  // namespace
}  // namespace vek::ui
