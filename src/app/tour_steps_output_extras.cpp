// The tour's pictures of the output and extras editors, opened from the
// settings list of a USB model with shift flags, and the question the extras
// editor asks before the AUTO filter shape resets every bandwidth shift.

#include "app/tour_step.h"

#include "core/flavor/custom_defaults.h"
#include "ui/editors/extras/extras_detail_screen.h"
#include "ui/editors/output/output_detail_screen.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/extras_dsp_widget.h"
#include "ui/settings/output_dsp_widget.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"

#include <QComboBox>

namespace vek::ui {
namespace {

constexpr int kModel = 1010;
const QSize kDefaultSize{1180, 760};
const QSize kSmallSize{1024, 600};

// Opens the model's settings and taps the first tile of type `Tile`; the
// editor pushed, or null.
template <typename Tile, typename Editor>
Editor* openEditor(TourContext& tour, QSize windowSize)
{
    DeviceManagerScreen* screen = tour.openModel(kModel, QStringLiteral("VX-11 USB/N"), windowSize);
    if (!screen || !screen->settingsList())
        return nullptr;
    TourContext::settle(200);
    for (QWidget* widget : screen->settingsList()->tiles()) {
        if (auto* tile = qobject_cast<Tile*>(widget)) {
            tile->tap();
            TourContext::settle(300);
            return qobject_cast<Editor*>(tour.navigator.current());
        }
    }
    return nullptr;
}

const TourStepRegistration outputEditor{66, "output-editor", [](TourContext& tour) {
                                            openEditor<OutputDspWidget, OutputDetailScreen>(tour, kDefaultSize);
                                        }};

const TourStepRegistration extrasEditor{67, "extras-editor", [](TourContext& tour) {
                                            openEditor<ExtrasDspWidget, ExtrasDetailScreen>(tour, kDefaultSize);
                                        }};

const TourStepRegistration extrasEditorSmall{68, "extras-editor-1024x600", [](TourContext& tour) {
                                                 openEditor<ExtrasDspWidget, ExtrasDetailScreen>(tour, kSmallSize);
                                             }};

const TourStepRegistration autoQuestion{69, "extras-auto-question", [](TourContext& tour) {
                                            auto* editor =
                                                openEditor<ExtrasDspWidget, ExtrasDetailScreen>(tour, kDefaultSize);
                                            if (!editor)
                                                return;
                                            // The menu's AUTO entry: the one that asks first.
                                            const int count = editor->filterShapeMenu()->count();
                                            for (int position = 0; position < count; ++position) {
                                                if (editor->state().filterShapeNeedsAnswer(position)) {
                                                    QCoro::Task<void> choosing = editor->chooseFilterShape(position);
                                                    Q_UNUSED(choosing);
                                                    break;
                                                }
                                            }
                                            TourContext::settle(300);
                                        }};

}  // namespace
}  // namespace vek::ui
