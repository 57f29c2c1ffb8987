#pragma once
// The undo history of the settings on a device page: every editor's CONFIRM
// (and whatever else its editor changed), RESET, LOAD and READ is one step
// that undo and redo take back and bring again, restoring the description
// exactly as it was. LOAD, READ, SAVE and WRITE mark the clean state: the
// settings then equal what a file or the device holds, and the page has
// nothing unsaved until the next edit (or an undo past that point).

#include "logic/device_manager/document_history.h"
#include "ui/settings/settings_editors.h"

#include <QUndoStack>

#include <functional>
#include <memory>
#include <string>

namespace vek::ui {

class SettingsHistory : public SettingsEditLog, public DocumentHistory {
public:
    // `current` is the description on screen (it may be replaced by a new
    // object, READ and LOAD do that); `showAgain` shows it again after undo
    // or redo changed its values in place.
    SettingsHistory(std::function<VekDeviceDsp*()> current, std::function<void()> showAgain);
    ~SettingsHistory() override;

    // The page showing the description is going: from now on nothing reaches
    // it. A tile still waiting for its editor may hold the history a little
    // longer; its edit is then not recorded.
    void detach();

    QUndoStack& stack() { return stack_; }
    const QUndoStack& stack() const { return stack_; }

    std::shared_ptr<const VekDeviceDsp> snapshot() const override;
    void edited(std::shared_ptr<const VekDeviceDsp> before, const std::string& what) override;
    // A step of the page itself, named in the user's words.
    void recorded(std::shared_ptr<const VekDeviceDsp> before, SessionStep step) override;

    // The description on screen is what a file or the device holds now.
    // The steps on either side of this point are brought to it, so that
    // undoing and redoing come back to exactly these settings.
    void markClean() override;
    // Forgets every step: the description on screen is the starting point.
    void reset() override;
    bool modified() const override { return !stack_.isClean(); }

    void undo() { stack_.undo(); }
    void redo() { stack_.redo(); }

private:
    class Step;
    void restore(const VekDeviceDsp& snapshot);

    std::function<VekDeviceDsp*()> current_;
    std::function<void()> showAgain_;
    QUndoStack stack_;
};

}  // namespace vek::ui
