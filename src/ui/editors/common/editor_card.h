#pragma once
// A white card of editor rows. Each row has a text on the left (the setting
// and its current value, "ATTEN: -5dB") and its control on the right; a row
// is shown or hidden as a whole.

#include <QFrame>
#include <QHash>

class QGridLayout;
class QLabel;

namespace vek::ui {

class EditorCard : public QFrame {
    Q_OBJECT
public:
    explicit EditorCard(QWidget* parent = nullptr);

    // Adds a row and returns its text label. `control` may be null (a text
    // alone); a control that should take the free width gets `stretch`.
    QLabel* addRow(QWidget* control, bool stretch = false);
    // A row spanning the card (a sub-card, a note).
    void addWide(QWidget* widget);
    // Shows or hides the row of `label` (its control included).
    void setRowVisible(QLabel* label, bool visible);

private:
    QGridLayout* grid_;
    QHash<QLabel*, QWidget*> controls_;
};

// The text style of the rows' labels.
void styleRowLabel(QLabel* label);

}  // namespace vek::ui
