#include "ui/screens/device_manager/firmware_mismatch_words.h"

namespace vek::ui {

std::string firmwareMismatchWords(FirmwareMismatch mismatch, const Translations& texts)
{
    switch (mismatch) {
        case FirmwareMismatch::OlderThanNewLibrary:
            return texts.newlibnotsupported();
        case FirmwareMismatch::NewLibraryFirmware:
            break;
    }
    return texts.newlibsupported();
}

}  // namespace vek::ui
