#pragma once
// The panel shown inside a screen when an NFC operation has finished well:
// its title, "OK" and a green tick. It has no button; the screen replaces it
// with its next state.

#include <QFrame>

namespace vek::ui {

class GeneralAlert : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "WaitAlertWidget";

    explicit GeneralAlert(const QString& title, QWidget* parent = nullptr);
};

}  // namespace vek::ui
