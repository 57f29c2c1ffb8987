#pragma once
// The NFC side of a device page: the floating NFC button (read and write,
// when the flavor has it) and the panel shown while an NFC operation waits
// for the device, with the reader hint and its cancel button. The
// operations themselves (roads, PINs, identity, backup, confirmation)
// belong to NfcDeviceOperations; these controls only show them.

#include "logic/device_manager/nfc_device_operations.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <chrono>
#include <functional>

class QWidget;

namespace vek::ui {

class ExpandableFab;
class NfcWaitHint;
class WaitAlert;

class NfcPageControls : public QObject {
    Q_OBJECT
public:
    // `body` carries the button, `page` the panel; `chosenReader` names the
    // reader in use for the hint.
    NfcPageControls(NfcDeviceOperations& operations, const CustomDefaults& flavor, std::function<void()> read,
                    std::function<void()> write, std::function<QString()> chosenReader,
                    std::chrono::milliseconds noTagHintAfter, QWidget* body, QWidget* page);

    ExpandableFab* button() const { return fab_; }
    WaitAlert* waitingPanel() const { return panel_; }

    // The button shows when `visible`; its actions run when `enabled`.
    void update(bool visible, bool enabled);
    // Places the panel in the middle of `area` and keeps both on top.
    void place(const QRect& area);
    // The button's names and the waiting panel in the language now in force.
    void retranslate();

private:
    void showWaiting(const NfcWaitingPanel& panel);
    void hideWaiting();
    // The floating button's names and tooltips in the language in force.
    void nameButton();

    QPointer<NfcDeviceOperations> operations_;
    CustomDefaults flavor_;
    QWidget* page_;
    QWidget* body_;
    QPointer<ExpandableFab> fab_;
    QPointer<QWidget> focusBack_;
    QPointer<WaitAlert> panel_;
    NfcWaitHint* hint_;
    NfcWaitingPanel shown_;
};

}  // namespace vek::ui
