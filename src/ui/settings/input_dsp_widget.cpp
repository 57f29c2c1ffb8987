#include "ui/settings/input_dsp_widget.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/settings/display_texts.h"
#include "logic/settings/input_setup.h"
#include "ui/shell/navigator.h"

#include <any>

namespace vek::ui {

namespace {
constexpr const char* kTag = "InputDspWidget";
}

InputDspWidget::InputDspWidget(Input& input, SettingsContext context, QWidget* parent)
    : DspTile(std::move(context), parent), input_(&input)
{
    connect(this, &TappableCard::tapped, this, [this] { setup(); });
    rebuild();
}

void InputDspWidget::show(Input& input, SettingsContext context)
{
    input_ = &input;
    setContext(std::move(context));
    rebuild();
}

void InputDspWidget::rebuild()
{
    const auto& lteChoices = context().device->extras.lte.availables;
    const int lte = input_->lte.value;
    const std::string lteText =
        lte >= 0 && lte < static_cast<int>(lteChoices.size()) ? lteChoices[static_cast<std::size_t>(lte)] : "?";
    logInfo("Input " + std::to_string(input_->id) + " " + input_->name + " type=" + toString(input_->type) +
                " att=" + std::to_string(input_->att.value) + " " + toString(input_->att.type) +
                " thres=" + std::to_string(input_->thres.value) + " lte=" + std::to_string(lte) + " " + lteText +
                " dc=" + (input_->dc.value ? "true" : "false"),
            kTag);
    showSummary(inputTileSummary(*input_), QString::fromStdString(t().input()));
}

QCoro::Task<void> InputDspWidget::setup()
{
    logInfo("Input " + std::to_string(input_->id) + " tapped", kTag);
    // Everything the confirm step needs is copied out first: the list may be
    // rebuilt (and this tile deleted) while the editor is open.
    const SettingsContext context = this->context();
    Input& input = *input_;
    if (!context.editors || !context.editors->input || !context.navigator || !context.plan) {
        logInfo("Input editor not available", kTag);
        co_return;
    }
    const std::optional<bool> dabBefore = input.switchdab ? std::optional<bool>(input.switchdab->value) : std::nullopt;
    Page* editor = context.editors->input(input, context);
    if (!editor)
        co_return;
    const auto before = context.editLog ? context.editLog->snapshot() : nullptr;
    const std::string what = t().input() + " " + input.name;
    const std::any result = co_await context.navigator->push(editor);
    if (const auto* edited = std::any_cast<InputEditResult>(&result))
        applyInputEdit(input, *edited, dabBefore, *context.device, *context.plan);
    else
        logError("Input modifications canceled", kTag);
    if (context.editLog)
        context.editLog->edited(before, what);
    if (context.refresh)
        context.refresh();
}

}  // namespace vek::ui
