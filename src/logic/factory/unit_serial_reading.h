#pragma once
// What serial a unit on the reader already carries, read from its NFC memory
// before anything is sent to it, so that a unit is not given a second
// serial by mistake (pressed twice, a unit back from the line).
//
// The memory tells it in one of two ways:
// - the unit's configuration frame (at rest, or its answer to a read): the
//   serial lies at the places its model's layout gives;
// - the unit's answer to the last serial it took (command 114 or 102): the
//   serial is the first two bytes of that command's data.
// Anything else (the answer to another command, a damaged frame, a model
// whose layout is not known here) leaves the serial unknown, and says why.
// Nothing is written to the unit, and no password byte of the memory
// reaches the log.

#include "core/i18n/phrase.h"
#include "core/layouts/cfg_versions.h"
#include "core/nfc/nfc_tag_service.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vek {

class NfcModelCatalogue;

struct UnitSerial {
    enum class Source {
        configuration,    // the unit's configuration frame
        lastProgramming,  // the unit's answer to the serial it took last
        unknown,          // the memory does not tell
    };
    Source source = Source::unknown;
    int serial = 0;   // 0: the unit carries none
    int modelId = 0;  // configuration: the model the frame names
    Phrase why;       // unknown: why the memory does not tell

    bool known() const { return source != Source::unknown; }
    // Known to carry no serial: a unit that may be given one.
    bool blank() const { return known() && serial == 0; }
    bool operator==(const UnitSerial&) const = default;
};

// Reads the first `count` bytes of the tag memory; empty when the read failed.
using TagMemoryReader = std::function<NfcBytes(std::size_t count)>;
// The image layout of model `modelId`, when it is known here.
using ModelLayoutLookup = std::function<std::optional<cfg_version>(int modelId)>;

// The layouts of the catalogue's models (each lookup reads files: call it
// off the user-interface thread, as the exchange does).
ModelLayoutLookup layoutLookupOf(std::shared_ptr<const NfcModelCatalogue> models);

// The serial the unit carries, or nothing when a read of its memory failed
// (the tag left, the reader stopped answering).
std::optional<UnitSerial> readUnitSerial(const TagMemoryReader& read, const ModelLayoutLookup& layoutOf);

}  // namespace vek
