#pragma once
// The frame of a detail editor: a full page on the navigation stack whose
// content scrolls in a centred column. Enter or Return that no control takes
// confirms the editor. Leaving it otherwise (the back arrow, Escape, Home,
// closing the window) with edits not confirmed asks first: KEEP confirms
// them, DISCARD leaves with no result, CANCEL stays.

#include "ui/shell/page.h"

#include <any>

class QScrollArea;
class QVBoxLayout;

namespace vek::ui {

class DetailPage : public Page {
    Q_OBJECT
public:
    explicit DetailPage(QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return area_; }

    // What CONFIRM does: closes the page with the edited copy.
    virtual void confirm() = 0;
    // Whether the working copy differs from what the editor opened with.
    virtual bool edited() const { return false; }

    bool hasUnsavedChanges() const override { return edited(); }
    QCoro::Task<bool> settleUnsavedChanges() override;

protected:
    // The column the editor fills, top to bottom.
    QVBoxLayout* column() const { return column_; }
    // Leaves the page handing `result` to the tile that opened it.
    void closeWith(std::any result);

    void keyPressEvent(QKeyEvent* event) override;

private:
    QScrollArea* area_;
    QVBoxLayout* column_;
};

}  // namespace vek::ui
