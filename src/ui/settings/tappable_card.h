#pragma once
// A card of the settings list that reacts to a click anywhere on it, and to
// Enter or Space when it has the keyboard focus. Its labels let clicks
// through (a rich-text label would otherwise take them for its links).

#include <QFrame>

namespace vek::ui {

class TappableCard : public QFrame {
    Q_OBJECT
public:
    explicit TappableCard(QWidget* parent = nullptr);

    // Acts as if the card had been clicked.
    void tap() { emit tapped(); }

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace vek::ui
