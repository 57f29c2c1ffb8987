#include "core/nfc/nfc_tag_service.h"

#include "core/log/debug_console.h"

namespace vek {

std::string nfcErrorKindName(NfcErrorKind kind)
{
    switch (kind) {
        case NfcErrorKind::sessionTimeout:
            return "sessionTimeout";
        case NfcErrorKind::systemIsBusy:
            return "systemIsBusy";
        case NfcErrorKind::userCanceled:
            return "userCanceled";
        case NfcErrorKind::unknown:
            return "unknown";
        case NfcErrorKind::noReader:
            return "noReader";
        case NfcErrorKind::tagRemoved:
            return "tagRemoved";
    }
    return "unknown";
}

bool NfcTagService::isNfcAvailable()
{
    const bool available = availability().available;
    logError(std::string("Checking if NFC is available --> ") + (available ? "true" : "false"), "nfc_helper");
    return available;
}

}  // namespace vek
