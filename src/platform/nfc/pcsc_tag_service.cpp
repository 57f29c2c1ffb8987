#include "platform/nfc/pcsc_tag_service.h"

#include "core/nfc/known_readers.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_tag.h"
#include "core/nfc/storage_card_memory.h"
#include "core/nfc/tag_profile.h"

#include <algorithm>

namespace vek {
namespace {

constexpr const char* kTag = "nfc_pcsc";
// How often a reader another program holds is tried again.
constexpr std::chrono::milliseconds kHeldRetry{100};

const char* const kStartPcscd =
    "the smart-card service (pcscd) is not running. Install the pcscd package and start it "
    "(sudo systemctl start pcscd.socket).";
const char* const kPlugReader = "Plug in a PC/SC NFC reader (for example a USB desktop reader).";

NfcError notAvailableError(const std::string& why)
{
    return NfcError{NfcErrorKind::noReader, std::string(PcscTagService::kNotAvailable) + ": " + why};
}

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

}  // namespace

struct PcscTagService::Session {
    DiscoveredCallback onDiscovered;
    ErrorCallback onError;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> finished{false};

    std::mutex mutex;                     // guards context
    SmartCardContext* context = nullptr;  // while the session thread has one
};

struct PcscTagService::HeldTag {
    // The note on the reader: this program holds it. Given back last, once
    // the connection is closed.
    std::shared_ptr<void> note;
    std::unique_ptr<SmartCardConnection> connection;
    std::unique_ptr<StorageCardMemory> memory;  // null for a tag of an unsupported kind
    std::string refusal;                        // why, for such a tag
    std::optional<NfcError> broken;             // set once the tag was taken away or stopped answering
};

PcscTagService::PcscTagService(std::shared_ptr<SmartCardSystem> system) : system_(std::move(system))
{
    if (!system_)
        throw std::invalid_argument("PcscTagService needs a smart-card system");
}

void PcscTagService::setReaderHolding(ReaderHolding holding)
{
    std::lock_guard lock(mutex_);
    holding_ = std::move(holding);
}

PcscTagService::~PcscTagService()
{
    stopSession();
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(sessionThread_);
    }
    if (thread.joinable())
        thread.join();
}

void PcscTagService::setPreferredReader(std::string name)
{
    std::lock_guard lock(mutex_);
    preferredReader_ = std::move(name);
}

std::string PcscTagService::preferredReader() const
{
    std::lock_guard lock(mutex_);
    return preferredReader_;
}

std::string PcscTagService::chooseReader(const std::vector<std::string>& readers) const
{
    const std::string preferred = preferredReader();
    if (preferred.empty())
        return readers.empty() ? std::string() : readers.front();
    return std::find(readers.begin(), readers.end(), preferred) != readers.end() ? preferred : std::string();
}

NfcAvailability PcscTagService::availability()
{
    NfcAvailability answer;
    std::unique_ptr<SmartCardContext> context;
    try {
        context = system_->establish();
        answer.readers = context->listReaders();
    } catch (const SmartCardError& e) {
        const bool stopped = e.fault() == SmartCardFault::noService;
        answer.message = notAvailableError(stopped ? std::string(kStartPcscd)
                                                   : std::string("the smart-card service failed (") + e.what() + ").")
                             .message;
        answer.why = stopped ? NfcUnavailable{NfcUnavailableReason::serviceNotRunning, {}, {}}
                             : NfcUnavailable{NfcUnavailableReason::serviceFailed, {}, e.what()};
        logWarning(answer.message, kTag);
        return answer;
    }
    const std::string preferred = preferredReader();
    if (answer.readers.empty()) {
        answer.message = notAvailableError(std::string("no NFC reader is connected. ") + kPlugReader).message;
        answer.why.reason = NfcUnavailableReason::noReader;
    } else if (chooseReader(answer.readers).empty()) {
        answer.why = NfcUnavailable{NfcUnavailableReason::chosenReaderAbsent, preferred, {}};
        answer.message = notAvailableError("the chosen reader " + inQuotes(preferred) +
                                           " is not connected. Plug it in or choose another reader.")
                             .message;
    } else {
        answer.available = true;
    }
    if (!answer.available)
        logWarning(answer.message, kTag);
    return answer;
}

bool PcscTagService::sessionOpen() const
{
    std::lock_guard lock(mutex_);
    return current_ && !current_->finished;
}

void PcscTagService::startSession(DiscoveredCallback onDiscovered, std::optional<std::string> alertMessage,
                                  ErrorCallback onError)
{
    if (!onDiscovered)
        throw std::invalid_argument("an NFC session needs its discovered callback");
    std::lock_guard lock(mutex_);
    // A session whose stop was asked for no longer counts: its onDiscovered
    // may still be finishing, and the new session waits for it (below).
    if (current_ && !current_->finished && !current_->stopRequested)
        throw NfcServiceError(NfcError{NfcErrorKind::systemIsBusy, "Another NFC session is open."});
    auto session = std::make_shared<Session>();
    session->onDiscovered = std::move(onDiscovered);
    session->onError = std::move(onError);
    current_ = session;
    logInfo("NFC session open, waiting for a tag" + (alertMessage ? ": " + *alertMessage : std::string()), kTag);
    sessionThread_ = std::thread([this, session, previous = std::move(sessionThread_)]() mutable {
        if (previous.joinable())
            previous.join();
        runSession(session);
    });
}

void PcscTagService::stopSession(NfcStopMessage message)
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mutex_);
        session = current_;
    }
    if (!session || session->finished || session->stopRequested.exchange(true))
        return;
    if (message.errorMessage)
        logInfo("NFC session stopped with the error: " + *message.errorMessage, kTag);
    else if (message.alertMessage)
        logInfo("NFC session stopped: " + *message.alertMessage, kTag);
    else
        logInfo("NFC session stopped", kTag);
    std::lock_guard lock(session->mutex);
    if (session->context)
        session->context->cancel();
}

void PcscTagService::finishWithError(const std::shared_ptr<Session>& session, NfcError error)
{
    logError("NFC session error (" + nfcErrorKindName(error.kind) + "): " + error.message, kTag);
    if (session->stopRequested)
        return;
    session->stopRequested = true;
    if (session->onError) {
        try {
            session->onError(error);
        } catch (const std::exception& e) {
            logError(std::string("NFC session error callback failed: ") + e.what(), kTag);
        }
    }
}

void PcscTagService::runSession(const std::shared_ptr<Session>& session)
{
    std::unique_ptr<SmartCardContext> context;
    try {
        context = system_->establish();
    } catch (const SmartCardError& e) {
        finishWithError(session,
                        notAvailableError(e.fault() == SmartCardFault::noService
                                              ? std::string(kStartPcscd)
                                              : std::string("the smart-card service failed (") + e.what() + ")."));
    }
    if (context) {
        {
            std::lock_guard lock(session->mutex);
            session->context = context.get();
        }
        if (session->stopRequested)
            context->cancel();
        waitAndHandleTag(session, *context);
        std::lock_guard lock(session->mutex);
        session->context = nullptr;
    }
    context.reset();
    session->finished = true;
}

void PcscTagService::waitAndHandleTag(const std::shared_ptr<Session>& session, SmartCardContext& context)
{
    std::string reader;
    std::unique_ptr<SmartCardConnection> connection;
    const ReaderHolding holding = [this] {
        std::lock_guard lock(mutex_);
        return holding_;
    }();
    // While another program holds the tag, it is tried again until then.
    std::optional<std::chrono::steady_clock::time_point> heldSince;
    try {
        while (!connection) {
            const std::vector<std::string> readers = context.listReaders();
            const std::string chosen = chooseReader(readers);
            if (chosen.empty()) {
                const std::string preferred = preferredReader();
                if (!reader.empty())
                    finishWithError(session, {NfcErrorKind::noReader,
                                              "The NFC reader " + inQuotes(reader) + " was unplugged. " + kPlugReader});
                else if (!preferred.empty())
                    finishWithError(session, {NfcErrorKind::noReader,
                                              "The chosen NFC reader " + inQuotes(preferred) +
                                                  " is not connected. Plug it in or choose another reader."});
                else
                    finishWithError(
                        session, {NfcErrorKind::noReader, std::string("No NFC reader is connected. ") + kPlugReader});
                return;
            }
            if (chosen != reader)
                logInfo("NFC reader: " + chosen, kTag);
            reader = chosen;
            switch (context.waitForCard(reader)) {
                case ReaderWait::readersChanged:
                    continue;
                case ReaderWait::cancelled:
                    if (!session->stopRequested)
                        finishWithError(session, {NfcErrorKind::userCanceled, "The wait for a tag was cancelled."});
                    return;
                case ReaderWait::cardPresent:
                    break;
            }
            if (session->stopRequested)
                return;
            try {
                connection = context.connect(reader);
            } catch (const SmartCardError& e) {
                if (e.fault() == SmartCardFault::sharingViolation) {
                    const auto now = std::chrono::steady_clock::now();
                    if (!heldSince) {
                        heldSince = now;
                        logWarning("The NFC reader " + inQuotes(reader) + " is held by another program; waiting", kTag);
                    }
                    if (now - *heldSince < holding.wait) {
                        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(kHeldRetry, holding.wait));
                        continue;
                    }
                }
                if (e.fault() != SmartCardFault::cardRemoved)
                    throw;
                logWarning("The tag left the reader before it could be read; waiting again", kTag);
            }
        }
    } catch (const SmartCardError& e) {
        switch (e.fault()) {
            case SmartCardFault::readerGone:
                finishWithError(session, {NfcErrorKind::noReader,
                                          "The NFC reader " + inQuotes(reader) + " was unplugged. " + kPlugReader});
                break;
            case SmartCardFault::noService:
                finishWithError(session, notAvailableError(std::string("the smart-card service stopped (") + e.what() +
                                                           "). Start pcscd again."));
                break;
            case SmartCardFault::sharingViolation: {
                const std::string holder = holding.holderOf ? holding.holderOf(reader) : std::string();
                finishWithError(session, {NfcErrorKind::systemIsBusy,
                                          "The NFC reader " + inQuotes(reader) + " is in use by " +
                                              (holder.empty() ? std::string("another program") : holder) + "."});
                break;
            }
            case SmartCardFault::timeout:
                finishWithError(session,
                                {NfcErrorKind::sessionTimeout,
                                 std::string("The smart-card service did not answer in time (") + e.what() + ")."});
                break;
            case SmartCardFault::cardRemoved:
            case SmartCardFault::failed:
                finishWithError(session, {NfcErrorKind::unknown, std::string("NFC reader failure: ") + e.what()});
                break;
        }
        return;
    }

    auto held = std::make_unique<HeldTag>();
    held->connection = std::move(connection);
    if (holding.note)
        held->note = holding.note(reader);
    const ApduBytes atr = held->connection->atr();
    const TagProfileChoice choice = chooseTagProfile(atr);
    NfcTag tag;
    tag.data["reader"] = reader;
    tag.data["atr"] = hexBytes(atr);
    NfcBytes uid;
    if (choice.profile) {
        held->memory = std::make_unique<StorageCardMemory>(*held->connection, adaptedToReader(*choice.profile, reader));
        try {
            uid = held->memory->readUid();
        } catch (const TagMemoryError& e) {
            logWarning("The tag's UID could not be read: " + e.error().message, kTag);
        }
        commandsSent_ += held->memory->commandsSent();
        tag.data["kind"] = choice.profile->name;
        tag.data["supported"] = true;
    } else {
        held->refusal = choice.refusal;
        tag.data["kind"] = "unknown";
        tag.data["supported"] = false;
        tag.data["refusal"] = choice.refusal;
        logError(choice.refusal, kTag);
    }
    tag.data["uid"] = hexBytes(uid);
    tag.handle = uid.empty() ? reader : hexBytes(uid);
    logSuccess("NFC tag discovered: " + tag.data["kind"].get<std::string>() + " on " + inQuotes(reader), kTag);

    {
        std::lock_guard lock(tagMutex_);
        held_ = std::move(held);
    }
    try {
        session->onDiscovered(tag);
    } catch (const std::exception& e) {
        logError(std::string("NFC discovered callback failed: ") + e.what(), kTag);
    }
    std::unique_ptr<HeldTag> released;
    {
        std::lock_guard lock(tagMutex_);
        released = std::move(held_);
    }
}

void PcscTagService::fail(NfcError error)
{
    logError(error.message, kTag);
    std::lock_guard lock(mutex_);
    lastError_ = std::move(error);
}

std::optional<NfcError> PcscTagService::lastError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}

NfcBytes PcscTagService::readNfcRaw(std::size_t count)
{
    std::lock_guard tagLock(tagMutex_);
    if (!held_) {
        fail({NfcErrorKind::unknown, "No NFC tag is held: tags are read while a session handles one."});
        return {};
    }
    if (!held_->memory) {
        fail({NfcErrorKind::unknown, held_->refusal});
        return {};
    }
    if (held_->broken) {
        fail(*held_->broken);
        return {};
    }
    const int before = held_->memory->commandsSent();
    try {
        NfcBytes data = held_->memory->read(count);
        commandsSent_ += held_->memory->commandsSent() - before;
        logInfo("NFC tag read: " + std::to_string(data.size()) + " bytes", kTag);
        std::lock_guard lock(mutex_);
        lastError_.reset();
        return data;
    } catch (const TagMemoryError& e) {
        commandsSent_ += held_->memory->commandsSent() - before;
        if (e.error().kind == NfcErrorKind::tagRemoved || e.error().kind == NfcErrorKind::sessionTimeout)
            held_->broken = e.error();
        fail(e.error());
        return {};
    }
}

bool PcscTagService::writeNfcRaw(std::span<const std::uint8_t> frame)
{
    std::lock_guard tagLock(tagMutex_);
    if (frame.empty()) {
        fail({NfcErrorKind::unknown, "Nothing to write to the NFC tag."});
        return false;
    }
    if (!held_) {
        fail({NfcErrorKind::unknown, "No NFC tag is held: tags are written while a session handles one."});
        return false;
    }
    if (!held_->memory) {
        fail({NfcErrorKind::unknown, held_->refusal});
        return false;
    }
    if (held_->broken) {
        fail(*held_->broken);
        return false;
    }
    const int before = held_->memory->commandsSent();
    try {
        held_->memory->checkRoomFor(frame.size());
        held_->memory->write(frame);
        commandsSent_ += held_->memory->commandsSent() - before;
        logInfo("NFC tag written: " + std::to_string(frame.size()) + " bytes", kTag);
        std::lock_guard lock(mutex_);
        lastError_.reset();
        return true;
    } catch (const TagMemoryError& e) {
        commandsSent_ += held_->memory->commandsSent() - before;
        if (e.error().kind == NfcErrorKind::tagRemoved || e.error().kind == NfcErrorKind::sessionTimeout)
            held_->broken = e.error();
        fail(e.error());
        return false;
    }
}

}  // namespace vek
