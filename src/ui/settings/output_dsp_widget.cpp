#include "ui/settings/output_dsp_widget.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/settings/output_setup.h"
#include "ui/shell/navigator.h"

#include <QPointer>

#include <any>

namespace vek::ui {

namespace {
constexpr const char* kTag = "OutputDspWidget";
}

OutputDspWidget::OutputDspWidget(Output& output, SettingsContext context, QWidget* parent)
    : DspTile(std::move(context), parent), output_(&output)
{
    connect(this, &TappableCard::tapped, this, [this] { setup(); });
    rebuild();
}

void OutputDspWidget::show(Output& output, SettingsContext context)
{
    output_ = &output;
    setContext(std::move(context));
    rebuild();
}

void OutputDspWidget::rebuild()
{
    const Plans& plans = context().device->extras.plans;
    const std::string plan = plans.value >= 0 && plans.value < static_cast<int>(plans.availables.size())
                                 ? plans.availables[static_cast<std::size_t>(plans.value)]
                                 : "?";
    logInfo("Output " + std::to_string(output_->id) + " " + output_->name +
                " att=" + std::to_string(output_->att.value) + " slope=" + std::to_string(output_->slope.value) +
                " plan=" + plan + " attvhf=" + std::to_string(output_->attvhf.value),
            kTag);
    showSummary(outputTileSummary(*output_, *context().device), QString::fromStdString(t().output()));
}

QCoro::Task<void> OutputDspWidget::setup()
{
    logInfo("Output " + std::to_string(output_->id) + " tapped", kTag);
    const SettingsContext context = this->context();
    Output& output = *output_;
    if (!context.editors || !context.editors->output || !context.navigator) {
        logInfo("Output editor not available", kTag);
        co_return;
    }
    Page* editor = context.editors->output(output, context);
    if (!editor)
        co_return;
    QPointer<OutputDspWidget> self(this);
    const auto before = context.editLog ? context.editLog->snapshot() : nullptr;
    const std::string what = t().output() + " " + output.name;
    const std::any result = co_await context.navigator->push(editor);
    const auto* edited = std::any_cast<Output>(&result);
    if (!edited) {
        logError("Output modifications canceled", kTag);
        co_return;
    }
    applyOutputSetup(output, *edited);
    if (context.editLog)
        context.editLog->edited(before, what);
    if (self)
        self->rebuild();
}

}  // namespace vek::ui
