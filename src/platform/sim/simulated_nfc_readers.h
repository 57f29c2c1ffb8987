#pragma once
// PC/SC readers with simulated tags on them, behind the same SmartCardSystem
// interface as pcsc-lite: the tag service runs unchanged over them in the
// application's simulation, in the tests and in the benchmark.
//
// Readers can be plugged and unplugged, tags presented and taken away, and
// the service stopped, at any time from any thread. A command the tag does
// not answer fails at once as a time-out instead of after the real time
// bound; a tag that leaves the field mid-command is reported as removed.

#include "platform/nfc/smart_card_system.h"
#include "platform/sim/emulated_nfc_tag.h"

#include <memory>
#include <string>
#include <vector>

namespace vek::sim {

class SimulatedNfcReaders : public SmartCardSystem {
public:
    static constexpr const char* kDefaultReader = "VEK Simulated NFC Reader 00 00";

    // With one reader, kDefaultReader, a plain storage-card reader, and no
    // tag.
    SimulatedNfcReaders();
    ~SimulatedNfcReaders() override;

    // A reader of that profile: what it takes of the storage-card commands,
    // and which tag families it sees at all.
    void plugReader(const std::string& name, ReaderProfile profile = ReaderProfile::genericStorageCard());
    bool unplugReader(const std::string& name);
    std::vector<std::string> readers() const;

    // Puts `tag` on the reader (the first one when `reader` is empty),
    // taking away any tag that was there; its commands then go through that
    // reader's rules. False when there is no such reader.
    bool present(std::shared_ptr<EmulatedNfcTag> tag, const std::string& reader = {});
    // Takes the tag away from the reader; false when there was none.
    bool takeAway(const std::string& reader = {});
    std::shared_ptr<EmulatedNfcTag> tagOn(const std::string& reader = {}) const;

    // The PC/SC service stops or starts again: while stopped, contexts
    // cannot be established and waits in progress fail.
    void setServiceRunning(bool running);
    // Another program holds the cards of every reader: connecting fails.
    void setHeldByAnotherProgram(bool held);

    int openConnections() const;
    int openContexts() const;
    // How many contexts are waiting for a card right now (tests use it to
    // act while a session waits rather than before it started waiting).
    int waitingForCard() const;

    std::unique_ptr<SmartCardContext> establish() override;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace vek::sim
