#pragma once
// How long the NFC machine waits for devices.

#include <chrono>

namespace vek {

// How long the machine waits for devices. The defaults are what the
// amplifiers need; tests shorten them.
struct NfcTimings {
    // The device's answer to a request written (an acknowledgement, the
    // relay programmer's identification, a password confirmation).
    std::chrono::milliseconds answerTimeout{10000};
    // Before the acknowledgement of a configuration write is first read: the
    // device is storing the configuration meanwhile.
    std::chrono::milliseconds configurationAckDelay{3000};
    // Between two reads of an answer that has not come yet.
    std::chrono::milliseconds answerPollInterval{250};
};

}  // namespace vek
