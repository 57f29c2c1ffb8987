#pragma once
// The NFC tag service of the desktop: a PC/SC reader and the tags presented
// to it. Reader, card and memory access go through a SmartCardSystem: the
// pcsc-lite daemon in the application, simulated readers in the simulation
// and the tests.
//
// A session runs on a thread of its own: it establishes a context, picks the
// reader (the one chosen by the user, else the first one listed), waits for a
// tag there while also watching readers come and go, connects the tag in
// exclusive mode, chooses its profile from the ATR (NFC Forum Type 2 or
// ISO 15693; any other kind is handed over but every read and write of it is
// refused with the reason), reads its UID and calls onDiscovered on that
// thread. stopSession cancels a wait at once, from any thread. Reads and
// writes run on the calling thread, one at a time; every command to the tag
// is bounded in time by the SmartCardSystem. After a tag was taken away or
// stopped answering, nothing more is sent to it in that session.
//
// Nothing here logs the bytes read from or written to a tag.

#include "core/nfc/nfc_tag_service.h"
#include "core/nfc/reader_holding.h"
#include "platform/nfc/smart_card_system.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace vek {

class StorageCardMemory;

class PcscTagService : public NfcTagService {
public:
    explicit PcscTagService(std::shared_ptr<SmartCardSystem> system);
    // Stops a session and waits for its thread (and so for its onDiscovered).
    ~PcscTagService() override;
    PcscTagService(const PcscTagService&) = delete;
    PcscTagService& operator=(const PcscTagService&) = delete;

    // The reader to use, by name; empty: the first one the service lists.
    // Takes effect at the next session.
    void setPreferredReader(std::string name);
    std::string preferredReader() const;

    // The note left on a reader while a tag on it is held, and how long a
    // reader another program holds is waited for. Takes effect at the next
    // session; without it nothing is noted and a held reader is waited for
    // for the default time, then told as in use by another program.
    void setReaderHolding(ReaderHolding holding);

    NfcAvailability availability() override;
    void startSession(DiscoveredCallback onDiscovered, std::optional<std::string> alertMessage = std::nullopt,
                      ErrorCallback onError = {}) override;
    void stopSession(NfcStopMessage message = {}) override;
    NfcBytes readNfcRaw(std::size_t count) override;
    bool writeNfcRaw(std::span<const std::uint8_t> frame) override;
    std::optional<NfcError> lastError() const override;
    bool sessionOpen() const override;

    // Commands sent to tags since construction (GET UID, READ BINARY and
    // UPDATE BINARY together).
    int commandsSent() const { return commandsSent_.load(); }

    // The texts the user reads when NFC cannot be used.
    static constexpr const char* kNotAvailable = "NFC not available";

private:
    struct Session;
    struct HeldTag;

    void runSession(const std::shared_ptr<Session>& session);
    void waitAndHandleTag(const std::shared_ptr<Session>& session, SmartCardContext& context);
    std::string chooseReader(const std::vector<std::string>& readers) const;
    void finishWithError(const std::shared_ptr<Session>& session, NfcError error);
    void fail(NfcError error);  // records and logs a tag operation's failure

    std::shared_ptr<SmartCardSystem> system_;

    mutable std::mutex mutex_;  // guards the fields below
    std::string preferredReader_;
    ReaderHolding holding_;
    std::shared_ptr<Session> current_;
    std::thread sessionThread_;
    std::optional<NfcError> lastError_;

    std::mutex tagMutex_;  // held for a whole read or write
    std::unique_ptr<HeldTag> held_;

    std::atomic<int> commandsSent_{0};
};

}  // namespace vek
