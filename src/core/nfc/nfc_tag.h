#pragma once
// The tag handed to the discovered callback of an NFC session.
//
// It carries its technology data as a JSON value, so this header needs the
// full JSON library; headers that only pass tags by reference declare
// `struct NfcTag;` (nfc/nfc_tag_service.h does) and leave this one to the
// sources that build or read a tag.

#include "core/json/json_fwd.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vek {

// The tag found by a session: an opaque handle and the technology data the
// service knows about it (reader, ATR, UID, tag kind), as a JSON object.
struct NfcTag {
    std::string handle;
    Json data = Json::object();
};

}  // namespace vek
