#pragma once
// The frame of a detail editor: a full page on the navigation stack whose
// content scrolls in a centred column. Enter or Return that no control takes
// confirms the editor; the window's back arrow and Escape leave it with no
// result (the navigator's default).

#include "shell/page.h"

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
