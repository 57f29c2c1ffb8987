// The tour's pictures of the input and filter editors, opened from the
// settings list of a USB model with shift flags: an input with its filters,
// a single-channel filter, a wider filter, and both editors in the smallest
// window. Each step sets the window size it shows; the last one leaves the
// default size for the steps after it.

#include "app/tour_step.h"

#include "core/flavor/custom_defaults.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/editors/input/input_detail_screen.h"
#include "ui/editors/slot/slot_detail_screen.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/input_dsp_widget.h"
#include "ui/settings/slot_dsp_widget.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace vek::ui {
namespace {

constexpr int kModel = 1010;
const QSize kDefaultSize{1180, 760};
const QSize kSmallSize{1024, 600};

DeviceDspManager* openSettings(TourContext& tour, QSize windowSize)
{
    DeviceManagerScreen* screen = tour.openModel(kModel, QStringLiteral("VX-11 USB/N"), windowSize);
    return screen ? screen->settingsList() : nullptr;
}

template <typename Tile>
Tile* tileOf(DeviceDspManager* list, int index)
{
    int seen = 0;
    for (QWidget* widget : list->tiles()) {
        if (auto* tile = qobject_cast<Tile*>(widget); tile && seen++ == index)
            return tile;
    }
    return nullptr;
}

// Opens the editor of the second input (UHF1, which feeds filter 1).
InputDetailScreen* openInputEditor(TourContext& tour, QSize windowSize)
{
    DeviceDspManager* list = openSettings(tour, windowSize);
    InputDspWidget* tile = list ? tileOf<InputDspWidget>(list, 1) : nullptr;
    if (!tile)
        return nullptr;
    tile->tap();
    TourContext::settle(300);
    auto* editor = qobject_cast<InputDetailScreen*>(tour.navigator.current());
    if (editor) {
        editor->addFilter();  // a second filter, so the list shows two
        TourContext::settle(300);
    }
    return editor;
}

SlotDetailScreen* openFilterEditor(TourContext& tour, QSize windowSize)
{
    DeviceDspManager* list = openSettings(tour, windowSize);
    SlotDspWidget* tile = list ? tileOf<SlotDspWidget>(list, 0) : nullptr;
    if (!tile)
        return nullptr;
    tile->tap();
    TourContext::settle(300);
    return qobject_cast<SlotDetailScreen*>(tour.navigator.current());
}

const TourStepRegistration inputEditor{60, "input-editor",
                                       [](TourContext& tour) { openInputEditor(tour, kDefaultSize); }};

const TourStepRegistration inputEditorSmall{61, "input-editor-1024x600",
                                            [](TourContext& tour) { openInputEditor(tour, kSmallSize); }};

const TourStepRegistration filterEditor{62, "filter-editor",
                                        [](TourContext& tour) { openFilterEditor(tour, kDefaultSize); }};

const TourStepRegistration filterEditorWide{63, "filter-editor-wide", [](TourContext& tour) {
                                                SlotDetailScreen* editor = openFilterEditor(tour, kDefaultSize);
                                                if (!editor)
                                                    return;
                                                editor->widthSlider()->setValue(2);
                                                editor->levelShiftSlider()->setValue(10);
                                                TourContext::settle(200);
                                            }};

const TourStepRegistration filterEditorSmall{64, "filter-editor-1024x600",
                                             [](TourContext& tour) { openFilterEditor(tour, kSmallSize); }};

const TourStepRegistration filterEditorOff{65, "filter-editor-disabled", [](TourContext& tour) {
                                               SlotDetailScreen* editor = openFilterEditor(tour, kDefaultSize);
                                               if (editor)
                                                   editor->enableSwitch()->click();
                                               TourContext::settle(200);
                                           }};

// A channel typed rather than dragged: "634 MHz" in the entry of the channel
// sent on, taken with Enter (the slider and the text move to E41), then the
// next one typed, "E45", waiting for its Enter.
const TourStepRegistration filterTypedChannel{118, "filter-typed-channel", [](TourContext& tour) {
                                                  SlotDetailScreen* editor = openFilterEditor(tour, kDefaultSize);
                                                  if (!editor)
                                                      return;
                                                  QLineEdit* entry = editor->outputChannelEntry();
                                                  entry->setFocus();
                                                  entry->setText(QStringLiteral("634 MHz"));
                                                  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                                                  QCoreApplication::sendEvent(entry, &enter);
                                                  TourContext::settle(200);
                                                  editor->inputChannelEntry()->setFocus();
                                                  editor->inputChannelEntry()->setText(QStringLiteral("E45"));
                                                  TourContext::settle(200);
                                              }};

}  // namespace
}  // namespace vek::ui
