#pragma once
// Which of the window's menu commands a device page may run now, and what
// the Edit menu names for Undo and Redo: nothing runs during an exchange,
// the device commands follow what the model offers, Compare needs the
// device's image and Plan filters the channel plans.

#include "ui/shell/page.h"

#include <QString>

class QUndoStack;

namespace vek {
class DeviceSession;
}

namespace vek::ui {

bool devicePageCommandAvailable(PageCommand command, const DeviceSession& session, const QUndoStack& history);

// "Undo Input UHF1 attenuation"; empty when the menu keeps its own text.
QString devicePageCommandText(PageCommand command, const QUndoStack& history);

}  // namespace vek::ui
