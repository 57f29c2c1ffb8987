#pragma once
// One card (tag) in a reader, as the PC/SC storage-card commands see it: a
// command APDU goes in, the response data and its status word come out. The
// tag memory logic runs over this seam, so it is the same against pcsc-lite,
// the simulated reader and the tables of the tests.

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

using ApduBytes = std::vector<std::uint8_t>;

// A response APDU: data, then the status word (SW1 SW2).
struct ApduResponse {
    ApduBytes data;
    std::uint16_t statusWord = 0;

    bool ok() const { return statusWord == 0x9000; }
    bool operator==(const ApduResponse&) const = default;
};

// Why a command got no response.
enum class CardFault {
    removed,  // the card left the reader
    timeout,  // no response within the transport's time bound
    failed,   // the reader or the service failed otherwise
};

class CardTransportError : public std::runtime_error {
public:
    CardTransportError(CardFault fault, const std::string& what) : std::runtime_error(what), fault_(fault) {}
    CardFault fault() const { return fault_; }

private:
    CardFault fault_;
};

class CardTransport {
public:
    virtual ~CardTransport() = default;
    // Sends one command APDU and returns its response. Every call is bounded
    // in time. Throws CardTransportError when no response came; a response of
    // fewer than two bytes counts as `failed`.
    virtual ApduResponse transmit(const ApduBytes& command) = 0;
};

}  // namespace vek
