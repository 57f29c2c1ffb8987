#include "platform/sim/simulated_nfc_readers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace vek::sim {

struct SimulatedNfcReaders::Shared {
    struct Reader {
        std::string name;
        std::shared_ptr<EmulatedNfcTag> tag;
        ReaderProfile profile = ReaderProfile::genericStorageCard();

        // A tag of a family the reader cannot see is not there for it.
        bool showsTag() const { return tag && tag->seenByReader(); }
    };

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Reader> readers;
    int readersGeneration = 0;
    bool serviceRunning = true;
    bool heldByAnotherProgram = false;
    int openConnections = 0;
    int openContexts = 0;
    int waitingForCard = 0;

    Reader* findLocked(const std::string& name)
    {
        if (name.empty())
            return readers.empty() ? nullptr : &readers.front();
        auto it = std::find_if(readers.begin(), readers.end(), [&](const Reader& r) { return r.name == name; });
        return it == readers.end() ? nullptr : &*it;
    }
    const Reader* findLocked(const std::string& name) const { return const_cast<Shared*>(this)->findLocked(name); }
};

namespace {

using Shared = SimulatedNfcReaders::Shared;

class SimulatedConnection : public SmartCardConnection {
public:
    SimulatedConnection(std::shared_ptr<Shared> shared, std::string reader, std::shared_ptr<EmulatedNfcTag> tag)
        : shared_(std::move(shared)), reader_(std::move(reader)), tag_(std::move(tag)), atr_(tag_->atr())
    {
    }

    ~SimulatedConnection() override
    {
        std::lock_guard lock(shared_->mutex);
        --shared_->openConnections;
    }

    ApduBytes atr() const override { return atr_; }

    ApduResponse transmit(const ApduBytes& command) override
    {
        {
            std::lock_guard lock(shared_->mutex);
            const Shared::Reader* reader = shared_->findLocked(reader_);
            if (!reader || reader->tag != tag_)
                throw CardTransportError(CardFault::removed, "the tag is no longer on the reader");
        }
        const TagAnswer answer = tag_->answer(command);
        switch (answer.kind) {
            case TagAnswer::Kind::removed: {
                std::lock_guard lock(shared_->mutex);
                if (Shared::Reader* reader = shared_->findLocked(reader_); reader && reader->tag == tag_)
                    reader->tag.reset();
                shared_->changed.notify_all();
                throw CardTransportError(CardFault::removed, "the tag left the reader's field");
            }
            case TagAnswer::Kind::silent:
                throw CardTransportError(CardFault::timeout, "no answer from the tag (simulated time-out)");
            case TagAnswer::Kind::response:
                break;
        }
        if (answer.response.size() < 2)
            throw CardTransportError(CardFault::failed, "a response without status word");
        ApduResponse response;
        response.data.assign(answer.response.begin(), answer.response.end() - 2);
        response.statusWord =
            static_cast<std::uint16_t>(answer.response[answer.response.size() - 2] << 8 | answer.response.back());
        return response;
    }

private:
    std::shared_ptr<Shared> shared_;
    std::string reader_;
    std::shared_ptr<EmulatedNfcTag> tag_;
    ApduBytes atr_;
};

class SimulatedContext : public SmartCardContext {
public:
    explicit SimulatedContext(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    ~SimulatedContext() override
    {
        std::lock_guard lock(shared_->mutex);
        --shared_->openContexts;
    }

    std::vector<std::string> listReaders() override
    {
        std::lock_guard lock(shared_->mutex);
        checkServiceLocked();
        knownGeneration_ = shared_->readersGeneration;
        std::vector<std::string> names;
        for (const auto& reader : shared_->readers)
            names.push_back(reader.name);
        return names;
    }

    ReaderWait waitForCard(const std::string& name) override
    {
        std::unique_lock lock(shared_->mutex);
        for (;;) {
            if (cancelled_) {
                cancelled_ = false;
                return ReaderWait::cancelled;
            }
            checkServiceLocked();
            if (shared_->readersGeneration != knownGeneration_)
                return ReaderWait::readersChanged;
            const Shared::Reader* reader = shared_->findLocked(name);
            if (!reader || name.empty())
                throw SmartCardError(SmartCardFault::readerGone, "no reader named \"" + name + "\"");
            if (reader->showsTag())
                return ReaderWait::cardPresent;
            ++shared_->waitingForCard;
            shared_->changed.wait(lock);
            --shared_->waitingForCard;
        }
    }

    void cancel() override
    {
        std::lock_guard lock(shared_->mutex);
        cancelled_ = true;
        shared_->changed.notify_all();
    }

    std::unique_ptr<SmartCardConnection> connect(const std::string& name) override
    {
        std::lock_guard lock(shared_->mutex);
        checkServiceLocked();
        const Shared::Reader* reader = shared_->findLocked(name);
        if (!reader || name.empty())
            throw SmartCardError(SmartCardFault::readerGone, "no reader named \"" + name + "\"");
        if (!reader->showsTag())
            throw SmartCardError(SmartCardFault::cardRemoved, "no tag on the reader");
        if (shared_->heldByAnotherProgram)
            throw SmartCardError(SmartCardFault::sharingViolation, "the card is held by another program");
        reader->tag->presented();
        ++shared_->openConnections;
        return std::make_unique<SimulatedConnection>(shared_, reader->name, reader->tag);
    }

private:
    void checkServiceLocked() const
    {
        if (!shared_->serviceRunning)
            throw SmartCardError(SmartCardFault::noService, "the smart-card service is not running (simulated)");
    }

    std::shared_ptr<Shared> shared_;
    int knownGeneration_ = -1;
    bool cancelled_ = false;  // guarded by shared_->mutex
};

}  // namespace

SimulatedNfcReaders::SimulatedNfcReaders() : shared_(std::make_shared<Shared>())
{
    shared_->readers.push_back({kDefaultReader, nullptr});
}

SimulatedNfcReaders::~SimulatedNfcReaders() = default;

void SimulatedNfcReaders::plugReader(const std::string& name, ReaderProfile profile)
{
    std::lock_guard lock(shared_->mutex);
    shared_->readers.push_back({name, nullptr, std::move(profile)});
    ++shared_->readersGeneration;
    shared_->changed.notify_all();
}

bool SimulatedNfcReaders::unplugReader(const std::string& name)
{
    std::lock_guard lock(shared_->mutex);
    auto it = std::find_if(shared_->readers.begin(), shared_->readers.end(),
                           [&](const Shared::Reader& r) { return r.name == name; });
    if (it == shared_->readers.end())
        return false;
    shared_->readers.erase(it);
    ++shared_->readersGeneration;
    shared_->changed.notify_all();
    return true;
}

std::vector<std::string> SimulatedNfcReaders::readers() const
{
    std::lock_guard lock(shared_->mutex);
    std::vector<std::string> names;
    for (const auto& reader : shared_->readers)
        names.push_back(reader.name);
    return names;
}

bool SimulatedNfcReaders::present(std::shared_ptr<EmulatedNfcTag> tag, const std::string& reader)
{
    std::lock_guard lock(shared_->mutex);
    Shared::Reader* r = shared_->findLocked(reader);
    if (!r)
        return false;
    r->tag = std::move(tag);
    if (r->tag)
        r->tag->setReader(r->profile);
    shared_->changed.notify_all();
    return true;
}

bool SimulatedNfcReaders::takeAway(const std::string& reader)
{
    std::lock_guard lock(shared_->mutex);
    Shared::Reader* r = shared_->findLocked(reader);
    if (!r || !r->tag)
        return false;
    r->tag.reset();
    shared_->changed.notify_all();
    return true;
}

std::shared_ptr<EmulatedNfcTag> SimulatedNfcReaders::tagOn(const std::string& reader) const
{
    std::lock_guard lock(shared_->mutex);
    const Shared::Reader* r = shared_->findLocked(reader);
    return r ? r->tag : nullptr;
}

void SimulatedNfcReaders::setServiceRunning(bool running)
{
    std::lock_guard lock(shared_->mutex);
    shared_->serviceRunning = running;
    shared_->changed.notify_all();
}

void SimulatedNfcReaders::setHeldByAnotherProgram(bool held)
{
    std::lock_guard lock(shared_->mutex);
    shared_->heldByAnotherProgram = held;
}

int SimulatedNfcReaders::openConnections() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->openConnections;
}

int SimulatedNfcReaders::openContexts() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->openContexts;
}

int SimulatedNfcReaders::waitingForCard() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->waitingForCard;
}

std::unique_ptr<SmartCardContext> SimulatedNfcReaders::establish()
{
    std::lock_guard lock(shared_->mutex);
    if (!shared_->serviceRunning)
        throw SmartCardError(SmartCardFault::noService, "the smart-card service is not running (simulated)");
    ++shared_->openContexts;
    return std::make_unique<SimulatedContext>(shared_);
}

}  // namespace vek::sim
