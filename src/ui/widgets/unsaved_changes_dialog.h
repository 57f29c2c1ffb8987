#pragma once
// "Unsaved changes": the settings shown were changed and neither saved to a
// file nor written to the device (SAVE, DISCARD or CANCEL), or an editor is
// left with edits not confirmed (KEEP, DISCARD or CANCEL). Escape and
// closing the dialog cancel, so nothing is lost by a slip.

#include "ui/widgets/card_dialog.h"

#include <QCoro/QCoroTask>

namespace vek::ui {

enum class UnsavedAnswer { Save, Discard, Cancel };  // Save: KEEP for an editor
enum class UnsavedWhat { settings, editorEdits };

class UnsavedChangesDialog : public CardDialog {
    Q_OBJECT
public:
    explicit UnsavedChangesDialog(QWidget* parent, UnsavedWhat what = UnsavedWhat::settings);

    UnsavedAnswer answer() const { return answer_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* discardButton() const { return discard_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPushButton* save_;
    QPushButton* discard_;
    QPushButton* cancel_;
    UnsavedAnswer answer_ = UnsavedAnswer::Cancel;
};

// Opens the dialog (window-modal, no nested event loop) and completes with the answer.
QCoro::Task<UnsavedAnswer> askAboutUnsavedChanges(QWidget* parent, UnsavedWhat what = UnsavedWhat::settings);

}  // namespace vek::ui
