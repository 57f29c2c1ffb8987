#pragma once
// The event loop the device operations of the logic layer run on (their
// exchanges and backups go to worker threads), named as the application so
// that both keep their backups in the same folder.

#include <QCoreApplication>

#include <memory>

namespace vek::cli {

class OperationsLoop {
public:
    OperationsLoop()
    {
        if (QCoreApplication::instance())
            return;
        static char name[] = "vekcfg";
        static char* argv[] = {name, nullptr};
        static int argc = 1;
        app_ = std::make_unique<QCoreApplication>(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("VEK"));
        QCoreApplication::setApplicationName(QStringLiteral("vekusb"));
    }

private:
    std::unique_ptr<QCoreApplication> app_;
};

}  // namespace vek::cli
