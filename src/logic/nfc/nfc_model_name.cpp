/*
 * A known name stays bare; a likely or unknown one gets the translated words appended, with no
 * space put in between.
 */
#include "logic/nfc/nfc_model_name.h"

namespace vek {

std::string nfcModelNameText(const NfcModelName& model, const Translations& texts)
{
    switch (model.naming) {
        case NfcNaming::known:
            break;
        case NfcNaming::likely:
            return model.name + texts.or_similar();
        case NfcNaming::unknown:
            return model.name + texts.or_unknown();
    }
    return model.name;
}

}  // namespace vek
