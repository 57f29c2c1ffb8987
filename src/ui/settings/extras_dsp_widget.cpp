#include "ui/settings/extras_dsp_widget.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/settings/extras_setup.h"
#include "ui/shell/navigator.h"

#include <any>

namespace vek::ui {

namespace {
constexpr const char* kTag = "ExtrasDspWidget";
}

ExtrasDspWidget::ExtrasDspWidget(Extras& extras, SettingsContext context, QWidget* parent)
    : DspTile(std::move(context), parent), extras_(&extras)
{
    connect(this, &TappableCard::tapped, this, [this] { setup(); });
    rebuild();
}

void ExtrasDspWidget::show(Extras& extras, SettingsContext context)
{
    extras_ = &extras;
    setContext(std::move(context));
    rebuild();
}

void ExtrasDspWidget::rebuild()
{
    dab_ = computeExtrasDabState(*context().device);
    const ExtrasDabState& dab = dab_;
    dabRow_ = dab.managed && dab.rowShown;
    logInfo(
        "Extras plan=" + std::to_string(extras_->plans.value) + " remoteDC=" + std::to_string(extras_->remoteDC.value) +
            " threshold=" + std::to_string(extras_->threshold.value) +
            " fastagc=" + (extras_->fastagc.value ? "true" : "false") +
            " monitor=" + (extras_->monitor.value ? "true" : "false") + " fir=" + std::to_string(extras_->fir.value) +
            " dabManaged=" + (dab.managed ? "true" : "false") + " dabOn=" + (dab.on ? "true" : "false"),
        kTag);
    showSummary(extrasTileSummary(*extras_, *context().device, dab));
}

QCoro::Task<void> ExtrasDspWidget::setup()
{
    logInfo("Extras tapped", kTag);
    const SettingsContext context = this->context();
    Extras& extras = *extras_;
    if (!context.editors || !context.editors->extras || !context.navigator) {
        logInfo("Extras editor not available", kTag);
        co_return;
    }
    const bool dabBefore = dab_.on;
    Page* editor = context.editors->extras(extras, context);
    if (!editor)
        co_return;
    // "AUTO" resets the bandwidth shifts at once, even when the editor is
    // then left: both ways end in the edit log.
    const auto before = context.editLog ? context.editLog->snapshot() : nullptr;
    const std::string what = t().extras();
    const std::any result = co_await context.navigator->push(editor);
    const auto* edited = std::any_cast<ExtrasResult>(&result);
    if (!edited) {
        if (context.editLog)
            context.editLog->edited(before, what);
        co_return;
    }
    applyExtrasSetup(extras, *edited, dabBefore, *context.device);
    dab_.on = edited->dabOn;
    if (context.editLog)
        context.editLog->edited(before, what);
    // The DAB filters may have moved: the filter tiles must show them.
    if (context.refresh)
        context.refresh();
}

}  // namespace vek::ui
