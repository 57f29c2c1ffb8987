#include "ui/settings/info_dsp_widget.h"

#include "core/log/debug_console.h"

namespace vek::ui {

namespace {
constexpr const char* kTag = "InfoDspWidget";
}

InfoDspWidget::InfoDspWidget(const Info& info, SettingsContext context, QWidget* parent)
    : DspTile(std::move(context), parent), info_(&info)
{
    connect(this, &TappableCard::tapped, this, [this] { logInfo("Info " + info_->name + " tapped", kTag); });
    rebuild();
}

void InfoDspWidget::show(const Info& info, SettingsContext context)
{
    info_ = &info;
    setContext(std::move(context));
    rebuild();
}

void InfoDspWidget::rebuild()
{
    logInfo("name=" + info_->name + " hw=" + std::to_string(info_->hw) + " fw=" + std::to_string(info_->fw) +
                " serial=" + std::to_string(info_->serial),
            kTag);
    showSummary(infoTileSummary(*info_));
}

}  // namespace vek::ui
