#pragma once
// A card of the settings list that reacts to a click, and to Enter or Space
// when it has the keyboard focus.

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

private:
    bool pressed_ = false;
};

}  // namespace vek::ui
