// Entry point of the widget tests: one QApplication on the offscreen
// platform (unless the environment chose another), with the application's
// theme so the widgets are built as the user sees them.

#include "core/flavor/custom_defaults.h"
#include "ui/shell/theme.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vek::ui::Theme(vek::VekUsbDefaults()).apply(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
