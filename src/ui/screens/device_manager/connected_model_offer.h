#pragma once
// Another model is on the NFC reader: the page offers to open that model's
// page instead. Edits neither saved nor written are asked about before the
// page goes; a model this catalogue does not hold is told, not opened.

#include "logic/device_manager/nfc_op_result.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>

namespace vek {
struct CustomDefaults;
}

namespace vek::ui {

class DeviceManagerPrompts;
class Navigator;

struct ConnectedModelOffer {
    // The page that offers: nothing more is done once it is gone.
    QPointer<QObject> page;
    std::shared_ptr<DeviceManagerPrompts> prompts;
    // Holds the page's device actions while the question is open.
    std::function<void(bool open)> setQuestionOpen;
    // The page's unsaved-changes question; true when it may go.
    std::function<QCoro::Task<bool>()> settleUnsavedChanges;
    // Where the other model's page replaces this one; null: nowhere.
    std::function<Navigator*()> navigator;
    // The flavor the other page is opened with.
    const CustomDefaults* customValues = nullptr;
};

// `result` is the WrongDevice outcome: the model asked for, the one read,
// and the catalogue record to open.
QCoro::Task<void> offerConnectedModel(NfcOpResult result, ConnectedModelOffer offer);

}  // namespace vek::ui
