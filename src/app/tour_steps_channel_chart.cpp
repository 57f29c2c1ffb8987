// The tour's pictures of the channel chart and of the PDF report with the
// chart under its filter table, both of a bank read from a device and then
// edited into a conflict: a converter sending on a channel another filter
// already sends on.

#include "app/tour_step.h"

#include "app/app_runtime.h"
#include "core/files/config_file.h"
#include "core/i18n/translations.h"
#include "core/report/config_report.h"
#include "logic/device_manager/device_manager_bloc.h"
#include "report/config_report_pdf.h"
#include "ui/chart/channel_chart_widget.h"
#include "ui/screens/channel_chart/channel_chart_page.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/shell/app_services.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/status_toast.h"

#include <QDate>

#include <algorithm>

namespace vek::ui {
namespace {

constexpr int kModel = 1010;  // unprotected: READ asks for no PIN
constexpr int kReportDpi = 110;

void use(VekDeviceDsp& d, int id, int input, int inIndex, int outIndex, int bandIndex = 0)
{
    Slot& s = d.slotBank()[static_cast<std::size_t>(id)];
    s.enable = true;
    s.inNum = input;
    s.inIndex = inIndex;
    s.outIndex = outIndex;
    s.bandIndex = bandIndex;
}

// READ, then a bank of eight filters edited in: VHF, wide and single UHF
// filters, and filter 6 converting E56 onto E41, where filter 2 sends.
DeviceManagerScreen* openWithConflict(TourContext& tour)
{
    DeviceManagerScreen* screen = tour.openAndRead(kModel, QStringLiteral("VX-11 USB/N"));
    if (!screen || !screen->shownDescription() || !screen->settingsList())
        return nullptr;
    VekDeviceDsp& d = *screen->shownDescription();
    use(d, 2, 0, 2, 2);       // E07
    use(d, 3, 2, 12, 12, 1);  // E24-E25
    use(d, 4, 3, 21, 21, 2);  // E33-E35
    use(d, 5, 6, 44, 29);     // E56 -> E41: filter 2 sends there
    use(d, 6, 1, 33, 33);     // E45
    screen->settingsList()->refreshSlotsList();
    return screen;
}

const TourStepRegistration chart{95, "channel-chart", [](TourContext& tour) {
                                     DeviceManagerScreen* screen = openWithConflict(tour);
                                     if (!screen)
                                         return;
                                     ChannelChartPage* page = screen->showChannelChart();
                                     TourContext::settle(300);
                                     if (!page)
                                         return;
                                     // The converter chosen: its reason under the chart.
                                     page->chartWidget()->setFocus();
                                     page->chartWidget()->selectSlot(5);
                                     TourContext::settle(200);
                                 }};

// The report page of the settings shown, in `words`' language.
QImage drawReport(TourContext& tour, const ReportWords& words, const ReportDetails& details = {})
{
    auto* screen = qobject_cast<DeviceManagerScreen*>(tour.navigator.current());
    if (!screen || !screen->shownDescription())
        return QImage();
    const Channel_Plans plans = Channel_Plans::getFromJsonAsset(*tour.runtime.services().assets);
    const QDate today = QDate::currentDate();
    const ConfigReport page =
        buildConfigReport("VX-11 USB/N", screen->shownDescription().get(), &plans,
                          CalendarDate{today.year(), today.month(), today.day()}, {}, words, details);
    return renderConfigReportImage(page, kReportDpi);
}

const TourStepRegistration report{96, "report", [](TourContext& tour) { openWithConflict(tour); },
                                  [](TourContext& tour) { return drawReport(tour, englishReportWords()); }};

// The chart with each LTE filter: OFF leaves the whole UHF band to the
// filters, 5G takes both mobile regions away (4G only the upper one).
void showChartWithLte(TourContext& tour, const std::string& filter)
{
    DeviceManagerScreen* screen = openWithConflict(tour);
    if (!screen)
        return;
    VekDeviceDsp& d = *screen->shownDescription();
    const auto& choices = d.extras.lte.availables;
    const auto at = std::find(choices.begin(), choices.end(), filter);
    if (at != choices.end())
        for (Input& input : d.inputs)
            input.lte.value = static_cast<int>(at - choices.begin());
    screen->settingsList()->refreshSlotsList();
    screen->showChannelChart();
    TourContext::settle(300);
}

const TourStepRegistration chartLteOff{119, "channel-chart-lte-off",
                                       [](TourContext& tour) { showChartWithLte(tour, "OFF"); }};
const TourStepRegistration chartLte5g{120, "channel-chart-lte-5g",
                                      [](TourContext& tour) { showChartWithLte(tour, "5G"); }};

// The report in French, with what the installer added to it.
const TourStepRegistration reportFrench{121, "report-french", [](TourContext& tour) { openWithConflict(tour); },
                                        [](TourContext& tour) {
                                            ReportDetails details;
                                            details.installer = "Camille Martin";
                                            details.company = "Antennes du Lac";
                                            details.site = "12 rue des Tilleuls, Annecy";
                                            details.customer = "Copropriété Les Tilleuls";
                                            details.notes = "Mât côté nord ; câble de descente remplacé.";
                                            return drawReport(tour, reportWordsOf(Translations::of(AppLocale::fr)),
                                                              details);
                                        }};

}  // namespace
}  // namespace vek::ui
