#include "platform/nfc/pcsc_lite_system.h"

#include "platform/nfc/pcsc_call_thread.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace vek {
namespace {

std::string hexCode(long code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code) & 0xFFFFFFFFul);
    return text;
}

std::string describe(const std::string& what, LONG rv)
{
    return what + " failed: " + PcscLiteSystem::errorName(rv);
}

[[noreturn]] void throwFor(const std::string& what, LONG rv)
{
    SmartCardFault fault = SmartCardFault::failed;
    switch (rv) {
        case SCARD_E_NO_SERVICE:
        case SCARD_E_SERVICE_STOPPED:
        case SCARD_F_COMM_ERROR:  // the daemon's end of the socket is gone
            fault = SmartCardFault::noService;
            break;
        case SCARD_E_UNKNOWN_READER:
        case SCARD_E_READER_UNAVAILABLE:
        case SCARD_E_NO_READERS_AVAILABLE:
            fault = SmartCardFault::readerGone;
            break;
        case SCARD_W_REMOVED_CARD:
        case SCARD_E_NO_SMARTCARD:
        case SCARD_W_UNRESPONSIVE_CARD:
        case SCARD_W_UNPOWERED_CARD:
            fault = SmartCardFault::cardRemoved;
            break;
        case SCARD_E_SHARING_VIOLATION:
            fault = SmartCardFault::sharingViolation;
            break;
        case SCARD_E_TIMEOUT:
            fault = SmartCardFault::timeout;
            break;
        default:
            break;
    }
    throw SmartCardError(fault, describe(what, rv));
}

// The reader names of a multi-string ("a\0b\0\0").
std::vector<std::string> splitReaders(const std::vector<char>& multi)
{
    std::vector<std::string> names;
    for (std::size_t at = 0; at < multi.size() && multi[at] != '\0';) {
        const std::string name(&multi[at]);
        names.push_back(name);
        at += name.size() + 1;
    }
    return names;
}

class PcscLiteConnection : public SmartCardConnection {
public:
    PcscLiteConnection(std::shared_ptr<PcscCallThread> calls, SCARDCONTEXT context, std::string reader,
                       SCARDHANDLE card, DWORD protocol, ApduBytes atr, PcscLimits limits)
        : calls_(std::move(calls)),
          context_(context),
          reader_(std::move(reader)),
          card_(card),
          protocol_(protocol),
          atr_(std::move(atr)),
          limits_(limits)
    {
    }

    ~PcscLiteConnection() override
    {
        try {
            const SCARDHANDLE card = card_;
            calls_->run([card] { return SCardDisconnect(card, SCARD_LEAVE_CARD); }, limits_.call, "SCardDisconnect");
        } catch (const SmartCardError&) {
            // The card is released with the context.
        }
    }

    ApduBytes atr() const override { return atr_; }

    ApduResponse transmit(const ApduBytes& command) override
    {
        struct Outcome {
            LONG rv = SCARD_S_SUCCESS;
            ApduBytes response;
        };
        const SCARDHANDLE card = card_;
        const SCARD_IO_REQUEST* pci = protocol_ == SCARD_PROTOCOL_T0   ? SCARD_PCI_T0
                                      : protocol_ == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1
                                                                       : SCARD_PCI_RAW;
        Outcome outcome;
        try {
            outcome = calls_->run(
                [card, pci, command] {
                    Outcome o;
                    o.response.resize(MAX_BUFFER_SIZE);
                    DWORD length = static_cast<DWORD>(o.response.size());
                    o.rv = SCardTransmit(card, pci, command.data(), static_cast<DWORD>(command.size()), nullptr,
                                         o.response.data(), &length);
                    o.response.resize(o.rv == SCARD_S_SUCCESS ? length : 0);
                    return o;
                },
                limits_.transmit, "SCardTransmit");
        } catch (const SmartCardError& e) {
            throw CardTransportError(e.fault() == SmartCardFault::timeout ? CardFault::timeout : CardFault::failed,
                                     e.what());
        }
        if (outcome.rv != SCARD_S_SUCCESS)
            throw CardTransportError(cardGone(outcome.rv) ? CardFault::removed : CardFault::failed,
                                     describe("SCardTransmit", outcome.rv));
        if (outcome.response.size() < 2) {
            // A reader whose card left mid-command may answer with nothing.
            const std::string what =
                "a response of " + std::to_string(outcome.response.size()) + " bytes, without a status word";
            throw CardTransportError(cardGone(SCARD_S_SUCCESS) ? CardFault::removed : CardFault::failed, what);
        }
        ApduResponse response;
        response.statusWord =
            static_cast<std::uint16_t>(outcome.response[outcome.response.size() - 2] << 8 | outcome.response.back());
        outcome.response.resize(outcome.response.size() - 2);
        response.data = std::move(outcome.response);
        return response;
    }

private:
    // Whether a failed command means the card left: the error says so, or
    // the reader reports its slot empty within the time bound of a call (the
    // daemon notices a removal by polling the reader).
    bool cardGone(LONG rv)
    {
        switch (rv) {
            case SCARD_W_REMOVED_CARD:
            case SCARD_E_NO_SMARTCARD:
            case SCARD_W_RESET_CARD:
            case SCARD_E_READER_UNAVAILABLE:
                return true;
            default:
                break;
        }
        const SCARDCONTEXT context = context_;
        const std::string reader = reader_;
        const DWORD within = static_cast<DWORD>(limits_.call.count());
        try {
            return calls_->run(
                [context, reader, within] {
                    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(within);
                    SCARD_READERSTATE state;
                    std::memset(&state, 0, sizeof state);
                    state.szReader = reader.c_str();
                    state.dwCurrentState = SCARD_STATE_UNAWARE;
                    for (;;) {
                        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now());
                        if (left.count() <= 0)
                            return false;
                        const LONG rv = SCardGetStatusChange(context, static_cast<DWORD>(left.count()), &state, 1);
                        if (rv != SCARD_S_SUCCESS)
                            return rv != SCARD_E_TIMEOUT;
                        if (state.dwEventState & (SCARD_STATE_EMPTY | SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE))
                            return true;
                        state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
                    }
                },
                limits_.call + limits_.call, "SCardGetStatusChange");
        } catch (const SmartCardError&) {
            return false;
        }
    }

    std::shared_ptr<PcscCallThread> calls_;
    SCARDCONTEXT context_;
    std::string reader_;
    SCARDHANDLE card_;
    DWORD protocol_;
    ApduBytes atr_;
    PcscLimits limits_;
};

class PcscLiteContext : public SmartCardContext {
public:
    PcscLiteContext(std::shared_ptr<PcscCallThread> calls, SCARDCONTEXT context, PcscLimits limits)
        : calls_(std::move(calls)), context_(context), limits_(limits)
    {
        calls_->atExit([context] { SCardReleaseContext(context); });
        canceller_ = std::thread([this] { cancelLoop(); });
    }

    ~PcscLiteContext() override
    {
        {
            std::lock_guard lock(cancelMutex_);
            ending_ = true;
        }
        cancelWake_.notify_all();
        canceller_.join();
    }

    std::vector<std::string> listReaders() override
    {
        known_ = fetchReaders();
        return known_;
    }

    ReaderWait waitForCard(const std::string& reader) override
    {
        DWORD currentState = SCARD_STATE_UNAWARE;
        for (;;) {
            if (cancelled_.exchange(false))
                return ReaderWait::cancelled;
            struct Outcome {
                LONG rv;
                DWORD eventState;
            };
            const SCARDCONTEXT context = context_;
            const DWORD slice = static_cast<DWORD>(limits_.waitSlice.count());
            const Outcome outcome = calls_->run(
                [context, reader, currentState, slice] {
                    SCARD_READERSTATE state;
                    std::memset(&state, 0, sizeof state);
                    state.szReader = reader.c_str();
                    state.dwCurrentState = currentState;
                    const LONG rv = SCardGetStatusChange(context, slice, &state, 1);
                    return Outcome{rv, state.dwEventState};
                },
                limits_.waitSlice + limits_.call, "SCardGetStatusChange");
            switch (outcome.rv) {
                case SCARD_S_SUCCESS:
                    if (outcome.eventState & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE | SCARD_STATE_IGNORE))
                        throw SmartCardError(SmartCardFault::readerGone, "the reader \"" + reader + "\" is gone");
                    if ((outcome.eventState & SCARD_STATE_PRESENT) && !(outcome.eventState & SCARD_STATE_MUTE))
                        return ReaderWait::cardPresent;
                    currentState = outcome.eventState & ~SCARD_STATE_CHANGED;
                    break;
                case SCARD_E_TIMEOUT:
                    break;
                case SCARD_E_CANCELLED:
                    cancelled_ = false;
                    return ReaderWait::cancelled;
                default:
                    throwFor("waiting for a tag", outcome.rv);
            }
            if (fetchReaders() != known_)
                return ReaderWait::readersChanged;
        }
    }

    void cancel() override
    {
        cancelled_ = true;
        {
            std::lock_guard lock(cancelMutex_);
            cancelAsked_ = true;
        }
        cancelWake_.notify_all();
    }

    std::unique_ptr<SmartCardConnection> connect(const std::string& reader) override
    {
        struct Outcome {
            LONG rv = SCARD_S_SUCCESS;
            SCARDHANDLE card = 0;
            DWORD protocol = 0;
            ApduBytes atr;
        };
        const SCARDCONTEXT context = context_;
        Outcome outcome = calls_->run(
            [context, reader] {
                Outcome o;
                o.rv = SCardConnect(context, reader.c_str(), SCARD_SHARE_EXCLUSIVE,
                                    SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &o.card, &o.protocol);
                if (o.rv != SCARD_S_SUCCESS)
                    return o;
                DWORD state = 0;
                DWORD protocol = 0;
                BYTE atr[MAX_ATR_SIZE];
                DWORD atrLength = MAX_ATR_SIZE;
                char name[MAX_READERNAME];
                DWORD nameLength = sizeof name;
                const LONG rv = SCardStatus(o.card, name, &nameLength, &state, &protocol, atr, &atrLength);
                if (rv == SCARD_S_SUCCESS)
                    o.atr.assign(atr, atr + atrLength);
                return o;
            },
            limits_.call, "SCardConnect");
        if (outcome.rv != SCARD_S_SUCCESS)
            throwFor("connecting the tag", outcome.rv);
        return std::make_unique<PcscLiteConnection>(calls_, context_, reader, outcome.card, outcome.protocol,
                                                    std::move(outcome.atr), limits_);
    }

private:
    std::vector<std::string> fetchReaders()
    {
        struct Outcome {
            LONG rv = SCARD_S_SUCCESS;
            std::vector<char> names;
        };
        const SCARDCONTEXT context = context_;
        const Outcome outcome = calls_->run(
            [context] {
                Outcome o;
                DWORD length = 0;
                o.rv = SCardListReaders(context, nullptr, nullptr, &length);
                if (o.rv != SCARD_S_SUCCESS)
                    return o;
                o.names.resize(length);
                o.rv = SCardListReaders(context, nullptr, o.names.data(), &length);
                o.names.resize(o.rv == SCARD_S_SUCCESS ? length : 0);
                return o;
            },
            limits_.call, "SCardListReaders");
        if (outcome.rv == SCARD_E_NO_READERS_AVAILABLE)
            return {};
        if (outcome.rv != SCARD_S_SUCCESS)
            throwFor("listing the readers", outcome.rv);
        return splitReaders(outcome.names);
    }

    // SCardCancel is the one call made beside a running one: it ends a
    // SCardGetStatusChange that is waiting on the call thread.
    void cancelLoop()
    {
        std::unique_lock lock(cancelMutex_);
        for (;;) {
            cancelWake_.wait(lock, [&] { return ending_ || cancelAsked_; });
            if (ending_)
                return;
            cancelAsked_ = false;
            lock.unlock();
            SCardCancel(context_);
            lock.lock();
        }
    }

    std::shared_ptr<PcscCallThread> calls_;
    const SCARDCONTEXT context_;
    const PcscLimits limits_;
    std::vector<std::string> known_;
    std::atomic<bool> cancelled_{false};

    std::mutex cancelMutex_;
    std::condition_variable cancelWake_;
    bool cancelAsked_ = false;
    bool ending_ = false;
    std::thread canceller_;
};

}  // namespace

PcscLiteSystem::PcscLiteSystem(PcscLimits limits) : limits_(limits) {}

std::string PcscLiteSystem::errorName(long code)
{
    const char* text = pcsc_stringify_error(static_cast<LONG>(code));
    return std::string(text ? text : "unknown error") + " (" + hexCode(code) + ")";
}

std::unique_ptr<SmartCardContext> PcscLiteSystem::establish()
{
    auto calls = std::make_shared<PcscCallThread>();
    struct Outcome {
        LONG rv;
        SCARDCONTEXT context;
    };
    const Outcome outcome = calls->run(
        [] {
            Outcome o{SCARD_S_SUCCESS, 0};
            o.rv = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &o.context);
            return o;
        },
        limits_.call, "SCardEstablishContext");
    if (outcome.rv != SCARD_S_SUCCESS)
        throwFor("reaching the smart-card service", outcome.rv);
    return std::make_unique<PcscLiteContext>(std::move(calls), outcome.context, limits_);
}

}  // namespace vek
