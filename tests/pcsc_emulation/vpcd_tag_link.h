#pragma once
// The link between an emulated tag and the virtual reader driver that pcscd
// loads (vsmartcard's vpcd). The driver listens on a TCP port per reader;
// connecting means "tag presented", closing means "tag taken away". Every
// message in both directions is a 2-byte big-endian length and a payload. A
// 1-byte payload from the driver is a control code (00 power off, 01 power
// on, 02 reset: no reply; 04: reply with the ATR); a longer one is a command
// APDU, answered with the response data and the status word.

#include "platform/sim/emulated_nfc_tag.h"

#include <atomic>
#include <chrono>

namespace vek::testing {

class VpcdTagLink {
public:
    enum class End { readerClosed, tagRemoved, stopped, failed };

    explicit VpcdTagLink(sim::EmulatedNfcTag& tag);
    ~VpcdTagLink();
    VpcdTagLink(const VpcdTagLink&) = delete;
    VpcdTagLink& operator=(const VpcdTagLink&) = delete;

    // Connects to the driver's port on the loopback interface, trying again
    // until `patience` has passed. False when it never answered.
    bool connect(int port, std::chrono::milliseconds patience);

    // Answers the driver until it closes the link, the tag leaves the field
    // (a removal fault) or stop() is called from another thread.
    End serve();
    void stop();

    int apdusAnswered() const { return apdus_.load(); }

private:
    bool receive(std::vector<std::uint8_t>& payload);
    bool send(const std::vector<std::uint8_t>& payload);

    sim::EmulatedNfcTag& tag_;
    int socket_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<int> apdus_{0};
};

}  // namespace vek::testing
