#include "ui/widgets/dialog_window.h"

#include <QWidget>

namespace vek::ui {

void makeDialogWindow(QWidget* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

}  // namespace vek::ui
