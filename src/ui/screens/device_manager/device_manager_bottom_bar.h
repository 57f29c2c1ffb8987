#pragma once
// The device manager's bottom bar: LOAD, SAVE, PDF, PSW, RESET, READ and
// WRITE as icon-over-label buttons. Which ones exist depends on the flavor
// (PDF, NFC) and on the model's type (no PSW for the relay programmer; NFC
// symbols for READ and WRITE of models that are not programmed over USB).

#include "core/flavor/custom_defaults.h"
#include "logic/device_manager/device_actions.h"
#include "logic/models/device_records.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>

#include <initializer_list>
#include <map>

namespace vek::ui {

class DeviceManagerBottomBar : public QFrame {
    Q_OBJECT
public:
    using Action = DeviceAction;

    DeviceManagerBottomBar(const CustomDefaults& flavor, VekDeviceType type, QWidget* parent = nullptr);

    // The button of an action, or null when this bar does not offer it.
    QToolButton* button(Action action) const;
    // The actions that talk to the device or replace the shown settings
    // (PSW, RESET, READ, WRITE).
    void setDeviceActionsEnabled(bool enabled);
    // LOAD and SAVE, which replace or change the shown settings.
    void setFileActionsEnabled(bool enabled);
    void retranslate();

signals:
    void triggered(vek::DeviceAction action);

private:
    void addButton(Action action, const QString& icon, int iconSize);
    // A button switched off while it has the focus gets it back once it is
    // switched on again.
    void setActionsEnabled(std::initializer_list<Action> actions, bool enabled);

    std::map<Action, QToolButton*> buttons_;
    QPointer<QToolButton> focusBack_;
    QColor iconColour_;
};

}  // namespace vek::ui
