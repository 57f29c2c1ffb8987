#pragma once
// What is known of common PC/SC contactless readers from their vendors'
// command references (docs/nfc-readers.md): which tag families each one
// shows at all. The amplifiers' tags are ISO 15693 (NFC Forum Type 5); a
// reader that cannot see that family waits for ever on a unit, so the
// waiting panel says so instead.

#include "core/nfc/tag_profile.h"

#include <optional>
#include <string_view>

namespace vek {

struct KnownReader {
    std::string_view nameContains;  // matched in the PC/SC reader name, case-sensitive
    std::string_view model;         // "ACS ACR122U"
    bool seesIso15693 = false;
    // ISO 15693 memory through the reader's own transparent commands only.
    bool iso15693ByOwnCommands = false;
};

// The known reader whose model the PC/SC name names, or nothing.
std::optional<KnownReader> knownReaderOf(std::string_view readerName);

// True only for a reader known not to see ISO 15693 tags.
bool readerCannotSeeIso15693(std::string_view readerName);

// The profile the ATR chose, with what the reader is known to need: an
// ISO 15693 tag on an Identiv uTrust reader is reached through the reader's
// own commands, four blocks at a time.
TagProfile adaptedToReader(TagProfile profile, std::string_view readerName);

}  // namespace vek
