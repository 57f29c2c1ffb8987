#pragma once
// The first record of the NDEF message a tag's memory holds, for the NFC
// test: the memory as the tag service reads it from its start (an ISO 15693
// tag begins with its capability container, E1 ..; a Type 2 tag's user
// memory begins with the TLV blocks), then TLV blocks until the NDEF
// message block (03). Only short and long TLV lengths, short and normal
// records are known; anything else gives nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vek {

// The payload of the first record, byte for byte (a text record keeps its
// status byte and language code in front of the text); nothing when the
// memory holds no NDEF message.
std::optional<std::string> firstNdefRecordPayload(std::span<const std::uint8_t> memory);

}  // namespace vek
