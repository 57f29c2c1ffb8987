#pragma once
// The SmartCardSystem of the real PC/SC daemon, through pcsc-lite. Every call
// of a context runs on that context's call thread, bounded in time; the
// cancel of a wait is sent from a small thread of its own, so no PC/SC call
// ever runs on the thread that asks for it.
//
// A wait for a card runs in slices: between two slices the reader list is
// compared with the one last listed, so a reader plugged in or out is
// noticed within a slice, and a cancel that came between two calls is not
// lost.

#include "platform/nfc/smart_card_system.h"

#include <chrono>

namespace vek {

struct PcscLimits {
    std::chrono::milliseconds call{3000};      // establishing, listing, connecting
    std::chrono::milliseconds transmit{2000};  // one command to the tag
    std::chrono::milliseconds waitSlice{500};  // one slice of a wait for a card
};

class PcscLiteSystem : public SmartCardSystem {
public:
    explicit PcscLiteSystem(PcscLimits limits = {});
    std::unique_ptr<SmartCardContext> establish() override;

    // "SCARD_E_NO_SERVICE (0x8010001D)" and the like, for messages.
    static std::string errorName(long code);

private:
    PcscLimits limits_;
};

}  // namespace vek
