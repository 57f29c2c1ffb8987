#include "ui/screens/device_manager/settings_history.h"

#include "core/i18n/locale_settings.h"
#include "core/json/json_helper.h"
#include "core/log/debug_console.h"
#include "logic/device/write_preview.h"

namespace vek::ui {

namespace {
constexpr const char* kTag = "settings_history";
}

// One step: the whole description before and after it.
class SettingsHistory::Step : public QUndoCommand {
public:
    Step(SettingsHistory& history, std::shared_ptr<const VekDeviceDsp> before,
         std::shared_ptr<const VekDeviceDsp> after, const QString& text)
        : QUndoCommand(text), history_(history), before_(std::move(before)), after_(std::move(after))
    {
    }

    void undo() override { history_.restore(*before_); }
    void redo() override
    {
        // Pushed once the edit is made: only a later redo brings it again.
        if (pushed_) {
            pushed_ = false;
            return;
        }
        history_.restore(*after_);
    }

    void setBefore(std::shared_ptr<const VekDeviceDsp> before) { before_ = std::move(before); }
    void setAfter(std::shared_ptr<const VekDeviceDsp> after) { after_ = std::move(after); }

private:
    SettingsHistory& history_;
    std::shared_ptr<const VekDeviceDsp> before_;
    std::shared_ptr<const VekDeviceDsp> after_;
    bool pushed_ = true;
};

SettingsHistory::SettingsHistory(std::function<VekDeviceDsp*()> current, std::function<void()> showAgain)
    : current_(std::move(current)), showAgain_(std::move(showAgain))
{
    stack_.setUndoLimit(200);
}

SettingsHistory::~SettingsHistory()
{
    detach();
}

void SettingsHistory::detach()
{
    // The steps must not reach a page that is going away.
    current_ = [] { return nullptr; };
    showAgain_ = nullptr;
    // Clearing the stack on the way out announces a new index: nobody
    // listening may be told (the page's widgets can be half gone by now).
    stack_.blockSignals(true);
}

std::shared_ptr<const VekDeviceDsp> SettingsHistory::snapshot() const
{
    const VekDeviceDsp* device = current_();
    return device ? std::make_shared<const VekDeviceDsp>(detachedCopy(*device)) : nullptr;
}

void SettingsHistory::recorded(std::shared_ptr<const VekDeviceDsp> before, SessionStep step)
{
    switch (step) {
        case SessionStep::Reset:
            edited(std::move(before), t().reset());
            return;
        case SessionStep::Load:
            edited(std::move(before), t().load());
            return;
        case SessionStep::Read:
            edited(std::move(before), t().read());
            return;
        case SessionStep::PlanFilters:
            edited(std::move(before), t().plan_filters_step());
            return;
    }
}

void SettingsHistory::edited(std::shared_ptr<const VekDeviceDsp> before, const std::string& what)
{
    std::shared_ptr<const VekDeviceDsp> after = snapshot();
    if (!before || !after)
        return;
    if (before->toJson() == after->toJson()) {
        logInfo(what + ": nothing changed", kTag);
        return;
    }
    logInfo(what + ": recorded for undo", kTag);
    stack_.push(new Step(*this, std::move(before), std::move(after), QString::fromStdString(what)));
}

void SettingsHistory::markClean()
{
    std::shared_ptr<const VekDeviceDsp> now = snapshot();
    const int index = stack_.index();
    if (now && index > 0)
        static_cast<Step*>(const_cast<QUndoCommand*>(stack_.command(index - 1)))->setAfter(now);
    if (now && index < stack_.count())
        static_cast<Step*>(const_cast<QUndoCommand*>(stack_.command(index)))->setBefore(now);
    stack_.setClean();
}

void SettingsHistory::reset()
{
    stack_.clear();
}

void SettingsHistory::restore(const VekDeviceDsp& snapshot)
{
    VekDeviceDsp* device = current_();
    if (device == nullptr)
        return;
    *device = detachedCopy(snapshot);
    if (showAgain_)
        showAgain_();
}

}  // namespace vek::ui
