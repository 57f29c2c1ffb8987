#pragma once
// What confirming an editor does to the description: the values copied back
// from the editor's working copy, and the consequences on the filter bank
// (DAB filters placed or released, conflict flags). The tiles run these when
// their editor closes with a result.

#include "models/device_records.h"

#include <optional>

namespace vek::ui {

struct ExtrasDabState;

// What the extras editor hands back on confirmation.
struct ExtrasEditResult {
    Extras extras;
    int lteValue = 0;
    int thresholdValue = 0;
    bool dabOn = false;
};

// Copies attenuation, type, DC, LTE and threshold; then, for an input with a
// DAB switch (`dabBefore` = its value when the editor opened): switching DAB
// off releases the DAB-reserved slots; with DAB on and the new library, every
// enabled VHF filter is switched off and the DAB-reserved slots are placed on
// `plan`'s DAB channel.
void applyInputEdit(Input& input, const Input& result, std::optional<bool> dabBefore, VekDeviceDsp& device,
                    const Plan& plan);

// Copies the channel fields (and, on USB devices with shift flags, the
// flags) into the bank slot and recomputes the conflict flags.
void applySlotEdit(Slot& slot, const Slot& result, VekDeviceDsp& device);

// Copies attenuation, slope and VHF attenuation.
void applyOutputEdit(Output& output, const Output& result);

// Copies the extras values, spreads a single LTE or threshold setting to
// every input, and places or releases the DAB-reserved slots when DAB mode
// was switched (`dabBefore` = DAB mode when the editor opened). Sets `dab.on`.
void applyExtrasEdit(Extras& extras, const ExtrasEditResult& result, bool dabBefore, VekDeviceDsp& device,
                     ExtrasDabState& dab);

}  // namespace vek::ui
